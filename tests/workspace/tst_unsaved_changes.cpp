// Unsaved changes: what marks the survey as unsaved, what clears it, the window title, and the
// question asked before closing the window or opening another survey throws the work away.
#include "support/test_document.h"
#include "support/test_registry.h"
#include "unsaved_work_fixtures.h"
#include "workspace/survey_file.h"
#include "workspace/unsaved_changes_guard.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;
using namespace keltora::test;

Q_DECLARE_METATYPE(keltora::SaveChangesAnswer)

namespace {

enum class Edit {
    input,
    tableCell,
    wholeTable,
    trimmingSettings,
    otherInput,
};

// Makes one kind of change, or takes it back.
void makeEdit(SurveyModel& state, Edit edit, bool undo)
{
    switch (edit) {
    case Edit::input:
        state.field(u"portController")->setText(undo ? QString() : QStringLiteral("Gdańsk"));
        return;
    case Edit::tableCell:
        state.table()->setCell(HydroColumn::tpcs, 299, undo ? QString() : QStringLiteral("24.1"));
        return;
    case Edit::wholeTable: {
        // An import replaces the table as one change.
        HydroTable::Cells cells = state.table()->cells();
        cells[std::size_t(HydroColumn::drafts)][0] = undo ? QString() : QStringLiteral("2.5");
        state.table()->setCells(cells);
        return;
    }
    case Edit::otherInput:
        state.field(u"masterController")->setText(undo ? QString() : QStringLiteral("A. Nowak"));
        return;
    case Edit::trimmingSettings:
        state.setFinalTrimming(
            undo ? nlohmann::ordered_json::object() : nlohmann::ordered_json {{"midships", true}, {"target", "0.5"}});
        return;
    }
}

} // namespace

Q_DECLARE_METATYPE(Edit)
using EditSteps = QList<QPair<Edit, bool>>; // each edit, and whether it takes the change back
Q_DECLARE_METATYPE(EditSteps)

class UnsavedChangesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void everyKindOfChangeMarks_data();
    void everyKindOfChangeMarks();
    void mixedEditsFollowTheFile_data();
    void mixedEditsFollowTheFile();
    void titleFollowsTheFileAndTheMark();
    void savingClears();
    void editsMadeWhileSavingStayUnsaved();
    void failedSaveOrOpenKeepsTheMark();
    void openingClears();
    void aWholeImportedTableIsOneComparison();

    void nothingIsAskedWhenNothingChanged();
    void theThreeAnswers_data();
    void theThreeAnswers();
    void saveWithoutAFileAsksWhereAndCancelKeepsTheWork();
    void failedSaveKeepsTheWindowOpen();
    void openingAnotherSurveyAsksFirst_data();
    void openingAnotherSurveyAsksFirst();

private:
    QTemporaryDir* m_dir = nullptr;
    std::unique_ptr<QTemporaryDir> m_ownedDir;
};

void UnsavedChangesTest::init()
{
    m_ownedDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_ownedDir->isValid());
    m_dir = m_ownedDir.get();
}

void UnsavedChangesTest::everyKindOfChangeMarks_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("an input") << Edit::input;
    QTest::newRow("a table cell") << Edit::tableCell;
    QTest::newRow("the whole table replaced") << Edit::wholeTable;
    QTest::newRow("the trimming settings") << Edit::trimmingSettings;
}

void UnsavedChangesTest::everyKindOfChangeMarks()
{
    QFETCH(Edit, edit);
    SurveyModel state;
    SurveyChangeTracker tracker(documentOf(state));
    QSignalSpy dirtyChanged(&tracker, &SurveyChangeTracker::dirtyChanged);
    QVERIFY(!tracker.isDirty());

    makeEdit(state, edit, false);
    QVERIFY(tracker.isDirty());
    QTRY_COMPARE(dirtyChanged.size(), 1);
    QCOMPARE(dirtyChanged.at(0).at(0).toBool(), true);

    // Taking the change back leaves nothing unsaved: the survey is what it was.
    makeEdit(state, edit, true);
    QVERIFY(!tracker.isDirty());
    QTRY_COMPARE(dirtyChanged.size(), 2);
    QCOMPARE(dirtyChanged.at(1).at(0).toBool(), false);
}

void UnsavedChangesTest::mixedEditsFollowTheFile_data()
{
    QTest::addColumn<EditSteps>("steps");
    const Edit in = Edit::input, other = Edit::otherInput, cell = Edit::tableCell, trim = Edit::trimmingSettings;
    QTest::newRow("two inputs, taken back one by one")
        << EditSteps {{in, false}, {other, false}, {in, true}, {other, true}};
    QTest::newRow("an input taken back while a cell stays changed")
        << EditSteps {{in, false}, {cell, false}, {in, true}, {cell, true}};
    QTest::newRow("a cell changed and taken back, then an input")
        << EditSteps {{cell, false}, {cell, true}, {in, false}, {in, true}};
    QTest::newRow("inputs typed while the settings differ")
        << EditSteps {{trim, false}, {in, false}, {in, true}, {trim, true}, {other, false}, {other, true}};
    QTest::newRow("the same text set again") << EditSteps {{in, false}, {in, false}, {in, true}, {in, true}};
}

// However inputs, cells and settings are changed and taken back, the mark says whether the survey
// file would differ from the one opened.
void UnsavedChangesTest::mixedEditsFollowTheFile()
{
    QFETCH(EditSteps, steps);
    SurveyModel state;
    SurveyChangeTracker tracker(documentOf(state));
    const QByteArray opened = surveyFileBytes(state);
    for (const auto& [edit, undo] : steps) {
        makeEdit(state, edit, undo);
        QCOMPARE(tracker.isDirty(), surveyFileBytes(state) != opened);
        QCoreApplication::processEvents(); // the published mark follows
        QCOMPARE(tracker.isDirty(), surveyFileBytes(state) != opened);
    }
    QVERIFY(!tracker.isDirty());
}

void UnsavedChangesTest::titleFollowsTheFileAndTheMark()
{
    GuardedWindow w(m_dir->path());
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Keltora"));

    w.state()->field(u"lbpController")->setText("180");
    QTRY_COMPARE(w.window.windowTitle(), QStringLiteral("*Untitled — Keltora"));

    const QString path = m_dir->filePath("north sea.klt");
    QVERIFY(w.save(path));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("north sea.klt — Keltora"));

    w.state()->field(u"lbpController")->setText("181");
    QTRY_COMPARE(w.window.windowTitle(), QStringLiteral("*north sea.klt — Keltora"));
}

void UnsavedChangesTest::savingClears()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");
    w.state()->table()->setCell(HydroColumn::drafts, 0, "5.0");
    QVERIFY(w.tracker()->isDirty());

    const QString path = m_dir->filePath("survey.klt");
    QVERIFY(w.save(path));
    QVERIFY(!w.tracker()->isDirty());
    QCOMPARE(w.tracker()->filePath(), path);
    QCOMPARE(readFileBytes(path), surveyFileBytes(*w.state()));
}

void UnsavedChangesTest::editsMadeWhileSavingStayUnsaved()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    documentOf(*w.state()).saveSurveyPath(m_dir->filePath("survey.klt"));
    // Typed after the save took its snapshot, before the file is written.
    w.state()->field(u"portController")->setText("Rotterdam Europoort");
    QVERIFY(finished.wait(10000));
    QVERIFY(w.tracker()->isDirty());
    QTRY_COMPARE(w.window.windowTitle(), QStringLiteral("*survey.klt — Keltora"));
}

void UnsavedChangesTest::failedSaveOrOpenKeepsTheMark()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");
    QVERIFY(w.save(m_dir->filePath("no such folder/survey.klt")));
    QVERIFY(w.tracker()->isDirty());
    QCOMPARE(w.tracker()->filePath(), QString());

    QFile bad(m_dir->filePath("bad.klt"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("[1, 2]");
    bad.close();
    QVERIFY(w.open(bad.fileName()));
    QVERIFY(w.tracker()->isDirty());
    QCOMPARE(w.state()->text(u"portController"), QStringLiteral("Rotterdam"));
    QTRY_COMPARE(w.window.windowTitle(), QStringLiteral("*Untitled — Keltora"));
}

void UnsavedChangesTest::openingClears()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Gdańsk");
    QVERIFY(w.tracker()->isDirty());
    QVERIFY(w.open(workedExample));
    QCOMPARE(w.state()->text(u"lbpController"), QStringLiteral("180"));
    QVERIFY(!w.tracker()->isDirty());
    QCOMPARE(w.window.windowTitle(), QStringLiteral("worked-example.klt — Keltora"));

    // Showing every tab after the open (the trimming screen rebuilds from the file) changes nothing.
    for (int i = 0; i < w.app->home()->tabs()->count(); ++i) {
        w.app->home()->tabs()->setCurrentIndex(i);
        QTest::qWait(20);
    }
    QVERIFY(!w.tracker()->isDirty());

    w.state()->field(u"finalAftPort")->setText("9.99");
    QVERIFY(w.tracker()->isDirty());
}

void UnsavedChangesTest::aWholeImportedTableIsOneComparison()
{
    // 2100 cell changes in a row publish one change of the mark, once the event loop runs.
    SurveyModel state;
    SurveyChangeTracker tracker(documentOf(state));
    QSignalSpy dirtyChanged(&tracker, &SurveyChangeTracker::dirtyChanged);
    for (int row = 0; row < hydroRowCount; ++row) {
        for (HydroColumn column : allHydroColumns)
            state.table()->setCell(column, row, QString::number(row));
    }
    QCOMPARE(dirtyChanged.size(), 0);
    QTRY_COMPARE(dirtyChanged.size(), 1);
    QTest::qWait(20);
    QCOMPARE(dirtyChanged.size(), 1);
    QVERIFY(tracker.isDirty());
}

void UnsavedChangesTest::nothingIsAskedWhenNothingChanged()
{
    GuardedWindow w(m_dir->path());
    QVERIFY(w.window.close());
    QCOMPARE(w.prompts->saveQuestions, 0);
    QVERIFY(!w.window.isVisible());

    // Saved work is not unsaved either.
    GuardedWindow again(m_dir->filePath("again"));
    again.state()->field(u"portController")->setText("Rotterdam");
    QVERIFY(again.save(m_dir->filePath("survey.klt")));
    QVERIFY(again.window.close());
    QCOMPARE(again.prompts->saveQuestions, 0);
}

void UnsavedChangesTest::theThreeAnswers_data()
{
    QTest::addColumn<SaveChangesAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("fileHoldsTheEdit");
    QTest::newRow("Save") << SaveChangesAnswer::save << true << true;
    QTest::newRow("Discard") << SaveChangesAnswer::discard << true << false;
    QTest::newRow("Cancel") << SaveChangesAnswer::cancel << false << false;
}

void UnsavedChangesTest::theThreeAnswers()
{
    QFETCH(SaveChangesAnswer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, fileHoldsTheEdit);

    GuardedWindow w(m_dir->path());
    const QString path = m_dir->filePath("survey.klt");
    w.state()->field(u"portController")->setText("Rotterdam");
    QVERIFY(w.save(path));
    const QByteArray saved = readFileBytes(path);
    w.state()->field(u"portController")->setText("Antwerpen");
    w.prompts->saveAnswers = {answer};

    // The first close is held while the question is answered (and the file written).
    QVERIFY(!w.window.close());
    QCOMPARE(w.prompts->saveQuestions, 1);
    if (closes)
        QTRY_VERIFY(!w.window.isVisible());
    else {
        QTest::qWait(100);
        QVERIFY(w.window.isVisible());
        QVERIFY(w.tracker()->isDirty());
    }
    QCOMPARE(w.prompts->saveQuestions, 1);
    QCOMPARE(w.dialogs.saveCalls, 0); // the survey has a file: Save writes it without asking where

    const QByteArray now = readFileBytes(path);
    if (fileHoldsTheEdit) {
        QCOMPARE(parseSurveyFile(now).texts.at(findInput(u"portController") - inputCatalogue().data()),
            QStringLiteral("Antwerpen"));
        QVERIFY(!w.tracker()->isDirty());
    } else {
        QCOMPARE(now, saved);
    }
}

void UnsavedChangesTest::saveWithoutAFileAsksWhereAndCancelKeepsTheWork()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");

    // Save, then the save dialog cancelled: the window stays and nothing is written.
    w.prompts->saveAnswers = {SaveChangesAnswer::save};
    QVERIFY(!w.window.close());
    QCOMPARE(w.dialogs.saveCalls, 1);
    QCOMPARE(w.dialogs.lastSuggestedName, QStringLiteral("survey.klt"));
    QTest::qWait(100);
    QVERIFY(w.window.isVisible());

    // Save again with a place chosen: written, then closed.
    const QString path = m_dir->filePath("chosen.klt");
    w.dialogs.saveAnswer = path;
    w.prompts->saveAnswers = {SaveChangesAnswer::save};
    QVERIFY(!w.window.close());
    QTRY_VERIFY(!w.window.isVisible());
    QCOMPARE(w.dialogs.saveCalls, 2);
    QCOMPARE(readFileBytes(path), surveyFileBytes(*w.state()));
}

void UnsavedChangesTest::failedSaveKeepsTheWindowOpen()
{
    GuardedWindow w(m_dir->path());
    w.state()->field(u"portController")->setText("Rotterdam");
    w.dialogs.saveAnswer = m_dir->filePath("no such folder/survey.klt");
    w.prompts->saveAnswers = {SaveChangesAnswer::save};
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    QVERIFY(!w.window.close());
    QVERIFY(finished.wait(10000));
    QTest::qWait(100);
    QVERIFY(w.window.isVisible());
    QVERIFY(w.tracker()->isDirty());
    QVERIFY(w.messages.last().startsWith(QStringLiteral("Survey save failed: ")));

    // The question is asked again at the next close.
    w.prompts->saveAnswers = {SaveChangesAnswer::discard};
    QVERIFY(!w.window.close());
    QTRY_VERIFY(!w.window.isVisible());
    QCOMPARE(w.prompts->saveQuestions, 2);
}

void UnsavedChangesTest::openingAnotherSurveyAsksFirst_data()
{
    QTest::addColumn<SaveChangesAnswer>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Save") << SaveChangesAnswer::save << true;
    QTest::newRow("Discard") << SaveChangesAnswer::discard << true;
    QTest::newRow("Cancel") << SaveChangesAnswer::cancel << false;
}

void UnsavedChangesTest::openingAnotherSurveyAsksFirst()
{
    QFETCH(SaveChangesAnswer, answer);
    QFETCH(bool, opens);

    GuardedWindow w(m_dir->path());
    const QString first = m_dir->filePath("first.klt");
    const QString second = m_dir->filePath("second.klt");
    QVERIFY(QFile::copy(workedExample, first));
    QVERIFY(QFile::copy(workedExample, second));

    // Nothing unsaved: "Open" goes straight to its dialog.
    QSignalSpy opened(&documentOf(*w.state()), &SurveyDocument::surveyOpened);
    w.dialogs.openAnswer = first;
    documentOf(*w.state()).openSurvey();
    QCOMPARE(w.prompts->saveQuestions, 0);
    QCOMPARE(w.dialogs.openCalls, 1);
    QVERIFY(opened.wait(10000));
    const QByteArray firstAsOpened = readFileBytes(first);

    w.state()->field(u"portController")->setText("Gdańsk");
    w.dialogs.openAnswer = second;
    w.prompts->saveAnswers = {answer};
    documentOf(*w.state()).openSurvey();
    QCOMPARE(w.prompts->saveQuestions, 1);
    if (opens) {
        QVERIFY(opened.wait(10000));
        QCOMPARE(w.dialogs.openCalls, 2);
        QCOMPARE(w.state()->text(u"portController"), QStringLiteral("Rotterdam"));
        QCOMPARE(w.tracker()->filePath(), second);
        QVERIFY(!w.tracker()->isDirty());
    } else {
        QTest::qWait(100);
        QCOMPARE(w.dialogs.openCalls, 1); // the open dialog never came
        QCOMPARE(w.state()->text(u"portController"), QStringLiteral("Gdańsk"));
        QVERIFY(w.tracker()->isDirty());
    }
    // Save wrote the unsaved work to its own file first, without asking where.
    const bool savedFirst = answer == SaveChangesAnswer::save;
    QCOMPARE(w.dialogs.saveCalls, 0);
    const QString portInFirst
        = parseSurveyFile(readFileBytes(first)).texts.at(findInput(u"portController") - inputCatalogue().data());
    QCOMPARE(portInFirst, savedFirst ? QStringLiteral("Gdańsk") : QStringLiteral("Rotterdam"));
    if (!savedFirst)
        QCOMPARE(readFileBytes(first), firstAsOpened);
}

KELTORA_TEST(UnsavedChangesTest)
#include "tst_unsaved_changes.moc"
