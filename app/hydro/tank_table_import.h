#pragma once

#include "calculation/tank_table.h"
#include "hydro/xlsx_reader.h"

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
// reading column and one volume column, or one volume column per trim; or every tank: a reading
// column and one volume column per tank, headed by the tank's name. Readings in cm are turned
// into m by their heading's unit. Throws FormatError with a plain reason, naming the sheet and
// the tank, for a workbook without a tank table, readings that do not rise, a volume that falls,
// a cell that is not a number, and OperationError for a file that is not a workbook or is damaged.
TankTableImport importTankTables(const QByteArray& xlsxBytes);

// The tank tables of worksheets already read (number cells carry the numeric-cell marker), as
// importTankTables reads them; throws FormatError as it does.
TankTableImport importTankSheets(const std::vector<XlsxSheet>& sheets);

} // namespace keltora
