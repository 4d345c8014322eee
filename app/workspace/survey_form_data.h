#pragma once

#include "workspace/survey_inputs.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace keltora {

class SurveyModel;
class TextField;

// One labelled input of the form: the floating label, the state's field it edits, and whether
// the form offers a numeric keyboard (signed, with decimals) for it.
struct DraftFormField
{
    QString label;
    TextField* text = nullptr;
    bool numeric = false;
};

// What the ship plan preview of one survey is given: the vessel name and the mark corrections
// as they were when the form data was taken, the other inputs as live fields.
struct PlanPreviewInputs
{
    QString vesselName;
    TextField* loa = nullptr;
    TextField* lbp = nullptr;
    TextField* breadth = nullptr;
    // FWD port, FWD starboard, MID port, MID starboard, AFT port, AFT starboard.
    std::array<TextField*, 6> readings {};
    TextField* keelThickness = nullptr;
    double forwardMarkCorrection = 0.0;
    double midshipMarkCorrection = 0.0;
    double aftMarkCorrection = 0.0;
};

// Everything the form needs for one survey.
struct SurveyFormData
{
    Survey survey = Survey::initial;
    TextField* density = nullptr;
    TextField* keelThickness = nullptr;
    std::array<TextField*, 3> portReadings {}; // FWD, MID, AFT
    std::array<TextField*, 3> starboardReadings {}; // FWD, MID, AFT
    std::array<DraftFormField, 3> offsets; // FWD from FP, MID from midships, AFT from AP
    std::array<DraftFormField, 5> deductions; // fuel oil, diesel oil, fresh water, ballast water, others
    PlanPreviewInputs planPreview;
};

// The form's record of one survey, taken from the state now.
SurveyFormData surveyFormData(SurveyModel& state, Survey survey);

// The eleven shown particulars in the form's order; the first six text, the last five numeric.
std::vector<DraftFormField> particularFormFields(SurveyModel& state);

} // namespace keltora
