// Extracted PDF text through hydroPdfRows, hydroPdfSheets and autoImportHydro: never a crash; the
// rows are the non-empty lines, no cell is empty, a text of several trims' tables keeps every row
// but the repeated titles, and the recognition's outcome holds its invariants (see
// fuzz_hydro_checks.h).
#include "fuzz_hydro_checks.h"

#include "formats/hydro_pdf_rows.h"
#include "hydro/hydro_pdf_trims.h"

#include <algorithm>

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

    const HydroSheets sheets = hydroPdfSheets(rows);
    check(!sheets.empty(), "at least one sheet");
    if (sheets.size() > 1) {
        std::size_t titles = 0;
        std::size_t above = 0;
        for (const QStringList& row : rows) {
            if (hydroPdfTrimTitle(row))
                ++titles;
            else if (titles == 0)
                ++above;
        }
        std::size_t kept = 0;
        for (const HydroSheet& sheet : sheets)
            kept += sheet.rows.size();
        // Each sheet holds its own title once, its rows and the lines above the first title (the
        // first sheet all of them, the others the last few).
        const std::size_t copies = (sheets.size() - 1) * std::min(above, hydroPdfLinesAboveKept);
        check(kept == rows.size() - titles + sheets.size() + copies, "every row but a repeated title is kept once");
        checkHydroImport(sheets);
    }
    return 0;
}
