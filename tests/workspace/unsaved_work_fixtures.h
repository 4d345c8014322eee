#pragma once

#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/test_document.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_model.h"
#include "workspace/survey_prompts.h"
#include "workspace/survey_recovery.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>

namespace keltora::test {

// Answers the questions about unsaved work with prepared answers and counts them.
class FakeSurveyPrompts : public SurveyPrompts
{
public:
    std::deque<SaveChangesAnswer> saveAnswers;
    bool restoreAnswer = false;
    int saveQuestions = 0;
    int restoreQuestions = 0;
    QDateTime restoreTime;

    SaveChangesAnswer askSaveChanges() override
    {
        ++saveQuestions;
        if (saveAnswers.empty())
            return SaveChangesAnswer::cancel;
        const SaveChangesAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    bool askRestore(const QDateTime& writtenAt) override
    {
        ++restoreQuestions;
        restoreTime = writtenAt;
        return restoreAnswer;
    }
};

inline const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

// The application in a window as the host builds it, with unsaved work guarded and its
// recovery file, store and survey files in folders of its own.
struct GuardedWindow
{
    QString folder;
    QWidget window;
    KeltoraApp* app;
    FakeSurveyPrompts* prompts;
    FakeFileDialogs dialogs;
    QStringList messages;
    bool restored = false;

    explicit GuardedWindow(const QString& folder, bool restoreAnswer = false)
        : folder(folder)
    {
        window.resize(1280, 720);
        app = new KeltoraApp(ParticularsStore::open(QDir(folder).filePath("Documents")), &window);
        QObject::connect(&documentOf(*state()), &SurveyDocument::messageRequested,
            [this](const UserMessage& message) { messages << message.text; });
        app->setFileDialogs(&dialogs);
        auto owned = std::make_unique<FakeSurveyPrompts>();
        prompts = owned.get();
        prompts->restoreAnswer = restoreAnswer;
        restored = app->guardUnsavedWork(recoveryFolder(), std::move(owned));
        window.show();
    }
    ~GuardedWindow() { delete app; }

    QString recoveryFolder() const { return QDir(folder).filePath("recovery"); }
    QString recoveryFile() const { return app->recovery()->filePath(); }
    SurveyModel* state() const { return app->home()->state(); }
    SurveyChangeTracker* tracker() const { return app->changeTracker(); }

    bool waitForFile(const std::function<void()>& start)
    {
        QSignalSpy finished(&documentOf(*state()), &SurveyDocument::surveyFileFinished);
        start();
        return finished.wait(10000);
    }
    bool save(const QString& path)
    {
        return waitForFile([&]() { documentOf(*state()).saveSurveyPath(path); });
    }
    bool open(const QString& path)
    {
        return waitForFile([&]() { documentOf(*state()).openSurveyPath(path); });
    }
};

} // namespace keltora::test
