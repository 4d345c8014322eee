#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace keltora {

// The cells of one text line: split at tabs and runs of two or more spaces; a line with single
// spaces only is split into words, keeping "(...)" groups and "from AP/FP/midships" with the cell before.
QStringList splitLine(const QString& line);

// The non-empty lines of extracted PDF text, each split into cells.
std::vector<QStringList> hydroPdfRows(const QString& text);

// A page's text laid out for hydroPdfRows from what a PDF text extractor gives: the page text,
// with its lines ended by line breaks and single spaces between words and between runs, and the
// rectangle of every run of text (one drawing of text by the document), in text order. Where a
// line's runs stand further apart than a wide word space, a tab separates them, so that the cells
// of a table stay apart however the document spaces them; words inside one run and runs closer
// together keep their single space. A line whose runs cannot be matched to its words is kept as
// the extractor gave it.
QString layoutPdfPageText(const QString& text, const QList<QRectF>& runs);

} // namespace keltora
