#pragma once

#include "calculation/survey_calculation.h"
#include "common/user_message.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace keltora {

class FileDialogs;
class ParticularsStore;
class SurveyModel;

// The survey as a document on the desk: it opens and saves the model's survey file (dialogs on
// the UI thread, file work on a worker thread), asks the replace guard before another survey
// replaces it, records the particulars in the store on every save, and carries the messages the
// screens show at the foot of the window. The model knows none of this.
class SurveyDocument : public QObject
{
    Q_OBJECT
public:
    explicit SurveyDocument(SurveyModel& model, QObject* parent = nullptr);

    SurveyModel& model() const { return m_model; }

    // The "Save" and "Open" buttons; both ask the file dialogs first (the save dialog suggests
    // "survey.klt").
    void saveSurvey();
    void openSurvey();
    // Ctrl+S: writes the survey to its own file once it has one, else asks where as "Save" does.
    void saveSurveyToItsFile();
    // The file the survey was last saved to, opened from, or restored from; empty when none.
    const QString& filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    // Opens the survey file at a path as "Open" does after its dialog (also used at start-up).
    void openSurveyPath(const QString& path);
    // Writes the survey file to a path as "Save" does after its dialog.
    void saveSurveyPath(const QString& path);
    // Replaces the survey with a survey file that comes from no file on disk (the vessel
    // library), after the replace guard; says `loaded`, or "Survey open failed: " + the reason.
    // The survey then has no file: its next "Save" asks where.
    void openSurveyBytes(const QByteArray& bytes, const QString& loaded);

    // A calculate button: the survey is calculated and the outcome said at the foot of the window.
    // A trim outside the trimmed tables is refused with the offer "Use even keel", which
    // calculates the survey again with the even-keel table and the trim corrections.
    SurveyCalculation calculate(Survey survey, TrimBeyondTables beyondTrims = TrimBeyondTables::refuse);

    // Asked before "Open" replaces the survey: it runs `proceed` when the survey may be replaced
    // (nothing unsaved, or the user saved or discarded it) and drops it otherwise.
    using ReplaceGuard = std::function<void(std::function<void()> proceed)>;
    void setReplaceGuard(ReplaceGuard guard) { m_replaceGuard = std::move(guard); }

    void setFileDialogs(FileDialogs* dialogs) { m_fileDialogs = dialogs; }
    FileDialogs* fileDialogs() const { return m_fileDialogs; }
    void setParticularsStore(ParticularsStore* store) { m_store = store; }
    ParticularsStore* particularsStore() const { return m_store; }

    // A message at the foot of the window.
    void showMessage(const UserMessage& message) { Q_EMIT messageRequested(message); }

Q_SIGNALS:
    void messageRequested(const keltora::UserMessage& message);
    // Emitted when an asynchronous open or save has finished (whatever its outcome), after
    // surveySaved, surveySaveFailed or surveyOpened.
    void surveyFileFinished();
    // A save wrote `bytes` (the snapshot taken when it started) to `path`.
    void surveySaved(const QString& path, const QByteArray& bytes);
    void surveySaveFailed(const QString& path);
    // An open replaced the survey with the file at `path` (the model has announced it).
    void surveyOpened(const QString& path);

private:
    void openSurveyUnguarded();

    SurveyModel& m_model;
    FileDialogs* m_fileDialogs = nullptr;
    ParticularsStore* m_store = nullptr;
    ReplaceGuard m_replaceGuard;
    QString m_filePath;
};

} // namespace keltora
