#pragma once

#include "calculation/survey_snapshot.h"

#include <QString>

#include <utility>
#include <vector>

namespace keltora {

// One tank line as the reports list it, every cell in its printed form.
struct ReportTankLine
{
    QString tank;
    QString kind; // "Ballast water", "Lubricating oil"
    QString reading; // "sounding 1.250 m", "ullage 0.800 m"
    QString volume; // "25.00 m³"
    QString density; // "1.0250 t/m³"
    QString weight; // "25.63 t"

    bool operator==(const ReportTankLine&) const = default;
};

// A survey's tanks on the record: its lines, the weight of each kind that has lines and the
// weight of all tanks. While the survey is current they are the figures its last calculation
// used; otherwise the lines are those typed now, with their readings and densities as typed and
// "—" for every figure worked out.
struct ReportTankTable
{
    bool valid = false;
    std::vector<ReportTankLine> lines;
    std::vector<std::pair<QString, QString>> subtotals; // ("Ballast water", "1015.00 t"), in the order of the kinds
    QString total; // "1024.00 t"

    bool empty() const { return lines.empty(); }
    bool operator==(const ReportTankTable&) const = default;
};

// The survey's tank table; empty for a survey without tank lines.
ReportTankTable reportTankTable(const SurveySnapshot& snapshot, Survey survey);

// What the deduction rows show where a survey's tanks give the weight, one text per deductible
// weight in the order fuel oil, diesel oil, fresh water, ballast water, others: the weight the
// calculation used with "(tanks)" after it ("1015.00 t (tanks)", or "— (tanks)" while the
// survey is not current), and an empty text where the typed weight stands.
std::vector<QString> tankDeductionCells(const SurveySnapshot& snapshot, Survey survey);

// The mark put after a weight that came from the tanks.
inline QString fromTanksMark()
{
    return QStringLiteral(" (tanks)");
}

} // namespace keltora
