#pragma once

// The one symbol data/pdf_text.so exports: the PDF reader, kept out of the programs so that only a
// run that reads a PDF maps Poppler. It takes the document's bytes and fills `pages` with the plain
// text of every page that has text, in page order, and returns 0; or it returns non-zero and
// leaves in `failure` the plain reason ("The file is not a readable PDF document.", "The PDF
// document is encrypted.", "The file is too large to read."). No exception leaves it.

#include <QByteArray>
#include <QString>
#include <QStringList>

extern "C" {
using KeltoraPdfPageTexts = int (*)(const QByteArray* bytes, QStringList* pages, QString* failure);
}

#define KELTORA_PDF_TEXT_ENTRY_SYMBOL "keltora_pdf_page_texts"
