#pragma once

#include "calculation/result_state.h"
#include "calculation/uncertainty.h"

#include <QFrame>

#include <array>

class QLabel;

namespace keltora {

// The foot of a survey card once the survey has been calculated: its displacement, net
// displacement and cargo on board while they belong to the inputs on screen; once an input has
// changed, "Inputs changed — recalculate" and no figures, as the report shows them. Hidden until
// the first calculation. Under the displacement, its uncertainty once the job's is worked out,
// while the figures are current.
class SurveyResultFigures : public QFrame
{
    Q_OBJECT
public:
    SurveyResultFigures(Survey survey, const QString& surveyTitle, const QColor& accent, QWidget* parent = nullptr);

    void showResults(const SurveySnapshot& snapshot);
    // The job's uncertainty (none while it is worked out or the surveys are not both current).
    void showUncertainty(const std::optional<CargoUncertainty>& uncertainty);

    ResultState state() const { return m_state; }
    QLabel* staleNotice() const { return m_notice; }
    // The value labels, in the order displacement, net displacement, cargo on board.
    const std::array<QLabel*, 3>& values() const { return m_values; }
    // "± 21.4 t (95 %)" under the displacement.
    QLabel* displacementUncertainty() const { return m_interval; }

private:
    void showInterval();

    Survey m_survey;
    QString m_title;
    ResultState m_state = ResultState::notCalculated;
    QLabel* m_notice;
    std::array<QLabel*, 3> m_values {};
    std::array<QLabel*, 3> m_captions {};
    QLabel* m_interval;
    QString m_intervalText; // empty while there is no uncertainty to show
};

} // namespace keltora
