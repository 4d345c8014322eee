#include "draft_survey_reading_warnings.h"

#include "calculation/survey_reading_warnings.h"
#include "common/text_field.h"
#include "workspace/survey_model.h"

namespace keltora {

DraftSurveyReadingWarnings::DraftSurveyReadingWarnings(SurveyModel& state, Survey survey, QWidget* parent)
    : DraftSurveyWarningBox(QStringLiteral("readingWarnings"), QStringLiteral("Check draft readings"),
        QStringLiteral("readingWarningLine"), parent)
    , m_state(&state)
    , m_survey(survey)
{
    for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
             SurveyRole::aftPort, SurveyRole::aftStbd, SurveyRole::keelThickness, SurveyRole::fpDistance,
             SurveyRole::midDistance, SurveyRole::aftDistance})
        connect(state.field(survey, role), &TextField::changed, this, &DraftSurveyReadingWarnings::refresh);
    for (Particular particular : {Particular::lbp, Particular::breadth, Particular::summerDraft})
        connect(state.field(particular), &TextField::changed, this, &DraftSurveyReadingWarnings::refresh);
    refresh();
}

void DraftSurveyReadingWarnings::refresh()
{
    if (!m_state)
        return;
    showWarnings(surveyDraughtWarnings(surveyReadingTexts(m_state->inputsSnapshot(), m_survey)));
}

} // namespace keltora
