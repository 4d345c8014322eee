#include "tank_table_checks.h"

#include <algorithm>
#include <cmath>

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
    return QString::number(value == 0.0 ? 0.0 : value, 'g', 10);
}

QString tankTableOrderFailure(const Tank& tank, const TankTablePlace& place)
{
    for (std::size_t row = 0; row < tank.soundings.size(); ++row) {
        if (tank.soundings[row] > tankMaximumSounding) {
            return tankRowPlace(tank.name, place.sheet, place.rows[row]) + QStringLiteral(": the sounding ")
                + writtenReading(place, row)
                + QStringLiteral(" is deeper than any tank; if the soundings are in cm or mm, "
                                 "say so in the heading, as in \"Sounding (cm)\".");
        }
    }
    for (std::size_t row = 1; row < tank.soundings.size(); ++row) {
        if (!(tank.soundings[row] > tank.soundings[row - 1])) {
            return tankRowPlace(tank.name, place.sheet, place.rows[row]) + QStringLiteral(": the sounding ")
                + writtenReading(place, row) + QStringLiteral(" does not rise above the ")
                + writtenReading(place, row - 1) + QStringLiteral(" of row %1").arg(place.rows[row - 1])
                + QStringLiteral("; the soundings of a calibration table must rise from the bottom of the tank up.");
        }
    }
    for (std::size_t row = 1; row < tank.volumes.size(); ++row) {
        for (std::size_t column = 0; column < tank.volumes[row].size(); ++column) {
            const double before = tank.volumes[row - 1][column];
            const double volume = tank.volumes[row][column];
            if (volume < before) {
                return tankRowPlace(tank.name, place.sheet, place.rows[row]) + QStringLiteral(": the volume")
                    + trimPart(tank, column) + QStringLiteral(" falls from ") + tankShownNumber(before)
                    + QStringLiteral(" m\u00B3 to ") + tankShownNumber(volume)
                    + QStringLiteral(" m\u00B3; a tank holds more, never less, as its sounding rises.");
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
        const double rateBefore = (volumeBefore - tank.volumes[last - 2][column]) / stepBefore;
        const double rate = (tank.volumes[last][column] - volumeBefore) / (tank.soundings[last] - soundingBefore);
        if (!(rateBefore > 0.0) || (rate < 4.0 * rateBefore && rate > rateBefore / 4.0))
            continue;
        for (const Slip& slip : slips) {
            const double sounding = tank.soundings[last] / slip.soundingDivisor;
            const double volume = tank.volumes[last][column] / slip.volumeDivisor;
            if (!(sounding > soundingBefore) || !(volume >= volumeBefore))
                continue;
            const double corrected = (volume - volumeBefore) / (sounding - soundingBefore);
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

QString tankTableSizeFailure(const Tank& tank, const TankTablePlace& place)
{
    if (QString slip = lastRowSlip(tank, place); !slip.isEmpty())
        return slip;
    const std::size_t rows = tank.soundings.size();
    if (rows < 2)
        return {};
    const auto columns = static_cast<std::size_t>(tank.volumeColumnCount());
    const double range = tank.soundings.back() - tank.soundings.front();
    for (std::size_t column = 0; column < columns; ++column) {
        const double rise = tank.volumes.back()[column] - tank.volumes.front()[column];
        if (rise > range * tankLargestSection) {
            return QStringLiteral("Tank %1 on sheet \"%2\", rows %3 to %4: the volume")
                       .arg(tank.name, place.sheet)
                       .arg(place.rows.front())
                       .arg(place.rows.back())
                + trimPart(tank, column) + QStringLiteral(" rises by ") + tankShownNumber(rise)
                + QStringLiteral(" m\u00B3 over soundings of ") + writtenReading(place, 0) + QStringLiteral(" to ")
                + writtenReading(place, rows - 1)
                + QStringLiteral(", more than a tank 4,000 m\u00B2 in section would hold; if the volumes are in "
                                 "litres, say so in the heading, as in \"Volume (ltrs)\".");
        }
    }
    return {};
}

QStringList tankTableStepWarnings(const Tank& tank, const TankTablePlace& place)
{
    QStringList warnings;
    const std::size_t rows = tank.soundings.size();
    if (rows < 2 || rows - 1 < std::size_t(tankStepMinimumSteps))
        return warnings;
    const auto columns = static_cast<std::size_t>(tank.volumeColumnCount());
    for (std::size_t column = 0; column < columns; ++column) {
        std::vector<double> rates;
        rates.reserve(rows - 1);
        for (std::size_t row = 1; row < rows; ++row) {
            rates.push_back((tank.volumes[row][column] - tank.volumes[row - 1][column])
                / (tank.soundings[row] - tank.soundings[row - 1]));
        }
        std::vector<double> sorted = rates;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        const double median = sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
        if (!(median > 0.0) || !std::isfinite(median))
            continue;
        for (std::size_t step = 0; step < rates.size(); ++step) {
            const double rate = rates[step];
            if (!(rate > tankStepMedianFactor * median))
                continue;
            const bool steeperThanBefore = step == 0 || rate > tankStepNeighbourFactor * rates[step - 1];
            const bool steeperThanAfter = step + 1 == rates.size() || rate > tankStepNeighbourFactor * rates[step + 1];
            if (!steeperThanBefore || !steeperThanAfter)
                continue;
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
