#include "survey_stages.h"

#include <cmath>

namespace keltora {

SurveySnapshot stageSnapshot(const SurveySnapshot& snapshot, std::size_t stage)
{
    SurveySnapshot view = snapshot;
    const SurveyStage& given = snapshot.stages.at(stage);
    const auto final = static_cast<std::size_t>(Survey::final);
    view.inputs[final] = given.inputs.inputs;
    view.tankLines[final] = given.inputs.tankLines;
    view.stored[final] = given.stored;
    view.finalSurveyName = QStringLiteral("\u201C%1\u201D").arg(stageTitle(given.inputs, stage));
    view.stages.clear();
    return view;
}

SurveyCalculation calculateStage(const SurveySnapshot& snapshot, std::size_t stage, TrimBeyondTables beyondTrims)
{
    return calculateSurvey(stageSnapshot(snapshot, stage), Survey::final, beyondTrims);
}

QString stageSignature(const SurveySnapshot& snapshot, std::size_t stage)
{
    return surveySignature(stageSnapshot(snapshot, stage), Survey::final);
}

bool stageIsCurrent(const SurveySnapshot& snapshot, std::size_t stage)
{
    return surveyIsCurrent(stageSnapshot(snapshot, stage), Survey::final);
}

QString stageTitle(const StageInputs& stage, std::size_t index)
{
    const QString name = stage.name.trimmed();
    return name.isEmpty() ? QStringLiteral("Stage %1").arg(index + 1) : name;
}

namespace {

// The grid of the intermediate totals: 2^-20 t, under a gram and far below the kilogram shown.
// Totals on it (up to 2^33 t) and their differences are exact doubles, so the since-previous
// figures add up to the last intermediate total without rounding; and with the cargo weight's own
// grid finer still (below 2^32 t), the final survey's remainder is exact as well whenever it is
// no larger than the cargo weight, as in every loading or discharge that goes one way.
constexpr double totalGrid = 1.0 / 1048576.0;

double onGrid(double total)
{
    return std::nearbyint(total / totalGrid) * totalGrid;
}

} // namespace

std::vector<StageFigures> stageFigures(const SurveySnapshot& snapshot)
{
    std::vector<StageFigures> lines;
    const bool initialCurrent = surveyIsCurrent(snapshot, Survey::initial);
    const double initialCargo = snapshot.storedSurvey(Survey::initial).results.cargoOnBoard;

    StageFigures initial {surveyTitle(Survey::initial), {}, initialCurrent, {}, {}, {}};
    if (initialCurrent) {
        initial.cargoOnBoard = initialCargo;
        initial.sincePrevious = 0.0;
        initial.total = 0.0;
    }
    lines.push_back(initial);

    double previousTotal = 0.0;
    for (std::size_t i = 0; i < snapshot.stages.size(); ++i) {
        const SurveyStage& stage = snapshot.stages[i];
        StageFigures line {stageTitle(stage.inputs, i), stage.inputs.time.trimmed(), false, {}, {}, {}};
        if (initialCurrent && stageIsCurrent(snapshot, i)) {
            const double cargo = stage.stored.results.cargoOnBoard;
            const double total = onGrid(cargo - initialCargo);
            line.calculated = true;
            line.cargoOnBoard = cargo;
            line.total = total;
            line.sincePrevious = total - previousTotal;
            previousTotal = total;
        }
        lines.push_back(line);
    }

    StageFigures final {surveyTitle(Survey::final), {}, false, {}, {}, {}};
    if (initialCurrent && surveyIsCurrent(snapshot, Survey::final)) {
        final.calculated = true;
        final.cargoOnBoard = snapshot.storedSurvey(Survey::final).results.cargoOnBoard;
        final.total = snapshot.cargoWeight;
        final.sincePrevious = snapshot.cargoWeight - previousTotal;
    }
    lines.push_back(final);
    return lines;
}

double sumOfSincePrevious(const std::vector<StageFigures>& lines)
{
    double sum = 0.0;
    for (const StageFigures& line : lines) {
        if (line.sincePrevious)
            sum += *line.sincePrevious;
    }
    return sum;
}

} // namespace keltora
