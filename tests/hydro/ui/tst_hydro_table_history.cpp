/*
 * Drives a shown hydrostatic view with simulated clicks and key presses, and checks what the
 * survey model, the messages and the undo history hold afterwards. Each data row starts from a
 * fresh model and view, with a fake file dialog that hands over a preset path and a list that
 * collects the document's messages. A test fills the tables, arms the answer to the coming
 * question, clicks the button, then compares the tables with a copy taken earlier. The answer has
 * to be armed before the click, because the click does not return while a modal question is open.
 * Imports and saves are waited for through signal spies.
 */
#include "support/fake_file_dialogs.h"
#include "support/message_box_answer.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "../hydro_fixtures.h"

#include "hydro/hydro_import.h"
#include "hydro/ui/hydro_table_history.h"
#include "hydro/ui/hydro_table_model.h"
#include "hydro/ui/hydro_trim_bar.h"
#include "hydro/ui/hydrostatic_data_view.h"
#include "workspace/survey_model.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace keltora;

namespace {

// A table of two rows whose displacement tells the tables apart.
TrimmedHydroTable trimTable(double trim, const char* displacement)
{
    TrimmedHydroTable t;
    t.trim = trim;
    for (int row = 0; row < 2; ++row) {
        t.texts[std::size_t(HydroColumn::drafts)][std::size_t(row)] = QString::number(6 + row);
        // The row number is appended as a digit, not added: "2" gives displacements "20" and "21"
        // beside drafts 6 and 7, and "31" gives "310" and "311".
        t.texts[std::size_t(HydroColumn::displacements)][std::size_t(row)]
            = QString::fromLatin1(displacement) + QString::number(row);
    }
    return t;
}

} // namespace

// Removing a trim table and an import over tables with data are asked first, and Ctrl+Z takes
// them back (Ctrl+Shift+Z does them again) until the survey is saved.
class HydroTableHistoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SurveyModel> m_state;
    std::unique_ptr<HydrostaticDataView> m_view;
    // The document is given the address of this member, so init() resets it by assignment and the
    // address stays the same for the whole run.
    test::FakeFileDialogs m_dialogs;
    std::vector<UserMessage> m_messages;

    // Puts a whole set of trim tables into the model and announces the change, as setting the
    // tables and notifying are separate calls.
    void setSet(std::vector<TrimmedHydroTable> tables)
    {
        m_state->setTrimmedTables(makeTrimmedTables(std::move(tables)));
        m_state->notifyStateUpdated();
    }
    // The trims in the model's own order, which the comparisons rely on. Once the set has ended
    // the list is empty.
    std::vector<double> trims() const
    {
        std::vector<double> shown;
        for (const SurveyModel::TrimTable& entry : m_state->trimTables())
            shown.push_back(entry.trim);
        return shown;
    }
    // Exact comparison of doubles works here because the trims used (-0.5, 0, 0.5 and 1) have
    // exact binary forms. The table belongs to the model, so it is looked up anew after each undo
    // instead of being kept across a removal.
    const HydroTable* tableFor(double trim) const
    {
        for (const SurveyModel::TrimTable& entry : m_state->trimTables()) {
            if (entry.trim == trim)
                return entry.table;
        }
        return nullptr;
    }
    // The keys as the user presses them, the focus on the grid.
    void undoKey()
    {
        // A question just closed gives the window back: the keys go to it once it is active.
        m_view->activateWindow();
        // A failed QVERIFY in a helper returns from the helper only: the failure is recorded, but
        // the calling test runs on.
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_view->grid()->setFocus();
        QTest::keyClick(m_view->grid(), Qt::Key_Z, Qt::ControlModifier);
    }
    void redoKey()
    {
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_view->grid()->setFocus();
        QTest::keyClick(m_view->grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Removes the trim's table through its button, answering the question with `answer`.
    QString removeThroughTheButton(double trim, const QString& answer)
    {
        HydroTrimBar* bar = m_view->trimBar();
        // The trim has to be the one shown before the remove button is pressed. For an unknown
        // trim no answer is armed and nothing is clicked; the text returned then cannot equal the
        // expected question.
        if (!bar->showTrim(trim))
            return QStringLiteral("no such trim");
        QString question;
        // The question's text is written into the local string while the click is still being
        // handled, so it is complete when the click returns.
        test::answerNextMessageBox(answer, &question);
        QTest::mouseClick(bar->removeButton(), Qt::LeftButton);
        return question;
    }

private Q_SLOTS:
    // Qt Test calls this before every data row, so no table, message or undo step carries over
    // from one row to the next.
    void init()
    {
        m_state = std::make_unique<SurveyModel>();
        m_messages.clear();
        // The model is the connection's context object, so the connection ends when cleanup()
        // destroys the model.
        connect(&documentOf(*m_state.get()), &SurveyDocument::messageRequested, m_state.get(),
            [this](const UserMessage& message) { m_messages.push_back(message); });
        m_dialogs = test::FakeFileDialogs();
        documentOf(*m_state).setFileDialogs(&m_dialogs);
        m_view = std::make_unique<HydrostaticDataView>(&documentOf(*m_state));
        m_view->resize(1200, 700);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }

    void cleanup()
    {
        // The view was built on the model's document, so it goes first.
        m_view.reset();
        m_state.reset();
    }

    void removeAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<std::vector<double>>("left");
        QTest::newRow("cancel keeps the table") << "Cancel" << std::vector<double> {-0.5, 0.0, 1.0};
        QTest::newRow("remove") << "Remove" << std::vector<double> {-0.5, 0.0};
    }
    void removeAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(std::vector<double>, left);
        setSet({trimTable(-0.5, "1"), trimTable(0.0, "2"), trimTable(1.0, "3")});
        QCOMPARE(removeThroughTheButton(1.0, answer),
            QStringLiteral("Remove the table for trim 1.00 m by the stern? Ctrl+Z puts it back until the survey is "
                           "saved."));
        QCOMPARE(trims(), left);
        // Two trims left means the removal took place and can be undone; three means it was
        // cancelled and there must be no step to undo.
        QCOMPARE(m_view->history()->canUndo(), left.size() == 2);
    }

    // Undone, the table comes back with every text it held; redone, it goes again.
    void removalUndoneAndRedone_data()
    {
        QTest::addColumn<std::vector<double>>("set");
        QTest::addColumn<std::vector<double>>("afterRemoval");
        QTest::newRow("from three tables") << std::vector<double> {-0.5, 0.0, 1.0} << std::vector<double> {-0.5, 0.0};
        // The last but one table ends the set: undone, the set is back.
        QTest::newRow("the set's end") << std::vector<double> {0.0, 1.0} << std::vector<double> {};
    }
    void removalUndoneAndRedone()
    {
        QFETCH(std::vector<double>, set);
        QFETCH(std::vector<double>, afterRemoval);
        std::vector<TrimmedHydroTable> tables;
        // Trim 1.00 gets displacements 310 and 311, the others 20 and 21, so bringing back the
        // wrong table's texts would show in the comparison.
        for (double trim : set)
            tables.push_back(trimTable(trim, trim == 1.0 ? "31" : "2"));
        setSet(tables);
        // A copy by value, which outlives the removal of the table it was read from.
        const HydroTable::Cells held = tableFor(1.0)->cells();
        QVERIFY(!removeThroughTheButton(1.0, QStringLiteral("Remove")).isEmpty());
        QCOMPARE(trims(), afterRemoval);
        QCOMPARE(m_messages.back().text,
            QStringLiteral("Removed the table for trim 1.00 m by the stern. Ctrl+Z puts it back."));

        undoKey();
        QCOMPARE(trims(), set);
        QCOMPARE(tableFor(1.0)->cells(), held);
        QCOMPARE(m_messages.back().text, QStringLiteral("The table for trim 1.00 m by the stern is back."));
        // Matters most for the row that starts with two tables: there the removal ended the set,
        // and undo has to bring back the set itself.
        QVERIFY(m_state->trimmedTables());
        redoKey();
        QCOMPARE(trims(), afterRemoval);
        undoKey();
        QCOMPARE(tableFor(1.0)->cells(), held);
        // Nothing more to take back: a further Ctrl+Z changes nothing.
        undoKey();
        QCOMPARE(trims(), set);
    }

    // A save ends what can be taken back.
    void saveEndsTheHistory()
    {
        setSet({trimTable(0.0, "2"), trimTable(0.5, "4"), trimTable(1.0, "6")});
        removeThroughTheButton(1.0, QStringLiteral("Remove"));
        QVERIFY(m_view->history()->canUndo());
        QTemporaryDir folder;
        // wait() succeeds only on a signal that arrives while it is waiting, so the test relies on
        // the save reporting later from the event loop.
        QSignalSpy saved(&documentOf(*m_state), &SurveyDocument::surveySaved);
        documentOf(*m_state).saveSurveyPath(folder.filePath(QStringLiteral("survey.klt")));
        QVERIFY(saved.wait(20000));
        QVERIFY(!m_view->history()->canUndo());
        undoKey();
        // The key press after the save must leave trim 1.00 removed.
        QCOMPARE(trims(), (std::vector<double> {0.0, 0.5}));
    }

    // An import over tables with data asks first; undone, the tables are back as they were.
    void importOverData_data()
    {
        QTest::addColumn<bool>("trimmedSet");
        QTest::addColumn<QString>("question");
        QTest::newRow("one table") << false
                                   << "The hydrostatic table holds data. Replace it with the imported table? Ctrl+Z "
                                      "brings it back until the survey is saved.";
        QTest::newRow("a set") << true
                               << "The 2 trim tables hold data. Replace them with the imported table? Ctrl+Z brings "
                                  "them back until the survey is saved.";
    }
    void importOverData()
    {
        QFETCH(bool, trimmedSet);
        QFETCH(QString, question);
        const QString fixture = test::hydroFixture("numbers.xlsx");
        QVERIFY2(!fixture.isEmpty(), "the fixture generator failed");
        if (trimmedSet)
            setSet({trimTable(0.0, "2"), trimTable(1.0, "3")});
        else
            m_state->table()->setCells(trimTable(0.0, "5").texts);
        const HydroTablesContent before = hydroTablesContent(*m_state);
        QSignalSpy finished(m_view->importer(), &HydroImporter::importFinished);
        m_dialogs.openAnswer = fixture;

        // Cancelled: no file is asked for and nothing changes.
        QString asked;
        test::answerNextMessageBox(QStringLiteral("Cancel"), &asked);
        QTest::mouseClick(m_view->importExcelButton(), Qt::LeftButton);
        QCOMPARE(asked, question);
        // The fake dialog records the extensions it is asked for; an empty list shows the question
        // came before any file dialog.
        QVERIFY(m_dialogs.lastExtensions.isEmpty());
        QCOMPARE(hydroTablesContent(*m_state), before);

        test::answerNextMessageBox(QStringLiteral("Replace"), &asked);
        QTest::mouseClick(m_view->importExcelButton(), Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        QCOMPARE(m_messages.back().text, QStringLiteral("Imported 10 hydrostatic rows."));
        const HydroTablesContent imported = hydroTablesContent(*m_state);
        QVERIFY(imported != before);
        // The import replaces a whole set by one plain table, so no trims remain.
        QVERIFY(imported.trims.empty());

        undoKey();
        QCOMPARE(hydroTablesContent(*m_state), before);
        // Undo restores the kind of content as well: a set where there was one, and none where a
        // single table was held.
        QCOMPARE(static_cast<bool>(m_state->trimmedTables()), trimmedSet);
        // The grid shows the table put back.
        QCOMPARE(m_view->model()->data(m_view->model()->index(0, 2)).toString(),
            before.table[std::size_t(HydroColumn::displacements)][0]);
        QCOMPARE(
            m_messages.back().text, QStringLiteral("The hydrostatic tables are back as they were before the import."));
        redoKey();
        QCOMPARE(hydroTablesContent(*m_state), imported);
    }

    // Into an empty table an import asks nothing, and leaves nothing to take back when it fails.
    void importIntoAnEmptyTable()
    {
        // Declared before the timer, so it outlives the timer whose handler writes to it.
        bool asked = false;
        // Should a question open all the same, it is answered so the test goes on and fails.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&asked]() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                box->reject();
            }
        });
        // An open question would block the click below, but its own event loop still runs timers,
        // so after three seconds the handler rejects the box and the test can go on.
        guard.start(3000);
        QSignalSpy finished(m_view->importer(), &HydroImporter::importFinished);
        m_dialogs.openAnswer = test::hydroFixture("scanned.pdf");
        QTest::mouseClick(m_view->importPdfButton(), Qt::LeftButton);
        // The click has already reached the file dialog, with no question in between.
        QCOMPARE(m_dialogs.lastExtensions, QStringList {QStringLiteral("pdf")});
        QVERIFY(finished.wait(20000));
        QVERIFY(!asked);
        QVERIFY(m_messages.back().text.startsWith(QStringLiteral("PDF import failed: ")));
        QVERIFY(!m_view->history()->canUndo());
    }
};

KELTORA_TEST(HydroTableHistoryTest)
#include "tst_hydro_table_history.moc"
