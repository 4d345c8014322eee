#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty_stages.h"

#include <QString>

#include <utility>
#include <vector>

namespace keltora {

// One line of the stages table as the reports print it.
struct ReportStageRow
{
    QString stage; // "After hold 3"; a stage whose figures no longer belong to its inputs adds " (not current)"
    QString time; // as typed, or "—"
    QString cargoOnBoard; // "13456.057 t", or "—"
    QString sincePrevious;
    QString total;
    // "± 38.8 t · ± 46.3 t": the 95 % uncertainty of the cargo since previous and of the total;
    // "—" for the initial survey, a stage not calculated, or before it is worked out.
    QString uncertainty;
    bool current = false;

    bool operator==(const ReportStageRow&) const = default;
};

// An intermediate survey's own page: its title and time, and its figures as (label, text).
struct ReportStageDetails
{
    QString title;
    QString time;
    bool current = false;
    std::vector<std::pair<QString, QString>> figures;

    bool operator==(const ReportStageDetails&) const = default;
};

// The loading in stages on the record: a row for the initial survey, each intermediate one and
// the final one, and a details page for each intermediate survey. Empty for a survey without
// intermediate surveys, which the reports show as before.
struct ReportStageTable
{
    std::vector<ReportStageRow> rows;
    std::vector<ReportStageDetails> details;

    bool empty() const { return details.empty(); }
    bool operator==(const ReportStageTable&) const = default;
};

// `print` chooses the PDF's forms of each figure's label, unit and decimals.
ReportStageTable reportStageTable(const SurveySnapshot& snapshot, bool print);

// Puts each line's uncertainty (as stageUncertainties gives them, by line) into the rows.
void setStageUncertainty(ReportStageTable& table, const std::vector<StageUncertainty>& lines);

// " (not current)": the mark of a stage calculated for other inputs, or never calculated.
QString notCurrentMark();

} // namespace keltora
