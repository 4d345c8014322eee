// The recovery file: written while there are unsaved changes, removed once nothing is unsaved
// or at a clean exit, offered and restored at the next start, and set aside when damaged.
#include "support/test_registry.h"
#include "unsaved_work_fixtures.h"
#include "workspace/survey_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace keltora;
using namespace keltora::test;

namespace {

// Creates the parent folder first, as QSaveFile does not make one. The checks report a failure and
// leave only this helper, so the calling test carries on and has to notice a missing file through
// its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.commit());
}

} // namespace

// Every test gives GuardedWindow a folder to work in, and the recovery file lives in its
// "recovery" subfolder. Two windows built on the same folder therefore act as two runs of the
// program, one after the other. Passing true or false as the second argument decides how a restore
// question is answered.
class SurveyRecoveryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void writtenOnlyWhileUnsaved();
    void writtenEveryThirtySecondsAndOnLosingTheFocus();
    void removedAfterASave();
    void removedAfterACleanExit_data();
    void removedAfterACleanExit();
    void keptWhenTheCloseIsCancelled();
    void offeredAndRestoredAtStart();
    void declinedRestoreRemovesIt();
    void damagedFileIsIgnoredWithAMessage_data();
    void damagedFileIsIgnoredWithAMessage();
    void questionNamesTheTime();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and each data row. Replacing the pointer deletes
// the previous folder with its contents, so a recovery file from one row cannot be offered in the
// next.
void SurveyRecoveryTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void SurveyRecoveryTest::writtenOnlyWhileUnsaved()
{
    GuardedWindow w(m_dir->path());
    // writeNow returns whether it wrote: with nothing changed it must return false and leave no
    // file behind.
    QVERIFY(!w.app->recovery()->writeNow());
    QVERIFY(!QFile::exists(w.recoveryFile()));

    w.state()->field(u"initialFpPort")->setText("7.25");
    w.state()->table()->setCell(HydroColumn::drafts, 0, "5.0");
    QVERIFY(w.app->recovery()->writeNow());
    QCOMPARE(QFileInfo(w.recoveryFile()).path(), w.recoveryFolder());
    // The whole job in the survey file's own format.
    const QByteArray written = readFileBytes(w.recoveryFile());
    // Comparing with surveyFileBytes ties the recovery file to the ordinary save format, which is
    // what lets the ordinary parser read it back.
    QCOMPARE(written, surveyFileBytes(*w.state()));
    const SurveyFileContent content = parseSurveyFile(written);
    QCOMPARE(content.columns.at(std::size_t(HydroColumn::drafts))->at(0), QStringLiteral("5.0"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(w.recoveryFolder()).entryList(QDir::Files), QStringList {QStringLiteral("recovery.klt")});
}

void SurveyRecoveryTest::writtenEveryThirtySecondsAndOnLosingTheFocus()
{
    GuardedWindow w(m_dir->path());
    // The timer is idle while the survey is clean, so its interval is checked before an edit
    // starts it.
    QTimer& timer = w.app->recovery()->timer();
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.interval(), 30'000);

    // QTRY_VERIFY runs the event loop while it waits, as the timer need not be active by the time
    // setText returns.
    w.state()->field(u"portController")->setText("Rotterdam");
    QTRY_VERIFY(timer.isActive());
    timer.setInterval(50); // the test does not wait half a minute
    timer.start();
    QTRY_VERIFY(QFile::exists(w.recoveryFile()));
    QCOMPARE(readFileBytes(w.recoveryFile()), surveyFileBytes(*w.state()));

    // Later edits reach the file when the window loses the focus.
    timer.stop();
    // With the timer stopped nothing else rewrites the file, so it must lag behind this edit until
    // the focus is lost.
    w.state()->field(u"portController")->setText("Antwerpen");
    QVERIFY(readFileBytes(w.recoveryFile()) != surveyFileBytes(*w.state()));
    // Called directly, so the result does not depend on how the desktop moves the focus. The
    // comparison follows without a wait: the file has to be complete when the call returns.
    w.app->recovery()->applicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(readFileBytes(w.recoveryFile()), surveyFileBytes(*w.state()));
}

void SurveyRecoveryTest::removedAfterASave()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");
    QVERIFY(w.app->recovery()->writeNow());
    QVERIFY(w.save(m_dir->filePath("survey.klt")));
    QTRY_VERIFY(!QFile::exists(w.recoveryFile()));
    QVERIFY(!w.app->recovery()->timer().isActive());
    QVERIFY(!w.app->recovery()->writeNow()); // nothing unsaved now
}

void SurveyRecoveryTest::removedAfterACleanExit_data()
{
    QTest::addColumn<bool>("unsavedAtExit");
    QTest::newRow("unsaved work discarded") << true;
    QTest::newRow("nothing unsaved") << false;
}

void SurveyRecoveryTest::removedAfterACleanExit()
{
    QFETCH(bool, unsavedAtExit);
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");
    QVERIFY(w.app->recovery()->writeNow());
    // Emptying the port brings the survey back to its starting state, which clears the mark
    // without a save. writeNow would then refuse to write, so the leftover file is put there by
    // hand.
    if (!unsavedAtExit) {
        // A file written by an earlier run, left while nothing is unsaved now.
        w.state()->field(u"portController")->setText(QString());
        QVERIFY(!w.tracker()->isDirty());
        writeFile(w.recoveryFile(), surveyFileBytes(*w.state()));
    }
    // Queued for both rows, but the clean row must never use it: the count of questions at the end
    // is 1 for unsaved work and 0 otherwise.
    w.prompts->saveAnswers = {SaveChangesAnswer::discard};
    // The return value is left unchecked because it differs between the rows: unsaved work holds
    // the first close until the question is answered, while a clean window closes at once.
    w.window.close();
    QTRY_VERIFY(!w.window.isVisible());
    QVERIFY(!QFile::exists(w.recoveryFile()));
    QCOMPARE(w.prompts->saveQuestions, unsavedAtExit ? 1 : 0);
}

void SurveyRecoveryTest::keptWhenTheCloseIsCancelled()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");
    QVERIFY(w.app->recovery()->writeNow());
    w.prompts->saveAnswers = {SaveChangesAnswer::cancel};
    QVERIFY(!w.window.close());
    // Gives a removal that was wrongly scheduled time to happen before the file is looked for.
    QTest::qWait(50);
    QVERIFY(QFile::exists(w.recoveryFile()));
    QVERIFY(w.app->recovery()->timer().isActive());
}

void SurveyRecoveryTest::offeredAndRestoredAtStart()
{
    const QString folder = m_dir->path();
    const QString own = m_dir->filePath("north sea.klt");
    // A copy, because Ctrl+S later writes to this path and must not change the example in the
    // source tree.
    QVERIFY(QFile::copy(workedExample, own));
    QDateTime written;
    {
        // A run that ends without a clean exit.
        GuardedWindow crashed(folder);
        // Opened from a path, so the recovery has a source file to remember; the restored window's
        // title and its Ctrl+S depend on that.
        QVERIFY(crashed.open(own));
        crashed.state()->field(u"portController")->setText("Gdańsk");
        // The settings are neither an input nor a table cell, so together with the port and the
        // opened table all three parts of the survey have to come back.
        crashed.state()->setFinalTrimming(
            {{"midships", false}, {"target", "0.4"}, {"holds", nlohmann::ordered_json::array()}});
        QVERIFY(crashed.app->recovery()->writeNow());
        // Read after the write, since the restore question has to name this file's own
        // modification time.
        written = QFileInfo(crashed.recoveryFile()).lastModified();
    }
    // The window was never closed, as after a crash: the file is still there.
    QVERIFY(QFile::exists(QDir(folder).filePath("recovery/recovery.klt")));

    GuardedWindow next(folder, true);
    QVERIFY(next.restored);
    QCOMPARE(next.prompts->restoreQuestions, 1);
    QCOMPARE(next.prompts->restoreTime, written);
    // Loaded as Open does: the inputs, the table, the planner's settings; no survey calculated.
    QCOMPARE(next.state()->text(u"portController"), QStringLiteral("Gdańsk"));
    // These values come from the opened example and were not edited in the crashed run: the
    // recovery file holds the whole survey, not just the changes.
    QCOMPARE(next.state()->text(u"lbpController"), QStringLiteral("180"));
    QCOMPARE(next.state()->table()->cell(HydroColumn::displacements, 3), QStringLiteral("27650"));
    QCOMPARE(QString::fromStdString(next.state()->finalTrimming()["target"].get<std::string>()), QStringLiteral("0.4"));
    QCOMPARE(next.state()->trimmingViewGeneration, 1);
    QVERIFY(!next.state()->isCalculated(Survey::initial) && !next.state()->isCalculated(Survey::final));
    QCOMPARE(next.messages, QStringList {QStringLiteral("Unsaved survey restored")});
    // Still unsaved, still safe until it is saved, and named after the file it came from.
    QVERIFY(next.tracker()->isDirty());
    QTRY_COMPARE(next.window.windowTitle(), QStringLiteral("*north sea.klt — Keltora"));
    QVERIFY(QFile::exists(next.recoveryFile()));
    QVERIFY(next.app->recovery()->timer().isActive());

    // Nothing was edited in this run, so the question at this close shows that restored work
    // counts as unsaved by itself. Cancel keeps the window for the save that follows.
    next.prompts->saveAnswers = {SaveChangesAnswer::cancel};
    QVERIFY(!next.window.close());
    QCOMPARE(next.prompts->saveQuestions, 1);

    // Ctrl+S writes it back to that file, without a dialog.
    next.window.activateWindow();
    // The key goes to the focused widget, so the window has to be active first; home() receives it
    // when no widget has the focus.
    QVERIFY(QTest::qWaitForWindowActive(&next.window));
    QVERIFY(next.waitForFile([&]() {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : next.app->home(), Qt::Key_S,
            Qt::ControlModifier);
    }));
    QCOMPARE(next.dialogs.saveCalls, 0);
    // texts runs parallel to the input catalogue. findInput returns a pointer into it, and
    // subtracting data() gives the index: the third entry gives 2, so texts.at(2).
    QCOMPARE(parseSurveyFile(readFileBytes(own)).texts.at(findInput(u"portController") - inputCatalogue().data()),
        QStringLiteral("Gdańsk"));
    QVERIFY(!next.tracker()->isDirty());
    QTRY_COMPARE(next.window.windowTitle(), QStringLiteral("north sea.klt — Keltora"));
    QVERIFY(!QFile::exists(next.recoveryFile()));
    // The remembered source path has to go together with the recovery file it describes.
    QVERIFY(!QFile::exists(next.app->recovery()->sourcePathFile()));
}

void SurveyRecoveryTest::declinedRestoreRemovesIt()
{
    const QString recovery = QDir(m_dir->path()).filePath("recovery/recovery.klt");
    // The file has to be in place before the window is built, because the offer is already over
    // when the constructor returns.
    writeFile(recovery, readFileBytes(workedExample));
    GuardedWindow w(m_dir->path(), false);
    QVERIFY(!w.restored);
    QCOMPARE(w.prompts->restoreQuestions, 1);
    // A declined file is deleted, unlike a damaged one, which is renamed and kept.
    QVERIFY(!QFile::exists(recovery));
    QCOMPARE(w.state()->text(u"lbpController"), QString());
    QVERIFY(!w.tracker()->isDirty());
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Keltora"));
}

void SurveyRecoveryTest::damagedFileIsIgnoredWithAMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cut short") << readFileBytes(workedExample).left(2000);
    QTest::newRow("not an object") << QByteArray("[\"180\"]");
    // The first member is valid and only the second is not. The check that every input is empty
    // then shows that "A" was not applied before the error was found.
    QTest::newRow("a member of the wrong type") << QByteArray("{\"vesselController\":\"A\",\"lbpController\":180}");
    QTest::newRow("empty") << QByteArray();
    // One level of nesting for each of 100000 brackets: a reader that recurses without a limit
    // could run out of stack here instead of reporting an error.
    QTest::newRow("nested too deep") << QByteArray(R"({"finalTrimming":)") + QByteArray(100000, '[');
    // Nothing tells whether 180 or 18 was meant, so the file counts as damaged and neither value
    // is picked.
    QTest::newRow("a member twice") << QByteArray(R"({"lbpController":"180","lbpController":"18"})");
    // "folder" and "pipe" are markers for the test body, which builds that kind of entry at the
    // path instead of writing the bytes.
    QTest::newRow("a folder in its place") << QByteArray("folder");
#ifdef Q_OS_UNIX
    QTest::newRow("a pipe in its place") << QByteArray("pipe");
#endif
}

void SurveyRecoveryTest::damagedFileIsIgnoredWithAMessage()
{
    QFETCH(QByteArray, bytes);
    const QString recovery = QDir(m_dir->path()).filePath("recovery/recovery.klt");
    if (bytes == "folder") {
        QVERIFY(QDir().mkpath(recovery));
#ifdef Q_OS_UNIX
    } else if (bytes == "pipe") {
        QVERIFY(QDir().mkpath(QFileInfo(recovery).path()));
        // Opening a pipe for reading normally blocks until a writer appears, so a start that
        // simply opened the path would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(recovery).constData(), 0600), 0); // never opened for writing
#endif
    } else {
        writeFile(recovery, bytes);
    }

    GuardedWindow w(m_dir->path(), true);
    QVERIFY(!w.restored);
    QCOMPARE(w.prompts->restoreQuestions, 0);
    // Nothing of it was loaded.
    for (const InputSpec& entry : inputCatalogue())
        QCOMPARE(w.state()->text(QLatin1String(entry.key)), QString());
    QVERIFY(!w.tracker()->isDirty());
    QCOMPARE(w.messages.size(), 1);
    const QString prefix = QStringLiteral("The unsaved survey could not be restored: ");
    // The size check makes sure that a reason follows the prefix.
    QVERIFY2(w.messages.first().startsWith(prefix) && w.messages.first().size() > prefix.size(),
        qPrintable(w.messages.first()));
    // Set aside, so it is not offered again but not thrown away either.
    QVERIFY(!QFileInfo::exists(recovery));
    const QString aside = QDir(m_dir->path()).filePath("recovery/recovery.damaged.klt");
    // A folder has no bytes to compare, and reading the pipe could block, so those rows check only
    // what now stands at the new path.
    if (bytes == "folder")
        QVERIFY(QFileInfo(aside).isDir());
    else if (bytes == "pipe")
        QVERIFY(QFileInfo::exists(aside));
    else
        QCOMPARE(readFileBytes(aside), bytes);

    GuardedWindow again(m_dir->filePath("again"), true);
    QCOMPARE(again.prompts->restoreQuestions, 0);
    QVERIFY(again.messages.isEmpty());
}

void SurveyRecoveryTest::questionNamesTheTime()
{
    // The 37 seconds show that the time is cut to the minute, not rounded: 14:05:37 gives 14:05,
    // not 14:06.
    const QDateTime time(QDate(2026, 12, 18), QTime(14, 5, 37));
    QCOMPARE(restoreQuestion(time), QStringLiteral("Restore the unsaved survey from 18 December 2026, 14:05?"));
}

KELTORA_TEST(SurveyRecoveryTest)
#include "tst_survey_recovery.moc"
