// Extracted PDF text through hydroPdfRows and autoImportHydro: never a crash; the rows are the
// non-empty lines, no cell is empty, and the recognition's
// outcome holds its invariants (see fuzz_hydro_checks.h).
#include "fuzz_hydro_checks.h"

#include "formats/hydro_pdf_rows.h"

using namespace keltora;
using namespace keltora::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(bytesOf(data, size));
    const std::vector<QStringList> rows = hydroPdfRows(text);
    std::size_t lines = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    check(rows.size() == lines, "one row for each non-empty line");
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            check(!cell.isEmpty(), "no cell is empty");
    }

    checkHydroImport({HydroSheet {QStringLiteral("PDF text"), rows}});
    return 0;
}
