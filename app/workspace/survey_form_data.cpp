#include "survey_form_data.h"

#include "workspace/survey_model.h"

namespace keltora {

namespace {

DraftFormField formField(SurveyModel& state, Survey survey, SurveyRole role)
{
    const InputSpec& entry = surveyInput(survey, role);
    return {QString::fromUtf8(entry.label), state.field(survey, role), entry.numeric};
}

} // namespace

SurveyFormData surveyFormData(SurveyModel& state, Survey survey)
{
    using R = SurveyRole;
    SurveyFormData data;
    data.survey = survey;
    data.density = state.field(survey, R::density);
    data.keelThickness = state.field(survey, R::keelThickness);
    data.portReadings
        = {state.field(survey, R::fpPort), state.field(survey, R::midPort), state.field(survey, R::aftPort)};
    data.starboardReadings
        = {state.field(survey, R::fpStbd), state.field(survey, R::midStbd), state.field(survey, R::aftStbd)};
    data.offsets = {formField(state, survey, R::fpDistance), formField(state, survey, R::midDistance),
        formField(state, survey, R::aftDistance)};
    data.deductions = {formField(state, survey, R::fuelOil), formField(state, survey, R::dieselOil),
        formField(state, survey, R::freshWater), formField(state, survey, R::ballastWater),
        formField(state, survey, R::others)};

    PlanPreviewInputs& preview = data.planPreview;
    preview.vesselName = state.text(Particular::finalVessel);
    preview.loa = state.field(Particular::loa);
    preview.lbp = state.field(Particular::lbp);
    preview.breadth = state.field(Particular::breadth);
    preview.readings = {state.field(survey, R::fpPort), state.field(survey, R::fpStbd), state.field(survey, R::midPort),
        state.field(survey, R::midStbd), state.field(survey, R::aftPort), state.field(survey, R::aftStbd)};
    preview.keelThickness = data.keelThickness;
    const SurveyResults& results = state.results(survey);
    preview.forwardMarkCorrection = results.forwardMarkCorrection;
    preview.midshipMarkCorrection = results.midshipMarkCorrection;
    preview.aftMarkCorrection = results.aftMarkCorrection;

    return data;
}

std::vector<DraftFormField> particularFormFields(SurveyModel& state)
{
    std::vector<DraftFormField> fields;
    for (const InputSpec* entry : shownParticulars())
        fields.push_back({QString::fromUtf8(entry->label), state.field(QLatin1String(entry->key)), entry->numeric});
    return fields;
}

} // namespace keltora
