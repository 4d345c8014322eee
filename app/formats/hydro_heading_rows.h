#pragma once

#include <QStringList>

namespace keltora {

// Whether a row can be the second row of a heading: it holds text and no number (units, datums,
// "SW" / "FW" under a group heading).
bool isHydroSubheadingRow(const QStringList& row);

// The headings of a heading written over two rows, column by column: the upper text followed by
// the lower one. An upper text stands over the empty upper cells to its right as long as the
// lower row has text there that names no column by itself, as a merged group heading ("LCF (m)"
// over "from AP" and "from midship") is read: its text sits in its first cell, the others are
// empty. A lower text that names a column by itself stands alone.
QStringList combinedHydroHeading(const QStringList& upper, const QStringList& lower);

} // namespace keltora
