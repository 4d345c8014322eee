#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty.h"

#include <cstdint>
#include <vector>

namespace keltora {

// The trials of a Monte Carlo run, in chunks of this many: each chunk draws from its own stream
// (seeded from the run's seed and the chunk's number), and the chunks' cargoes are joined in
// chunk order, so the figures are the same whatever the number of threads.
constexpr int trialsPerChunk = 6250;
constexpr int slowTrialsPerChunk = 250;

// Draws every input from its distribution `fastTrials` times and calculates the cargo of each
// draw: on the numeric path when it follows the job, else `slowTrials` times with calculateSurvey
// itself. The chunks are shared among `threads` threads (0: one a core).
MonteCarloCheck runMonteCarlo(const SurveySnapshot& snapshot, const std::vector<UncertainInput>& inputs, int fastTrials,
    int slowTrials, std::uint64_t seed, int threads = 0);

} // namespace keltora
