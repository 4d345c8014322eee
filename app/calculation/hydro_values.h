#pragma once

#include "common/hydro_table.h"

#include <QString>

#include <array>
#include <optional>

namespace keltora {

// The hydrostatic table read into numbers: a cell is empty when its text is blank or no number
// (a text such as "Infinity" is a number that is not finite).
class HydroValues
{
public:
    const std::optional<double>& value(HydroColumn column, int row) const
    {
        return m_values[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
    void setValue(HydroColumn column, int row, std::optional<double> value)
    {
        m_values[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = value;
    }

private:
    std::array<std::array<std::optional<double>, hydroRowCount>, hydroColumnCount> m_values {};
};

// The texts of a hydrostatic table, column by column, as the user typed or imported them.
using HydroTexts = std::array<std::array<QString, hydroRowCount>, hydroColumnCount>;

HydroTexts hydroTexts(const HydroTable& table);
HydroValues hydroValues(const HydroTexts& texts);
HydroValues hydroValues(const HydroTable& table);

} // namespace keltora
