// Opening a survey file: any bytes are either refused with a reason or read whole (never nested
// deeper than the bound, never a member twice); a file that was read replaces every text, cell
// and setting of the survey open before, and once applied and saved again reads back to the same texts, columns and
// planner settings, and saving that gives the same bytes once more.
#include "fuzz_support.h"

#include "common/errors.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <algorithm>
#include <vector>

using namespace keltora;
using namespace keltora::fuzz;

namespace {

// Levels of containers in a value, the value itself included (iteratively, as a deep value is the point).
int nestingDepth(const nlohmann::ordered_json& value)
{
    int deepest = 0;
    std::vector<std::pair<const nlohmann::ordered_json*, int>> pending {{&value, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        deepest = std::max(deepest, depth);
        for (const auto& child : *node)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

void checkApplied(const SurveyModel& state, const SurveyFileContent& content)
{
    const auto catalogue = inputCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        check(state.text(QLatin1String(catalogue[i].key)) == content.texts[i], "applied text", catalogue[i].key);
    for (HydroColumn column : allHydroColumns) {
        const auto& cells = content.columns[std::size_t(column)];
        for (int row = 0; row < hydroRowCount; ++row) {
            // A row the file does not give is blank, whatever the state held before.
            const QString expected
                = cells && std::size_t(row) < cells->size() ? cells->at(std::size_t(row)) : QString();
            check(state.table()->cell(column, row) == expected, "applied cell", hydroColumnKey(column));
        }
    }
    check(state.finalTrimming() == content.finalTrimming, "applied planner settings");
    check(state.trimmingViewGeneration == 1, "trimmingViewGeneration raised once");
    check(!state.isCalculated(Survey::initial) && !state.isCalculated(Survey::final), "both surveys not calculated");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SurveyFileContent content;
    try {
        content = parseSurveyFile(bytesOf(data, size));
    } catch (const OperationError& refused) {
        // The documented way to refuse a file; any other exception escapes and is a finding.
        check(!refused.message().isEmpty(), "a refused file has a reason");
        return 0;
    }
    check(content.texts.size() == inputCatalogue().size(), "a text for every input");
    check(content.finalTrimming.is_object(), "planner settings are an object");
    for (const auto& cells : content.columns)
        check(!cells || cells->size() <= std::size_t(hydroRowCount), "at most 300 cells per column");

    // Applied over another survey (every text and cell filled, calculated), nothing of it stays.
    SurveyModel state;
    for (const InputSpec& entry : inputCatalogue())
        state.field(QLatin1String(entry.key))->setText(QStringLiteral("left over"));
    for (HydroColumn column : allHydroColumns) {
        for (int row = 0; row < hydroRowCount; ++row)
            state.table()->setCell(column, row, QStringLiteral("9.9"));
    }
    state.setFinalTrimming(nlohmann::ordered_json::parse(R"({"midships":"1","holds":[]})"));
    SurveyResults earlier;
    earlier.forwardDraft = 7.0;
    state.restoreCalculations({true, earlier, QStringLiteral("earlier")}, {true, {}, QStringLiteral("earlier")}, 100.0);
    applySurveyFile(state, content);
    checkApplied(state, content);
    check(state.results(Survey::initial).forwardDraft == 0.0 && state.cargoWeight() == 0.0,
        "earlier results are cleared");
    check(nestingDepth(content.finalTrimming) + 1 <= maxSurveyFileDepth, "nesting within the bound");

    const QByteArray saved = surveyFileBytes(state);
    SurveyFileContent reread;
    try {
        reread = parseSurveyFile(saved);
    } catch (const OperationError& refused) {
        fail("a saved survey is refused:", refused.message());
    }
    check(reread.texts == content.texts, "texts survive the round trip");
    for (HydroColumn column : allHydroColumns) {
        const auto& before = content.columns[std::size_t(column)];
        const auto& after = reread.columns[std::size_t(column)];
        check(after && after->size() == std::size_t(hydroRowCount), "a saved column has 300 cells");
        for (std::size_t row = 0; row < after->size(); ++row) {
            const QString expected = before && row < before->size() ? before->at(row) : QString();
            check(after->at(row) == expected, "cells survive the round trip", hydroColumnKey(column));
        }
    }
    check(reread.finalTrimming == content.finalTrimming, "planner settings survive the round trip",
        QString::fromStdString(content.finalTrimming.dump()));

    SurveyModel reopened;
    applySurveyFile(reopened, reread);
    check(surveyFileBytes(reopened) == saved, "saving a reopened survey gives the same bytes");
    return 0;
}
