#include "report_tanks.h"

#include "common/number_format.h"
#include "report/draft_report_survey.h"
#include "tanks/tank_index.h"
#include "tanks/tank_worksheet.h"

namespace keltora {

namespace {

const QString dash = QStringLiteral("—");

QString weightText(double weight)
{
    return fmt(2, QStringLiteral("t"), weight);
}

ReportTankTable workedOut(const TankWorksheet& sheet)
{
    ReportTankTable table;
    table.valid = true;
    for (const TankLineFigures& line : sheet.lines) {
        table.lines.push_back({line.tank, tankKindTitle(line.kind),
            tankReadingTypeKey(line.readingType) + u' ' + fmt(3, QStringLiteral("m"), line.reading),
            fmt(2, QStringLiteral("m³"), line.volume), fmt(4, QStringLiteral("t/m³"), line.density),
            weightText(line.weight)});
    }
    for (TankKind kind : allTankKinds) {
        if (sheet.hasLines(kind))
            table.subtotals.emplace_back(tankKindTitle(kind), weightText(sheet.subtotal(kind)));
    }
    table.total = weightText(sheet.total);
    return table;
}

// The lines typed now, for a survey whose figures are not current: nothing worked out is shown.
ReportTankTable asTyped(const SurveySnapshot& snapshot, Survey survey)
{
    ReportTankTable table;
    std::array<bool, tankKindCount> kinds {};
    const TankIndex tanks(snapshot.tanks);
    for (const TankLine& line : snapshot.tankLinesOf(survey)) {
        const Tank* tank = tanks.find(line.tank);
        QString reading = valueOrDash(line.reading, QStringLiteral(" m"));
        if (tank && reading != dash)
            reading = tankReadingTypeKey(tank->readingType) + u' ' + reading;
        table.lines.push_back({line.tank.trimmed(), tank ? tankKindTitle(tank->kind) : dash, reading, dash,
            valueOrDash(line.density, QStringLiteral(" t/m³")), dash});
        if (tank)
            kinds[static_cast<std::size_t>(tank->kind)] = true;
    }
    for (TankKind kind : allTankKinds) {
        if (kinds[static_cast<std::size_t>(kind)])
            table.subtotals.emplace_back(tankKindTitle(kind), dash);
    }
    table.total = dash;
    return table;
}

// Whether the survey's lines, as typed now, give the deductible weight.
bool typedLinesFeed(const SurveySnapshot& snapshot, Survey survey, SurveyRole role)
{
    const TankIndex tanks(snapshot.tanks);
    for (const TankLine& line : snapshot.tankLinesOf(survey)) {
        const Tank* tank = tanks.find(line.tank);
        if (tank && deductionRole(tank->kind) == role)
            return true;
    }
    return false;
}

} // namespace

ReportTankTable reportTankTable(const SurveySnapshot& snapshot, Survey survey)
{
    if (snapshot.tankLinesOf(survey).empty())
        return {};
    if (surveyIsCurrent(snapshot, survey))
        return workedOut(snapshot.storedSurvey(survey).tanks);
    return asTyped(snapshot, survey);
}

std::vector<QString> tankDeductionCells(const SurveySnapshot& snapshot, Survey survey)
{
    std::vector<QString> cells(deductionRoles.size());
    if (snapshot.tankLinesOf(survey).empty())
        return cells;
    const bool current = surveyIsCurrent(snapshot, survey);
    for (std::size_t i = 0; i < deductionRoles.size(); ++i) {
        const SurveyRole role = deductionRoles[i];
        if (current) {
            if (const std::optional<double> weight = tankDeduction(snapshot.storedSurvey(survey).tanks, role))
                cells[i] = weightText(*weight) + fromTanksMark();
        } else if (typedLinesFeed(snapshot, survey, role)) {
            cells[i] = dash + fromTanksMark();
        }
    }
    return cells;
}

} // namespace keltora
