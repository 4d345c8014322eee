#pragma once

#include "calculation/uncertainty.h"

#include <QObject>
#include <QString>

#include <optional>

namespace keltora {

// The uncertainty of the job's cargo and of each survey's displacement, worked out off the
// user-interface thread for a screen that shows it. A hundred thousand trials take a moment (far
// longer with tanks), so the screens that show the same job at once share one run of it.
class JobUncertaintyWorker : public QObject
{
    Q_OBJECT
public:
    explicit JobUncertaintyWorker(QObject* parent = nullptr);

    // Asks for the uncertainty of these surveys with these settings, or for none when the two
    // surveys are not both current. The same job asked again changes nothing.
    void request(const SurveySnapshot& snapshot, const UncertaintySettings& settings, bool bothCurrent);

    // The figure of the job asked last once it is in; none while it is being worked out (never
    // the figure of other surveys meanwhile) and when no job is asked for.
    const std::optional<CargoUncertainty>& uncertainty() const { return m_uncertainty; }

Q_SIGNALS:
    // uncertainty() gives something else: none, or the figure of the job asked last.
    void changed();

private:
    QString m_job; // the signatures and settings asked for, empty for none
    std::optional<CargoUncertainty> m_uncertainty;
};

} // namespace keltora
