#pragma once

#include <QString>

namespace keltora {

class SurveyModel;

// One survey's draughts as the 3D view shows them.
struct ShipDraftSurvey
{
    double forward = 0.0;
    double mid = 0.0;
    double aft = 0.0;
    double mean = 0.0;
    double trim = 0.0;
    double heel = 0.0;
};

// What the 3D view is handed at each rebuild of the main screen.
struct ShipDraft3DInputs
{
    QString vesselName; // untrimmed
    double loa = 0.0;
    double lbp = 0.0;
    double breadth = 0.0;
    ShipDraftSurvey initial;
    ShipDraftSurvey final;
};

// The values of the present state: the particulars parsed (0 when not a number) and the last
// stored results of both surveys.
ShipDraft3DInputs shipDraft3DInputs(const SurveyModel& state);

} // namespace keltora
