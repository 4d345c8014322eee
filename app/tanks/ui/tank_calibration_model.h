#pragma once

#include "tanks/tank_table.h"

#include <QAbstractTableModel>

#include <optional>

namespace keltora {

// A number typed into a tank's table or field, read as every field of the form reads one: a plain
// decimal number with a point. Empty when the text gives no number; `reason` then says why in a
// sentence, with the form's hint for a comma where the point belongs ("1,25").
std::optional<double> parseTankNumber(const QString& text, QString* reason = nullptr);

// "−1.00 m", "0.00 m", "2.50 m": a trim of a calibration table's column.
QString tankTrimText(double trim);

// One tank's calibration table as an editable grid: column 0 the sounding (m), then one volume
// column (m³), or one per trim. A cell not yet typed is blank (NaN in the tank being edited, never
// zero); a tank with a blank cell is not ready to keep (blankCellFailure). A typed text that is not
// a number is refused and entryRefused says why; the cell keeps what it held.
class TankCalibrationModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TankCalibrationModel(QObject* parent = nullptr);

    // The tank whose table is shown and edited (owned by the caller), or null for none.
    void setTank(Tank* tank);
    Tank* tank() const { return m_tank; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A blank row after `row` (at the end for -1); returns the new row.
    int addRow(int after = -1);
    void removeTableRow(int row);

    // Cells copied from a spreadsheet or a PDF: lines of numbers separated by tabs (or, without a
    // tab, by spaces or semicolons), written from the cell at (row, column) right and down; rows
    // past the end are added. A text with a cell that is not a number, or with more numbers in a
    // line than the table has columns from `column` on, changes nothing and returns why; empty
    // when pasted.
    QString paste(int row, int column, const QString& text);

    // A volume column for a trim, placed where the trims rise. A table of one column without a
    // trim counts its column as even keel (0 m) first. Returns the failure, empty when added.
    QString addTrimColumn(double trim);
    // Gives the volume column (model column 1 and up) another trim; the columns are reordered so
    // the trims rise. Returns the failure, empty when set.
    QString setColumnTrim(int modelColumn, double trim);
    // Removes a volume column; one column left is the table's only column, without a trim.
    // Returns the failure, empty when removed.
    QString removeVolumeColumn(int modelColumn);

    static constexpr int soundingColumn = 0;

Q_SIGNALS:
    // A cell, a row or a column changed.
    void edited();
    void entryRefused(const QString& reason);

private:
    void sortColumns();

    Tank* m_tank = nullptr;
};

// Why a tank being edited cannot be kept yet: a blank sounding or volume, naming the tank and
// the row. Empty when every cell holds a number.
QString blankCellFailure(const Tank& tank);

} // namespace keltora
