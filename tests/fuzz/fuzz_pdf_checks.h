#pragma once

#include "fuzz_support.h"

#include "formats/pdf/pdf_document_text.h"
#include "formats/pdf/pdf_reading.h"

#include <QStringList>

namespace keltora::fuzz {

// Reads a document's text and checks what every target expects of it: a document it reads has
// only pages with text, each line ended and no cell empty (as the row splitter expects); one it
// refuses has a plain reason. Gives the pages' text, or the reason after "refused: ".
inline QStringList readCheckedPdfText(const QByteArray& bytes)
{
    try {
        const QStringList pages = pdf::documentPageTexts(bytes, 5000);
        for (const QString& page : pages) {
            check(!page.trimmed().isEmpty(), "only pages with text are returned");
            check(page.endsWith(QLatin1Char('\n')), "every line of a page ends", page.right(40));
            check(!page.contains(QStringLiteral("\t\t")) && !page.contains(QStringLiteral("\n\t"))
                    && !page.contains(QStringLiteral("\t\n")),
                "no cell is empty", page.left(200));
        }
        return pages;
    } catch (const pdf::ReadFailure& failure) {
        check(!failure.reason.isEmpty() && failure.reason.endsWith(QLatin1Char('.')), "a refusal says why",
            failure.reason);
        return {QStringLiteral("refused: ") + failure.reason};
    }
}

} // namespace keltora::fuzz
