#pragma once

#include "calculation/survey_snapshot.h"
#include "calculation/uncertainty_settings.h"

#include <QString>

#include <optional>
#include <vector>

namespace keltora {

// What an uncertain quantity moves when it is shifted.
struct InputTarget
{
    enum class Kind {
        surveyInput, // a survey's typed number
        lbp,
        lightship,
        tableColumn, // every cell of a column of the hydrostatic table, by the same amount
        tankReading, // the reading of one tank line
        tankTable, // every volume of one tank's table, by a per cent of itself
    };
    Kind kind = Kind::surveyInput;
    Survey survey = Survey::initial;
    SurveyRole role = SurveyRole::fpPort;
    HydroColumn column = HydroColumn::displacements;
    int index = 0; // the tank line's index in its survey, or the tank's in the vessel's list
};

enum class Distribution { normal, rectangular };

// One input of the uncertainty budget: a quantity, its standard uncertainty and what it moves.
// A quantity common to both surveys (the table, the LBP, the mark offsets, the keel, the
// lightship, a tank's table) moves both at once, so its effect on the cargo is its effect on
// the difference of the surveys.
struct UncertainInput
{
    QString key; // the survey file's key ("finalFpPort"), or the name of a common quantity
    QString label; // "final forward port reading"
    QString unit; // the unit of the uncertainty and of a shift: "m", "t/m³", "t", "%"
    double standardUncertainty = 0.0;
    Distribution distribution = Distribution::normal;
    std::vector<InputTarget> targets;
    // The readings of one survey at one end (or midships) share a group, so that the advice can
    // name them together ("the final forward readings"); other inputs have their own.
    QString group;
    std::optional<Survey> survey; // none for a quantity common to both surveys
};

// The uncertain inputs of a job whose surveys can both be calculated: the twelve readings, each
// survey's density, each typed deductible weight that is not blank, each tank line's reading,
// and the common quantities. Inputs with no uncertainty are left out.
std::vector<UncertainInput> uncertainInputs(const SurveySnapshot& snapshot, const UncertaintySettings& settings);

// Shifts the input by `delta` (in its unit) in the snapshot: a typed number is written back as
// the shortest text of the shifted number, so the calculation reads exactly that number.
void shiftInput(SurveySnapshot& snapshot, const UncertainInput& input, double delta);

// The half-width of the rounding of a column as printed: a unit of the last decimal the column's
// cells show (1 for "20000", 0.01 for "1.00"), halved.
double printedHalfUnit(const SurveySnapshot& snapshot, HydroColumn column);

} // namespace keltora
