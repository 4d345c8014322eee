#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace keltora {

// What a heading cell of a tank calibration table names.
enum class TankHeadingRole {
    none, // an empty cell, or one too long to be a heading
    sounding, // "Sounding", "Sounding (cm)", "Height (m)", "Innage", "Level"
    ullage, // "Ullage (m)"
    volume, // "Volume (m³)", "Vol", "Capacity", "m3", "cu.m"
    trim, // one trim's volume column: "Trim -1.0", "-1.0 m", "Trim 0", "+1.0", a number cell, "Even keel"
    other, // a column that is no volume: LCG, VCG, TCG, free surface, weight, percent full, remarks...
    name, // anything else: a tank's name, on a sheet that holds every tank side by side
};

struct TankHeading
{
    TankHeadingRole role = TankHeadingRole::none;
    QString text; // the heading as written, trimmed
    // sounding and ullage: "m", "cm", "mm" or "ft"
    QString readingUnit = QStringLiteral("m");
    // volume, trim and name: what one unit of the column is in m³
    double cubicMetres = 1.0;
    // volume, trim and name: the unit in brackets that is no volume unit ("Volume (t)"), else empty
    QString unknownUnit;
    double trim = 0.0; // trim: m, positive by the stern
    QString name; // name: the tank's name, without a volume unit in brackets
};

// Reads one heading cell (numbers carry the numeric-cell marker). A reading unit is found as the
// hydrostatic import finds a draught's unit, "(cm)", "[cm]" or "/cm"; "(mm)" is millimetres.
TankHeading readTankHeading(const QString& cell);

// The trim a heading gives, in m positive by the stern ("by the head" is negative): an optional
// "Volume" or volume unit, an optional "Trim", a number of up to two digits before the
// point and three after, an optional "m"; or "Even keel" (0). None for another text.
std::optional<double> tankHeadingTrim(const QString& heading);

// The reading in m of a value in the unit.
double tankReadingMetres(const QString& unit, double value);

} // namespace keltora
