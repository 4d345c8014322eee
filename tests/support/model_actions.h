#pragma once

#include "support/test_document.h"

namespace keltora {

// A calculate button pressed: the survey is calculated and the outcome said at the foot of the
// window, as the survey form's buttons do.
inline SurveyCalculation calculateAsTheButtonDoes(SurveyModel& model, Survey survey)
{
    return documentOf(model).calculate(survey);
}

} // namespace keltora
