#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty_inputs.h"

#include <array>
#include <optional>
#include <vector>

namespace keltora {

// The calculation of both surveys over numbers read once, for the many trials of a Monte Carlo
// run: the same steps as calculateSurvey in the same order of operations, so that it gives the
// same doubles, without the texts, messages and signatures around them. It follows the even-keel
// table, a set of trimmed tables (and the even-keel table beyond their trims, for a survey the
// user worked that way) and the tank lines of the deductibles worksheet.
class FastJobCalculation
{
public:
    // A survey's sixteen inputs in the order of SurveyRole, then the LBP, the lightship and the
    // shifts of the displacement, TPC, MTC and LCF columns; then the reading of each tank line,
    // the initial survey's lines first; then a per cent shift of each tank's table, in the order
    // of the vessel's tanks.
    using Parameters = std::vector<double>;

    struct Figures
    {
        double initialDisplacement = 0.0;
        double finalDisplacement = 0.0;
        double cargo = 0.0;
    };

    // None when the job is one this path does not follow: a table (each of a trimmed set) whose
    // rows are not one block from the first row with every draught, displacement and TPC given
    // (and for the even-keel table MTC), the draughts positive and rising, and each LCF given or
    // derivable as the calculation derives it (from LCA, or from the neighbours' displacement and
    // LCB); tank lines the worksheet refuses as they stand; or inputs that are not numbers.
    static std::optional<FastJobCalculation> create(const SurveySnapshot& snapshot);

    // The parameter an input's target moves, or -1 for one this path does not hold.
    int parameterIndex(const InputTarget& target) const;

    // The parameters each input moves, in the inputs' order; none when one of them moves
    // something this path does not hold.
    std::optional<std::vector<std::vector<int>>> parametersMovedBy(const std::vector<UncertainInput>& inputs) const;

    const Parameters& nominal() const { return m_nominal; }

    // The figures for the parameters, or none where calculateSurvey would fail.
    std::optional<Figures> evaluate(const Parameters& parameters) const;

    struct Row
    {
        double draft;
        double displacement;
        double tpc;
        double mtc;
        std::optional<double> lcf; // none: derived at each evaluation from the LBP drawn
        std::optional<double> lca;
        std::optional<double> lcb;
    };
    struct TrimmedTable
    {
        double trim;
        std::vector<Row> rows;
    };
    struct LineOfTank
    {
        std::size_t tank; // index in m_tanks
        std::optional<double> density; // none: the survey's water density (a ballast line left blank)
    };

private:
    std::vector<Row> m_rows; // the even-keel table; with trimmed tables only where a survey reads it
    std::array<bool, 2> m_evenKeelBeyondTrims {}; // a survey's trials beyond the trims read m_rows
    std::vector<TrimmedTable> m_trimmed; // in rising trim
    std::vector<Tank> m_tanks;
    std::array<std::vector<LineOfTank>, 2> m_lines;
    std::array<std::array<bool, 5>, 2> m_deductionFromTanks {}; // in the order of deductionRoles
    Parameters m_nominal;
};

} // namespace keltora
