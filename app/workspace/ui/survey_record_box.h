#pragma once

#include <QWidget>

#include <vector>

namespace keltora {

class FloatingLabelField;
class SurveyModel;

// When and where the surveys were read: each survey's date and time and the place, typed as the
// surveyor writes them. They change no figure; the report prints them as the survey's record.
class SurveyRecordBox : public QWidget
{
    Q_OBJECT
public:
    SurveyRecordBox(SurveyModel& model, const QColor& accent, QWidget* parent = nullptr);

    // The five inputs in tab order: initial date and time, final date and time, place.
    const std::vector<FloatingLabelField*>& fields() const { return m_fields; }

private:
    std::vector<FloatingLabelField*> m_fields;
};

} // namespace keltora
