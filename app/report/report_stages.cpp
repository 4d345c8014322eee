#include "report_stages.h"

#include "calculation/survey_stages.h"
#include "report/draft_report_survey.h"

namespace keltora {

namespace {

QString tonnes(const std::optional<double>& value)
{
    return value ? fmt(3, QStringLiteral("t"), *value) : QStringLiteral("—");
}

} // namespace

QString notCurrentMark()
{
    return QStringLiteral(" (not current)");
}

ReportStageTable reportStageTable(const SurveySnapshot& snapshot, bool print)
{
    ReportStageTable table;
    if (snapshot.stages.empty())
        return table;
    for (const StageFigures& line : stageFigures(snapshot)) {
        table.rows.push_back({line.calculated ? line.name : line.name + notCurrentMark(),
            line.time.isEmpty() ? QStringLiteral("—") : line.time, tonnes(line.cargoOnBoard),
            tonnes(line.sincePrevious), tonnes(line.total), line.calculated});
    }
    for (std::size_t i = 0; i < snapshot.stages.size(); ++i) {
        const SurveyStage& stage = snapshot.stages[i];
        ReportStageDetails details;
        details.title = stageTitle(stage.inputs, i);
        details.time = stage.inputs.time.trimmed();
        details.current = stageIsCurrent(snapshot, i);
        const DraftReportSurvey survey {details.current, stage.stored.results};
        for (const ResultFigure& figure : resultFigures()) {
            if (!givesFigure(stage.stored.results, figure))
                continue;
            details.figures.emplace_back(
                QString::fromUtf8(print ? figure.printLabel : figure.label), figureText(survey, figure, print));
        }
        table.details.push_back(std::move(details));
    }
    return table;
}

} // namespace keltora
