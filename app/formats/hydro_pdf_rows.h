#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace keltora {

// The cells of one text line: split at tabs and runs of two or more spaces; a line with single
// spaces only is split into words, keeping "(...)" groups and "from AP/FP/midships" with the cell before.
QStringList splitLine(const QString& line);

// The non-empty lines of extracted PDF text, each split into cells.
std::vector<QStringList> hydroPdfRows(const QString& text);

} // namespace keltora
