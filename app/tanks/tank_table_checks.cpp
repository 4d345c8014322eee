/*
 * Looks for slips in a calibration table read from a sheet and words them with the sheet, row and
 * figures as written there. tankTableOrderFailure tests that soundings and volumes run in order;
 * tankTableSizeFailure then looks for a last row in another unit and for more volume than the
 * ship's section allows; tankTableStepWarnings lists steps far steeper than the rest without
 * refusing the table. The later two divide by steps of sounding, so they count on soundings that
 * already rise. All of them index the tank's rows and the place's rows together, so both need the
 * same length.
 */
#include "tank_table_checks.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace keltora {

namespace {

// " at a trim of +1 m" for a column of a table with trims, else empty.
QString trimPart(const Tank& tank, std::size_t column)
{
    if (tank.trims.empty())
        return {};
    const double trim = tank.trims[column];
    return QStringLiteral(" at a trim of ") + (trim > 0 ? QStringLiteral("+") : QString()) + tankShownNumber(trim)
        + QStringLiteral(" m");
}

// Quotes the reading in the sheet's own unit instead of the tank's sounding in metres, so that the
// user can find the figure in the sheet.
QString writtenReading(const TankTablePlace& place, std::size_t row)
{
    return tankShownNumber(place.writtenReadings[row]) + QLatin1Char(' ') + place.readingUnit;
}

} // namespace

QString tankRowPlace(const QString& tank, const QString& sheet, int row)
{
    return QStringLiteral("Tank %1 on sheet \"%2\", row %3").arg(tank, sheet).arg(row);
}

QString tankShownNumber(double value)
{
    // Negative zero also equals 0.0 and is shown as "0", not "-0". Ten significant digits hide
    // rounding noise: 0.1 + 0.2 is shown as 0.3.
    return QString::number(value == 0.0 ? 0.0 : value, 'g', 10);
}

namespace {

// Whether `value`, put in place of row `row` of the series `y` over `x`, falls in line with the
// rows beside it: between them, and rising on either side within twice (or half) as steeply as
// the series rises across it. At an end of the series, the step to the row beside it against the
// step after that.
bool fallsInLine(const std::vector<double>& x, const std::vector<double>& y, std::size_t row, double value)
{
    const std::size_t n = y.size();
    // A reference slope of 10 accepts slopes from 5 to 20. A reference that is flat or falling
    // accepts none, as there is no trend to compare with.
    const auto within = [](double slope, double reference) {
        return reference > 0.0 && slope >= reference / 2.0 && slope <= 2.0 * reference;
    };
    const auto slope = [&x](std::size_t from, double yFrom, std::size_t to, double yTo) {
        return (yTo - yFrom) / (x[to] - x[from]);
    };
    // With 10 and 30 in the rows beside it and even steps of x, the slope across is 10. A value of
    // 20 gives 10 on both sides and fits; 12 gives 2 before it, less than half of 10, and does
    // not.
    if (row > 0 && row + 1 < n) {
        const double across = slope(row - 1, y[row - 1], row + 1, y[row + 1]);
        return within(slope(row - 1, y[row - 1], row, value), across)
            && within(slope(row, value, row + 1, y[row + 1]), across);
    }
    // The first and last rows have a neighbour on one side only, so the next step inward serves as
    // the reference. That takes three rows; a shorter series never falls in line, and no slip is
    // suggested for it.
    if (row == 0 && n >= 3)
        return within(slope(0, value, 1, y[1]), slope(1, y[1], 2, y[2]));
    if (row + 1 == n && n >= 3)
        return within(slope(row - 1, y[row - 1], row, value), slope(row - 2, y[row - 2], row - 1, y[row - 1]));
    return false;
}

// The row numbers 0, 1, 2 ... as the abscissa of the soundings: a table's steps of sounding are
// even or nearly so.
std::vector<double> rowPositions(std::size_t rows)
{
    std::vector<double> positions(rows);
    for (std::size_t row = 0; row < rows; ++row)
        positions[row] = double(row);
    return positions;
}

// A sounding written in cm under a heading in m is 100 times too deep; when it falls in line
// divided by 100, that is the likely slip. None for a table in cm or mm already.
std::optional<double> soundingInCm(const Tank& tank, const TankTablePlace& place, std::size_t row)
{
    if (place.readingUnit != QLatin1StringView("m"))
        return std::nullopt;
    const double corrected = tank.soundings[row] / 100.0;
    // For soundings 1, 1.5, 200, 2.5 the third becomes 2. The slope across is 0.5 per row and so
    // is each step beside it, so 2 is returned.
    if (!fallsInLine(rowPositions(tank.soundings.size()), tank.soundings, row, corrected))
        return std::nullopt;
    return corrected;
}

// A volume in litres under a heading in m³ is 1,000 times too large; the same test.
std::optional<double> volumeInLitres(const Tank& tank, std::size_t row, std::size_t column)
{
    // Gathers one column as a series over the real soundings. The caller has already found these
    // to rise, so the slopes do not divide by zero.
    std::vector<double> volumes;
    volumes.reserve(tank.volumes.size());
    for (const std::vector<double>& line : tank.volumes)
        volumes.push_back(line[column]);
    const double corrected = volumes[row] / 1000.0;
    if (!fallsInLine(tank.soundings, volumes, row, corrected))
        return std::nullopt;
    return corrected;
}

} // namespace

QString tankTableOrderFailure(const Tank& tank, const TankTablePlace& place)
{
    // Depth is tested over the whole table before order. Otherwise a sounding that is too deep
    // would show up as a fault of the row after it, which fails to rise above it.
    for (std::size_t row = 0; row < tank.soundings.size(); ++row) {
        if (tank.soundings[row] > tankMaximumSounding) {
            const QString start = tankRowPlace(tank.name, place.sheet, place.rows[row])
                + QStringLiteral(": the sounding ") + writtenReading(place, row)
                + QStringLiteral(" is deeper than any tank");
            // The unit hint is given only if the corrected value fits its neighbours; a table
            // wholly in cm does not, and gets the advice about the heading instead.
            if (const std::optional<double> cm = soundingInCm(tank, place, row)) {
                return start
                    + QStringLiteral(", and in line with the rows beside it if it is the sounding in cm read "
                                     "as m (")
                    + tankShownNumber(*cm) + QStringLiteral(" m); correct the row.");
            }
            return start
                + QStringLiteral("; if the soundings are in cm or mm, say so in the heading, as in \"Sounding (cm)\".");
        }
    }
    for (std::size_t row = 1; row < tank.soundings.size(); ++row) {
        // Equal soundings fail too, as the steps between them are divisors later. The negated test
        // also catches a value that is not a number.
        if (!(tank.soundings[row] > tank.soundings[row - 1])) {
            QString failure = tankRowPlace(tank.name, place.sheet, place.rows[row]) + QStringLiteral(": the sounding ")
                + writtenReading(place, row) + QStringLiteral(" does not rise above the ")
                + writtenReading(place, row - 1) + QStringLiteral(" of row %1").arg(place.rows[row - 1])
                + QStringLiteral("; the soundings of a calibration table must rise from the bottom of the tank up.");
            // The row that fails to rise may be right and the one before it wrong. In 0.1, 0.2,
            // 30, 0.4, if 30 passes the depth limit, the failure appears at 0.4, but 30 / 100 =
            // 0.3 fits, so the hint names the row of 30.
            if (const std::optional<double> cm = soundingInCm(tank, place, row - 1)) {
                failure += QStringLiteral(" Row %1 falls in line with the rows beside it if its sounding is in cm "
                                          "read as m (")
                               .arg(place.rows[row - 1])
                    + tankShownNumber(*cm) + QStringLiteral(" m); correct that row.");
            }
            return failure;
        }
    }
    for (std::size_t row = 1; row < tank.volumes.size(); ++row) {
        for (std::size_t column = 0; column < tank.volumes[row].size(); ++column) {
            const double before = tank.volumes[row - 1][column];
            const double volume = tank.volumes[row][column];
            // Equal volumes pass; only a fall is refused. Each column is compared with itself in
            // the row above, so both rows must have the same number of columns.
            if (volume < before) {
                QString failure = tankRowPlace(tank.name, place.sheet, place.rows[row]) + QStringLiteral(": the volume")
                    + trimPart(tank, column) + QStringLiteral(" falls from ") + tankShownNumber(before)
                    + QStringLiteral(" m\u00B3 to ") + tankShownNumber(volume)
                    + QStringLiteral(" m\u00B3; a tank holds more, never less, as its sounding rises.");
                // As with soundings, the row before is the suspect. Over soundings 1 to 4 m,
                // volumes 10, 20, 30000, 40 fall at the last row, and 30000 / 1000 = 30 lies in
                // line between 20 and 40.
                if (const std::optional<double> litres = volumeInLitres(tank, row - 1, column)) {
                    failure += QStringLiteral(" Row %1 falls in line with the rows beside it if its volume is in "
                                              "litres read as m\u00B3 (")
                                   .arg(place.rows[row - 1])
                        + tankShownNumber(*litres) + QStringLiteral(" m\u00B3); correct that row.");
                }
                return failure;
            }
        }
    }
    return {};
}

namespace {

// The last row in another unit, or empty.
QString lastRowSlip(const Tank& tank, const TankTablePlace& place)
{
    const std::size_t rows = tank.soundings.size();
    const auto columns = static_cast<std::size_t>(tank.volumeColumnCount());
    // One value in another unit. Anywhere else in the table it would break the order of the
    // soundings or volumes; in the last row it only makes the last step far off the one before:
    // read in the likely unit, the step falls in line (within twice the one before, either way).
    if (rows < 4)
        return {};
    // One way of misreading the last row. Each entry divides one of the two values and leaves the
    // other by a divisor of 1; the message uses this to tell which corrected value to show.
    struct Slip
    {
        double soundingDivisor;
        double volumeDivisor;
        const char* likely;
    };
    static const Slip slips[] = {
        {100.0, 1.0, "the sounding in cm read as m"},
        {1.0, 1000.0, "the volume in litres read as m\u00B3"},
    };
    const std::size_t last = rows - 1;
    const double soundingBefore = tank.soundings[last - 1];
    const double stepBefore = tank.soundings[last - 1] - tank.soundings[last - 2];
    for (std::size_t column = 0; column < columns; ++column) {
        const double volumeBefore = tank.volumes[last - 1][column];
        // Cubic metres per metre over the step before the last, the yardstick for the last step as
        // written and as corrected.
        const double rateBefore = (volumeBefore - tank.volumes[last - 2][column]) / stepBefore;
        const double rate = (tank.volumes[last][column] - volumeBefore) / (tank.soundings[last] - soundingBefore);
        // A last step between a quarter of and four times the one before is taken as ordinary, so
        // a tank that widens or narrows there is left alone. Without a rising step before it there
        // is no yardstick, and the column is passed over.
        if (!(rateBefore > 0.0) || (rate < 4.0 * rateBefore && rate > rateBefore / 4.0))
            continue;
        // With soundings 1, 2, 3, 400 and volumes 10, 20, 30, 40 the rate drops from 10 to about
        // 0.025; reading 400 as 4 brings it back to 10. With soundings 1 to 4 and a last volume of
        // 40000, the first entry gives a sounding of 0.04 and is passed over, and the second gives
        // 40 and fits.
        for (const Slip& slip : slips) {
            const double sounding = tank.soundings[last] / slip.soundingDivisor;
            const double volume = tank.volumes[last][column] / slip.volumeDivisor;
            // The corrected row must still follow the row above. The strict test on the sounding
            // also keeps the next division from having a zero or negative divisor.
            if (!(sounding > soundingBefore) || !(volume >= volumeBefore))
                continue;
            const double corrected = (volume - volumeBefore) / (sounding - soundingBefore);
            // The corrected step has to fit more closely than the suspicion required: within twice
            // or half the rate before, not four times or a quarter.
            if (corrected > 2.0 * rateBefore || corrected < rateBefore / 2.0)
                continue;
            return tankRowPlace(tank.name, place.sheet, place.rows[last]) + QStringLiteral(": the volume")
                + trimPart(tank, column) + QStringLiteral(" of ") + tankShownNumber(tank.volumes[last][column])
                + QStringLiteral(" m\u00B3 at ") + writtenReading(place, last)
                + QStringLiteral(" is far off the rows above it, and in line with them if it is ")
                + QString::fromUtf8(slip.likely) + QStringLiteral(" (")
                + (slip.soundingDivisor > 1.0 ? tankShownNumber(sounding) + QStringLiteral(" m")
                                              : tankShownNumber(volume) + QStringLiteral(" m\u00B3"))
                + QStringLiteral("); correct the row.");
        }
    }
    return {};
}

} // namespace

TankSectionLimit tankSectionLimit(double lbp, double breadth)
{
    // Written as negated tests so that a dimension that is not a number is caught along with zero
    // and negative ones. A product too large for a double is refused as well; each of these cases
    // returns a default limit with no text of its own.
    if (!(lbp > 0.0) || !(breadth > 0.0) || !std::isfinite(lbp * breadth))
        return {};
    const double area = lbp * breadth;
    // A whole area is shown without decimals and another with one: 100 by 20 gives 2,000, and
    // 185.5 by 30.4 gives 5,639.2.
    return {area,
        QStringLiteral(
            "a tank as large in section as the ship\u2019s LBP \u00D7 breadth (%1 m \u00D7 %2 m = %3 m\u00B2)")
            .arg(tankShownNumber(lbp), tankShownNumber(breadth),
                QLocale(QLocale::English).toString(area, 'f', area == std::round(area) ? 0 : 1))};
}

QString tankTableSizeFailure(const Tank& tank, const TankTablePlace& place, const TankSectionLimit& limit)
{
    // Comes before the size test because one wrong last row can also push the whole rise over the
    // limit. The user is then pointed to that row instead of being told to change the heading for
    // every volume.
    if (QString slip = lastRowSlip(tank, place); !slip.isEmpty())
        return slip;
    const std::size_t rows = tank.soundings.size();
    if (rows < 2)
        return {};
    const auto columns = static_cast<std::size_t>(tank.volumeColumnCount());
    // The first and last rows are enough, as soundings and volumes have passed the order test.
    // With an area of 2,000 m² and soundings from 0 to 10 m, a rise of up to 20,000 m³ passes and
    // more is refused.
    const double range = tank.soundings.back() - tank.soundings.front();
    for (std::size_t column = 0; column < columns; ++column) {
        const double rise = tank.volumes.back()[column] - tank.volumes.front()[column];
        if (rise > range * limit.area) {
            return QStringLiteral("Tank %1 on sheet \"%2\", rows %3 to %4: the volume")
                       .arg(tank.name, place.sheet)
                       .arg(place.rows.front())
                       .arg(place.rows.back())
                + trimPart(tank, column) + QStringLiteral(" rises by ") + tankShownNumber(rise)
                + QStringLiteral(" m\u00B3 over soundings of ") + writtenReading(place, 0) + QStringLiteral(" to ")
                + writtenReading(place, rows - 1) + QStringLiteral(", more than ") + limit.named
                + QStringLiteral(" would hold; if the volumes are in litres, say so in the heading, as in "
                                 "\"Volume (ltrs)\".");
        }
    }
    return {};
}

QStringList tankTableStepWarnings(const Tank& tank, const TankTablePlace& place)
{
    QStringList warnings;
    const std::size_t rows = tank.soundings.size();
    // Testing for two rows first keeps rows - 1 from wrapping round to a huge unsigned number for
    // an empty table.
    if (rows < 2 || rows - 1 < std::size_t(tankStepMinimumSteps))
        return warnings;
    const auto columns = static_cast<std::size_t>(tank.volumeColumnCount());
    for (std::size_t column = 0; column < columns; ++column) {
        std::vector<double> rates;
        rates.reserve(rows - 1);
        // The rate at index n belongs to the step from row n to row n + 1, which is how the
        // message finds its two rows further down.
        for (std::size_t row = 1; row < rows; ++row) {
            rates.push_back((tank.volumes[row][column] - tank.volumes[row - 1][column])
                / (tank.soundings[row] - tank.soundings[row - 1]));
        }
        // Sorted as a copy, because the neighbour tests below need the rates in table order.
        std::vector<double> sorted = rates;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        // The median stands for the usual rate because one wild step hardly moves it: rates 10,
        // 10, 11, 500 give 10.5, where their mean would be about 133. An even count averages the
        // middle two.
        const double median = sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
        if (!(median > 0.0) || !std::isfinite(median))
            continue;
        for (std::size_t step = 0; step < rates.size(); ++step) {
            const double rate = rates[step];
            if (!(rate > tankStepMedianFactor * median))
                continue;
            // Being steep against the median is not enough: the step must also stand out from the
            // steps on both sides. At either end of the table the missing neighbour counts as
            // passed, so a first or last step can still be warned of.
            const bool steeperThanBefore = step == 0 || rate > tankStepNeighbourFactor * rates[step - 1];
            const bool steeperThanAfter = step + 1 == rates.size() || rate > tankStepNeighbourFactor * rates[step + 1];
            if (!steeperThanBefore || !steeperThanAfter)
                continue;
            // Warnings are gathered, not returned at the first, so one pair of rows can appear
            // several times, once for each trim column in which it stands out.
            warnings.append(QStringLiteral("Tank %1 on sheet \"%2\", rows %3 to %4: the volume")
                                .arg(tank.name, place.sheet)
                                .arg(place.rows[step])
                                .arg(place.rows[step + 1])
                + trimPart(tank, column) + QStringLiteral(" rises from ") + tankShownNumber(tank.volumes[step][column])
                + QStringLiteral(" m\u00B3 to ") + tankShownNumber(tank.volumes[step + 1][column])
                + QStringLiteral(" m\u00B3 between soundings of ") + writtenReading(place, step)
                + QStringLiteral(" and ") + writtenReading(place, step + 1)
                + QStringLiteral(", far more steeply than the rest of its table; check these rows."));
        }
    }
    return warnings;
}

} // namespace keltora
