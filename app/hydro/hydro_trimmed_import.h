#pragma once

#include "calculation/trimmed_hydrostatics.h"
#include "hydro/hydro_recognition.h"

#include <QString>
#include <QStringList>

#include <optional>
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

// A sheet read but kept out of the set, and why.
struct HydroLeftOutSheet
{
    HydroTrimmedSheet sheet;
    QString reason; // the warning that names it and says what to check
};

struct HydroTrimmedImport
{
    std::vector<HydroTrimmedSheet> sheets; // in rising trim; empty when the set was not read
    // Sheets that copy another trim's table or break the trend of displacement, TPC or LCF with trim: read,
    // named in the warnings and kept out of the set (the trim-0 sheet never is).
    std::vector<HydroLeftOutSheet> leftOut;
    QStringList warnings; // each kept sheet's warnings, after its name
    QString failure; // why the set was not read, naming the sheet; empty when it was
};

// How far a sheet's displacement lies from the trend of the sheets nearest in trim: at each of its
// draughts, the difference from the line through the nearest other sheet on either side (at an end
// of the set, the two nearest), as metres of draught (t / (100 × TPC)); the median over its rows.
// None when fewer than two others cover its draughts.
std::optional<double> hydroTrimTrendDeparture(
    const HydroTrimmedSheet& sheet, const std::vector<const HydroTrimmedSheet*>& others);

// The same for another quantity that changes smoothly with trim: TPC as a share of its own value,
// LCF in metres. The trend of displacement is the one above.
std::optional<double> hydroTrimTrendDeparture(
    const HydroTrimmedSheet& sheet, const std::vector<const HydroTrimmedSheet*>& others, HydroField field);

// A departure above this is a sheet that does not belong to its trim. In a real book of nine
// trims 0.5 m apart (its two copied sheets left out) no sheet departs more than 0.004 m; the
// copy it holds of another trim departs 0.042 m.
inline constexpr double hydroTrimTrendLimit = 0.02;
// The same for TPC (a share of its value) and LCF (m). In that book the sound sheets keep within
// 0.15 % of TPC and 0.05 m of LCF; its copies depart 0.3–1.8 % and 0.45–2.2 m.
inline constexpr double hydroTrimTpcTrendLimit = 0.005;
inline constexpr double hydroTrimLcfTrendLimit = 0.2;

// Reads every sheet of the trimmed set that the recognition found beside its even-keel sheet
// (`evenKeel.trimmedSheets`), each through the same recognition and checks as one table. A
// sheet that gives no rows, or other columns than the even-keel sheet, fails the set.
HydroTrimmedImport importTrimmedSheets(const HydroSheets& sheets, const HydroAutoResult& evenKeel,
    const HydroParticulars& particulars, SheetTrimSign sign);

// The rows of an import as the table's texts (shortest decimals, as the single table is filled).
HydroTexts hydroRowTexts(const std::vector<HydroRow>& rows);

// The set of tables of a read set, for the job.
TrimmedHydroTables trimmedTablesOf(const HydroTrimmedImport& set);

} // namespace keltora
