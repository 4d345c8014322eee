/*
 * Serves a flat table of vessels to a view and filters it by a search text. The full list stays in
 * m_vessels, while m_shown holds the positions of the vessels that match, in the same order. Both
 * setters change their data and rebuild m_shown inside one model reset, so row numbers and
 * selections taken earlier do not survive them; callers find a vessel again by its id through
 * rowOf.
 */
#include "vessel_list_model.h"

#include "common/number_format.h"

namespace keltora {

void VesselListModel::setVessels(std::vector<VesselSummary> vessels)
{
    beginResetModel();
    m_vessels = std::move(vessels);
    // The kept search is applied to the new list too, and must be, since the old positions in
    // m_shown belong to the previous vector.
    narrow();
    endResetModel();
}

void VesselListModel::setSearch(const QString& text)
{
    QString search = text.simplified();
    // Typing "imo 907" leaves "907", which is then looked for anywhere in the IMO number or the
    // name.
    if (search.startsWith(QLatin1String("IMO"), Qt::CaseInsensitive))
        search = search.mid(3).trimmed();
    // An unchanged search skips the reset, so a view keeps its selection when just a space was
    // typed at the end.
    if (search == m_search)
        return;
    beginResetModel();
    m_search = search;
    narrow();
    endResetModel();
}

void VesselListModel::narrow()
{
    m_shown.clear();
    m_shown.reserve(m_vessels.size());
    for (std::size_t i = 0; i < m_vessels.size(); ++i) {
        const VesselSummary& vessel = m_vessels[i];
        if (m_search.isEmpty() || vessel.name.contains(m_search, Qt::CaseInsensitive)
            || vessel.imoNumber.contains(m_search))
            m_shown.push_back(int(i));
    }
}

// The pointer leads into m_vessels and is good until the next setVessels. Any row outside the
// narrowed list, such as -1 from an invalid index, gives null.
const VesselSummary* VesselListModel::vesselAt(int row) const
{
    return row >= 0 && row < int(m_shown.size()) ? &m_vessels[std::size_t(m_shown[std::size_t(row)])] : nullptr;
}

// Gives the row in the narrowed list, or -1 if the vessel is gone or hidden by the search.
int VesselListModel::rowOf(qint64 vesselId) const
{
    for (std::size_t row = 0; row < m_shown.size(); ++row) {
        if (m_vessels[std::size_t(m_shown[row])].id == vesselId)
            return int(row);
    }
    return -1;
}

int VesselListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int VesselListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant VesselListModel::data(const QModelIndex& index, int role) const
{
    const VesselSummary* vessel = vesselAt(index.row());
    if (!vessel)
        return {};
    // Relies on the order of Column: surveys and lastConstant are the last two, and both hold
    // figures.
    if (role == Qt::TextAlignmentRole && index.column() >= surveys)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case name:
        return vessel->name;
    case imo:
        return vessel->imoNumber.isEmpty() ? QStringLiteral("—") : vessel->imoNumber;
    case surveys:
        return vessel->surveys;
    case lastConstant:
        return vessel->lastConstant ? formatFixed(*vessel->lastConstant, 1) + QStringLiteral(" t")
                                    : QStringLiteral("—");
    default:
        return {};
    }
}

QVariant VesselListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case name:
        return QStringLiteral("Name");
    case imo:
        return QStringLiteral("IMO");
    case surveys:
        return QStringLiteral("Surveys");
    case lastConstant:
        return QStringLiteral("Last constant");
    default:
        return {};
    }
}

} // namespace keltora
