#pragma once

#include "calculation/hydrostatic_lookups.h"
#include "calculation/survey_snapshot.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace keltora {

// The text's finite number, or FormatError "Enter a valid numeric value for <name>." (with
// " Use a decimal point (2.5)." when a comma stands for the point).
double requiredValue(const QString& text, const QString& name);

// The water densities a survey accepts, in t/m³: the warmest fresh water a ship floats in is
// about 0.992, the saltest open sea about 1.031; a hydrometer's error stays within the margin.
// A density typed in kg/m³ (1015) or with a slipped point (10.25, 0.1025) lies far outside.
constexpr double minimumWaterDensity = 0.990;
constexpr double maximumWaterDensity = 1.040;
// Inside the accepted range but unusual: warmer fresh water than 25 °C, or denser than ocean water.
constexpr double usualWaterDensityFrom = 0.997;
constexpr double usualWaterDensityTo = 1.032;

// The failure for a density text that gives a positive finite number outside the accepted
// range ("Water density 1015 is not in t/m³: ..."), else empty.
QString waterDensityRangeFailure(const QString& text);

// What one calculation of a survey gives. On success `results` holds every figure; after a
// failure it holds the survey's stored results with the figures found before the failure (the
// mark corrections, then heel, its side and deflection). The LCF cells derived for empty cells
// are kept either way, as are the diagnostic lines written up to the failure.
struct SurveyCalculation
{
    SurveyResults results;
    std::vector<LcfCell> derivedLcf;
    QStringList diagnostics;
    // The cargo loaded or discharged, when both surveys are calculated after this one.
    std::optional<double> cargoWeight;
    // Empty on success, else the failure's description ("Enter a valid ...").
    QString failure;
    // The survey's tank lines worked out; empty for a survey without them.
    TankWorksheet tanks;
    // On success, the survey's signature once the derived LCF cells are in the job's table: what
    // the job stores with the results, without taking the job's inputs again. Empty on failure.
    QString signature;

    // On the refusal of a trim outside the trimmed tables, whether the set has a trim-0 table
    // that the even-keel method could read instead (TrimBeyondTables::useEvenKeel).
    bool evenKeelOffered = false;

    bool succeeded() const { return failure.isEmpty(); }
};

// What a calculation does when the vessel's trim lies outside the trims of the trimmed tables:
// refuse (the default), or read the set's trim-0 table with the trim corrections, as the user
// chose after the refusal.
enum class TrimBeyondTables { refuse, useEvenKeel };

// What a calculation is for. A stored one (the Calculate button, a command, a stage) is signed,
// and a final survey is refused unless the stored initial survey's signature still matches its
// inputs. A trial (one of the many evaluations of the cargo's uncertainty) is never stored: it
// gets no signature, and its initial survey was calculated from this very snapshot just before,
// so the final survey does not sign the initial inputs again to compare them.
enum class CalculationUse { stored, trial };

// Calculates one survey from the snapshot's inputs, table and stored surveys. It reads nothing
// else and changes nothing: the job stores what it returns.
SurveyCalculation calculateSurvey(const SurveySnapshot& snapshot, Survey survey,
    TrimBeyondTables beyondTrims = TrimBeyondTables::refuse, CalculationUse use = CalculationUse::stored);

} // namespace keltora
