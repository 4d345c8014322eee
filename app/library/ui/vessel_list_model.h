#pragma once

#include "library/library_records.h"

#include <QAbstractTableModel>

#include <vector>

namespace keltora {

// The library's vessels as the Vessels page lists them (name, IMO, surveys, last constant),
// narrowed to those whose name or IMO number holds the search text.
class VesselListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { name, imo, surveys, lastConstant, columnCount_ };

    using QAbstractTableModel::QAbstractTableModel;

    void setVessels(std::vector<VesselSummary> vessels);
    // Any case; spaces around it and an "IMO" before the number are ignored.
    void setSearch(const QString& text);
    const VesselSummary* vesselAt(int row) const;
    int rowOf(qint64 vesselId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void narrow();

    std::vector<VesselSummary> m_vessels;
    std::vector<int> m_shown; // indices into m_vessels
    QString m_search;
};

} // namespace keltora
