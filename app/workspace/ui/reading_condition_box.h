#pragma once

#include "common/survey_roles.h"

#include <QWidget>

class QComboBox;

namespace keltora {

class SurveyModel;

// The reading condition of one survey's draught marks (calm water, moderate waves, swell): it
// sets the uncertainty of the survey's readings and is kept in the model's uncertainty settings.
class ReadingConditionBox : public QWidget
{
    Q_OBJECT
public:
    ReadingConditionBox(SurveyModel& model, Survey survey, const QString& surveyTitle, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_box; }

private:
    void showModel();

    SurveyModel& m_model;
    Survey m_survey;
    QComboBox* m_box;
};

} // namespace keltora
