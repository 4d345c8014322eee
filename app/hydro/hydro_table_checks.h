#pragma once

#include "common/hydro_table.h"
#include "hydro/hydro_plausibility.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace keltora {

class TextField;

// The plausibility findings over the workspace's table as it stands, with the LBP typed in the
// form; recomputed once after each burst of cell edits, so a paste or an import costs one run.
class HydroTableChecks : public QObject
{
    Q_OBJECT
public:
    HydroTableChecks(HydroTable* table, TextField* lbp, QObject* parent = nullptr);

    // The rows that hold numbers in table order; row numbers count from 1.
    const std::vector<HydroCheckRow>& rows() const { return m_rows; }
    const std::vector<HydroCheck>& checks() const { return m_checks; }
    // The findings that concern a table row (from 0), most serious first.
    QStringList messagesFor(int row) const;
    bool flagged(int row) const;
    bool flagged(int row, HydroField field) const;
    // Every finding as one line, hard ones first, for a screen reader and the text view.
    QStringList summary() const { return summariseHydroChecks(m_checks); }
    double lbp() const { return m_lbp; }

    // Recomputes at once (normally done on the next turn of the event loop after a change).
    void recompute();

    // Checks another table (one trim of a set of trimmed tables), at once.
    void setTable(HydroTable* table);

Q_SIGNALS:
    void checksChanged();

private:
    QPointer<HydroTable> m_table;
    QPointer<TextField> m_lbpField;
    QTimer m_pending;
    double m_lbp = 0.0;
    std::vector<HydroCheckRow> m_rows;
    std::vector<HydroCheck> m_checks;
};

} // namespace keltora
