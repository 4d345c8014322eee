/*
 * Types a complete survey into a SurveyModel as text, the way a user would, and lets a test vary
 * it. loadWorkedExample sets the input fields and hands the rows to fillTable; applyEdits then
 * changes single inputs or cells by short strings. Nothing here calculates, so the test calls the
 * calculation itself once its edits are in. A MessageLog records what the model and its document
 * signal from its construction on, so it has to exist before the step under test.
 */
#pragma once

// The survey every calculation test starts from: a four-row hydrostatic table and an initial
// and a final survey whose results are known to four decimals.

#include "common/hydro_table.h"
#include "support/test_document.h"
#include "workspace/survey_model.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <utility>
#include <vector>

namespace keltora::test {

// Cells are texts, not numbers, so that a test can also enter a blank or an invalid one. The
// pointers own nothing and suit string literals; a row of five texts leaves lcb and lca blank.
struct HydroRow
{
    const char* draft;
    const char* displacement;
    const char* tpc;
    const char* mtc;
    const char* lcf;
    const char* lcb = "";
    const char* lca = "";
};

inline void fillTable(HydroTable& table, const std::vector<HydroRow>& rows)
{
    // Blanking the whole table first keeps rows of an earlier, longer filling from staying below
    // the new ones.
    for (int row = 0; row < hydroRowCount; ++row) {
        for (HydroColumn column : allHydroColumns)
            table.setCell(column, row, QString());
    }
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const HydroRow& r = rows[static_cast<std::size_t>(row)];
        table.setCell(HydroColumn::drafts, row, QString::fromUtf8(r.draft));
        table.setCell(HydroColumn::displacements, row, QString::fromUtf8(r.displacement));
        table.setCell(HydroColumn::tpcs, row, QString::fromUtf8(r.tpc));
        table.setCell(HydroColumn::mtcs, row, QString::fromUtf8(r.mtc));
        table.setCell(HydroColumn::lcfs, row, QString::fromUtf8(r.lcf));
        table.setCell(HydroColumn::lcbs, row, QString::fromUtf8(r.lcb));
        table.setCell(HydroColumn::lcas, row, QString::fromUtf8(r.lca));
    }
}

// Drafts run from 6.0 to 9.0 m and the example's typed drafts from 6.30 to 8.50 m, so both surveys
// start inside the table.
inline std::vector<HydroRow> workedExampleRows()
{
    return {
        {"6.0", "20000", "25.0", "300", "1.00"},
        {"7.0", "22500", "25.5", "310", "0.50"},
        {"8.0", "25050", "26.0", "321", "-0.10"},
        {"9.0", "27650", "26.5", "333", "-0.80"},
    };
}

// Fields not listed keep what they held, so start from a new model for known results.
inline void loadWorkedExample(SurveyModel& state)
{
    // Midship drafts of 7.12 port and 7.16 starboard heel the initial survey to starboard; 8.32
    // and 8.30 heel the final one to port. The deductions add up to 2300 t at first and 900 t at
    // the end.
    const std::vector<std::pair<const char*, const char*>> inputs {
        {"lbpController", "180"},
        {"breadthController", "30"},
        {"lightshipController", "8000"},
        {"loaController", "190"},
        {"initialFpPort", "6.30"},
        {"initialFpStbd", "6.34"},
        {"initialMidPort", "7.12"},
        {"initialMidStbd", "7.16"},
        {"initialAftPort", "7.90"},
        {"initialAftStbd", "7.98"},
        {"initialKeelThicknessController", "0.02"},
        {"initialDensityController", "1.015"},
        {"initialFpDistanceController", "2.5"},
        {"initialMidDistanceController", "0.6"},
        {"initialAftDistanceController", "4.0"},
        {"initialFoController", "500"},
        {"initialDoController", "100"},
        {"initialFwController", "200"},
        {"initialBwController", "1500"},
        {"initialOthersController", "0"},
        {"finalFpPort", "8.10"},
        {"finalFpStbd", "8.14"},
        {"finalMidPort", "8.32"},
        {"finalMidStbd", "8.30"},
        {"finalAftPort", "8.46"},
        {"finalAftStbd", "8.50"},
        {"finalKeelThicknessController", "0.02"},
        {"finalDensityController", "1.020"},
        {"finalFpDistanceController", "2.5"},
        {"finalMidDistanceController", "0.6"},
        {"finalAftDistanceController", "4.0"},
        {"finalFoController", "450"},
        {"finalDoController", "90"},
        {"finalFwController", "150"},
        {"finalBwController", "200"},
        {"finalOthersController", "10"},
    };
    for (const auto& [key, value] : inputs)
        state.field(QString::fromLatin1(key))->setText(QString::fromUtf8(value));
    fillTable(*state.table(), workedExampleRows());
}

inline HydroColumn columnByKey(const QString& key)
{
    for (HydroColumn column : allHydroColumns) {
        if (hydroColumnKey(column) == key)
            return column;
    }
    // qFatal ends the program, so a mistyped column stops the test run and no return value is
    // needed here.
    qFatal("unknown hydrostatic column %s", qPrintable(key));
}

// "column[row]=text" sets a table cell (rows count from 1); returns false for any other edit.
inline bool applyCellEdit(HydroTable& table, const QString& edit)
{
    // The edit must contain '='. The first one splits it, so a later '=' belongs to the text, and
    // "name[2]=" blanks the cell at row index 1.
    const qsizetype equals = edit.indexOf(u'=');
    static const QRegularExpression cell(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    const QRegularExpressionMatch match = cell.match(edit.left(equals));
    if (!match.hasMatch())
        return false;
    table.setCell(columnByKey(match.captured(1)), match.captured(2).toInt() - 1, edit.mid(equals + 1));
    return true;
}

// Applies "key=text" to an input, or "column[row]=text" to a table cell.
inline void applyEdit(SurveyModel& state, const QString& edit)
{
    // The cell form is tried first; false means that the part before '=' has no [row], so it names
    // an input.
    if (applyCellEdit(*state.table(), edit))
        return;
    const qsizetype equals = edit.indexOf(u'=');
    state.field(edit.left(equals))->setText(edit.mid(equals + 1));
}

// Edits apply in list order: of two for the same input, the later one stands.
inline void applyEdits(SurveyModel& state, const QStringList& edits)
{
    for (const QString& edit : edits)
        applyEdit(state, edit);
}

// Collects the texts the survey's document asks the window to show: failures and warnings in `texts`, the
// confirmations of a calculation that succeeded ("Initial survey calculated.") apart.
class MessageLog
{
public:
    explicit MessageLog(SurveyModel& state)
    {
        QObject::connect(
            &documentOf(state), &SurveyDocument::messageRequested, &m_context, [this](const UserMessage& message) {
                (message.kind == MessageKind::confirmation ? confirmations : texts) << message.text;
            });
        QObject::connect(&state, &SurveyModel::changed, &m_context, [this](SurveyChanges what) {
            // Counts signals that carry the rebuild flag, one for each signal whatever other flags
            // come with it.
            if (what & SurveyChange::rebuild)
                ++updates;
        });
    }
    QStringList texts;
    QStringList confirmations;
    int updates = 0;

private:
    // Declared last, so it is destroyed first and the lambdas are disconnected while the lists
    // they write to still exist.
    QObject m_context; // disconnects both when the log goes
};

} // namespace keltora::test
