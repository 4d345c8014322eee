#pragma once

#include "calculation/uncertainty_stages.h"

#include <QObject>
#include <QString>

#include <vector>

namespace keltora {

// The intervals of the intermediate surveys, worked out off the user-interface thread for a
// screen that shows them. Each stage takes a full uncertainty run or two, so the screens that
// show the same stages at once share one run.
class StageUncertaintyWorker : public QObject
{
    Q_OBJECT
public:
    explicit StageUncertaintyWorker(QObject* parent = nullptr);

    // Asks for the intervals of these stages with these settings. The same job asked again
    // changes nothing; another one forgets the intervals shown until its own are in.
    void request(const SurveySnapshot& snapshot, const UncertaintySettings& settings);

    // By line: the initial survey, the stages, the final survey; empty while being worked out.
    const std::vector<StageUncertainty>& intervals() const { return m_intervals; }

Q_SIGNALS:
    // The intervals of the job asked last are in.
    void finished();

private:
    QString m_job; // what the intervals are worked out for, empty for none
    std::vector<StageUncertainty> m_intervals;
};

} // namespace keltora
