// data/pdf_text in a build without Qt PDF (the Windows build): the same one exported entry as the
// reader, and the plain reason it gives for every document.
#include "formats/pdf_text/pdf_text_entry.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int keltora_pdf_page_texts(
    const QByteArray*, int, KeltoraPdfProgress, void*, QStringList*, QString* failure) noexcept
{
    *failure = QStringLiteral("PDF import is not available in this build of Keltora.");
    return 1;
}

// The entry is called through this type: a parameter list that drifts from it would hand the
// failure text to the wrong argument.
static_assert(std::is_convertible_v<decltype(&keltora_pdf_page_texts), KeltoraPdfPageTexts>);
