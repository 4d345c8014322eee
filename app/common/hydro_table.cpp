#include "hydro_table.h"

namespace keltora {

QString hydroColumnKey(HydroColumn column)
{
    switch (column) {
    case HydroColumn::drafts:
        return QStringLiteral("drafts");
    case HydroColumn::displacements:
        return QStringLiteral("displacements");
    case HydroColumn::tpcs:
        return QStringLiteral("tpcs");
    case HydroColumn::mtcs:
        return QStringLiteral("mtcs");
    case HydroColumn::lcfs:
        return QStringLiteral("lcfs");
    case HydroColumn::lcbs:
        return QStringLiteral("lcbs");
    case HydroColumn::lcas:
        return QStringLiteral("lcas");
    }
    return {};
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
