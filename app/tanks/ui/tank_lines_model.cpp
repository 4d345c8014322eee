/*
 * Shows one row for each tank of the vessel and joins three sources by tank name: the tank list,
 * the lines typed for this survey, and the figures worked out from them. The rows and the figures
 * are cached in m_rows and m_preview, while the typed lines are looked up in the state each time.
 * An edit goes to the state and not into the caches; refresh() then renews both and tells the
 * views. A tank without a typed line still has its row, so a missing line or figure is a normal
 * case.
 */
#include "tank_lines_model.h"

#include "common/number_format.h"
#include "common/ui/theme.h"
#include "tanks/tank_table.h"
#include "workspace/survey_model.h"

#include <QColor>

#include <algorithm>

namespace keltora {

namespace {

const QString notWorkedOut = QStringLiteral("—");

// The pointer leads into the given vector and holds only as long as that vector stays unchanged;
// null when the tank has no line.
const TankLine* findLine(const std::vector<TankLine>& lines, const QString& tank)
{
    const auto found
        = std::find_if(lines.begin(), lines.end(), [&](const TankLine& line) { return line.tank == tank; });
    return found == lines.end() ? nullptr : &*found;
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// Three decimals, so 1015 reads "1015.000"; a value that could not be worked out shows the dash
// and not a zero.
QString worksheetFigure(const std::optional<double>& value)
{
    return value ? formatFixed(*value, 3) : notWorkedOut;
}

TankLinesModel::TankLinesModel(SurveyModel& state, Survey survey, QObject* parent)
    : QAbstractTableModel(parent)
    , m_state(state)
    , m_survey(survey)
{
    // Filled without model signals, since no view can be attached before the constructor ends.
    m_rows = rowKeys();
    m_preview = previewTankWorksheet(m_state.snapshot(), m_survey);
}

// Holds just what identifies a row and fills its fixed columns. Something else changing in a tank,
// such as its calibration table, leaves the keys equal and so causes no reset.
std::vector<TankLinesModel::RowKey> TankLinesModel::rowKeys() const
{
    std::vector<RowKey> keys;
    for (const Tank& tank : m_state.tanks())
        keys.push_back({tank.name, tank.kind, tank.readingType});
    return keys;
}

// Gives -1 for a name that is not among the cached rows; setData relies on that when it places a
// new line.
int TankLinesModel::rowOf(const QString& tank) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].name == tank)
            return static_cast<int>(row);
    }
    return -1;
}

// Chooses the gentler of two updates. A reset closes open editors and drops the selection, so it
// is kept for a change in the tanks' names, kinds, reading types or order; new figures alone are
// announced as changed data.
void TankLinesModel::refresh()
{
    std::vector<RowKey> keys = rowKeys();
    if (keys != m_rows) {
        beginResetModel();
        // Rows and figures are replaced inside the same reset, so a view never meets new rows with
        // old figures.
        m_rows = std::move(keys);
        m_preview = previewTankWorksheet(m_state.snapshot(), m_survey);
        endResetModel();
    } else {
        m_preview = previewTankWorksheet(m_state.snapshot(), m_survey);
        // The whole table at once: an editor open in a cell keeps the text being typed.
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnTotal - 1));
    }
    Q_EMIT refreshed();
}

int TankLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TankLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnTotal;
}

QString TankLinesModel::waterDensityText() const
{
    return m_state.field(m_survey, SurveyRole::density)->text().trimmed();
}

// Text as shown, which for a blank density differs from what the line holds: a ballast tank shows
// the survey's water density, other kinds show nothing.
QString TankLinesModel::displayText(int row, int column) const
{
    const RowKey& key = m_rows[static_cast<std::size_t>(row)];
    const TankLine* line = findLine(m_state.tankLines(m_survey), key.name);
    const TankLinePreview* figures = m_preview.line(key.name);
    switch (column) {
    case tankColumn:
        return key.name;
    case kindColumn:
        return tankKindTitle(key.kind);
    case readByColumn:
        return tankReadingTypeKey(key.readingType);
    case readingColumn:
        return line ? line->reading : QString();
    case densityColumn:
        if (line && !blank(line->density))
            return line->density;
        return key.kind == TankKind::ballast ? waterDensityText() : QString();
    // No figures for the tank gives an empty cell; figures without a volume give the dash.
    case volumeColumn:
        return figures ? worksheetFigure(figures->volume) : QString();
    case weightColumn:
        return figures ? worksheetFigure(figures->weight) : QString();
    }
    return {};
}

QVariant TankLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    const RowKey& key = m_rows[static_cast<std::size_t>(row)];
    const TankLine* line = findLine(m_state.tankLines(m_survey), key.name);
    const TankLinePreview* figures = m_preview.line(key.name);
    // A failure marks the whole row: the background in each column, the tank's name in red, and
    // the reason as tooltip and accessible description.
    const bool failed = figures && !figures->failure.isEmpty();
    // A ballast row's blank density shows the survey's water density, greyed: it is used, not typed.
    const bool densityFromWater
        = column == densityColumn && key.kind == TankKind::ballast && (!line || blank(line->density));

    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return displayText(row, column);
    // Editing starts from what the line itself holds. Offering the greyed water density here would
    // let it be stored as if it had been typed, and it would then no longer follow the survey.
    case Qt::EditRole:
        if (column == readingColumn)
            return line ? line->reading : QString();
        if (column == densityColumn)
            return line ? line->density : QString();
        return displayText(row, column);
    case Qt::TextAlignmentRole:
        // Relies on the column numbering: the descriptive columns come before readingColumn, the
        // figures from it onwards.
        return column >= readingColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (failed && column == tankColumn)
            return QColor(theme::red);
        if (densityFromWater || column == kindColumn || column == readByColumn)
            return QColor(theme::mutedText);
        return {};
    case Qt::BackgroundRole:
        if (failed)
            return QColor(0x4A, 0x1E, 0x24);
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The failure comes before the other hints, so a density cell of a failed row explains the
        // failure and not the water density.
        if (failed)
            return figures->failure;
        if (densityFromWater)
            return QStringLiteral("The survey's water density, used while the line has no density of its own.");
        if (figures && figures->awaitsTrim && (column == volumeColumn || column == weightColumn))
            return QStringLiteral("Worked out at the survey's true trim, once the survey can be calculated.");
        return {};
    }
    return {};
}

QVariant TankLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return QString::number(section + 1);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return section >= readingColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // The headings of the figures stand on two lines, so that both worksheets fit side by side
    // in a window of 1280 pixels; a screen reader hears them on one.
    const QChar lineBreak = role == Qt::DisplayRole ? QChar(u'\n') : QChar(u' ');
    const auto heading
        = [lineBreak](const QString& first, const QString& second) { return QString(first + lineBreak + second); };
    switch (section) {
    case tankColumn:
        return QStringLiteral("Tank");
    case kindColumn:
        return QStringLiteral("Kind");
    case readByColumn:
        return heading(QStringLiteral("Read"), QStringLiteral("by"));
    case readingColumn:
        return heading(QStringLiteral("Sounding /"), QStringLiteral("ullage (m)"));
    case volumeColumn:
        return heading(QStringLiteral("Volume"), QStringLiteral("(m³)"));
    case densityColumn:
        return heading(QStringLiteral("Density"), QStringLiteral("(t/m³)"));
    case weightColumn:
        return heading(QStringLiteral("Weight"), QStringLiteral("(t)"));
    }
    return {};
}

Qt::ItemFlags TankLinesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == readingColumn || index.column() == densityColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

// Edits a copy of the survey's lines and hands the whole list back to the state. Returns true when
// the text was stored or nothing had to change, and false when the cell is not editable or the
// state reports a failure.
bool TankLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= rowCount())
        return false;
    const QString& tank = m_rows[static_cast<std::size_t>(index.row())].name;
    const QString text = value.toString();
    std::vector<TankLine> lines = m_state.tankLines(m_survey);
    auto found = std::find_if(lines.begin(), lines.end(), [&](const TankLine& line) { return line.tank == tank; });
    if (found == lines.end()) {
        // Leaving an untouched cell blank must not create an empty line.
        if (blank(text))
            return true;
        // A new line goes where its tank stands in the vessel's list.
        const int row = index.row();
        // With tanks A, B, C and lines for A and C, typing in B (row 1) stops at C (row 2) and
        // inserts before it. A line whose tank is not in the rows counts as -1 and is passed over;
        // with no later line the new one goes to the end.
        const auto later
            = std::find_if(lines.begin(), lines.end(), [&](const TankLine& line) { return rowOf(line.tank) > row; });
        found = lines.insert(later, TankLine {tank, {}, {}});
    }
    (index.column() == readingColumn ? found->reading : found->density) = text;
    // Clearing the last text of a line removes the line, so a tank with nothing typed has no entry
    // in the state. After this found is no longer valid.
    if (blank(found->reading) && blank(found->density))
        lines.erase(found);
    // Equal lists are not stored again, which spares a pointless recalculation.
    if (lines == m_state.tankLines(m_survey))
        return true;
    // The state's tanksChanged brings the figures back through refresh().
    return m_state.setTankLines(m_survey, std::move(lines)).isEmpty();
}

} // namespace keltora
