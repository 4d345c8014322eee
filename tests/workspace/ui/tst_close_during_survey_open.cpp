// A survey file that is within every bound but slow to read, opened through the Open button,
// with the window closed while it is read: the read is dropped with the window, nothing of it is
// applied or written anywhere afterwards, and the read itself ends.
#include "../unsaved_work_fixtures.h"
#include "support/hostile_files.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QThreadPool>

using namespace keltora;
using namespace keltora::test;

class CloseDuringSurveyOpenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingDropsTheRead()
    {
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray hostile = surveyOfManyValues(readFileBytes(workedExample), 75);
        QVERIFY2(!hostile.isEmpty(), "the worked example has no empty planner settings to replace");
        const QString path = QDir(folder.path()).filePath(QStringLiteral("hostile.klt"));
        QVERIFY(writeFileBytes(path, hostile));

        const QString windowFolder = QDir(folder.path()).filePath(QStringLiteral("window"));
        GuardedWindow w(windowFolder);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.dialogs.openAnswer = path;
        QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
        auto* open = w.window.findChild<QPushButton*>(QStringLiteral("openSurveyButton"));
        QVERIFY(open);
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(w.dialogs.openCalls, 1);
        // The read runs off the window's thread: nothing is open yet when the click returns.
        QVERIFY(finished.isEmpty());
        QVERIFY(w.messages.isEmpty());

        // The window closes while the file is read.
        delete w.app;
        w.app = nullptr;
        // The read ends on its own (a sanitizer build on a busy machine takes far longer than a
        // user's build): the wait only bounds a read that would never end.
        QTRY_COMPARE_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount(), 0, 240000);
        // The read's result, had it been kept, is handed over now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        QVERIFY(w.messages.isEmpty());
        // Neither the recovery copy nor the store took anything of the dropped survey.
        QDirIterator files(windowFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QVERIFY2(!readFileBytes(file).contains("hostile0"), qPrintable(file));
        }
    }
};

KELTORA_TEST(CloseDuringSurveyOpenTest)
#include "tst_close_during_survey_open.moc"
