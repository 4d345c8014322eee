#include "hydro_table_model.h"

#include "common/decimal_parse.h"
#include "common/ui/theme.h"
#include "formats/hydro_vocabulary.h"
#include "hydro/hydro_table_checks.h"

#include <QBrush>
#include <QFont>

#include <cmath>

namespace keltora {

namespace {

// The heading of a model column: "#" for the row numbers, else the catalogue's column.
struct ColumnLook
{
    QString heading;
    QString unit;
};

ColumnLook look(int section)
{
    if (section == 0)
        return {QStringLiteral("#"), QString()};
    const HydroColumnInfo& column = hydroColumnOf(allHydroFields[static_cast<std::size_t>(section - 1)]);
    return {QString::fromUtf8(column.heading), QString::fromUtf8(column.unit) + QString::fromUtf8(column.convention)};
}

} // namespace

HydroTableModel::HydroTableModel(HydroTable* table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    connect(table, &HydroTable::cellChanged, this, &HydroTableModel::onCellChanged);
    connect(table, &HydroTable::cellsReplaced, this, &HydroTableModel::onCellsReplaced);
    recount();
    m_rows = visibleRows();
}

void HydroTableModel::onCellsReplaced()
{
    beginResetModel();
    recount();
    m_rows = visibleRows();
    endResetModel();
    Q_EMIT summaryChanged();
}

void HydroTableModel::setTable(HydroTable* table)
{
    if (table == m_table)
        return;
    beginResetModel();
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (table) {
        connect(table, &HydroTable::cellChanged, this, &HydroTableModel::onCellChanged);
        connect(table, &HydroTable::cellsReplaced, this, &HydroTableModel::onCellsReplaced);
    }
    recount();
    m_rows = visibleRows();
    endResetModel();
    Q_EMIT summaryChanged();
}

void HydroTableModel::setChecks(HydroTableChecks* checks)
{
    m_checks = checks;
    connect(checks, &HydroTableChecks::checksChanged, this, [this]() {
        // Repaint only when the findings moved: most keystrokes change none.
        QString marks;
        for (const HydroCheck& check : m_checks->checks())
            marks += QStringLiteral("%1:%2:%3;")
                         .arg(check.row)
                         .arg(check.column ? int(*check.column) : -1)
                         .arg(check.message);
        if (marks == m_marks)
            return;
        m_marks = marks;
        if (m_rows > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, hydroFieldCount));
    });
}

bool HydroTableModel::flagged(int row) const
{
    return m_checks && m_checks->flagged(row);
}

bool HydroTableModel::invalidCell(int row, int modelColumn) const
{
    if (modelColumn < 1 || modelColumn > 4 || !used(row))
        return false;
    const std::optional<double> value = parseFiniteDecimal(m_table->cell(tableColumn(modelColumn), row));
    return !(value && (modelColumn == 1 ? *value >= 0.0 : *value > 0.0));
}

HydroColumn HydroTableModel::tableColumn(int modelColumn) const
{
    return hydroTableColumn(allHydroFields[modelColumn - 1]);
}

int HydroTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int HydroTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + hydroFieldCount;
}

bool HydroTableModel::used(int row) const
{
    return m_usedRows[static_cast<std::size_t>(row)];
}

bool HydroTableModel::incomplete(int row) const
{
    return m_incompleteRows[static_cast<std::size_t>(row)];
}

bool HydroTableModel::computeUsed(int row) const
{
    for (HydroColumn column : allHydroColumns) {
        if (!m_table->cell(column, row).trimmed().isEmpty())
            return true;
    }
    return false;
}

bool HydroTableModel::computeIncomplete(int row) const
{
    if (!computeUsed(row))
        return false;
    for (int c = 0; c < 4; ++c) {
        const std::optional<double> value = parseFiniteDecimal(m_table->cell(hydroTableColumn(allHydroFields[c]), row));
        const bool valid = value && (c == 0 ? *value >= 0.0 : *value > 0.0);
        if (!valid)
            return true;
    }
    return false;
}

int HydroTableModel::lastUsed() const
{
    for (int row = hydroRowCount - 1; row >= 0; --row) {
        if (used(row))
            return row;
    }
    return -1;
}

int HydroTableModel::visibleRows() const
{
    return std::min(hydroRowCount, std::max(m_shownRows, lastUsed() + 4));
}

void HydroTableModel::addRows()
{
    if (!canAddRows())
        return;
    m_shownRows = std::min(hydroRowCount, visibleRows() + 5);
    resizeTo(visibleRows());
    Q_EMIT summaryChanged();
}

QVariant HydroTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table)
        return {};
    const int row = index.row();
    if (index.column() == numberColumn) {
        switch (role) {
        case Qt::DisplayRole:
            return row + 1;
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return QBrush(incomplete(row) || flagged(row) ? theme::orange : theme::mutedText);
        case Qt::FontRole: {
            QFont font = theme::font(14, flagged(row));
            return font;
        }
        case Qt::ToolTipRole:
            return m_checks ? m_checks->messagesFor(row).join(QLatin1Char('\n')) : QString();
        case Qt::AccessibleTextRole: {
            QString text
                = incomplete(row) ? QStringLiteral("Row %1, incomplete").arg(row + 1) : QString::number(row + 1);
            if (flagged(row))
                text += QStringLiteral(", flagged: ") + m_checks->messagesFor(row).join(QLatin1Char(' '));
            return text;
        }
        default:
            return {};
        }
    }
    const HydroField field = allHydroFields[index.column() - 1];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table->cell(tableColumn(index.column()), row);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (invalidCell(row, index.column()))
            return QBrush(QColor(0xE0, 0x7B, 0x1A, 70));
        return {};
    case Qt::ForegroundRole:
        if (invalidCell(row, index.column()) || (m_checks && m_checks->flagged(row, field)))
            return QBrush(theme::orange);
        return {};
    case Qt::ToolTipRole:
        if (invalidCell(row, index.column()))
            return QString(QStringLiteral("Not a valid value: a plain decimal number%1 is expected.")
                               .arg(index.column() == 1 ? QStringLiteral(" of 0 or more") : QStringLiteral(" above 0"))
                + decimalPointHint(m_table->cell(tableColumn(index.column()), row)));
        if (m_checks && m_checks->flagged(row, field))
            return m_checks->messagesFor(row).join(QLatin1Char('\n'));
        return {};
    case Qt::AccessibleTextRole: {
        const QString text = m_table->cell(tableColumn(index.column()), row);
        if (invalidCell(row, index.column()))
            return QString(text + QStringLiteral(", invalid"));
        if (m_checks && m_checks->flagged(row, field))
            return QString(text + QStringLiteral(", flagged"));
        return text;
    }
    default:
        return {};
    }
}

bool HydroTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() == numberColumn || role != Qt::EditRole || !m_table)
        return false;
    m_table->setCell(tableColumn(index.column()), index.row(), value.toString());
    return true;
}

Qt::ItemFlags HydroTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == numberColumn)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant HydroTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= 8)
        return {};
    const ColumnLook shown = look(section);
    switch (role) {
    case Qt::DisplayRole:
        return shown.unit.isEmpty() ? shown.heading : shown.heading + QLatin1Char('\n') + shown.unit;
    case Qt::AccessibleTextRole:
        return shown.unit.isEmpty() ? QStringLiteral("Row")
                                    : shown.heading + QStringLiteral(" (") + shown.unit + QLatin1Char(')');
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

void HydroTableModel::onCellChanged(HydroColumn column, int row)
{
    updateRow(row);
    resizeTo(visibleRows());
    Q_UNUSED(column);
    // The whole row: whether it is used decides which of its cells are marked invalid.
    if (row < m_rows)
        Q_EMIT dataChanged(index(row, numberColumn), index(row, hydroFieldCount));
    Q_EMIT summaryChanged();
}

void HydroTableModel::recount()
{
    for (int row = 0; row < hydroRowCount; ++row)
        updateRow(row);
}

void HydroTableModel::updateRow(int row)
{
    const auto i = static_cast<std::size_t>(row);
    m_entered -= m_usedRows[i];
    m_incomplete -= m_incompleteRows[i];
    m_lcfBlank -= m_lcfBlankRows[i];
    m_usedRows[i] = computeUsed(row);
    m_incompleteRows[i] = m_usedRows[i] && computeIncomplete(row);
    m_lcfBlankRows[i] = m_usedRows[i] && !m_table->cell(HydroColumn::drafts, row).trimmed().isEmpty()
        && m_table->cell(HydroColumn::lcfs, row).trimmed().isEmpty();
    m_entered += m_usedRows[i];
    m_incomplete += m_incompleteRows[i];
    m_lcfBlank += m_lcfBlankRows[i];
}

void HydroTableModel::resizeTo(int rows)
{
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

} // namespace keltora
