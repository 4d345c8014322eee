#pragma once

#include "calculation/survey_snapshot.h"

#include <QString>

namespace keltora {

// What the stored results of a survey are worth against the inputs on screen: nothing yet, the
// figures of these inputs, or figures of inputs that have changed since (to be recalculated).
// Every screen that shows stored results asks this one rule.
enum class ResultState { notCalculated, current, stale };

// Current while surveyIsCurrent holds; stale once it was calculated and no longer holds (the
// final survey also when the initial one has changed under it).
ResultState surveyResultState(const SurveySnapshot& snapshot, Survey survey);

// The cargo weight between the surveys: not calculated until both surveys have been, then
// current while both are and stale once either is not.
ResultState cargoResultState(const SurveySnapshot& snapshot);

// The cargo weight as it is said once both surveys are current: "Cargo loaded  12.34 t" or
// "Cargo discharged  0.00 t" (a negative cargo, however small, is a discharge).
QString cargoHeadline(double cargoWeight);

} // namespace keltora
