#pragma once

#include "workspace/survey_inputs.h"
#include "workspace/ui/draft_survey_warning_box.h"

#include <QPointer>
#include <QStringList>

namespace keltora {

class SurveyModel;

// The reading warnings of one survey card, beside its offset warnings: an amber box titled
// "Check draft readings" with one "• " line per warning (surveyDraughtWarnings), recomputed
// whenever a reading, the keel thickness or an offset of the survey, or the LBP,
// breadth or summer draft changes. Hidden (taking no space) while there is nothing to say; the
// warnings never block a calculation.
class DraftSurveyReadingWarnings : public DraftSurveyWarningBox
{
    Q_OBJECT
public:
    DraftSurveyReadingWarnings(SurveyModel& state, Survey survey, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<SurveyModel> m_state;
    Survey m_survey;
};

} // namespace keltora
