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

    const QString& cell(HydroColumn column, int row) const;
    void setCell(HydroColumn column, int row, const QString& text);

Q_SIGNALS:
    void cellChanged(keltora::HydroColumn column, int row);

private:
    std::array<std::array<QString, hydroRowCount>, hydroColumnCount> m_cells;
};

} // namespace keltora
