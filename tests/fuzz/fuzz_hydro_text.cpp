// Extracted PDF text through hydroPdfRows and autoImportHydro: never a crash; the rows are the
// non-empty lines, no cell is empty, and the recognition's
// outcome holds its invariants (see fuzz_hydro_checks.h). The page layout over any text runs
// (the bytes after a NUL, eight to a rectangle) changes only the gaps between the words.
#include "fuzz_hydro_checks.h"

#include "formats/hydro_pdf_rows.h"

#include <QRegularExpression>

#include <cstring>

using namespace keltora;
using namespace keltora::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

namespace {

// Rectangles from raw bytes: left, top, width and height as 16-bit numbers in tenths of a point.
QList<QRectF> runsOf(const uint8_t* data, size_t size)
{
    QList<QRectF> runs;
    for (size_t i = 0; i + 8 <= size && runs.size() < 4096; i += 8) {
        auto number = [&](size_t at) { return double(data[i + at] | (data[i + at + 1] << 8)) / 10.0; };
        runs.append(QRectF(number(0), number(2), number(4), number(6)));
    }
    return runs;
}

QStringList wordsOf(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

void checkLayout(const uint8_t* data, size_t size)
{
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (!nul)
        return;
    const QString page = QString::fromUtf8(bytesOf(data, size_t(nul - data)));
    const QList<QRectF> runs = runsOf(nul + 1, size - size_t(nul + 1 - data));
    const QString laidOut = layoutPdfPageText(page, runs);
    check(wordsOf(laidOut) == wordsOf(page), "the layout keeps every word in order");
    check(hydroPdfRows(laidOut).size() == hydroPdfRows(page).size(), "the layout keeps every line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkLayout(data, size);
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
