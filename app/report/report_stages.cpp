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

void setStageUncertainty(ReportStageTable& table, const std::vector<StageUncertainty>& lines)
{
    for (std::size_t i = 0; i < table.rows.size() && i < lines.size(); ++i) {
        const StageUncertainty& line = lines[i];
        if (!line.total || !table.rows[i].current)
            continue;
        const QString since
            = line.sincePrevious ? fmt(1, QStringLiteral("t"), line.sincePrevious->expanded) : QStringLiteral("—");
        table.rows[i].uncertainty
            = QStringLiteral("± %1 · ± %2").arg(since, fmt(1, QStringLiteral("t"), line.total->expanded));
    }
}

ReportStageTable reportStageTable(const SurveySnapshot& snapshot, bool print)
{
    ReportStageTable table;
    if (snapshot.stages.empty())
        return table;
    for (const StageFigures& line : stageFigures(snapshot)) {
        table.rows.push_back({line.calculated ? line.name : line.name + notCurrentMark(),
            line.time.isEmpty() ? QStringLiteral("—") : line.time, tonnes(line.cargoOnBoard),
            tonnes(line.sincePrevious), tonnes(line.total), QStringLiteral("—"), line.calculated});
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
