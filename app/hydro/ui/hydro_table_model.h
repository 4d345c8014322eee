#pragma once

#include "common/hydro_table.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include <array>

namespace keltora {

class HydroTableChecks;

// The workspace's hydrostatic table as the grid of the table screen: column 0 is the row number,
// columns 1 to 7 the table's columns in the order Draft, Displacement, TPC, MTC, LCA, LCF, LCB.
// Every edit writes the table's cell at once; every change of a cell updates the counts and the
// number of rows shown.
class HydroTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit HydroTableModel(HydroTable* table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    HydroColumn tableColumn(int modelColumn) const;

    // Shows another table (one trim of a set of trimmed tables); edits then go to it.
    void setTable(HydroTable* table);
    HydroTable* table() const { return m_table; }

    // The findings whose rows and cells are marked; none marks only the incomplete rows.
    void setChecks(HydroTableChecks* checks);
    // A cell of the first four columns, in a used row, that holds no valid value.
    bool invalidCell(int row, int modelColumn) const;
    // A row that a plausibility check flagged.
    bool flagged(int row) const;

    bool used(int row) const;
    bool incomplete(int row) const;
    int lastUsed() const;
    int visibleRows() const;
    int shownRows() const { return m_shownRows; }
    int rowsEntered() const { return m_entered; }
    int incompleteRows() const { return m_incomplete; }
    int lcfBlankRows() const { return m_lcfBlank; }

    // "Add 5 rows": enabled while fewer than all rows are shown.
    bool canAddRows() const { return visibleRows() < hydroRowCount; }
    void addRows();

    static constexpr int numberColumn = 0;

Q_SIGNALS:
    // The counts or the rows shown have changed.
    void summaryChanged();

private:
    void onCellChanged(HydroColumn column, int row);
    void onCellsReplaced();
    void recount();
    void updateRow(int row);
    bool computeUsed(int row) const;
    bool computeIncomplete(int row) const;
    void resizeTo(int rows);

    QPointer<HydroTable> m_table;
    QPointer<HydroTableChecks> m_checks;
    QString m_marks; // the findings last shown
    int m_shownRows = 8;
    int m_rows = 8;
    int m_entered = 0;
    int m_incomplete = 0;
    int m_lcfBlank = 0;
    // Per row, kept up to date cell by cell.
    std::array<bool, hydroRowCount> m_usedRows {};
    std::array<bool, hydroRowCount> m_incompleteRows {};
    std::array<bool, hydroRowCount> m_lcfBlankRows {};
};

} // namespace keltora
