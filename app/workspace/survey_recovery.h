#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

namespace keltora {

class SurveyDocument;
class SurveyModel;
class SurveyChangeTracker;
class SurveyPrompts;

// "Restore the unsaved survey from 18 December 2026, 14:05?"
QString restoreQuestion(const QDateTime& writtenAt);

// Keeps unsaved work safe from a crash or a flat battery: while the survey has unsaved changes
// the whole job is written, in the survey file's own format and through a temporary file, to
// "recovery.klt" in the given folder (the user's application data folder) every 30 seconds and
// whenever the application loses the focus. Once nothing is unsaved (a save, an open) the file
// goes; a clean exit removes it with discard().
class SurveyRecovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 30'000;

    SurveyRecovery(SurveyDocument& document, SurveyChangeTracker& tracker, QString folder, QObject* parent = nullptr);

    QString filePath() const;
    QTimer& timer() { return m_timer; }

    // Writes the recovery file when there are unsaved changes; true when it was written.
    bool writeNow();
    // The application became inactive (its window lost the focus) or active again.
    void applicationStateChanged(Qt::ApplicationState state);
    // A clean exit: the recovery file is removed.
    void discard();

    // At start: a recovery file left by an earlier run is offered for restoring. Restoring
    // loads it as Open does and keeps it marked unsaved; declining removes it; a damaged file is
    // set aside ("recovery.damaged.klt") with a message at the foot of the window. Returns true
    // when the survey was restored.
    bool offerRestore(SurveyPrompts& prompts);

private:
    void dirtyChanged(bool dirty);

    SurveyDocument& m_document;
    SurveyModel& m_state;
    SurveyChangeTracker& m_tracker;
    QString m_folder;
    QTimer m_timer;
    bool m_warned = false;
};

} // namespace keltora
