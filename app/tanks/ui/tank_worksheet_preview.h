#pragma once

#include "calculation/survey_snapshot.h"
#include "tanks/tank_table.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace keltora {

// One line of a survey's deductibles worksheet as it stands while the survey is being typed.
// A figure that cannot be worked out yet is none; it is never shown as 0.
struct TankLinePreview
{
    QString tank;
    TankKind kind = TankKind::other;
    std::optional<double> volume; // m³
    std::optional<double> density; // t/m³, as used
    std::optional<double> weight; // t
    // The line's density is blank and the tank holds ballast: the survey's water density is used.
    bool densityFromWater = false;
    // The tank's table has trim columns and the survey's trim is not known yet.
    bool awaitsTrim = false;
    // Why the line cannot be worked out (names the tank), else empty.
    QString failure;
};

// A survey's worksheet as the screen shows it: every line, the weight of each kind that has lines
// (none while one of its lines is not worked out) and the weight of all.
struct TankWorksheetPreview
{
    std::vector<TankLinePreview> lines; // in the survey's order
    std::array<bool, tankKindCount> kindHasLines {};
    std::array<std::optional<double>, tankKindCount> subtotals {};
    std::optional<double> total;
    // The survey calculates as it stands: the figures are those of its calculation.
    bool calculated = false;
    // Why lines of tanks with trim columns wait (the survey cannot be calculated yet), else empty.
    QString trimPending;
    // The first line's failure, else empty.
    QString failure;

    bool empty() const { return lines.empty(); }
    bool hasLines(TankKind kind) const { return kindHasLines[static_cast<std::size_t>(kind)]; }
    std::optional<double> subtotal(TankKind kind) const { return subtotals[static_cast<std::size_t>(kind)]; }
    const TankLinePreview* line(const QString& tank) const;
    // Whether lines feed a deductible weight of the survey, and the weight they give it (none
    // while one of them is not worked out).
    bool feeds(SurveyRole role) const;
    std::optional<double> deduction(SurveyRole role) const;
};

// Works a survey's tank lines out as far as its inputs allow. When the survey calculates, the
// lines are those of its calculation, at its true trim. Otherwise, when all but the tank lines
// calculate, every line is worked out at that trim and a line's failure is named; when the survey
// cannot be calculated for another reason, tanks without trim columns are worked out all the same
// (the trim does not change their volume) and those with trim columns wait for it. Ballast lines
// without a density of their own wait for a valid water density of the survey.
TankWorksheetPreview previewTankWorksheet(const SurveySnapshot& snapshot, Survey survey);

} // namespace keltora
