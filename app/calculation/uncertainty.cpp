/*
 * Estimates how uncertain a survey's cargo figure is and which input contributes most to that. The
 * job is evaluated once as given and then with each input shifted up and down by its standard
 * uncertainty; the differences give sensitivities, whose squared contributions add up to the
 * variances of the cargo and of both displacements. An optional Monte Carlo run then checks the
 * cargo's interval and replaces it where the two disagree too much. The order matters at the end:
 * shares need the complete variance, and the advice needs the shares and the sorted budget.
 */
#include "uncertainty.h"

#include "calculation/uncertainty_evaluation.h"
#include "calculation/uncertainty_fast_path.h"
#include "calculation/uncertainty_monte_carlo.h"
#include "calculation/uncertainty_parallel.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace keltora {

namespace {

// The numeric path's figures as an evaluation of the job gives them; where it gives none the
// calculation refuses the job as shifted (only whether it did is read).
JobFigures figuresOf(const std::optional<FastJobCalculation::Figures>& figures)
{
    // The displacements and cargo keep their defaults on a refusal, so callers must test
    // succeeded() before using them.
    JobFigures job;
    if (!figures) {
        job.failure = QStringLiteral("The survey as shifted is outside what the calculation accepts.");
        return job;
    }
    job.initialDisplacement = figures->initialDisplacement;
    job.finalDisplacement = figures->finalDisplacement;
    job.cargo = figures->cargo;
    return job;
}

// What the surveyor can do about the input that gives most of the uncertainty.
QString remedy(const BudgetLine& line)
{
    // The tests run from specific to general: a readings group is recognised before the unit is
    // looked at, and an input in tonnes counts as a tank matter whatever its group is called.
    if (line.group.endsWith(QStringLiteral(" readings")))
        return QStringLiteral("read them again in calmer water.");
    if (line.input.endsWith(QStringLiteral("DensityController")))
        return QStringLiteral("take a fresh sample and read the hydrometer again.");
    if (line.group.endsWith(QStringLiteral(" tank soundings")) || line.unit == QStringLiteral("t"))
        return QStringLiteral("sound the tanks again.");
    return QStringLiteral("check it before the figure is signed.");
}

QString advice(const std::vector<BudgetLine>& budget)
{
    std::map<QString, double> groupShares;
    for (const BudgetLine& line : budget)
        groupShares[line.group] += line.share;
    const BudgetLine* top = nullptr;
    double topShare = -1.0;
    for (const BudgetLine& line : budget) {
        if (groupShares[line.group] > topShare) {
            topShare = groupShares[line.group];
            top = &line;
        }
    }
    // An empty budget, or one whose shares are all zero, has no main source to name, so the advice
    // stays empty.
    if (top == nullptr || !(topShare > 0.0))
        return {};
    return QStringLiteral("Most of the uncertainty comes from the %1 (%2 %): %3")
        .arg(top->group)
        .arg(qRound(topShare * 100.0))
        .arg(remedy(*top));
}

// Takes the variance, not the standard uncertainty, and uses the default coverage factor of 2: a
// variance of 9 around 1000 gives a standard uncertainty of 3, an expanded one of 6 and the
// interval 994 to 1006.
FigureUncertainty byPropagation(double value, double variance)
{
    FigureUncertainty figure;
    figure.value = value;
    figure.standard = std::sqrt(variance);
    figure.expanded = figure.coverageFactor * figure.standard;
    figure.low = value - figure.expanded;
    figure.high = value + figure.expanded;
    return figure;
}

} // namespace

QString methodText(CargoUncertainty::Method method)
{
    return method == CargoUncertainty::Method::gum ? QStringLiteral("GUM") : QStringLiteral("Monte Carlo");
}

std::size_t shortestIntervalCount(std::size_t count, double probability)
{
    if (count == 0)
        return 0;
    const double exact = probability * static_cast<double>(count);
    // Rounds to the nearest whole count, so 0.95 of 12 values (11.4) gives 11. The lower bound of
    // 1 keeps the q - 1 index in shortestInterval valid, and the early return for zero keeps the
    // clamp's bounds in order.
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::floor(exact + 0.5)), 1, count);
}

std::pair<double, double> shortestInterval(const std::vector<double>& sorted, double probability)
{
    const std::size_t count = sorted.size();
    if (count == 0)
        return {0.0, 0.0};
    const std::size_t q = shortestIntervalCount(count, probability);
    std::size_t best = 0;
    // Slides a window of q values along the sorted list and keeps the narrowest; on a tie the
    // lowest one stays. For 0, 5, 6, 7 and a probability of 0.75, q is 3 and the window 5 to 7
    // (width 2) beats 0 to 6 (width 6).
    for (std::size_t r = 1; r + q <= count; ++r) {
        if (sorted[r + q - 1] - sorted[r] < sorted[best + q - 1] - sorted[best])
            best = r;
    }
    return {sorted[best], sorted[best + q - 1]};
}

CargoUncertainty calculateUncertainty(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, const UncertaintyOptions& options)
{
    CargoUncertainty outcome;
    const JobFigures nominal = evaluateJob(snapshot);
    // Without a figure for the job as given there is nothing to vary, so its failure becomes the
    // outcome's and the budget stays empty.
    if (!nominal.succeeded()) {
        outcome.failure = nominal.failure;
        return outcome;
    }
    const std::vector<UncertainInput> inputs = uncertainInputs(snapshot, settings);

    // Sensitivities by central differences, a standard uncertainty either side; one-sided where
    // a side leaves what the calculation accepts (a draught beyond the table's last row).
    // The job evaluated a standard uncertainty either side of each input: on the numeric path
    // where it follows the job (the calculation's very doubles, in a fraction of the time), else
    // by the calculation itself, each input on whichever thread is free. The budget is summed in
    // the inputs' order, so its figures do not depend on the threads.
    std::vector<std::pair<JobFigures, JobFigures>> shiftedJobs(inputs.size());
    const std::optional<FastJobCalculation> fast = FastJobCalculation::create(snapshot);
    // Holds, for each input in order, the indices of the numeric parameters it moves. It is empty
    // when there is no numeric path or the path cannot place the inputs, and then the whole budget
    // goes through evaluateJob.
    const std::optional<std::vector<std::vector<int>>> moved = fast ? fast->parametersMovedBy(inputs) : std::nullopt;
    if (moved) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const auto shifted = [&](double delta) {
                // Each shift starts from a fresh copy of the nominal parameters, so shifts never
                // accumulate. An input that moves several parameters moves them together by the
                // same amount, which treats it as one quantity.
                FastJobCalculation::Parameters parameters = fast->nominal();
                for (int index : (*moved)[i])
                    parameters[static_cast<std::size_t>(index)] += delta;
                return figuresOf(fast->evaluate(parameters));
            };
            shiftedJobs[i] = {shifted(inputs[i].standardUncertainty), shifted(-inputs[i].standardUncertainty)};
        }
    } else {
        forEachInParallel(static_cast<int>(inputs.size()), options.threads, [&](int i) {
            const UncertainInput& input = inputs[static_cast<std::size_t>(i)];
            const auto shifted = [&](double delta) {
                SurveySnapshot movedSnapshot = snapshot;
                shiftInput(movedSnapshot, input, delta);
                return evaluateJob(std::move(movedSnapshot));
            };
            // Each task writes only the element of its own index in a vector sized beforehand, so
            // the threads need no lock.
            shiftedJobs[static_cast<std::size_t>(i)]
                = {shifted(input.standardUncertainty), shifted(-input.standardUncertainty)};
        });
    }
    double cargoVariance = 0.0;
    std::array<double, 2> displacementVariance {};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const UncertainInput& input = inputs[i];
        BudgetLine line;
        line.input = input.key;
        line.label = input.label;
        line.unit = input.unit;
        line.group = input.group;
        line.survey = input.survey;
        line.standardUncertainty = input.standardUncertainty;
        line.step = input.standardUncertainty;
        const auto& [up, down] = shiftedJobs[i];
        double span = 2.0 * line.step;
        JobFigures high = up;
        JobFigures low = down;
        // With both sides refused no difference can be formed, so the input gets no budget line
        // and adds to none of the variances.
        if (!up.succeeded() && !down.succeeded())
            continue;
        // The nominal job stands in for the refused side and the span halves with it. For a step
        // of 0.01, cargoes of 10002 and 9998 t give 4 / 0.02 = 200 t per unit; with the upper side
        // refused, 10000 and 9998 t give 2 / 0.01, again 200.
        if (!up.succeeded()) {
            high = nominal;
            span = line.step;
        } else if (!down.succeeded()) {
            low = nominal;
            span = line.step;
        }
        line.sensitivity = (high.cargo - low.cargo) / span;
        line.displacementSensitivity[0] = (high.initialDisplacement - low.initialDisplacement) / span;
        line.displacementSensitivity[1] = (high.finalDisplacement - low.finalDisplacement) / span;
        line.contribution = std::fabs(line.sensitivity * line.standardUncertainty);
        // Contributions add as squares, being uncorrelated: 3 t and 4 t make a variance of 25, so
        // a standard uncertainty of 5 t and shares of 0.36 and 0.64.
        cargoVariance += line.contribution * line.contribution;
        for (std::size_t s = 0; s < 2; ++s) {
            const double part = line.displacementSensitivity[s] * line.standardUncertainty;
            displacementVariance[s] += part * part;
        }
        outcome.budget.push_back(line);
    }
    // A second pass, since a share needs the variance summed over the whole budget; a zero
    // variance gives zero shares instead of a division by zero.
    for (BudgetLine& line : outcome.budget)
        line.share = cargoVariance > 0.0 ? line.contribution * line.contribution / cargoVariance : 0.0;
    // Stable, so lines of equal contribution keep the order of the inputs and the budget comes out
    // the same each time.
    std::stable_sort(outcome.budget.begin(), outcome.budget.end(),
        [](const BudgetLine& a, const BudgetLine& b) { return a.contribution > b.contribution; });

    outcome.gum = byPropagation(nominal.cargo, cargoVariance);
    // The propagated result is the default; the Monte Carlo branch below may overwrite the
    // interval in this copy, while outcome.gum keeps the original for comparison.
    outcome.cargo = outcome.gum;
    outcome.displacements[0] = byPropagation(nominal.initialDisplacement, displacementVariance[0]);
    outcome.displacements[1] = byPropagation(nominal.finalDisplacement, displacementVariance[1]);

    if (options.trials > 0) {
        const MonteCarloCheck check
            = runMonteCarlo(snapshot, inputs, options.trials, options.slowTrials, options.seed, options.threads);
        outcome.monteCarlo = check;
        const double monteCarloHalfWidth = (check.high - check.low) / 2.0;
        // With an expanded uncertainty of 10 t, a Monte Carlo half width of 11.5 t differs by more
        // than 1 t and takes over, while 10.8 t leaves the propagated figure standing. At least
        // two successful trials are needed for that.
        if (check.trials > 1 && std::fabs(monteCarloHalfWidth - outcome.gum.expanded) > 0.1 * outcome.gum.expanded) {
            outcome.method = CargoUncertainty::Method::monteCarlo;
            outcome.cargo.standard = check.standard;
            outcome.cargo.expanded = monteCarloHalfWidth;
            outcome.cargo.low = check.low;
            outcome.cargo.high = check.high;
            // The factor is derived again so that expanded still equals factor times standard. The
            // value itself stays the nominal cargo, which need not lie in the middle of the new
            // interval.
            outcome.cargo.coverageFactor = check.standard > 0.0 ? monteCarloHalfWidth / check.standard : 0.0;
        }
    }
    // Uses the interval finally chosen, so it has to follow the Monte Carlo step. A cargo of 10000
    // t allows 50 t, and an expanded uncertainty of 10 t takes up 0.2 of it; a cargo of zero gives
    // a share of 0.
    const double allowance = cargoAllowance * std::fabs(nominal.cargo);
    outcome.allowanceShare = allowance > 0.0 ? outcome.cargo.expanded / allowance : 0.0;
    outcome.advice = advice(outcome.budget);
    return outcome;
}

} // namespace keltora
