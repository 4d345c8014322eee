#pragma once

// Small tanks whose volumes are easy to work out by hand.

#include "tanks/tank_table.h"

#include <QString>

#include <vector>

namespace keltora::test {

inline Tank makeTank(const QString& name, TankKind kind, std::vector<double> soundings,
    std::vector<std::vector<double>> volumes, std::vector<double> trims = {})
{
    Tank tank;
    tank.name = name;
    tank.kind = kind;
    tank.soundings = std::move(soundings);
    tank.volumes = std::move(volumes);
    tank.trims = std::move(trims);
    return tank;
}

// One volume column: 0, 10, 25 and 60 m³ at soundings of 0, 0.5, 1 and 2 m.
inline Tank soundedTank(const QString& name, TankKind kind = TankKind::ballast)
{
    return makeTank(name, kind, {0.0, 0.5, 1.0, 2.0}, {{0.0}, {10.0}, {25.0}, {60.0}});
}

// The same table read by ullage from a reference point 2.5 m above the tank's bottom.
inline Tank ullageTank(const QString& name, TankKind kind = TankKind::ballast)
{
    Tank tank = soundedTank(name, kind);
    tank.readingType = TankReadingType::ullage;
    tank.ullageReference = 2.5;
    return tank;
}

// Three trim columns (−1, 0 and 2 m by the stern) at soundings of 0, 1 and 2 m.
inline Tank trimmedTank(const QString& name, TankKind kind = TankKind::ballast)
{
    return makeTank(
        name, kind, {0.0, 1.0, 2.0}, {{0.0, 0.0, 0.0}, {12.0, 10.0, 6.0}, {30.0, 26.0, 20.0}}, {-1.0, 0.0, 2.0});
}

inline TankLine line(const QString& tank, const QString& reading, const QString& density = {})
{
    return TankLine {tank, reading, density};
}

} // namespace keltora::test
