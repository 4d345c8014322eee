#pragma once

// The one symbol data/pdf_text.so exports: the PDF reader, kept out of keltora-cli so that only its
// runs that read a PDF map qpdf and its libraries. It takes the document's bytes and fills
// `pages` with the text of every page that has text, in page order, laid out for hydroPdfRows
// (tabs between the cells of a line), and returns 0; or it returns non-zero and leaves in
// `failure` the plain reason ("The file is not a readable PDF document.", "The PDF document is
// encrypted.", ...). Reading stops as soon as the pages hold more than `maximumLines` non-empty
// lines: the pages read so far are returned, and the caller sees the document is over its limit.
// Before each page it calls `progress` (when given) with the pages read so far and the page count;
// a non-zero answer stops the reading, and the entry returns 2 with nothing in `pages`.
// No exception leaves it.

#include <QByteArray>
#include <QString>
#include <QStringList>

extern "C" {
using KeltoraPdfProgress = int (*)(void* context, int pagesRead, int pageCount);
using KeltoraPdfPageTexts = int (*)(const QByteArray* bytes, int maximumLines, KeltoraPdfProgress progress,
    void* context, QStringList* pages, QString* failure);
}

#define KELTORA_PDF_TEXT_ENTRY_SYMBOL "keltora_pdf_page_texts"
