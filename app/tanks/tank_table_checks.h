#pragma once

#include "tanks/tank_table.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace keltora {

// Where a tank's table was read, for the messages: the sheet, the sheet's row number (from 1) of
// each table row, and the readings as the sheet writes them, in their unit.
struct TankTablePlace
{
    QString sheet;
    std::vector<int> rows;
    std::vector<double> writtenReadings;
    QString readingUnit = QStringLiteral("m");
};

// "Tank WBT 1 P on sheet "Tanks", row 7": how a message names a row of a tank's table.
QString tankRowPlace(const QString& tank, const QString& sheet, int row);

// A number as a message shows it: up to ten significant digits, no exponent for table values.
QString tankShownNumber(double value);

// No tank is deeper than this (m): a table that reaches further is in another unit than its
// heading says (cm or mm read as m), and its volumes would be read at readings 100 times too deep.
inline constexpr double tankMaximumSounding = 50.0;

// Why the tank's table cannot be imported, or empty: soundings deeper than any tank, the first
// sounding that does not rise above the one before it, or the first volume that falls below the
// one above it in its column. Where the row at fault falls in line with the rows beside it once
// read in the likely other unit (a sounding in cm under a heading in m, a volume in litres under
// one in m³), the message names that unit and the corrected value.
QString tankTableOrderFailure(const Tank& tank, const TankTablePlace& place);

// A volume steps implausibly where, per metre of sounding, it rises more than four times as
// steeply as the median step of its column and more than twice as steeply as each step beside
// it. A tank's section changes slowly with height (a hopper or a peak tank widens gradually, and
// its neighbouring steps widen with it), so one step far steeper than the rest of the column and
// than both its neighbours is a mistyped volume (a digit too many, a row of another tank) and
// worth a look, though a real table may hold one (a sump, a trunk). Columns of fewer than four
// steps, or whose median step is flat, are not judged. One warning per step found, naming the
// tank, the sheet, the rows and the trim of the column.
QStringList tankTableStepWarnings(const Tank& tank, const TankTablePlace& place);

// No tank's horizontal section is wider than this (m²): 64 m × 62 m, more than the whole breadth of
// the widest ship and the length of the largest hold. A table whose volume rises faster per metre
// of sounding holds volumes in a smaller unit than its heading says (litres read as m³).
inline constexpr double tankLargestSection = 4000.0;

// The largest horizontal section a tank of the vessel may have, and how a message names it.
struct TankSectionLimit
{
    double area = tankLargestSection; // m²
    QString named = QStringLiteral("a tank 4,000 m\u00B2 in section");
};

// L × B when both the LBP and the breadth are known (each above 0): no tank is longer than the
// ship between its perpendiculars or wider than the ship; else tankLargestSection.
TankSectionLimit tankSectionLimit(double lbp, double breadth);

// Why the tank's volumes cannot be its own, or empty: over its sounding range a column rises by
// more than the range × the limit's area; or the last row is far off the rows above it and in
// line with them when read in the likely other unit (its sounding in cm, its volume in litres).
// Other steep steps are left to tankTableStepWarnings.
QString tankTableSizeFailure(const Tank& tank, const TankTablePlace& place, const TankSectionLimit& limit = {});

// How many times the median step a volume step may be, and how many times each step beside it.
inline constexpr double tankStepMedianFactor = 4.0;
inline constexpr double tankStepNeighbourFactor = 2.0;
inline constexpr int tankStepMinimumSteps = 4;

} // namespace keltora
