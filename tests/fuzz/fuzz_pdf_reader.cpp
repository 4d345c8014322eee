// Any bytes through the PDF reader (qpdf and our text layer): never a crash, a hang or unbounded
// memory; a document it refuses has a plain reason, and the text of one it reads is laid out as
// the row splitter expects (every page ends its lines, no cell is empty).
#include "fuzz_support.h"

#include "formats/pdf/pdf_document_text.h"
#include "formats/pdf/pdf_reading.h"

using namespace keltora;
using namespace keltora::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    try {
        const QStringList pages = pdf::documentPageTexts(bytes, 5000);
        for (const QString& page : pages) {
            check(!page.trimmed().isEmpty(), "only pages with text are returned");
            check(page.endsWith(QLatin1Char('\n')), "every line of a page ends", page.right(40));
            check(!page.contains(QStringLiteral("\t\t")) && !page.contains(QStringLiteral("\n\t"))
                    && !page.contains(QStringLiteral("\t\n")),
                "no cell is empty", page.left(200));
        }
    } catch (const pdf::ReadFailure& failure) {
        check(!failure.reason.isEmpty() && failure.reason.endsWith(QLatin1Char('.')), "a refusal says why",
            failure.reason);
    }
    return 0;
}
