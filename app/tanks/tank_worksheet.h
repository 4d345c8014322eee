#pragma once

#include "common/survey_roles.h"
#include "tanks/tank_index.h"
#include "tanks/tank_table.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace keltora {

// The densities a tank line accepts, in t/m³: light oils are above 0.8, the heaviest fuel oils
// and the saltest ballast near 1.03. A density typed in kg/m³ (850) or with a slipped point
// (8.5, 0.085) lies far outside.
constexpr double minimumTankDensity = 0.5;
constexpr double maximumTankDensity = 1.5;

// The deductible weight of a survey a tank's weight goes to: ballast to ballast water, fresh
// water to fresh water, fuel oil to fuel oil, diesel oil to diesel oil; lubricating oil and
// other tanks to others.
SurveyRole deductionRole(TankKind kind);

// The deductible weights that tanks can feed, in the order the calculation adds them.
constexpr std::array<SurveyRole, 5> deductionRoles {
    SurveyRole::fuelOil, SurveyRole::dieselOil, SurveyRole::freshWater, SurveyRole::ballastWater, SurveyRole::others};

// The weight the tanks of a worksheet give a deductible weight of the survey, or none when no
// line feeds it (the typed weight then stands).
std::optional<double> tankDeduction(const TankWorksheet& sheet, SurveyRole role);

// The volume of a tank at a sounding and a trim (m, positive by the stern): linear in the
// sounding between the two rows around it and, for a table with trim columns, linear in the trim
// between the two columns around it (a table that lists one trim has one column, used at every
// trim). Throws FormatError naming the tank when the sounding lies above the top or below the
// bottom of the table, the trim outside the table's trims, or the table has fewer than two rows.
double tankVolume(const Tank& tank, double sounding, double trim);

// Works out a survey's lines against the vessel's tanks, at the survey's true trim (m, positive
// by the stern) and with the survey's water density (t/m³) for ballast lines whose density is
// blank. Throws FormatError, naming the tank, for a line whose tank is unknown or given twice, a
// reading or density that is blank (but for ballast) or not a number, a negative reading, a
// density that is not in t/m³, and the faults of tankVolume. Reads nothing else.
TankWorksheet calculateTankWorksheet(
    const std::vector<Tank>& tanks, const std::vector<TankLine>& lines, double trim, double waterDensity);

// The same with the tanks found in an index made once for the calculation.
TankWorksheet calculateTankWorksheet(
    const TankIndex& tanks, const std::vector<TankLine>& lines, double trim, double waterDensity);

} // namespace keltora
