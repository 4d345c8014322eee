// The worksheet scanner on raw sheet XML, fed whole and fed in small pieces: how the part is cut
// never changes what is read (the same cells, or the same refusal), and every cell that begins
// with the number marker holds a finite plain decimal. The first byte of an input sets the size
// of the pieces.
#include "fuzz_support.h"

#include "common/decimal_parse.h"
#include "common/errors.h"
#include "formats/hydro_vocabulary.h"
#include "formats/xlsx_sheet_scanner.h"

#include <algorithm>
#include <memory>

using namespace keltora;
using namespace keltora::fuzz;

namespace {

struct Outcome
{
    QString refusal;
    std::vector<QStringList> rows;
};

Outcome scan(const char* data, std::size_t size, std::size_t piece)
{
    XlsxWorkbookContext context;
    context.sharedStrings = {QStringLiteral("shared"), QString(), QStringLiteral("Draft (m)")};
    context.dateStyles = {false, true};
    context.limits = XlsxLimits {400, 64, 4 << 20, hydroNumericMarker};
    XlsxSheet sheet;
    Outcome outcome;
    try {
        XlsxSheetScanner scanner(QStringLiteral("xl/worksheets/sheet1.xml"), context, sheet);
        for (std::size_t at = 0; at < size; at += piece)
            scanner.feed(data + at, std::min(piece, size - at));
        scanner.finish();
        outcome.rows = std::move(sheet.rows);
    } catch (const OperationError& refused) {
        check(!refused.message().isEmpty(), "a refused sheet has a reason");
        outcome.refusal = refused.message();
    } catch (const XlsxLimitError& limit) {
        outcome.refusal = QStringLiteral("over the limit %1").arg(int(limit.kind));
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t piece = 1 + bytes[0] % 48;
    const char* data = reinterpret_cast<const char*>(bytes) + 1;
    const std::size_t length = size - 1;

    const Outcome whole = scan(data, length, std::max<std::size_t>(length, 1));
    const Outcome pieces = scan(data, length, piece);
    check(whole.refusal == pieces.refusal, "the pieces change the refusal",
        whole.refusal + QStringLiteral(" | ") + pieces.refusal);
    check(whole.rows == pieces.rows, "the pieces change the cells");
    for (const QStringList& row : whole.rows) {
        check(row.size() <= 64, "a row within the column limit");
        for (const QString& cell : row) {
            if (cell.startsWith(hydroNumericMarker))
                check(parseFiniteDecimal(cell.mid(1)).has_value(), "a number cell holds a finite decimal", cell);
        }
    }
    return 0;
}
