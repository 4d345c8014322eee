/*
 * Turns a snapshot and its settings into a job text, calculates on a worker thread and keeps the
 * result only while that job is still the one wanted. One function-local slot holds the latest job
 * and its future. Workers that ask for the same job therefore watch the same run.
 */
#include "stage_uncertainty_worker.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace keltora {

namespace {

// The run of the stages asked last by any screen. Touched on the user-interface thread only.
struct SharedStageRun
{
    QString job;
    QFuture<std::vector<StageUncertainty>> future;
};

QFuture<std::vector<StageUncertainty>> stageRunFor(
    const QString& job, const SurveySnapshot& snapshot, const UncertaintySettings& settings)
{
    static SharedStageRun run;
    if (run.job != job || !run.future.isValid()) {
        // A run in progress for another job carries on; workers already watching it hold their own
        // handle to its future.
        run.job = job;
        run.future = QtConcurrent::run([snapshot, settings]() { return stageUncertainties(snapshot, settings); });
    }
    return run.future;
}

} // namespace

StageUncertaintyWorker::StageUncertaintyWorker(QObject* parent)
    : QObject(parent)
{
}

void StageUncertaintyWorker::request(const SurveySnapshot& snapshot, const UncertaintySettings& settings)
{
    const QString job = stageUncertaintyJob(snapshot, settings);
    if (job == m_job)
        return;
    m_job = job;
    m_intervals.clear();
    if (job.isEmpty())
        return;
    // Shown when done unless the stages have changed meanwhile.
    auto* watcher = new QFutureWatcher<std::vector<StageUncertainty>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job]() {
        watcher->deleteLater();
        // Asked for A and then B, the end of A finds B in m_job and is dropped.
        if (job != m_job)
            return;
        m_intervals = watcher->result();
        Q_EMIT finished();
    });
    watcher->setFuture(stageRunFor(job, snapshot, settings));
}

} // namespace keltora
