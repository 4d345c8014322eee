/*
 * Turns typed and pasted text into the soundings and volumes of the Tank it points to, writing
 * straight into that tank and not into a copy. Text goes through parseTankNumber first, so what
 * reaches a cell is a number of 0 or more, or the NaN that marks a blank. Three lists have to stay
 * in step: one volumes row for each sounding, one value in it for each volume column, and trims
 * either empty or holding one rising value for each of those columns. Changes of shape run between
 * the begin and end calls of Qt's model, and an edit that changes the tank ends with edited(). A
 * refusal leaves the table as it was and comes back as a sentence, returned or sent through
 * entryRefused.
 */
#include "tank_calibration_model.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "common/ui/theme.h"

#include <QBrush>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace keltora {

namespace {

constexpr double blank = std::numeric_limits<double>::quiet_NaN();

// NaN compares unequal to everything, itself included, so a blank cannot be found with ==.
bool isBlank(double value)
{
    return std::isnan(value);
}

QString cellText(double value)
{
    return isBlank(value) ? QString() : shortestDecimal(value);
}

} // namespace

// The reason is worked out only when the caller passes a place for it. The tests run from the
// particular to the general: empty text, a comma the form has a hint for, a comma that can be read
// two ways, then anything else.
std::optional<double> parseTankNumber(const QString& text, QString* reason)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<double> value = parseFiniteDecimal(trimmed))
        return value;
    if (!reason)
        return std::nullopt;
    // The same rule as every field of the form: a point, never a comma, with the same hint.
    static const QRegularExpression thousands(QStringLiteral("^[+-]?[0-9]{1,3},[0-9]{3}$"));
    if (trimmed.isEmpty()) {
        *reason = QStringLiteral("A number is needed here.");
    } else if (const QString hint = decimalPointHint(trimmed); !hint.isEmpty()) {
        *reason = QStringLiteral("\u201C%1\u201D is not a number.").arg(trimmed) + hint;
    } else if (thousands.match(trimmed).hasMatch()) {
        // "1,500" may be fifteen hundred with a thousands separator as well as one and a half.
        QString pointed = trimmed;
        // For "1,500" the message offers both readings: "1.500" parses to 1.5, and with the comma
        // taken out the text is 1500.
        pointed.replace(u',', u'.');
        *reason = QStringLiteral("\u201C%1\u201D may mean %2 or %3: type it with a point (%2) or without "
                                 "the comma (%3).")
                      .arg(trimmed, shortestDecimal(*parseFiniteDecimal(pointed)), QString(trimmed).remove(u','));
    } else {
        *reason = QStringLiteral("\u201C%1\u201D is not a number: type a number such as 1.25.").arg(trimmed);
    }
    return std::nullopt;
}

// The sign is written separately as a true minus and the digits come from the absolute value, so
// -1 gives "−1.00 m" without a hyphen. Negative zero is not below 0.0 and gets no sign.
QString tankTrimText(double trim)
{
    return (trim < 0.0 ? QStringLiteral("\u2212") : QString()) + formatFixed(std::fabs(trim), 2) + QStringLiteral(" m");
}

// Stops at the first row with a blank and counts rows from 1, as the grid's vertical header does,
// so the user finds the row under the number named.
QString blankCellFailure(const Tank& tank)
{
    for (std::size_t row = 0; row < tank.soundings.size(); ++row) {
        bool blankRow = isBlank(tank.soundings[row]);
        // A sounding that has no volumes row is judged by the sounding alone, which keeps the
        // index in range.
        if (row < tank.volumes.size()) {
            for (double volume : tank.volumes[row])
                blankRow = blankRow || isBlank(volume);
        }
        if (blankRow) {
            return QStringLiteral("Tank %1: row %2 of its calibration table has a blank cell. Type its number or "
                                  "remove the row.")
                .arg(tank.name.trimmed())
                .arg(row + 1);
        }
    }
    return {};
}

TankCalibrationModel::TankCalibrationModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// The model keeps the bare pointer, so the tank has to outlive its use here, or be replaced with
// null first. The reset makes views drop the indexes and sizes of the former tank.
void TankCalibrationModel::setTank(Tank* tank)
{
    beginResetModel();
    m_tank = tank;
    endResetModel();
}

int TankCalibrationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_tank ? 0 : static_cast<int>(m_tank->soundings.size());
}

// The sounding column comes on top of the volume columns, which is why model column c stands for
// volume index c - 1 throughout.
int TankCalibrationModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_tank ? 0 : 1 + m_tank->volumeColumnCount();
}

QVariant TankCalibrationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_tank)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    // Both lookups are unchecked: they rely on the index coming from this model and on volumes
    // having a full row for each sounding.
    const double value = index.column() == soundingColumn
        ? m_tank->soundings[row]
        : m_tank->volumes[row][static_cast<std::size_t>(index.column() - 1)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(value);
    case Qt::AccessibleTextRole:
        // A screen reader would have nothing to say for an empty cell, so the blank is spoken as a
        // word; sighted users get the tint and the tooltip.
        return isBlank(value) ? QStringLiteral("blank") : cellText(value);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return isBlank(value) ? QVariant(QBrush(QColor(0xE0, 0x7B, 0x1A, 40))) : QVariant();
    case Qt::ToolTipRole:
        return isBlank(value) ? QStringLiteral("Not typed yet") : QVariant();
    default:
        return {};
    }
}

// Returns false for a refused text and true when the cell holds the value, including when nothing
// had to change. The cell is written only after the text has passed both the number check and the
// sign check.
bool TankCalibrationModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_tank || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    const auto row = static_cast<std::size_t>(index.row());
    // A reference into the tank itself, so the assignment further down is the edit.
    double& cell = index.column() == soundingColumn
        ? m_tank->soundings[row]
        : m_tank->volumes[row][static_cast<std::size_t>(index.column() - 1)];
    double parsed = blank;
    // A cleared cell is blank again: the tank is not kept until it is typed.
    if (!text.trimmed().isEmpty()) {
        QString reason;
        const std::optional<double> number = parseTankNumber(text, &reason);
        if (!number) {
            Q_EMIT entryRefused(
                QStringLiteral("Row %1, %2: %3")
                    .arg(index.row() + 1)
                    .arg(headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString(), reason));
            return false;
        }
        if (*number < 0.0) {
            Q_EMIT entryRefused(
                QStringLiteral("Row %1, %2: soundings and volumes are 0 or more.")
                    .arg(index.row() + 1)
                    .arg(headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole).toString()));
            return false;
        }
        parsed = *number;
    }
    // Blank over blank needs its own test, because NaN == NaN is false and the comparison below
    // would report a change. In both cases edited() stays silent.
    if (std::isnan(parsed) && std::isnan(cell))
        return true;
    if (parsed == cell)
        return true;
    cell = parsed;
    Q_EMIT dataChanged(index, index);
    Q_EMIT edited();
    return true;
}

Qt::ItemFlags TankCalibrationModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TankCalibrationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Row %1").arg(section + 1);
        return {};
    }
    if (!m_tank || section < 0 || section >= columnCount())
        return {};
    // Without trims the table has a single plain volume column, and its heading names no trim.
    // With trims, section 1 takes trims[0], section 2 takes trims[1] and so on.
    const bool trimmed = !m_tank->trims.empty();
    const QString trim
        = section > 0 && trimmed ? tankTrimText(m_tank->trims[static_cast<std::size_t>(section - 1)]) : QString();
    switch (role) {
    case Qt::DisplayRole:
        if (section == soundingColumn)
            return QStringLiteral("Sounding\nm");
        return trimmed ? QStringLiteral("Volume m\u00B3\ntrim %1").arg(trim) : QStringLiteral("Volume\nm\u00B3");
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        if (section == soundingColumn)
            return QStringLiteral("Sounding (m)");
        return trimmed ? QStringLiteral("Volume at trim %1 (m\u00B3)").arg(trim) : QStringLiteral("Volume (m\u00B3)");
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

// Returns -1 when there is no tank. The new row is blank in all its cells, so blankCellFailure
// reports the tank until they are typed.
int TankCalibrationModel::addRow(int after)
{
    if (!m_tank)
        return -1;
    const int rows = rowCount();
    // With 4 rows, after = 1 inserts at row 2, while after = -1, 3 or 9 all give row 4, the end.
    const int row = after < 0 || after >= rows ? rows : after + 1;
    beginInsertRows(QModelIndex(), row, row);
    // Soundings and volumes are inserted at the same position, between the begin and end calls, so
    // that no view sees one list longer than the other.
    m_tank->soundings.insert(m_tank->soundings.begin() + row, blank);
    m_tank->volumes.insert(m_tank->volumes.begin() + row,
        std::vector<double>(static_cast<std::size_t>(m_tank->volumeColumnCount()), blank));
    endInsertRows();
    Q_EMIT edited();
    return row;
}

// A row out of range is ignored without a signal, so a caller may pass the row of an invalid
// index, which is -1.
void TankCalibrationModel::removeTableRow(int row)
{
    if (!m_tank || row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_tank->soundings.erase(m_tank->soundings.begin() + row);
    m_tank->volumes.erase(m_tank->volumes.begin() + row);
    endRemoveRows();
    Q_EMIT edited();
}

// Works in two passes: the whole text is first parsed into block, and only then is the tank
// touched. Any early return therefore leaves the table unchanged. Returns an empty string on
// success.
QString TankCalibrationModel::paste(int row, int column, const QString& text)
{
    if (!m_tank || row < 0 || column < 0 || column >= columnCount())
        return QStringLiteral("Choose the cell to paste into first.");
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    static const QRegularExpression spaces(QStringLiteral("[ ;]+"));
    QStringList lines = text.split(lineBreak);
    // Text copied from a spreadsheet usually ends with a line break; without this the last, empty
    // line would count as one more row.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    // One tab anywhere makes tabs the separator for all lines, so empty cells keep their place:
    // "1", tab, tab, "3" gives 1, blank, 3. Without tabs, runs of spaces and semicolons count as
    // one separator and cannot express an empty cell.
    const bool tabbed = text.contains(u'\t');
    std::vector<std::vector<double>> block;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringList cells = tabbed ? lines[l].split(u'\t') : lines[l].trimmed().split(spaces, Qt::SkipEmptyParts);
        // Room is counted from the chosen column: with 4 columns and column 2 chosen, a line may
        // hold 2 numbers.
        if (cells.size() > columnCount() - column) {
            return QStringLiteral("Nothing pasted: line %1 of the text has %2 numbers; from the chosen cell on the "
                                  "table has room for %3.")
                .arg(l + 1)
                .arg(cells.size())
                .arg(columnCount() - column);
        }
        std::vector<double> values;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            double value = blank; // an empty cell between tabs stays blank
            if (!cells[c].trimmed().isEmpty()) {
                QString reason;
                const std::optional<double> number = parseTankNumber(cells[c], &reason);
                // The sign test runs only when there is a number, and the message then picks
                // between the sign rule and the parser's reason.
                if (!number || *number < 0.0) {
                    return QStringLiteral("Nothing pasted: line %1, %2: %3")
                        .arg(l + 1)
                        .arg(
                            headerData(column + static_cast<int>(c), Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                            number ? QStringLiteral("soundings and volumes are 0 or more.") : reason);
                }
                value = *number;
            }
            values.push_back(value);
        }
        block.push_back(std::move(values));
    }
    if (block.empty())
        return QStringLiteral("The clipboard holds no numbers to paste.");
    // A row past the end is pulled back to the first free row, so a paste never leaves a gap.
    const int first = std::min(row, rowCount());
    const int rowsNeeded = first + static_cast<int>(block.size());
    // With 5 rows and 3 lines pasted at row 3, rowsNeeded is 6 and one row, number 5, is added.
    // The rows are announced before the lists grow because rowCount() reads the size of soundings.
    // Cells of added rows that the block does not cover stay blank.
    if (rowsNeeded > rowCount()) {
        beginInsertRows(QModelIndex(), rowCount(), rowsNeeded - 1);
        m_tank->soundings.resize(static_cast<std::size_t>(rowsNeeded), blank);
        m_tank->volumes.resize(static_cast<std::size_t>(rowsNeeded),
            std::vector<double>(static_cast<std::size_t>(m_tank->volumeColumnCount()), blank));
        endInsertRows();
    }
    // Lines may differ in length; cells to the right of a short line keep what they held. A blank
    // cell within a line does overwrite, and clears the number there.
    for (std::size_t r = 0; r < block.size(); ++r) {
        const auto target = static_cast<std::size_t>(first) + r;
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            const int modelColumn = column + static_cast<int>(c);
            if (modelColumn == soundingColumn)
                m_tank->soundings[target] = block[r][c];
            else
                m_tank->volumes[target][static_cast<std::size_t>(modelColumn - 1)] = block[r][c];
        }
    }
    Q_EMIT dataChanged(index(first, column), index(rowsNeeded - 1, columnCount() - 1));
    Q_EMIT edited();
    return {};
}

// Existing volumes stay with their trims; the new column is blank in each row until typed.
QString TankCalibrationModel::addTrimColumn(double trim)
{
    if (!m_tank)
        return QStringLiteral("Choose a tank first.");
    // NaN has to be stopped here: it would pass the duplicate test, being equal to nothing, and
    // would break the ordering sortColumns relies on.
    if (!std::isfinite(trim))
        return QStringLiteral("Type the trim of the new column in metres, positive by the stern.");
    // Worked on as a copy, so a refusal does not leave a 0.0 behind in a table that had no trims.
    std::vector<double> trims = m_tank->trims.empty() ? std::vector<double> {0.0} : m_tank->trims;
    if (std::find(trims.begin(), trims.end(), trim) != trims.end()) {
        return m_tank->trims.empty()
            ? QStringLiteral("The table's one column counts as even keel (0.00 m): add a column for another trim.")
            : QStringLiteral("The table already has a column for trim %1.").arg(tankTrimText(trim));
    }
    beginResetModel();
    m_tank->trims = std::move(trims);
    m_tank->trims.push_back(trim);
    // The blank goes to the end of each row, matching the trim just pushed to the end of trims;
    // sortColumns then moves both together.
    for (std::vector<double>& volumes : m_tank->volumes)
        volumes.push_back(blank);
    sortColumns();
    endResetModel();
    Q_EMIT edited();
    return {};
}

// Changes the trim of a column, not its volumes. Since the column may move to another place, the
// whole model is reset and the caller's old indexes no longer hold.
QString TankCalibrationModel::setColumnTrim(int modelColumn, double trim)
{
    if (!m_tank || modelColumn < 1 || modelColumn >= columnCount())
        return QStringLiteral("Choose a cell of the volume column whose trim to set.");
    if (!std::isfinite(trim))
        return QStringLiteral("Type the trim of the column in metres, positive by the stern.");
    // A lone column without a trim already counts as 0.00 m, so setting 0 is a success with
    // nothing to do. For another trim the list gets its one entry first, so that there is a slot
    // to write.
    if (m_tank->trims.empty()) {
        if (trim == 0.0)
            return {};
        m_tank->trims = {0.0};
    }
    const auto column = static_cast<std::size_t>(modelColumn - 1);
    // The column itself is left out of the comparison, so giving it the trim it already has is not
    // refused as a duplicate.
    for (std::size_t c = 0; c < m_tank->trims.size(); ++c) {
        if (c != column && m_tank->trims[c] == trim)
            return QStringLiteral("The table already has a column for trim %1.").arg(tankTrimText(trim));
    }
    beginResetModel();
    m_tank->trims[column] = trim;
    sortColumns();
    endResetModel();
    Q_EMIT edited();
    return {};
}

QString TankCalibrationModel::removeVolumeColumn(int modelColumn)
{
    if (!m_tank || modelColumn < 1 || modelColumn >= columnCount())
        return QStringLiteral("Choose a cell of the volume column to remove.");
    // An empty trims list means the single plain column, so this one test also covers a table
    // without trims.
    if (m_tank->trims.size() < 2)
        return QStringLiteral("The table keeps at least one volume column.");
    const auto column = static_cast<std::size_t>(modelColumn - 1);
    beginResetModel();
    m_tank->trims.erase(m_tank->trims.begin() + static_cast<std::ptrdiff_t>(column));
    for (std::vector<double>& volumes : m_tank->volumes)
        volumes.erase(volumes.begin() + static_cast<std::ptrdiff_t>(column));
    // One column left reads at every trim: the table has no trims any more.
    if (m_tank->trims.size() == 1)
        m_tank->trims.clear();
    endResetModel();
    Q_EMIT edited();
    return {};
}

// Call it between beginResetModel and endResetModel, with trims and the volume rows still in
// matching order, since it moves columns without telling the views.
void TankCalibrationModel::sortColumns()
{
    std::vector<std::size_t> order(m_tank->trims.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Sorts positions, not values, so that one order serves trims and volumes alike. Trims {-1, 1,
    // 0} give the order 0, 2, 1; a row {10, 30, blank} becomes {10, blank, 30}.
    std::stable_sort(order.begin(), order.end(),
        [this](std::size_t a, std::size_t b) { return m_tank->trims[a] < m_tank->trims[b]; });
    std::vector<double> trims;
    for (std::size_t c : order)
        trims.push_back(m_tank->trims[c]);
    m_tank->trims = std::move(trims);
    for (std::vector<double>& volumes : m_tank->volumes) {
        std::vector<double> sorted;
        // A row shorter than trims is filled up with blanks, so each row leaves with one value for
        // each trim.
        for (std::size_t c : order)
            sorted.push_back(c < volumes.size() ? volumes[c] : blank);
        volumes = std::move(sorted);
    }
}

} // namespace keltora
