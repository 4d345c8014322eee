#include "uncertainty_monte_carlo.h"

#include "calculation/uncertainty_evaluation.h"
#include "calculation/uncertainty_fast_path.h"
#include "calculation/uncertainty_parallel.h"
#include "calculation/uncertainty_random.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace keltora {

namespace {

constexpr double noFigure = std::numeric_limits<double>::quiet_NaN();

// One draw of an input's error from its distribution.
double drawError(TrialStream& stream, const UncertainInput& input)
{
    if (input.distribution == Distribution::rectangular) {
        const double halfWidth = input.standardUncertainty * std::sqrt(3.0);
        return (2.0 * stream.uniform() - 1.0) * halfWidth;
    }
    return input.standardUncertainty * stream.normal();
}

// Writes the cargo of each of the chunk's `count` trials, in order, from `cargoes` on; a trial the
// calculation refuses leaves its NaN.
using ChunkRun = std::function<void(TrialStream& stream, double* cargoes, int count)>;

// Runs the chunks of `trials` on up to `threads` threads and gives every trial's cargo in trial
// order: each chunk writes only its own slots, so no merging can reorder them.
std::vector<double> runChunks(int trials, int perChunk, std::uint64_t seed, int threads, const ChunkRun& run)
{
    std::vector<double> cargoes(static_cast<std::size_t>(std::max(trials, 0)), noFigure);
    const int chunks = (trials + perChunk - 1) / perChunk;
    forEachInParallel(chunks, threads, [&](int chunk) {
        const int first = chunk * perChunk;
        TrialStream stream(seed, static_cast<std::uint64_t>(chunk));
        run(stream, cargoes.data() + first, std::min(perChunk, trials - first));
    });
    return cargoes;
}

// The shortest interval reads only the lowest and the highest values beyond the fraction it
// holds: those two tails are put in order, the middle only split from them (linear, not a sort).
void orderTails(std::vector<double>& cargoes, std::size_t tail)
{
    if (2 * tail + 2 >= cargoes.size()) {
        std::sort(cargoes.begin(), cargoes.end());
        return;
    }
    const auto lowEnd = cargoes.begin() + static_cast<std::ptrdiff_t>(tail + 1);
    const auto highBegin = cargoes.end() - static_cast<std::ptrdiff_t>(tail + 1);
    std::nth_element(cargoes.begin(), lowEnd, cargoes.end());
    std::sort(cargoes.begin(), lowEnd);
    std::nth_element(lowEnd, highBegin, cargoes.end());
    std::sort(highBegin, cargoes.end());
}

MonteCarloCheck summarise(const std::vector<double>& trialCargoes)
{
    std::vector<double> cargoes;
    cargoes.reserve(trialCargoes.size());
    for (double cargo : trialCargoes) {
        if (!std::isnan(cargo))
            cargoes.push_back(cargo);
    }
    MonteCarloCheck check;
    check.trials = static_cast<int>(cargoes.size());
    check.failedTrials = static_cast<int>(trialCargoes.size() - cargoes.size());
    if (cargoes.size() < 2)
        return check;
    double mean = 0.0;
    for (double cargo : cargoes)
        mean += cargo;
    mean /= static_cast<double>(cargoes.size());
    double squares = 0.0;
    for (double cargo : cargoes)
        squares += (cargo - mean) * (cargo - mean);
    check.standard = std::sqrt(squares / static_cast<double>(cargoes.size() - 1));
    orderTails(cargoes, cargoes.size() - shortestIntervalCount(cargoes.size(), 0.95));
    std::tie(check.low, check.high) = shortestInterval(cargoes, 0.95);
    return check;
}

} // namespace

MonteCarloCheck runMonteCarlo(const SurveySnapshot& snapshot, const std::vector<UncertainInput>& inputs, int fastTrials,
    int slowTrials, std::uint64_t seed, int threads)
{
    const std::optional<FastJobCalculation> fast = FastJobCalculation::create(snapshot);
    const std::optional<std::vector<std::vector<int>>> parameters
        = fast ? fast->parametersMovedBy(inputs) : std::nullopt;
    if (parameters) {
        const auto chunk = [&](TrialStream& stream, double* cargoes, int count) {
            FastJobCalculation::Parameters drawn;
            for (int trial = 0; trial < count; ++trial) {
                drawn = fast->nominal(); // the same size each time: no allocation after the first
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    const double error = drawError(stream, inputs[i]);
                    for (int index : (*parameters)[i])
                        drawn[static_cast<std::size_t>(index)] += error;
                }
                if (const auto figures = fast->evaluate(drawn))
                    cargoes[trial] = figures->cargo;
            }
        };
        MonteCarloCheck check = summarise(runChunks(fastTrials, trialsPerChunk, seed, threads, chunk));
        check.fastPath = true;
        return check;
    }

    const auto chunk = [&](TrialStream& stream, double* cargoes, int count) {
        for (int trial = 0; trial < count; ++trial) {
            SurveySnapshot drawn = snapshot;
            for (const UncertainInput& input : inputs)
                shiftInput(drawn, input, drawError(stream, input));
            const JobFigures figures = evaluateJob(std::move(drawn));
            if (figures.succeeded())
                cargoes[trial] = figures.cargo;
        }
    };
    return summarise(runChunks(slowTrials, slowTrialsPerChunk, seed, threads, chunk));
}

} // namespace keltora
