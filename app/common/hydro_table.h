#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace keltora {

// The seven columns of the hydrostatic table, in the order the survey file writes them.
enum class HydroColumn { drafts, displacements, tpcs, mtcs, lcfs, lcbs, lcas };

constexpr int hydroColumnCount = 7;
constexpr int hydroRowCount = 300;

constexpr std::array<HydroColumn, hydroColumnCount> allHydroColumns {HydroColumn::drafts, HydroColumn::displacements,
    HydroColumn::tpcs, HydroColumn::mtcs, HydroColumn::lcfs, HydroColumn::lcbs, HydroColumn::lcas};

// The survey-file key of a column: "drafts", "displacements", ...
QString hydroColumnKey(HydroColumn column);

// The hydrostatic table as 7 × 300 texts; it never grows or shrinks. Rows count from 0 here
// and from 1 in every message.
class HydroTable : public QObject
{
    Q_OBJECT
public:
    explicit HydroTable(QObject* parent = nullptr);

    // Every cell, column by column.
    using Cells = std::array<std::array<QString, hydroRowCount>, hydroColumnCount>;

    const QString& cell(HydroColumn column, int row) const;
    const Cells& cells() const { return m_cells; }
    void setCell(HydroColumn column, int row, const QString& text);
    // Replaces the whole table as one change: an import, an opened file. Listeners hear one
    // cellsReplaced (and no cellChanged); nothing when every cell is as it was.
    void setCells(const Cells& cells);

Q_SIGNALS:
    void cellChanged(keltora::HydroColumn column, int row);
    void cellsReplaced();

private:
    Cells m_cells;
};

} // namespace keltora
