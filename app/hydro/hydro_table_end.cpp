#include "hydro_table_end.h"

#include "formats/hydro_heading_rows.h"
#include "formats/hydro_vocabulary.h"

#include <algorithm>

namespace keltora {

namespace {

// A cell of words: text (not a spreadsheet number) with at least two letters.
bool isWordCell(const QString& cell)
{
    if (cell.startsWith(hydroNumericMarker))
        return false;
    int letters = 0;
    for (QChar c : cell) {
        if (c.isLetter() && ++letters == 2)
            return true;
    }
    return false;
}

bool isNumberCell(const QString& cell)
{
    return hydroNumber(cell, false).has_value() || hydroNumber(cell, true).has_value();
}

int countIf(const QStringList& row, bool (*test)(const QString&))
{
    int count = 0;
    for (const QString& cell : row) {
        if (test(cell))
            ++count;
    }
    return count;
}

bool isTablesHeading(const QStringList& row)
{
    return hydroMapHasRequired(hydroSuggest(row));
}

// A row of units alone: "(m)", "[t]", "(t·m/cm)".
bool isUnitsRow(const QStringList& row)
{
    bool any = false;
    for (const QString& cell : row) {
        const QString text = cell.trimmed();
        if (text.isEmpty())
            continue;
        if (!text.startsWith(QLatin1Char('(')) && !text.startsWith(QLatin1Char('[')))
            return false;
        any = true;
    }
    return any;
}

bool isBlank(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

} // namespace

HydroTableEnd hydroTableEnd(const std::vector<QStringList>& rows, int dataStart)
{
    HydroTableEnd end;
    end.row = rows.size();
    bool numbersSeen = false;
    QStringList previous; // the row above, blank rows passed over
    for (std::size_t r = static_cast<std::size_t>(qMax(dataStart, 0)); r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (isBlank(row))
            continue;
        if (!numbersSeen) {
            numbersSeen = countIf(row, isNumberCell) >= 2;
            previous = row;
            continue;
        }
        // The second row of a heading repeated at a page break (units, datums) heads nothing new.
        const bool underHeading = isTablesHeading(previous);
        previous = row;
        if (countIf(row, isWordCell) < 2 || isTablesHeading(row) || isUnitsRow(row)
            || (underHeading && isHydroSubheadingRow(row)))
            continue;
        // A running title at a page break: the table's own heading follows before any numbers.
        // The rows up to that heading hold no numbers, so the search goes on from it (each row is
        // looked at a bounded number of times, however long the sheet).
        std::size_t headingAgain = 0;
        for (std::size_t next = r + 1; next < rows.size(); ++next) {
            if (isTablesHeading(rows[next])) {
                headingAgain = next;
                break;
            }
            if (countIf(rows[next], isNumberCell) >= 2)
                break;
        }
        if (headingAgain > 0) {
            r = headingAgain - 1;
            continue;
        }
        end.row = r;
        QStringList words;
        for (const QString& cell : row) {
            if (!cell.trimmed().isEmpty())
                words << cell.simplified();
        }
        end.nextHeading = words.join(QStringLiteral(" \u00B7 "));
        return end;
    }
    return end;
}

} // namespace keltora
