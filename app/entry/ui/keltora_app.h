#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace keltora {

class FileDialogs;
class KeltoraHome;
class LibraryConnection;
class LibraryDesk;
class SurveyDocument;
class SurveyModel;
class ParticularsStore;
class QtFileDialogs;
class SurveyChangeTracker;
class SurveyPrompts;
class SurveyRecovery;
class UnsavedChangesGuard;

// The application object inside the host's window: the dark theme with Inter for every text,
// the window title "Keltora", and the main screen. It owns the survey job, the services the job
// and the screens are handed (the particulars store, the file dialogs, the prompts), the main
// screen, and what watches the job for unsaved work; its members are destroyed in the reverse
// order of their declaration, the watchers first and the store last.
class KeltoraApp : public QWidget
{
    Q_OBJECT
public:
    KeltoraApp(std::unique_ptr<ParticularsStore> surveyBox, QWidget* window);
    ~KeltoraApp() override;

    // Loads the Inter faces from the assets and sets the dark palette and base style sheet.
    static void prepareToolkit();

    // The application's start in the host's window: prepares the toolkit, opens the store
    // "surveys" in the Documents folder and builds the application. Returns 0, or 1 after a
    // dialog saying that another Keltora on this machine holds the store. A store that cannot be
    // opened otherwise, or was repaired, is said once in the message bar.
    static int start(QWidget* window, const QStringList& arguments);

    // Handles the command line: a first argument names a survey file to open at start.
    void openArguments(const QStringList& arguments);

    // Protects unsaved work from here on: closing the window or opening another survey asks
    // first, the work is kept in a recovery file in `recoveryFolder`, and a recovery file left
    // by an earlier run is offered for restoring now. Returns true when it was restored.
    bool guardUnsavedWork(const QString& recoveryFolder, std::unique_ptr<SurveyPrompts> prompts);

    SurveyModel* state() const { return m_state.get(); }
    SurveyDocument* document() const { return m_document; }
    KeltoraHome* home() const { return m_home.get(); }
    SurveyChangeTracker* changeTracker() const { return m_tracker.get(); }
    SurveyRecovery* recovery() const { return m_recovery.get(); }

    // Uses the vessel library over this connection from here on (opening it, off the UI thread,
    // when it is not open yet): the Vessels tab, "Save to library", the constant on the card. A
    // library that cannot be opened is said at the foot of the window; Keltora works on without it.
    // The application takes the connection (it becomes its child).
    void useVesselLibrary(LibraryConnection* connection);
    LibraryConnection* vesselLibrary() const { return m_library; }
    LibraryDesk* libraryDesk() const { return m_libraryDesk; }

    // Tests answer the open and save dialogs through their own implementation; nullptr puts
    // the system's dialogs back.
    void setFileDialogs(FileDialogs* dialogs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::unique_ptr<ParticularsStore> m_surveyBox;
    std::unique_ptr<QtFileDialogs> m_fileDialogs;
    std::unique_ptr<SurveyPrompts> m_prompts;
    std::unique_ptr<SurveyModel> m_state;
    // A child of the application: closed after the screens that use it (see the destructor).
    LibraryConnection* m_library = nullptr;
    LibraryDesk* m_libraryDesk = nullptr; // a child of the connection
    SurveyDocument* m_document; // a child of the model: it lives as long as the model
    std::unique_ptr<KeltoraHome> m_home;
    std::unique_ptr<SurveyChangeTracker> m_tracker;
    std::unique_ptr<UnsavedChangesGuard> m_guard;
    std::unique_ptr<SurveyRecovery> m_recovery;
    bool m_closeApproved = false;
};

} // namespace keltora
