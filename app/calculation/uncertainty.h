#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty_inputs.h"
#include "calculation/uncertainty_settings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace keltora {

// One line of the budget: an input, its standard uncertainty, the cargo's sensitivity to it
// (t per unit of the input), its contribution |c·u| (t) and its share of the combined variance.
struct BudgetLine
{
    QString input; // the survey file's key, or the name of a common quantity
    QString label;
    QString unit;
    QString group;
    std::optional<Survey> survey; // none for a quantity common to both surveys
    double standardUncertainty = 0.0;
    double sensitivity = 0.0; // t per unit
    double contribution = 0.0; // t
    double share = 0.0; // 0 to 1
    double step = 0.0; // the central difference's half step, in the input's unit
    // Each survey's displacement's sensitivity (t per unit).
    std::array<double, 2> displacementSensitivity {};
};

// A figure with its uncertainty: the standard uncertainty, the expanded one and the interval
// that holds the figure with a probability of 95 %.
struct FigureUncertainty
{
    double value = 0.0;
    double standard = 0.0;
    double expanded = 0.0;
    double coverageFactor = 2.0;
    double low = 0.0;
    double high = 0.0;
};

struct MonteCarloCheck
{
    int trials = 0; // the trials that gave a figure
    int failedTrials = 0; // draws the calculation refuses (a draught off the table's end)
    double standard = 0.0;
    double low = 0.0; // the shortest interval holding 95 % of the trials
    double high = 0.0;
    bool fastPath = false; // the numeric path ran, not calculateSurvey itself
};

struct CargoUncertainty
{
    QString failure; // empty when the uncertainty could be worked out
    enum class Method { gum, monteCarlo };
    Method method = Method::gum;
    FigureUncertainty cargo; // as shown: the GUM's, or the Monte Carlo interval where they disagree
    FigureUncertainty gum; // the law of propagation's result
    std::optional<MonteCarloCheck> monteCarlo;
    std::array<FigureUncertainty, 2> displacements; // by the law of propagation
    std::vector<BudgetLine> budget; // largest contribution first
    // The cargo's expanded uncertainty over the 0.5 % trade allowance (1: all of it).
    double allowanceShare = 0.0;
    // "Most of the uncertainty comes from the final forward readings (41 %): read them again in calmer water."
    QString advice;

    bool succeeded() const { return failure.isEmpty(); }
};

// "GUM" / "Monte Carlo".
QString methodText(CargoUncertainty::Method method);

// The trade allowance on a draught survey's cargo: 0.5 %.
constexpr double cargoAllowance = 0.005;

struct UncertaintyOptions
{
    int trials = 100000; // Monte Carlo trials on the numeric path; 0: no Monte Carlo check
    int slowTrials = 5000; // where only calculateSurvey itself can follow the job (a table not in one block)
    std::uint64_t seed = 20080901; // fixed, so that the same job always gives the same interval
    int threads = 0; // the threads sharing the trials (0: one a core); the figures do not depend on it
};

// The cargo's uncertainty by the GUM (JCGM 100:2008): the sensitivities by central differences
// of calculateSurvey, combined by the law of propagation for uncorrelated inputs (what both
// surveys share is one input), then checked by a Monte Carlo run (JCGM 101:2008); where the two
// expanded uncertainties differ by more than 10 % the Monte Carlo interval is the one shown.
CargoUncertainty calculateUncertainty(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, const UncertaintyOptions& options = {});

// How many of `count` values the shortest interval holding the fraction `probability` spans.
std::size_t shortestIntervalCount(std::size_t count, double probability);

// The shortest interval holding the fraction `probability` of the sorted values (JCGM 101 §7.7).
// Only the values below and above the middle shortestIntervalCount ones are read: those must be
// in order, the middle ones only between them.
std::pair<double, double> shortestInterval(const std::vector<double>& sorted, double probability);

} // namespace keltora
