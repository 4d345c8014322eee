#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty.h"

#include <QString>

#include <optional>
#include <vector>

namespace keltora {

// The uncertainty of one line of the loading in stages (as stageFigures lists them: the initial
// survey, each intermediate one, the final one): of the cargo loaded since the last calculated
// survey before it, and of the cargo loaded since the initial survey (the running total on
// board). Each is worked out like the cargo's own, the earlier survey in the initial survey's
// place, so what the two surveys share cancels between them.
struct StageUncertainty
{
    std::optional<FigureUncertainty> sincePrevious;
    std::optional<FigureUncertainty> total;
    CargoUncertainty::Method method = CargoUncertainty::Method::gum; // of the total
    QString failure; // why a calculated line has no interval; empty otherwise
};

// The job as the uncertainty of the cargo between two lines reads it: line `from`'s inputs and
// tank lines in the initial survey's place, line `to`'s in the final survey's, and each line's
// reading condition with them. Line 0 is the initial survey, the last the final survey.
SurveySnapshot stagePairSnapshot(const SurveySnapshot& snapshot, std::size_t from, std::size_t to);
UncertaintySettings stagePairSettings(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, std::size_t from, std::size_t to);

// One entry per line of stageFigures(snapshot); lines that are not calculated have none. The
// final survey's total is the cargo's own uncertainty.
std::vector<StageUncertainty> stageUncertainties(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, const UncertaintyOptions& options = {});

// What the stages' uncertainty depends on, as one text: the settings, each calculated survey's
// signature and each stage's reading condition. Empty when no stage has figures to work out
// (no current initial survey, or no current stage). Screens work the figures out again only
// when it changes.
QString stageUncertaintyJob(const SurveySnapshot& snapshot, const UncertaintySettings& settings);

} // namespace keltora
