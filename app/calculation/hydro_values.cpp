/*
 * Turns a table's cells into numbers in two passes, first copying every text and then parsing the
 * copies, so texts already held can be parsed without the table.
 */
#include "hydro_values.h"

#include "common/decimal_parse.h"

namespace keltora {

HydroTexts hydroTexts(const HydroTable& table)
{
    HydroTexts texts;
    for (HydroColumn column : allHydroColumns) {
        for (int row = 0; row < hydroRowCount; ++row)
            texts[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = table.cell(column, row);
    }
    return texts;
}

HydroValues hydroValues(const HydroTexts& texts)
{
    HydroValues values;
    for (HydroColumn column : allHydroColumns) {
        for (int row = 0; row < hydroRowCount; ++row) {
            const QString& text = texts[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            // A skipped cell keeps its initial empty optional, so lookups can tell a blank from a
            // typed 0.
            if (!text.isEmpty())
                values.setValue(column, row, parseDecimal(text));
        }
    }
    return values;
}

HydroValues hydroValues(const HydroTable& table)
{
    return hydroValues(hydroTexts(table));
}

} // namespace keltora
