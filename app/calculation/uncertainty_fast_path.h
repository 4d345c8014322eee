#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty_inputs.h"

#include <array>
#include <optional>
#include <vector>

namespace keltora {

// The even-keel calculation of both surveys over numbers read once, for the many trials of a
// Monte Carlo run: the same steps as calculateSurvey in the same order of operations, so that it
// gives the same doubles, without the texts, messages and signatures around them.
class FastJobCalculation
{
public:
    // A survey's sixteen inputs in the order of SurveyRole, then the LBP, the lightship and the
    // shifts of the displacement, TPC, MTC and LCF columns.
    static constexpr int parameterCount = 2 * surveyRoleCount + 6;

    using Parameters = std::array<double, parameterCount>;

    struct Figures
    {
        double initialDisplacement = 0.0;
        double finalDisplacement = 0.0;
        double cargo = 0.0;
    };

    // None when the job is one this path does not follow: trimmed tables, tank lines, a table
    // whose rows are not one block from the first row with every draught, displacement, TPC,
    // MTC and LCF given and the draughts positive and rising, or inputs that are not numbers.
    static std::optional<FastJobCalculation> create(const SurveySnapshot& snapshot);

    // The parameter an input's target moves, or -1 for one this path does not hold.
    static int parameterIndex(const InputTarget& target);

    const Parameters& nominal() const { return m_nominal; }

    // The figures for the parameters, or none where calculateSurvey would fail.
    std::optional<Figures> evaluate(const Parameters& parameters) const;

private:
    struct Row
    {
        double draft;
        double displacement;
        double tpc;
        double mtc;
        double lcf;
    };
    std::vector<Row> m_rows;
    Parameters m_nominal {};
};

} // namespace keltora
