#include "ship_draft_inputs.h"

#include "common/decimal_parse.h"
#include "workspace/survey_model.h"

namespace keltora {

namespace {

ShipDraftSurvey surveyDraughts(const SurveyResults& results)
{
    return {results.forwardDraft, results.midshipDraft, results.aftDraft, results.quarterMeanDraft, results.trim,
        results.heel};
}

double number(const SurveyModel& state, Particular particular)
{
    // A particular that is not a finite number counts as 0, like an unparsable one.
    return parseFiniteDecimal(state.text(particular)).value_or(0.0);
}

} // namespace

ShipDraft3DInputs shipDraft3DInputs(const SurveyModel& state)
{
    ShipDraft3DInputs inputs;
    inputs.vesselName = state.text(Particular::finalVessel);
    inputs.loa = number(state, Particular::loa);
    inputs.lbp = number(state, Particular::lbp);
    inputs.breadth = number(state, Particular::breadth);
    inputs.initial = surveyDraughts(state.results(Survey::initial));
    inputs.final = surveyDraughts(state.results(Survey::final));
    return inputs;
}

} // namespace keltora
