#pragma once

#include "pdf_reading.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace keltora::pdf {

// Called before each page, and every few thousand operators inside one, with the pages read so
// far and the page count; true stops the reading.
using PageProgress = std::function<bool(int pagesRead, int pageCount)>;

// The text of every page that has text, in page order, laid out by layoutPageText. qpdf opens
// the document (repairing a damaged cross-reference table), decrypts one without a user password
// and undoes the stream filters; the text operators and the fonts are read here. Reading stops
// once the pages hold more than `maximumLines` non-empty lines: the pages read so far are
// returned, and the caller sees the document is over its limit. Throws ReadFailure with a plain
// reason for a document that cannot be read or is over a bound, ReadStopped when `progress` says
// stop.
QStringList documentPageTexts(const QByteArray& bytes, int maximumLines, const PageProgress& progress = {});

} // namespace keltora::pdf
