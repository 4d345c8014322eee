#include "job_uncertainty_worker.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace keltora {

namespace {

// The run of the job asked last by any screen. Touched on the user-interface thread only.
struct SharedRun
{
    QString job;
    QFuture<CargoUncertainty> future;
};

SharedRun& lastRun()
{
    static SharedRun run;
    return run;
}

QFuture<CargoUncertainty> runFor(
    const QString& job, const SurveySnapshot& snapshot, const UncertaintySettings& settings)
{
    SharedRun& run = lastRun();
    if (run.job != job || !run.future.isValid()) {
        run.job = job;
        run.future = QtConcurrent::run([snapshot, settings]() { return calculateUncertainty(snapshot, settings); });
    }
    return run.future;
}

} // namespace

JobUncertaintyWorker::JobUncertaintyWorker(QObject* parent)
    : QObject(parent)
{
}

void JobUncertaintyWorker::request(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, bool bothCurrent)
{
    if (!bothCurrent) {
        m_job.clear();
        m_uncertainty.reset();
        Q_EMIT changed();
        return;
    }
    const QString job = snapshot.storedSurvey(Survey::initial).signature + QStringLiteral("||")
        + snapshot.storedSurvey(Survey::final).signature + QStringLiteral("||")
        + QString::fromStdString(uncertaintySettingsJson(settings).dump());
    if (job == m_job)
        return;
    m_job = job;
    m_uncertainty.reset();
    Q_EMIT changed();
    // Shown when done unless the surveys have changed meanwhile.
    auto* watcher = new QFutureWatcher<CargoUncertainty>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job]() {
        watcher->deleteLater();
        if (job != m_job)
            return;
        m_uncertainty = watcher->result();
        Q_EMIT changed();
    });
    watcher->setFuture(runFor(job, snapshot, settings));
}

} // namespace keltora
