#include "survey_recovery.h"

#include "common/checked_file_write.h"
#include "common/errors.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_document.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"
#include "workspace/survey_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

namespace keltora {

QString restoreQuestion(const QDateTime& writtenAt)
{
    const QString time = QLocale(QLocale::English, QLocale::UnitedStates)
                             .toString(writtenAt.toLocalTime(), QStringLiteral("d MMMM yyyy, HH:mm"));
    return QStringLiteral("Restore the unsaved survey from ") + time + QStringLiteral("?");
}

SurveyRecovery::SurveyRecovery(SurveyDocument& document, SurveyChangeTracker& tracker, QString folder, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_state(document.model())
    , m_tracker(tracker)
    , m_folder(std::move(folder))
{
    takePlace();
    // A copy cut short by a kill during its write leaves a temporary beside it.
    removeLeftoverTemporaries(filePath());
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SurveyRecovery::writeNow);
    connect(&tracker, &SurveyChangeTracker::dirtyChanged, this, &SurveyRecovery::dirtyChanged);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &SurveyRecovery::applicationStateChanged);
    if (tracker.isDirty())
        m_timer.start();
}

void SurveyRecovery::takePlace()
{
    const QDir instances(QDir(m_folder).filePath(QStringLiteral("instances")));
    if (!QDir().mkpath(instances.path()))
        return; // no lock can be kept here: the first place, removing only what this instance writes
    for (int place = 1; place <= kMaxInstances; ++place) {
        auto lock = std::make_unique<QLockFile>(instances.filePath(QStringLiteral("recovery-%1.lock").arg(place)));
        // Taken over only when the instance that held it is gone, never because of its age.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_place = place;
            m_lock = std::move(lock);
            return;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return; // the lock cannot be written: as above
    }
}

bool SurveyRecovery::ownsFile() const
{
    return m_lock || m_wrote;
}

QString SurveyRecovery::filePath() const
{
    return QDir(m_folder).filePath(
        m_place == 1 ? QStringLiteral("recovery.klt") : QStringLiteral("recovery-%1.klt").arg(m_place));
}

bool SurveyRecovery::writeNow()
{
    if (!m_tracker.isDirty())
        return false;
    const QByteArray bytes = surveyFileBytes(m_state);
    QString failure;
    if (!QDir().mkpath(m_folder)) {
        failure = QStringLiteral("the folder %1 cannot be created").arg(m_folder);
    } else {
        failure = writeSurveyFile(filePath(), bytes);
    }
    if (failure.isEmpty()) {
        m_warned = false;
        m_wrote = true;
        writeSourcePath();
        return true;
    }
    if (!m_warned) { // once, not every 30 seconds
        qWarning("keltora: the recovery file %s could not be written: %s", qPrintable(filePath()), qPrintable(failure));
        m_document.showMessage({QStringLiteral("The unsaved survey could not be kept safe from a crash (%1): save it "
                                               "to keep it.")
                                    .arg(failure.endsWith(QLatin1Char('.')) ? failure.chopped(1) : failure),
            MessageKind::failure, {}});
    }
    m_warned = true;
    return false;
}

void SurveyRecovery::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        writeNow();
}

void SurveyRecovery::discard()
{
    m_timer.stop();
    // Never another instance's unsaved work.
    if (ownsFile()) {
        QFile::remove(filePath());
        QFile::remove(sourcePathFile());
        m_sourceWritten.reset();
    }
    m_wrote = false;
}

void SurveyRecovery::dirtyChanged(bool dirty)
{
    if (dirty) {
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    // Saved, or replaced by an opened file: nothing is left to recover.
    discard();
}

QString SurveyRecovery::sourcePathFile() const
{
    return filePath() + QStringLiteral(".source");
}

void SurveyRecovery::writeSourcePath()
{
    const QString& source = m_document.filePath();
    // Written when it changes, not with every copy of the survey.
    if (m_sourceWritten && *m_sourceWritten == source)
        return;
    m_sourceWritten = source;
    if (source.isEmpty()) {
        QFile::remove(sourcePathFile());
        return;
    }
    // Best effort: without it the restored survey is untitled, nothing of it is lost.
    if (writeSurveyFile(sourcePathFile(), source.toUtf8()) != QString()) {
        QFile::remove(sourcePathFile());
        m_sourceWritten.reset();
    }
}

QString SurveyRecovery::readSourcePath() const
{
    QFile file(sourcePathFile());
    const QFileInfo info(file);
    // A path, not a file of any size: anything else in its place is not read.
    if (!info.isFile() || info.size() > 32 * 1024 || !file.open(QIODevice::ReadOnly))
        return {};
    const QString source = QString::fromUtf8(file.readAll()).trimmed();
    return QFileInfo(source).isAbsolute() ? source : QString();
}

bool SurveyRecovery::offerRestore(SurveyPrompts& prompts)
{
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    const QDateTime writtenAt = info.lastModified();
    QString failure;
    SurveyFileContent content;
    try {
        // A folder, a device or a pipe in its place is refused at once, like a damaged file.
        content = readSurveyFile(path);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!failure.isEmpty()) {
        // Set aside, not offered again; kept for whoever wants to look at it.
        const QString aside = QDir(m_folder).filePath(QStringLiteral("recovery.damaged.klt"));
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            QFile::remove(path);
        m_document.showMessage(
            {QStringLiteral("The unsaved survey could not be restored: ") + failure, MessageKind::failure, {}});
        return false;
    }
    if (!prompts.askRestore(writtenAt)) {
        QFile::remove(path);
        QFile::remove(sourcePathFile());
        return false;
    }
    applySurveyFile(m_state, content);
    m_wrote = true; // restored, it is this instance's unsaved work now
    // The survey keeps the name of the file it came from: Ctrl+S saves it there again.
    const QString source = readSourcePath();
    m_document.setFilePath(source);
    m_tracker.markRestored(source);
    m_document.showMessage({QStringLiteral("Unsaved survey restored"), MessageKind::confirmation, {}});
    return true;
}

} // namespace keltora
