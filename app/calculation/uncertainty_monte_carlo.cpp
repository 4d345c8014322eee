#include "uncertainty_monte_carlo.h"

#include "calculation/uncertainty_evaluation.h"
#include "calculation/uncertainty_fast_path.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace keltora {

namespace {

// One draw of an input's error from its distribution.
class ErrorDraw
{
public:
    explicit ErrorDraw(std::uint64_t seed)
        : m_engine(seed)
    {
    }
    double operator()(const UncertainInput& input)
    {
        if (input.distribution == Distribution::rectangular) {
            const double halfWidth = input.standardUncertainty * std::sqrt(3.0);
            return std::uniform_real_distribution<double>(-halfWidth, halfWidth)(m_engine);
        }
        return std::normal_distribution<double>(0.0, input.standardUncertainty)(m_engine);
    }

private:
    std::mt19937_64 m_engine;
};

MonteCarloCheck summarise(std::vector<double>& cargoes, int failed)
{
    MonteCarloCheck check;
    check.trials = static_cast<int>(cargoes.size());
    check.failedTrials = failed;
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
    std::sort(cargoes.begin(), cargoes.end());
    std::tie(check.low, check.high) = shortestInterval(cargoes, 0.95);
    return check;
}

} // namespace

MonteCarloCheck runMonteCarlo(const SurveySnapshot& snapshot, const std::vector<UncertainInput>& inputs, int fastTrials,
    int slowTrials, std::uint64_t seed)
{
    ErrorDraw draw(seed);
    std::vector<double> cargoes;
    int failed = 0;

    std::optional<FastJobCalculation> fast = FastJobCalculation::create(snapshot);
    std::vector<std::vector<int>> parameters;
    for (const UncertainInput& input : inputs) {
        if (!fast)
            break;
        std::vector<int>& moved = parameters.emplace_back();
        for (const InputTarget& target : input.targets) {
            const int index = fast->parameterIndex(target);
            if (index < 0) {
                fast.reset();
                break;
            }
            moved.push_back(index);
        }
    }

    if (fast) {
        cargoes.reserve(static_cast<std::size_t>(fastTrials));
        for (int trial = 0; trial < fastTrials; ++trial) {
            FastJobCalculation::Parameters drawn = fast->nominal();
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const double error = draw(inputs[i]);
                for (int index : parameters[i])
                    drawn[static_cast<std::size_t>(index)] += error;
            }
            if (const auto figures = fast->evaluate(drawn))
                cargoes.push_back(figures->cargo);
            else
                ++failed;
        }
        MonteCarloCheck check = summarise(cargoes, failed);
        check.fastPath = true;
        return check;
    }

    cargoes.reserve(static_cast<std::size_t>(slowTrials));
    for (int trial = 0; trial < slowTrials; ++trial) {
        SurveySnapshot drawn = snapshot;
        for (const UncertainInput& input : inputs)
            shiftInput(drawn, input, draw(input));
        const JobFigures figures = evaluateJob(std::move(drawn));
        if (figures.succeeded())
            cargoes.push_back(figures.cargo);
        else
            ++failed;
    }
    return summarise(cargoes, failed);
}

} // namespace keltora
