#pragma once

#include "formats/hydro_read_control.h"

#include "formats/xlsx_reader.h"
#include "tanks/tank_table.h"
#include "tanks/tank_table_checks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace keltora {

// The calibration tables read from a workbook, in the order of its sheets (one sheet a tank) or
// of its volume columns (one sheet for all tanks). Every tank is read by sounding; its kind is
// guessed from its name ("WBT 1 P" ballast, "FWT" fresh water, "HFO" fuel oil, "MGO" diesel oil,
// "LO" lubricating oil, else other) and is the user's to correct.
struct TankTableImport
{
    std::vector<Tank> tanks;
    // Sheets and tank columns that were not read (no sounding column, no volume column, no rows),
    // then the volumes that step implausibly, each naming its tank, sheet and rows.
    QStringList warnings;
};

// Reads tank calibration tables from the bytes of an xlsx workbook with the reader and limits of
// the hydrostatic import. A sheet holds either one tank (the sheet's name is the tank's name): a
// reading column and one volume column, or one volume column per trim; or several tanks: a
// reading column and one volume column per tank, headed by the tank's name. Which it is, the
// headings tell (tank_table_headings.h): volume or trim headings, or names; a workbook may hold
// sheets of both kinds. The heading row is the first with a sounding heading and a volume, trim
// or name heading beside it, completed by the row under it when that holds units or trims. Readings
// in cm or mm are turned into m by their heading's unit; trims are sorted, positive by the stern.
// Rows without a number in the table's columns (blank rows, notes, repeated headings) are passed
// over; empty sheets silently, sheets without a table with a warning. Throws FormatError with a
// plain reason, naming the sheet, the tank and the row, for a workbook without a tank table, a
// table by ullage, readings that do not rise, a volume that falls, a negative number, a cell that
// is not a number, a sounding without a volume or a volume without a sounding, a volume heading
// in a unit that is no volume, two tables for one tank, a sheet over the row or column limit; and
// OperationError for a file that is not a workbook or is damaged.
// With a control, HydroReadControl's cancel is seen between the inflated pieces of the workbook
// and HydroReadCancelled is thrown. Volumes that rise faster than a tank of the limit's section
// could hold are refused (the vessel's L × B when the survey gives them, else 4,000 m²).
TankTableImport importTankTables(
    const QByteArray& xlsxBytes, HydroReadControl* control = nullptr, const TankSectionLimit& limit = {});

// The tank tables of worksheets already read (number cells carry the numeric-cell marker), as
// importTankTables reads them; throws FormatError as it does.
TankTableImport importTankSheets(const std::vector<XlsxSheet>& sheets, const TankSectionLimit& limit = {});

} // namespace keltora
