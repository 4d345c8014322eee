#include "hydro_table.h"

namespace keltora {

const HydroColumnInfo& hydroColumnInfo(HydroColumn column)
{
    for (const HydroColumnInfo& info : hydroColumns) {
        if (info.column == column)
            return info;
    }
    return hydroColumns.front();
}

QString hydroColumnKey(HydroColumn column)
{
    return QString::fromLatin1(hydroColumnInfo(column).key);
}

HydroTable::HydroTable(QObject* parent)
    : QObject(parent)
{
}

const QString& HydroTable::cell(HydroColumn column, int row) const
{
    return m_cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row));
}

void HydroTable::setCell(HydroColumn column, int row, const QString& text)
{
    QString& cell = m_cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row));
    if (cell == text)
        return;
    cell = text;
    Q_EMIT cellChanged(column, row);
}

void HydroTable::setCells(const Cells& cells)
{
    if (cells == m_cells)
        return;
    m_cells = cells;
    Q_EMIT cellsReplaced();
}

} // namespace keltora
