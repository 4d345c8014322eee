// keltora-tank-example: writes the example survey with twelve tanks from the worked example.
//
//   keltora-tank-example WORKED-EXAMPLE.klt OUT.klt
//
// The calibration tables are worked out from the tanks' shapes, so the file can be made again
// whenever the survey file grows; the suite checks that the committed example is what this
// program writes.

#include "example_generator.h"
#include "tanks/tank_table.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace keltora;

namespace {

// The example vessel's length between perpendiculars (m): the worked example's.
constexpr double lbp = 180.0;

// The value to `decimals` places, as the nearest double to that decimal (divided, not
// multiplied by a step, which would leave 11.700000000000001 for 11.7).
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A calibration table with rows every `step` m from 0 to `height`, one volume column per trim
// (or one column without trims), each volume `volume(sounding, trim)` rounded to 0.1 m³.
Tank tabulated(const QString& name, TankKind kind, double height, double step, std::vector<double> trims,
    const std::function<double(double sounding, double trim)>& volume)
{
    Tank tank;
    tank.name = name;
    tank.kind = kind;
    tank.trims = std::move(trims);
    const int rows = static_cast<int>(std::lround(height / step));
    for (int row = 0; row <= rows; ++row) {
        const double sounding = rounded(row * step, 3);
        tank.soundings.push_back(sounding);
        std::vector<double> columns;
        if (tank.trims.empty())
            columns.push_back(rounded(volume(sounding, 0.0), 1));
        for (double trim : tank.trims)
            columns.push_back(rounded(volume(sounding, trim), 1));
        tank.volumes.push_back(std::move(columns));
    }
    return tank;
}

// A box tank of a length, breadth and height sounded through a pipe at its after end: with the
// vessel trimmed by the stern the liquid lies deeper at the pipe than forward of it, so one
// sounding holds less the more the stern is down. The level is cut at the bottom and the top.
std::function<double(double, double)> sloped(double length, double breadth, double height)
{
    return [=](double sounding, double trim) {
        constexpr int slices = 400;
        const double slope = trim / lbp;
        double area = 0.0;
        for (int i = 0; i < slices; ++i) {
            const double x = (i + 0.5) * length / slices;
            area += std::clamp(sounding - x * slope, 0.0, height) * length / slices;
        }
        return area * breadth;
    };
}

// A peak tank narrowing towards its bottom: the breadth grows from `bottom` to `top` with height.
std::function<double(double, double)> tapered(double length, double bottom, double top, double height)
{
    return [=](double sounding, double) {
        const double h = std::clamp(sounding, 0.0, height);
        return length * (bottom * h + (top - bottom) * h * h / (2.0 * height));
    };
}

std::vector<Tank> exampleTanks()
{
    const std::vector<double> trims {-1.0, 0.0, 1.0, 2.0, 3.0};
    std::vector<Tank> tanks;
    tanks.push_back(tabulated(QStringLiteral("FPT"), TankKind::ballast, 9.0, 0.25, {}, tapered(9.0, 1.5, 7.0, 9.0)));
    tanks.push_back(tabulated(QStringLiteral("WBT 1 P"), TankKind::ballast, 1.6, 0.1, trims, sloped(22.0, 7.5, 1.6)));
    tanks.push_back(tabulated(QStringLiteral("WBT 1 S"), TankKind::ballast, 1.6, 0.1, trims, sloped(22.0, 7.5, 1.6)));
    tanks.push_back(tabulated(QStringLiteral("WBT 2 P"), TankKind::ballast, 1.6, 0.1, trims, sloped(26.0, 9.0, 1.6)));
    tanks.push_back(tabulated(QStringLiteral("WBT 2 S"), TankKind::ballast, 1.6, 0.1, trims, sloped(26.0, 9.0, 1.6)));
    Tank aftPeak = tabulated(QStringLiteral("APT"), TankKind::ballast, 8.0, 0.25, {}, tapered(7.0, 2.0, 8.0, 8.0));
    // The after peak is read by ullage from the top of its sounding pipe, 9.2 m above its bottom.
    aftPeak.readingType = TankReadingType::ullage;
    aftPeak.ullageReference = 9.2;
    tanks.push_back(std::move(aftPeak));
    tanks.push_back(tabulated(QStringLiteral("FWT P"), TankKind::freshWater, 4.0, 0.2, {}, sloped(6.0, 5.0, 4.0)));
    tanks.push_back(tabulated(QStringLiteral("FWT S"), TankKind::freshWater, 4.0, 0.2, {}, sloped(6.0, 5.0, 4.0)));
    tanks.push_back(tabulated(QStringLiteral("HFO 1 P"), TankKind::fuelOil, 2.0, 0.1, trims, sloped(18.0, 9.0, 2.0)));
    tanks.push_back(tabulated(QStringLiteral("HFO 1 S"), TankKind::fuelOil, 2.0, 0.1, trims, sloped(18.0, 9.0, 2.0)));
    tanks.push_back(tabulated(QStringLiteral("MGO"), TankKind::dieselOil, 5.0, 0.25, {}, sloped(6.0, 5.0, 5.0)));
    tanks.push_back(
        tabulated(QStringLiteral("LO Sump"), TankKind::lubricatingOil, 1.5, 0.1, {}, sloped(4.0, 3.0, 1.5)));
    return tanks;
}

// Before loading the vessel is in ballast; after it, most of the ballast is pumped out and
// some fuel and water used.
std::vector<TankLine> initialLines()
{
    return {
        {QStringLiteral("FPT"), QStringLiteral("7.40"), QString()},
        {QStringLiteral("WBT 1 P"), QStringLiteral("1.52"), QString()},
        {QStringLiteral("WBT 1 S"), QStringLiteral("1.50"), QString()},
        {QStringLiteral("WBT 2 P"), QStringLiteral("1.46"), QString()},
        {QStringLiteral("WBT 2 S"), QStringLiteral("1.48"), QString()},
        {QStringLiteral("APT"), QStringLiteral("3.10"), QString()},
        {QStringLiteral("FWT P"), QStringLiteral("3.35"), QStringLiteral("1.000")},
        {QStringLiteral("FWT S"), QStringLiteral("3.20"), QStringLiteral("1.000")},
        {QStringLiteral("HFO 1 P"), QStringLiteral("1.62"), QStringLiteral("0.985")},
        {QStringLiteral("HFO 1 S"), QStringLiteral("1.58"), QStringLiteral("0.985")},
        {QStringLiteral("MGO"), QStringLiteral("3.90"), QStringLiteral("0.850")},
        {QStringLiteral("LO Sump"), QStringLiteral("0.95"), QStringLiteral("0.900")},
    };
}

std::vector<TankLine> finalLines()
{
    return {
        {QStringLiteral("FPT"), QStringLiteral("0.35"), QString()},
        {QStringLiteral("WBT 1 P"), QStringLiteral("0.12"), QString()},
        {QStringLiteral("WBT 1 S"), QStringLiteral("0.10"), QString()},
        {QStringLiteral("WBT 2 P"), QStringLiteral("0.18"), QString()},
        {QStringLiteral("WBT 2 S"), QStringLiteral("0.15"), QString()},
        {QStringLiteral("APT"), QStringLiteral("8.60"), QString()},
        {QStringLiteral("FWT P"), QStringLiteral("2.60"), QStringLiteral("1.000")},
        {QStringLiteral("FWT S"), QStringLiteral("2.45"), QStringLiteral("1.000")},
        {QStringLiteral("HFO 1 P"), QStringLiteral("1.48"), QStringLiteral("0.985")},
        {QStringLiteral("HFO 1 S"), QStringLiteral("1.45"), QStringLiteral("0.985")},
        {QStringLiteral("MGO"), QStringLiteral("3.55"), QStringLiteral("0.850")},
        {QStringLiteral("LO Sump"), QStringLiteral("0.90"), QStringLiteral("0.900")},
    };
}

} // namespace

int main(int argc, char** argv)
{
    return runExampleGenerator(argc, argv, "keltora-tank-example", [](SurveyModel& state) -> QString {
        state.field(Particular::vesselName)->setText(QStringLiteral("MV Keltora Tanks"));
        if (QString failure = state.setTanks(exampleTanks()); !failure.isEmpty())
            return failure;
        if (QString failure = state.setTankLines(Survey::initial, initialLines()); !failure.isEmpty())
            return failure;
        return state.setTankLines(Survey::final, finalLines());
    });
}
