#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty.h"

#include <cstdint>
#include <vector>

namespace keltora {

// Draws every input from its distribution `trials` times and calculates the cargo of each draw:
// on the numeric path when it follows the job, else with calculateSurvey itself.
MonteCarloCheck runMonteCarlo(const SurveySnapshot& snapshot, const std::vector<UncertainInput>& inputs, int fastTrials,
    int slowTrials, std::uint64_t seed);

} // namespace keltora
