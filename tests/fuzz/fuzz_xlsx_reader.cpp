// The xlsx reader on whole files: any bytes are either refused (OperationError with a reason, or
// a sheet over the limits) or read into sheets within the limits, whose number cells hold a plain
// decimal after the marker; the sheets then go through the hydrostatic recognition, whose
// outcome holds its invariants (see fuzz_hydro_checks.h).
#include "fuzz_hydro_checks.h"

#include "common/decimal_parse.h"
#include "common/errors.h"
#include "formats/hydro_vocabulary.h"
#include "formats/xlsx_reader.h"
#include "fuzz_xlsx_limits.h"

using namespace keltora;
using namespace keltora::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<XlsxSheet> workbook;
    const XlsxLimits bounds = smallXlsxLimits();
    try {
        workbook = readXlsx(bytesOf(data, size), bounds);
    } catch (const OperationError& refused) {
        check(!refused.message().isEmpty(), "a refused workbook has a reason");
        return 0;
    } catch (const XlsxLimitError&) {
        return 0;
    }
    HydroSheets sheets;
    for (const XlsxSheet& source : workbook) {
        int valued = 0;
        for (const QStringList& cells : source.rows) {
            check(cells.size() <= bounds.maxColumns, "a row within the column limit");
            bool hasValue = false;
            for (const QString& cell : cells) {
                hasValue = hasValue || !cell.isEmpty();
                if (cell.startsWith(hydroNumericMarker)) {
                    check(parseFiniteDecimal(cell.mid(1)).has_value(), "a number cell holds a finite decimal",
                        cell.mid(1));
                    check(hydroNumber(cell, false) == hydroNumber(cell, true),
                        "a number cell reads the same in both conventions", cell.mid(1));
                }
            }
            valued += hasValue ? 1 : 0;
        }
        check(valued <= bounds.maxRows, "a sheet within the row limit");
        if (!source.rows.empty())
            sheets.push_back({source.name, source.rows});
    }
    checkHydroImport(sheets);
    return 0;
}
