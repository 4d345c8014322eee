// data/pdf_text: the text of a PDF's pages, read with qpdf and our own text layer (formats/pdf).
// Loaded by extractPdfPageTexts the first time a PDF is read; its one exported symbol is
// keltora_pdf_page_texts.
#include "formats/pdf_text/pdf_text_entry.h"

#include "formats/pdf/pdf_document_text.h"
#include "formats/pdf/pdf_reading.h"

#include <exception>
#include <new>
#include <type_traits>

#ifdef _WIN32
#define KELTORA_PDF_TEXT_EXPORT __declspec(dllexport)
#else
#define KELTORA_PDF_TEXT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KELTORA_PDF_TEXT_EXPORT int keltora_pdf_page_texts(const QByteArray* bytes, int maximumLines,
    KeltoraPdfProgress progress, void* context, QStringList* pages, QString* failure) noexcept
{
    try {
        keltora::pdf::PageProgress pageProgress;
        if (progress) {
            pageProgress = [progress, context](
                               int pagesRead, int pageCount) { return progress(context, pagesRead, pageCount) != 0; };
        }
        *pages = keltora::pdf::documentPageTexts(*bytes, maximumLines, pageProgress);
        return 0;
    } catch (const keltora::pdf::ReadStopped&) {
        pages->clear();
        return 2;
    } catch (const keltora::pdf::ReadFailure& read) {
        *failure = read.reason;
    } catch (const std::bad_alloc&) {
        *failure = QStringLiteral("The file is too large to read.");
    } catch (...) {
        *failure = QStringLiteral("The file is not a readable PDF document.");
    }
    return 1;
}

// The entry is called through this type: a parameter list that drifts from it would hand the
// failure text to the wrong argument.
static_assert(std::is_convertible_v<decltype(&keltora_pdf_page_texts), KeltoraPdfPageTexts>);
