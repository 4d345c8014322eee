// Any bytes through the PDF reader (qpdf and our text layer): never a crash, a hang or unbounded
// memory; a document it refuses has a plain reason, and the text of one it reads is laid out as
// the row splitter expects (every page ends its lines, no cell is empty).
#include "fuzz_pdf_checks.h"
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
    readCheckedPdfText(bytes);
    return 0;
}
