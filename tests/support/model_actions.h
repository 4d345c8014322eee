#pragma once

#include "workspace/survey_model.h"

namespace keltora {

// A calculate button pressed: the survey is calculated and the outcome said at the foot of the
// window, as the survey form's buttons do.
inline SurveyCalculation calculateAsTheButtonDoes(SurveyModel& model, Survey survey)
{
    SurveyCalculation outcome = model.calculate(survey);
    model.showMessage(calculationMessage(survey, outcome));
    return outcome;
}

} // namespace keltora
