#pragma once

#include "calculation/trimmed_hydrostatics.h"
#include "hydro/hydro_recognition.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace keltora {

// How a workbook's sheet names give their trims: positive by the stern (the survey's own
// convention) or positive by the head, which the import turns round.
enum class SheetTrimSign { positiveByTheStern, positiveByTheHead };

// One sheet of a trimmed set, read as a single table is.
struct HydroTrimmedSheet
{
    QString sheetName;
    double trim = 0.0; // m, positive by the stern
    std::vector<HydroRow> rows;
};

struct HydroTrimmedImport
{
    std::vector<HydroTrimmedSheet> sheets; // in rising trim; empty when the set was not read
    QStringList warnings; // each sheet's warnings, after its name
    QString failure; // why the set was not read, naming the sheet; empty when it was
};

// Reads every sheet of the trimmed set that the recognition found beside its even-keel sheet
// (`evenKeel.trimmedSheets`), each through the same recognition and checks as one table. A
// sheet that gives no rows, or other columns than the even-keel sheet, fails the set.
HydroTrimmedImport importTrimmedSheets(
    const HydroSheets& sheets, const HydroAutoResult& evenKeel, double lbp, SheetTrimSign sign);

// The rows of an import as the table's texts (shortest decimals, as the single table is filled).
HydroTexts hydroRowTexts(const std::vector<HydroRow>& rows);

// The set of tables of a read set, for the job.
TrimmedHydroTables trimmedTablesOf(const HydroTrimmedImport& set);

} // namespace keltora
