#pragma once

#include "workspace/survey_model.h"

#include <QObject>

namespace keltora {

// Counts the survey model's change signals that name any of the given changes, as QSignalSpy
// counts a signal.
class ChangeCounter
{
public:
    ChangeCounter(SurveyModel& model, SurveyChanges which)
    {
        QObject::connect(&model, &SurveyModel::changed, &m_context, [this, which](SurveyChanges what) {
            if (what & which)
                ++m_count;
        });
    }

    int count() const { return m_count; }
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    void clear() { m_count = 0; }

private:
    QObject m_context;
    int m_count = 0;
};

} // namespace keltora
