#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace keltora {

// The seven columns of the hydrostatic table, in the order the survey file writes them.
enum class HydroColumn { drafts, displacements, tpcs, mtcs, lcfs, lcbs, lcas };

constexpr int hydroColumnCount = 7;
constexpr int hydroRowCount = 300;

// What one column of the hydrostatic table is, for every part that names, shows, reads or writes it.
struct HydroColumnInfo
{
    HydroColumn column;
    const char* key; // the survey file's member: "drafts"
    const char* name; // keltora-cli's member of a row: "draft"
    const char* heading; // on the table screen and in messages: "Draft"
    const char* unit; // the unit the table keeps
    const char* convention; // how a position is measured, after the unit on the screen ("" for none)
    const char* importLabel; // how import warnings name the column
    // The units an import reads the column in, the kept one first; the rest null.
    std::array<const char*, 4> importUnits;
};

// Every column in the order of the table screen (the order of HydroField, the import's fields).
inline constexpr std::array<HydroColumnInfo, hydroColumnCount> hydroColumns {{
    {HydroColumn::drafts, "drafts", "draft", "Draft", "m", "", "Draft", {"m", "ft", "cm", nullptr}},
    {HydroColumn::displacements, "displacements", "displacement", "Displacement", "t", "", "Displacement",
        {"t", "long ton", "short ton", "kg"}},
    {HydroColumn::tpcs, "tpcs", "tpc", "TPC", "t/cm", "", "TPC", {"t/cm", "t/m", "long ton/in", nullptr}},
    {HydroColumn::mtcs, "mtcs", "mtc", "MTC", "t\u00B7m/cm", "", "MTC",
        {"t\u00B7m/cm", "t\u00B7m/m", "t\u00B7m/in", "long ton\u00B7ft/in"}},
    {HydroColumn::lcas, "lcas", "lca", "LCA", "m", " from AP", "LCA / LCF from AP", {"m", "ft", "cm", nullptr}},
    {HydroColumn::lcfs, "lcfs", "lcf", "LCF", "m", ", + aft", "LCF", {"m", "ft", "cm", nullptr}},
    {HydroColumn::lcbs, "lcbs", "lcb", "LCB", "m", " from AP", "LCB", {"m", "ft", "cm", nullptr}},
}};

const HydroColumnInfo& hydroColumnInfo(HydroColumn column);

// The columns in survey-file order, from the catalogue.
constexpr std::array<HydroColumn, hydroColumnCount> hydroColumnsInFileOrder()
{
    std::array<HydroColumn, hydroColumnCount> order {};
    for (const HydroColumnInfo& info : hydroColumns)
        order[static_cast<std::size_t>(info.column)] = info.column;
    return order;
}
constexpr std::array<HydroColumn, hydroColumnCount> allHydroColumns = hydroColumnsInFileOrder();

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
