#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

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
//
// Each running instance keeps its own copy: the first takes "recovery.klt", a second one started
// beside it "recovery-2.klt" and so on, each held by a lock file in the folder "instances", so no
// instance writes over or removes another's unsaved work. An instance removes only the copy of its
// own place, or, where no lock can be taken (a folder that cannot be written), only what it wrote.
class SurveyRecovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 30'000;
    static constexpr int kMaxInstances = 16;

    SurveyRecovery(SurveyDocument& document, SurveyChangeTracker& tracker, QString folder, QObject* parent = nullptr);

    QString filePath() const;
    // Beside the copy, the path of the file the survey came from (none for an untitled survey).
    QString sourcePathFile() const;
    QTimer& timer() { return m_timer; }

    // Writes the recovery file when there are unsaved changes; true when it was written. A copy
    // that cannot be written is said at the foot of the window, once until one is written again.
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
    void writeSourcePath();
    QString readSourcePath() const;
    void dirtyChanged(bool dirty);
    void takePlace();
    bool ownsFile() const;

    std::optional<QString> m_sourceWritten; // the source path beside the copy now, once known
    SurveyDocument& m_document;
    SurveyModel& m_state;
    SurveyChangeTracker& m_tracker;
    QString m_folder;
    QTimer m_timer;
    bool m_warned = false;
    int m_place = 1; // 1 for "recovery.klt", n for "recovery-n.klt"
    std::unique_ptr<QLockFile> m_lock; // held while this instance keeps the place
    bool m_wrote = false; // this instance wrote the copy now there
};

} // namespace keltora
