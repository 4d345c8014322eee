#include "trimming_baseline.h"

#include "calculation/particular_values.h"
#include "common/decimal_parse.h"
#include "common/errors.h"
#include "workspace/survey_model.h"

namespace keltora {

namespace {

double positiveInput(const QString& text, const QString& message)
{
    const std::optional<double> value = parseFiniteDecimal(text.trimmed());
    if (!value || !(*value > 0.0))
        throw FormatError(message);
    return *value;
}

} // namespace

std::optional<TrimBaseline> trimmingBaseline(const SurveyModel& state)
{
    if (!state.isCurrent(Survey::final))
        return std::nullopt;

    TrimBaseline baseline;
    baseline.lbp = lbpValue(state.text(Particular::lbp));
    baseline.breadth = positiveInput(state.text(Particular::breadth), QStringLiteral("Enter a valid breadth."));
    baseline.density = positiveInput(
        state.field(Survey::final, SurveyRole::density)->text(), QStringLiteral("Enter a valid water density."));

    const HydroTable& table = *state.table();
    struct Column
    {
        HydroColumn column;
        const char* word;
    };
    static constexpr Column columns[] = {{HydroColumn::drafts, "draft"}, {HydroColumn::tpcs, "TPC"},
        {HydroColumn::mtcs, "MTC"}, {HydroColumn::lcfs, "LCF"}};
    for (int row = 0; row < hydroRowCount; ++row) {
        if (table.cell(HydroColumn::drafts, row).trimmed().isEmpty())
            continue;
        double values[4];
        for (int c = 0; c < 4; ++c) {
            const std::optional<double> value = parseFiniteDecimal(table.cell(columns[c].column, row).trimmed());
            if (!value)
                throw FormatError(QStringLiteral("Hydrostatic row ") + QString::number(row + 1)
                    + QStringLiteral(" needs a valid ") + QLatin1String(columns[c].word) + QLatin1Char('.'));
            values[c] = *value;
        }
        const TrimHydroPoint point {values[0], values[1], values[2], values[3]};
        if (point.tpc <= 0.0 || point.mtc <= 0.0
            || (!baseline.rows.empty() && !(point.draft > baseline.rows.back().draft)))
            throw FormatError(QStringLiteral("Hydrostatic drafts must increase and TPC/MTC must be positive."));
        baseline.rows.push_back(point);
    }
    if (baseline.rows.size() < 2)
        throw FormatError(QStringLiteral("At least two hydrostatic rows are required."));

    const SurveyResults& results = state.results(Survey::final);
    baseline.fwd = results.forwardDraft;
    baseline.mid = results.midshipDraft;
    baseline.aft = results.aftDraft;
    baseline.meanDraft = results.quarterMeanDraft;
    baseline.signature = state.surveySignature(Survey::final);
    return baseline;
}

} // namespace keltora
