#pragma once

#include "workspace/survey_model.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

namespace keltora::cli {

// Calculates every intermediate survey in order, as its calculate button does; each failure's
// description, or none, in the order of the stages.
std::vector<std::optional<QString>> calculateStages(SurveyModel& state);

// "stages": one object per survey in order (initial, the intermediate ones, final) with "name",
// "calculated", "cargoOnBoard", "sincePrevious" and "total" (null for a survey not calculated,
// with its "error" when its calculation failed); for a loading in stages, each calculated survey
// after the initial one has its "uncertainty": {"sincePrevious", "total", "method"}.
nlohmann::ordered_json stagesJson(const SurveyModel& state, const std::optional<QString>& initialError,
    const std::vector<std::optional<QString>>& stageErrors, const std::optional<QString>& finalError);

// The same as a table, after a blank line; nothing for a survey without intermediate surveys.
void printStages(std::FILE* out, const SurveyModel& state, const std::vector<std::optional<QString>>& stageErrors);

} // namespace keltora::cli
