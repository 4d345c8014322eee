/*
 * Calculates the intermediate stages of a loading and presents them, with the initial and final
 * surveys around them, as JSON or as a text table. calculateStages stores its results in the model
 * and returns just the errors; stagesJson and printStages then read the figures back through a
 * snapshot. Errors and figures are matched by position alone, so the error list has to come from
 * the same model with its stages unchanged.
 */
#include "stage_output.h"

#include "calculation/survey_stages.h"
#include "calculation/uncertainty_stages.h"
#include "common/number_format.h"
#include "uncertainty_json.h"

#include <cmath>

namespace keltora::cli {

namespace {

using Json = nlohmann::ordered_json;

Json optionalNumber(const std::optional<double>& value)
{
    // NaN and infinity become null like a missing value, since JSON has no way to write them.
    return value && std::isfinite(*value) ? Json(*value) : Json(nullptr);
}

void write(std::FILE* out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), out);
}

} // namespace

std::vector<std::optional<QString>> calculateStages(SurveyModel& state)
{
    // One entry per stage, in stage order, empty where the stage succeeded. A failed stage does
    // not stop the ones after it.
    std::vector<std::optional<QString>> errors;
    for (int i = 0; i < static_cast<int>(state.stages().size()); ++i) {
        const SurveyCalculation outcome = state.calculateStage(i);
        errors.push_back(outcome.succeeded() ? std::nullopt : std::optional<QString>(outcome.failure));
    }
    return errors;
}

Json stagesJson(const SurveyModel& state, const std::optional<QString>& initialError,
    const std::vector<std::optional<QString>>& stageErrors, const std::optional<QString>& finalError)
{
    // Figures and uncertainties are both worked out from this one snapshot, so index i means the
    // same line in each.
    const SurveySnapshot snapshot = state.snapshot();
    const std::vector<StageFigures> lines = stageFigures(snapshot);
    // Only a loading in stages works them out: the two surveys' own figure is the cargo's.
    const std::vector<StageUncertainty> intervals = state.stages().empty()
        ? std::vector<StageUncertainty>(lines.size())
        : stageUncertainties(snapshot, state.uncertaintySettings());
    Json list = Json::array();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const StageFigures& line = lines[i];
        Json entry = Json::object();
        entry["name"] = line.name.toStdString();
        if (!line.time.isEmpty())
            entry["time"] = line.time.toStdString();
        entry["calculated"] = line.calculated;
        entry["cargoOnBoard"] = optionalNumber(line.cargoOnBoard);
        entry["sincePrevious"] = optionalNumber(line.sincePrevious);
        entry["total"] = optionalNumber(line.total);
        // Without stages these are default entries with no total, so the "uncertainty" key is left
        // out rather than set to null.
        const StageUncertainty& interval = intervals.at(i);
        if (interval.total) {
            Json uncertainty = Json::object();
            uncertainty["sincePrevious"]
                = interval.sincePrevious ? figureUncertaintyJson(*interval.sincePrevious) : Json(nullptr);
            uncertainty["total"] = figureUncertaintyJson(*interval.total);
            uncertainty["method"] = methodText(interval.method).toStdString();
            entry["uncertainty"] = std::move(uncertainty);
        }
        const std::optional<QString>& error = i == 0 ? initialError
            : i + 1 == lines.size()                  ? finalError
                                                     : stageErrors.at(i - 1);
        if (error)
            entry["error"] = error->toStdString();
        list.push_back(std::move(entry));
    }
    return list;
}

void printStages(std::FILE* out, const SurveyModel& state, const std::vector<std::optional<QString>>& stageErrors)
{
    if (state.stages().empty())
        return;
    const auto row = [out](const QString& name, const QString& time, const QString& onBoard, const QString& since,
                         const QString& total) {
        // A name of 26 characters or more is not cut: it gets one space and pushes its row to the
        // right, so 30 characters take 31 columns.
        const QString first = name.size() < 26 ? name.leftJustified(26) : name + u' ';
        write(out,
            first + time.leftJustified(12) + onBoard.rightJustified(16) + since.rightJustified(16)
                + total.rightJustified(16) + u'\n');
    };
    const auto cell
        = [](const std::optional<double>& value) { return value ? formatFixed(*value, 3) : QStringLiteral("—"); };
    write(out, QStringLiteral("\n"));
    row(QStringLiteral("Stage"), QStringLiteral("Time"), QStringLiteral("On board (t)"),
        QStringLiteral("Since prev. (t)"), QStringLiteral("Total (t)"));
    const std::vector<StageFigures> lines = stageFigures(state.snapshot());
    for (const StageFigures& line : lines)
        row(line.name, line.time, cell(line.cargoOnBoard), cell(line.sincePrevious), cell(line.total));
    for (std::size_t i = 0; i < stageErrors.size(); ++i) {
        if (stageErrors[i])
            write(out, lines.at(i + 1).name + QStringLiteral(" calculation failed: ") + *stageErrors[i] + u'\n');
    }
}

} // namespace keltora::cli
