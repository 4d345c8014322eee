#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace keltora {

// Where a hydrostatic table ends in its sheet. A stability booklet goes on with other tables
// (tank capacities, KN curves) below the hydrostatics; their rows must never be read as ours.
struct HydroTableEnd
{
    // The first row (from 0) that is not the table's; the sheet's row count when the table runs
    // to its end.
    std::size_t row = 0;
    // The heading that begins the next table, its cells joined by " · "; empty at the sheet's end.
    QString nextHeading;
};

// The table ends at the first row below its heading that heads other columns: two or more cells
// of words, after at least one row of numbers, where neither this table's heading nor its units
// row stands. A heading row repeated at a page break does not end it, nor does a line of words
// (a page's running title) that is followed by the table's heading again before its next numbers.
HydroTableEnd hydroTableEnd(const std::vector<QStringList>& rows, int dataStart);

} // namespace keltora
