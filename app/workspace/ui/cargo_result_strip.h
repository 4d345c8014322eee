#pragma once

#include "calculation/result_state.h"

#include <QFrame>

class QLabel;

namespace keltora {

// The strip under the survey cards that gives the cargo weight between the two surveys while
// both are current, says "Inputs changed — recalculate" once either has changed since, and
// asks for both calculations before that; the same rule as the report's headline.
class CargoResultStrip : public QFrame
{
    Q_OBJECT
public:
    explicit CargoResultStrip(QWidget* parent = nullptr);

    void showResults(const SurveySnapshot& snapshot);

    ResultState state() const { return m_state; }
    QLabel* headline() const { return m_headline; }

private:
    ResultState m_state = ResultState::notCalculated;
    QLabel* m_headline;
};

} // namespace keltora
