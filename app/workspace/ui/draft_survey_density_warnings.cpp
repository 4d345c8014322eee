#include "draft_survey_density_warnings.h"

#include "calculation/survey_reading_warnings.h"
#include "common/text_field.h"
#include "workspace/survey_model.h"

namespace keltora {

DraftSurveyDensityWarnings::DraftSurveyDensityWarnings(SurveyModel& state, Survey survey, QWidget* parent)
    : DraftSurveyWarningBox(QStringLiteral("densityWarnings"), QStringLiteral("Check water density"),
        QStringLiteral("densityWarningLine"), parent)
    , m_state(&state)
    , m_survey(survey)
{
    connect(state.field(survey, SurveyRole::density), &TextField::changed, this, &DraftSurveyDensityWarnings::refresh);
    refresh();
}

void DraftSurveyDensityWarnings::refresh()
{
    if (!m_state)
        return;
    showWarnings(surveyDensityWarnings(m_state->field(m_survey, SurveyRole::density)->text()));
}

} // namespace keltora
