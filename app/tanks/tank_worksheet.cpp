/*
 * Turns the typed readings of a survey's tank lines into volumes and weights.
 * calculateTankWorksheet checks the whole list of lines, then takes each line through the same
 * steps: check the tank's table, parse the reading, turn an ullage into a sounding, interpolate
 * the volume, multiply by the density and add to the sums. A line that fails throws FormatError
 * with a message fit to show, so a worksheet comes back complete or not at all. tankDeduction then
 * gathers the subtotals by tank kind into the survey's deductible weights. Nothing is kept between
 * calls.
 */
#include "tank_worksheet.h"

#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/number_format.h"

#include <cmath>

namespace keltora {

namespace {

QString tankWords(const Tank& tank)
{
    return QStringLiteral("tank ") + tank.name.trimmed();
}

QString metres(double value)
{
    return shortestDecimal(value) + QStringLiteral(" m");
}

// The index i of the interval [values[i], values[i + 1]] that holds x, for rising values and x
// between the first and the last.
std::size_t interval(const std::vector<double>& values, double x)
{
    // Needs at least two values. The loop stops at size - 2, so that i + 1 is still an index. A
    // value on an inner row falls in the interval below it: for 0, 1, 2 and x = 1 the result is 0,
    // and interpolation gives that row's own figure from either side.
    std::size_t i = 0;
    while (i + 2 < values.size() && x > values[i + 1])
        ++i;
    return i;
}

// Linear interpolation; x0 and x1 must differ, as their difference is the divisor. Between (1, 10)
// and (2, 14), x = 1.25 gives 10 + 4 × 0.25 / 1 = 11.
double between(double x0, double x1, double y0, double y1, double x)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// "above the top of its calibration table (4.8 m)." or the bottom's, or empty while the sounding
// lies inside the table.
QString outsideTable(const Tank& tank, double sounding)
{
    // Strict comparisons: a sounding exactly at the top or bottom row is inside. The table must
    // have rows here, so callers run requireRows first.
    if (sounding > tank.soundings.back())
        return QStringLiteral("above the top of its calibration table (") + metres(tank.soundings.back()) + u')' + u'.';
    if (sounding < tank.soundings.front()) {
        return QStringLiteral("below the bottom of its calibration table (") + metres(tank.soundings.front()) + u')'
            + u'.';
    }
    return {};
}

// Two rows are the least that interval and between can work with, since they read a row and the
// one after it.
void requireRows(const Tank& tank)
{
    if (tank.soundings.size() < 2) {
        throw FormatError(QStringLiteral("Tank ") + tank.name.trimmed()
            + QStringLiteral(" has no calibration table yet: enter at least two soundings with their volumes."));
    }
}

// A line's reading in m: a finite number of 0 or more.
double lineReading(const Tank& tank, const TankLine& line)
{
    const QString word = tankReadingTypeKey(tank.readingType);
    // A blank cell is told apart from a wrong one, so that the user is asked for a value and not
    // told that the number is invalid.
    if (line.reading.trimmed().isEmpty())
        throw FormatError(QStringLiteral("Enter the ") + word + QStringLiteral(" of ") + tankWords(tank) + u'.');
    const std::optional<double> reading = parseFiniteDecimal(line.reading);
    if (!reading) {
        throw FormatError(QStringLiteral("Enter a valid numeric value for the ") + word + QStringLiteral(" of ")
            + tankWords(tank) + u'.' + decimalPointHint(line.reading));
    }
    if (*reading < 0.0) {
        throw FormatError(QStringLiteral("The ") + word + QStringLiteral(" of ") + tankWords(tank)
            + QStringLiteral(" cannot be negative."));
    }
    return *reading;
}

// A line's density in t/m³; a blank ballast density is the survey's water density.
double lineDensity(const Tank& tank, const TankLine& line, double waterDensity)
{
    if (line.density.trimmed().isEmpty()) {
        if (tank.kind == TankKind::ballast)
            return waterDensity;
        throw FormatError(QStringLiteral("Enter the density of ") + tankWords(tank) + QStringLiteral(" (t/m³)."));
    }
    const std::optional<double> density = parseFiniteDecimal(line.density);
    if (!density) {
        throw FormatError(QStringLiteral("Enter a valid numeric value for the density of ") + tankWords(tank) + u'.'
            + decimalPointHint(line.density));
    }
    // Both limits are themselves accepted.
    if (!(*density >= minimumTankDensity && *density <= maximumTankDensity)) {
        const QString typed = line.density.trimmed();
        QString message = QStringLiteral("The density ") + typed + QStringLiteral(" of ") + tankWords(tank)
            + QStringLiteral(" is not in t/m³: enter a value between ") + formatFixed(minimumTankDensity, 3)
            + QStringLiteral(" and ") + formatFixed(maximumTankDensity, 3) + u'.';
        // Only the message is helped here; the value is refused all the same. For 850, a
        // thousandth is 0.85 and in range, so the text adds "850 kg/m³ is 0.850 t/m³."; for 8.5 it
        // is 0.0085 and nothing is added.
        const double perThousand = *density / 1000.0;
        if (perThousand >= minimumTankDensity && perThousand <= maximumTankDensity)
            message
                += u' ' + typed + QStringLiteral(" kg/m³ is ") + formatFixed(perThousand, 3) + QStringLiteral(" t/m³.");
        throw FormatError(message);
    }
    return *density;
}

} // namespace

SurveyRole deductionRole(TankKind kind)
{
    switch (kind) {
    case TankKind::ballast:
        return SurveyRole::ballastWater;
    case TankKind::freshWater:
        return SurveyRole::freshWater;
    case TankKind::fuelOil:
        return SurveyRole::fuelOil;
    case TankKind::dieselOil:
        return SurveyRole::dieselOil;
    case TankKind::lubricatingOil:
    case TankKind::other:
        // There is no deductible weight of their own: both are part of Others.
        return SurveyRole::others;
    }
    // Reached only by a value that is none of the kinds above.
    return SurveyRole::others;
}

std::optional<double> tankDeduction(const TankWorksheet& sheet, SurveyRole role)
{
    // Stays empty until a kind with lines is found, so that "no line" differs from a weight of 0.
    // Several kinds may share a role: 2 t of lubricating oil and 3 t in other tanks give 5 t for
    // others.
    std::optional<double> weight;
    for (TankKind kind : allTankKinds) {
        if (sheet.hasLines(kind) && deductionRole(kind) == role)
            weight = weight.value_or(0.0) + sheet.subtotal(kind);
    }
    return weight;
}

double tankVolume(const Tank& tank, double sounding, double trim)
{
    // Must come before outsideTable, which reads the first and last rows.
    requireRows(tank);
    if (const QString outside = outsideTable(tank, sounding); !outside.isEmpty()) {
        throw FormatError(QStringLiteral("The sounding ") + metres(sounding) + QStringLiteral(" of ") + tankWords(tank)
            + QStringLiteral(" is ") + outside);
    }
    const std::size_t row = interval(tank.soundings, sounding);
    // Interpolates by sounding within one trim column.
    const auto atRow = [&](std::size_t column) {
        return between(tank.soundings[row], tank.soundings[row + 1], tank.volumes[row][column],
            tank.volumes[row + 1][column], sounding);
    };
    // With a single column the trim is not looked at, so no trim is out of range for such a table.
    if (tank.trims.size() < 2)
        return atRow(0);
    if (trim < tank.trims.front() || trim > tank.trims.back()) {
        throw FormatError(QStringLiteral("The trim of ") + formatFixed(trim, 3)
            + QStringLiteral(" m is outside the trims of the calibration table of ") + tankWords(tank)
            + QStringLiteral(" (from ") + metres(tank.trims.front()) + QStringLiteral(" to ")
            + metres(tank.trims.back()) + QStringLiteral(")."));
    }
    const std::size_t column = interval(tank.trims, trim);
    // First by sounding in both columns, then by trim between the two results. With volumes 10 and
    // 20 at trim 0, and 12 and 24 at trim 1, a sounding halfway between the rows gives 15 and 18,
    // and a trim of 0.5 gives 16.5.
    return between(tank.trims[column], tank.trims[column + 1], atRow(column), atRow(column + 1), trim);
}

TankWorksheet calculateTankWorksheet(
    const std::vector<Tank>& tanks, const std::vector<TankLine>& lines, double trim, double waterDensity)
{
    // The index is a temporary that lives until the call has returned.
    return calculateTankWorksheet(TankIndex(tanks), lines, trim, waterDensity);
}

TankWorksheet calculateTankWorksheet(
    const TankIndex& tanks, const std::vector<TankLine>& lines, double trim, double waterDensity)
{
    // Has to run before the loop, which uses the result of find without testing it for null.
    if (const QString failure = tankLinesFailure(tanks, lines); !failure.isEmpty())
        throw FormatError(failure);
    TankWorksheet sheet;
    sheet.lines.reserve(lines.size());
    for (const TankLine& line : lines) {
        const Tank* tank = tanks.find(line.tank);
        // The job keeps sound tables only; a snapshot made elsewhere is checked all the same.
        if (const QString failure = tankFailure(*tank); !failure.isEmpty())
            throw FormatError(failure);
        TankLineFigures figures;
        figures.tank = tank->name;
        figures.kind = tank->kind;
        figures.readingType = tank->readingType;
        figures.reading = lineReading(*tank, line);
        // With a reference of 12 m, an ullage of 3.5 m gives a sounding of 8.5 m.
        if (tank->readingType == TankReadingType::ullage) {
            // The ullage is measured down from the reference point; the liquid stands below it.
            figures.sounding = tank->ullageReference - figures.reading;
            // tankVolume makes the same checks later, but its message speaks of the sounding
            // alone. Checking here lets the message name the ullage that the user typed.
            requireRows(*tank);
            if (const QString outside = outsideTable(*tank, figures.sounding); !outside.isEmpty()) {
                throw FormatError(QStringLiteral("The ullage ") + metres(figures.reading) + QStringLiteral(" of ")
                    + tankWords(*tank) + QStringLiteral(" gives a sounding of ") + formatFixed(figures.sounding, 3)
                    + QStringLiteral(" m, ") + outside);
            }
        } else {
            figures.sounding = figures.reading;
        }
        figures.volume = tankVolume(*tank, figures.sounding, trim);
        figures.density = lineDensity(*tank, line, waterDensity);
        figures.weight = figures.volume * figures.density;
        // The kind's enumerator value is the index into both arrays, so the enumerators and the
        // array sizes must stay in step.
        const auto kind = static_cast<std::size_t>(tank->kind);
        sheet.subtotals[kind] += figures.weight;
        // A flag of its own, because a line for an empty tank adds 0 to the subtotal and still
        // counts as a line.
        sheet.kindHasLines[kind] = true;
        sheet.total += figures.weight;
        sheet.lines.push_back(std::move(figures));
    }
    return sheet;
}

} // namespace keltora
