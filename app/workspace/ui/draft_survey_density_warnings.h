#pragma once

#include "workspace/survey_inputs.h"
#include "workspace/ui/draft_survey_warning_box.h"

#include <QPointer>

namespace keltora {

class SurveyModel;

// The water density's warning of one survey card, right under the density field: an amber box
// titled "Check water density" (surveyDensityWarnings), recomputed as the density is typed.
// Hidden (taking no space) while the density is usual or not yet a number; it never blocks a
// calculation.
class DraftSurveyDensityWarnings : public DraftSurveyWarningBox
{
    Q_OBJECT
public:
    DraftSurveyDensityWarnings(SurveyModel& state, Survey survey, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<SurveyModel> m_state;
    Survey m_survey;
};

} // namespace keltora
