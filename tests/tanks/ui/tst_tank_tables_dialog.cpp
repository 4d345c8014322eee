/*
 * Drives the tanks dialog as a user would, with clicks, typed keys and pasted text, and checks
 * both what it shows and what reaches the survey state. init() makes a new SurveyModel and fake
 * file dialogs, open() puts tanks into that state and builds the dialog over it, and cleanup()
 * takes them down again. The dialog's workbook reader is replaced by a callback that records its
 * input and hands over to m_import, so no real workbook is parsed. A typical test edits the
 * dialog's working tanks, presses OK or Cancel and compares them with the state's tanks, which
 * must stay as they were until OK is accepted.
 */
#include "support/change_counter.h"
#include "support/fake_file_dialogs.h"
#include "support/screenshot.h"
#include "support/tank_fixtures.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "support/unreadable_paths.h"

#include "calculation/survey_snapshot.h"
#include "common/errors.h"
#include "hydro/ui/hydrostatic_data_view.h"
#include "tanks/ui/tank_calibration_model.h"
#include "tanks/ui/tank_tables_dialog.h"
#include "workspace/survey_model.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using namespace keltora;
using namespace keltora::test;

// Qt Test runs init() before and cleanup() after each row of a data-driven slot, not once per
// slot, so a row starts from new objects. The members link the running test with the callbacks
// given to the dialog: a test sets m_answer, m_import and the fake's openAnswer before it clicks,
// and reads m_questions, m_reads, m_readBytes and m_limit afterwards.
class TankTablesDialogTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SurveyModel> m_state;
    std::unique_ptr<FakeFileDialogs> m_files;
    std::unique_ptr<TankTablesDialog> m_dialog;
    QStringList m_questions; // the questions the dialog asked
    // Read at the moment a question comes up, so a test can set it as late as just before the
    // click that asks.
    bool m_answer = true;
    int m_reads = 0;
    QByteArray m_readBytes;
    // Stands in for the parser: what it returns is taken as the workbook's content, what it throws
    // as the reason the import failed. It runs off the user-interface thread, so it must not touch
    // widgets.
    std::function<TankTableImport(const QByteArray&)> m_import;
    // The address of an object that belongs to the reader's caller, so it is for use inside
    // m_import, as in cancelStopsTheImport.
    HydroReadControl* m_control = nullptr; // the running import's, while it runs
    TankSectionLimit m_limit; // the largest section the latest reading was given

    // setTanks() answers with an empty string when it accepts the list, otherwise with the reason,
    // so the dialog starts from a list the state has taken. A check that fails in this helper
    // returns from the helper, not from the calling test, though the test is marked as failed.
    void open(std::vector<Tank> tanks = {})
    {
        QCOMPARE(m_state->setTanks(std::move(tanks)), QString());
        m_dialog = std::make_unique<TankTablesDialog>(documentOf(*m_state), nullptr,
            [this](const QByteArray& bytes, HydroReadControl& control, const TankSectionLimit& limit) {
                // The input is recorded before m_import is called, so the callback can already use
                // m_control, and a reading that throws still leaves its bytes and limit to be
                // checked.
                m_control = &control;
                m_limit = limit;
                ++m_reads;
                m_readBytes = bytes;
                return m_import(bytes);
            });
        // A question is answered at once from m_answer, so the test does not wait for a person,
        // and its text is kept in order for the checks.
        m_dialog->setAnswerer([this](const QString& question) {
            m_questions << question;
            return m_answer;
        });
        m_dialog->show();
        // The other helpers check visibility and send mouse and key events, so the window has to
        // be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    // Types into a cell of the calibration grid as a user does: the cell's editor, then Enter.
    void typeCell(int row, int column, const QString& text)
    {
        QTableView* grid = m_dialog->grid();
        // Row and column count from 0, with the sounding in column 0 and the volumes from column 1
        // on: typeCell(1, 1, "11") replaces the volume in the second row.
        const QModelIndex cell = grid->model()->index(row, column);
        QVERIFY(cell.isValid());
        grid->setCurrentIndex(cell); // opens the cell's editor: every edit trigger is on
        // Choosing a cell that is already the current one changes nothing and so opens no editor;
        // edit() is for that case.
        if (!grid->indexWidget(cell))
            grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        QVERIFY(editor);
        // With the old number selected, the typed keys replace it; otherwise they would run into
        // its text.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor's value can be handed over and the editor closed through queued events, so
        // these are run before the caller looks at the tanks.
        QCoreApplication::processEvents();
    }

    // Reads the text the grid shows, not the stored number: a volume of 10 comes back as "10.0",
    // and a blank cell, held as NaN in the tank, as an empty string.
    QString cell(int row, int column) const
    {
        return m_dialog->model()->data(m_dialog->model()->index(row, column)).toString();
    }

    // A simulated click on a hidden or disabled button has no effect, so both are checked first;
    // the failure is then reported at the click and not at some later comparison.
    void click(QAbstractButton* button)
    {
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks Import and waits for the reading, which runs off the user-interface thread.
    void importAndWait()
    {
        // The spy has to exist before the click. An import turned down early can finish during the
        // click itself, and waiting for a further signal would then run into the 10 s limit, so a
        // count of 1 passes at once and wait() is used only otherwise.
        QSignalSpy finished(m_dialog.get(), &TankTablesDialog::importFinished);
        click(m_dialog->importButton());
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        // These must hold after a failed import too: an error may not leave Import or OK disabled.
        QVERIFY(!m_dialog->importing());
        QVERIFY(m_dialog->importButton()->isEnabled());
        QVERIFY(m_dialog->okButton()->isEnabled());
    }

    // Types over the name of the tank chosen in the list. After a click on the add button that is
    // the new tank, so callers need no chooseTank() in between.
    void rename(const QString& name)
    {
        QLineEdit* field = m_dialog->nameField();
        field->selectAll();
        QTest::keyClicks(field, name);
    }

    // Answers with the path, or with an empty string when the file could not be opened or written
    // in full. The local QFile closes the file on return, so its bytes are written out before the
    // dialog opens it. The caller keeps the QTemporaryDir until the import is over, since its
    // destructor removes the folder.
    QString workbook(const QTemporaryDir& folder, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QStringLiteral("tanks.xlsx"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_state = std::make_unique<SurveyModel>();
        m_files = std::make_unique<FakeFileDialogs>();
        // Only a plain pointer is handed over and the fixture keeps ownership, so cleanup()
        // releases the fake after the dialog and the state.
        documentOf(*m_state).setFileDialogs(m_files.get());
        m_questions.clear();
        m_answer = true;
        m_reads = 0;
        m_readBytes.clear();
        // A test that imports without setting its own reader gets a failed import with this text
        // instead of a call through an empty function.
        m_import = [](const QByteArray&) -> TankTableImport { throw FormatError(QStringLiteral("no import")); };
    }
    void cleanup()
    {
        // The dialog goes first, because it works on the document of the state.
        m_dialog.reset();
        m_state.reset();
        m_files.reset();
    }

    // A tank added, named, given a kind and a table typed cell by cell is the state's after OK.
    void typedTankIsKept()
    {
        open();
        click(m_dialog->addTankButton());
        QCOMPARE(m_dialog->tankList()->rowCount(), 1);
        rename(QStringLiteral("FWT 3 S"));
        // Index 1 is fresh water. The list's row must follow both the name and the kind at once,
        // before OK.
        m_dialog->kindChooser()->setCurrentIndex(1);
        QCOMPARE(m_dialog->tankList()->item(0, 0)->text(), QStringLiteral("FWT 3 S"));
        QCOMPARE(m_dialog->tankList()->item(0, 1)->text(), tankKindName(TankKind::freshWater));
        for (int i = 0; i < 3; ++i)
            click(m_dialog->addRowButton());
        // These numbers have exact binary values, so the vectors can be compared with == further
        // down, without a tolerance.
        const QStringList typed[] = {{QStringLiteral("0"), QStringLiteral("0")},
            {QStringLiteral("0.5"), QStringLiteral("10")}, {QStringLiteral("1.0"), QStringLiteral("25.25")}};
        for (int row = 0; row < 3; ++row) {
            typeCell(row, 0, typed[row][0]);
            typeCell(row, 1, typed[row][1]);
        }
        // Counting starts after the typing, so the count covers what OK does and nothing from the
        // edits.
        ChangeCounter changes(*(m_state.get()), SurveyChange::tanks);
        click(m_dialog->okButton());
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(changes.count() >= 1);
        QCOMPARE(m_state->tanks().size(), std::size_t(1));
        const Tank& kept = m_state->tanks().front();
        QCOMPARE(kept.name, QStringLiteral("FWT 3 S"));
        QCOMPARE(kept.kind, TankKind::freshWater);
        QCOMPARE(kept.readingType, TankReadingType::sounding);
        QCOMPARE(kept.soundings, (std::vector<double> {0.0, 0.5, 1.0}));
        // The outer vector runs over the rows, the inner one over the trim columns; a table
        // without trims still has one volume in each row.
        QCOMPARE(kept.volumes, (std::vector<std::vector<double>> {{0.0}, {10.0}, {25.25}}));
        QVERIFY(kept.trims.empty());
    }

    // A list the state refuses, or a table with a blank cell, keeps the dialog open with the
    // reason; the state's tanks stay as they were and the edits stay in the dialog.
    void refusedListKeepsDialogOpen_data()
    {
        // fault picks the branch in the test below; expected is matched with contains(), so it
        // need be only the telling part of the message.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two tanks one name") << "duplicate"
                                            << "Two tanks are named WBT 1";
        QTest::newRow("soundings not rising") << "falling"
                                              << "soundings of its calibration table must be numbers";
        QTest::newRow("blank cell") << "blank"
                                    << "row 2 of its calibration table has a blank cell";
        QTest::newRow("ullage without reference") << "ullage"
                                                  << "read by ullage but has no reference height";
    }
    void refusedListKeepsDialogOpen()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        const std::vector<Tank> before {soundedTank(QStringLiteral("WBT 1"))};
        open(before);
        // All four cases fault the second tank: it is chosen as soon as it is added, so the edits
        // in the branches go to it and WBT 1 stays as it was opened.
        click(m_dialog->addTankButton());
        if (fault == QLatin1String("duplicate")) {
            rename(QStringLiteral("WBT 1"));
        } else if (fault == QLatin1String("falling")) {
            for (int i = 0; i < 3; ++i)
                click(m_dialog->addRowButton());
            // Soundings 0, 1, 0.5 with volumes 0, 10, 20: the volumes rise and no cell is blank,
            // which leaves the last sounding as the one fault.
            const char* soundings[] = {"0", "1", "0.5"};
            for (int row = 0; row < 3; ++row) {
                typeCell(row, 0, QString::fromLatin1(soundings[row]));
                typeCell(row, 1, QString::number(row * 10));
            }
        } else if (fault == QLatin1String("blank")) {
            click(m_dialog->addRowButton());
            click(m_dialog->addRowButton());
            typeCell(0, 0, QStringLiteral("0"));
            typeCell(0, 1, QStringLiteral("0"));
            // The volume of this row is left out. Its index is 1, and the message counts from 1,
            // hence "row 2".
            typeCell(1, 0, QStringLiteral("1"));
        } else {
            // Index 1 is reading by ullage. The new tank has no reference height, and that alone
            // must stop OK.
            m_dialog->readingTypeChooser()->setCurrentIndex(1);
        }
        // A copy and not a reference, as it has to hold the edits from before OK for the
        // comparison afterwards.
        const std::vector<Tank> edited = m_dialog->workingTanks();
        ChangeCounter changes(*(m_state.get()), SurveyChange::tanks);
        click(m_dialog->okButton());
        QVERIFY(m_dialog->isVisible());
        QVERIFY(m_dialog->messageLabel()->isVisible());
        QVERIFY2(m_dialog->messageLabel()->text().contains(expected), qPrintable(m_dialog->messageLabel()->text()));
        // The message contains names typed by the user; as plain text, a name with markup
        // characters is shown as typed and not as formatting.
        QCOMPARE(m_dialog->messageLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_state->tanks(), before);
        // Sizes and names are compared instead of whole tanks, since a blank cell can be held as
        // NaN, and NaN is not equal to itself.
        QCOMPARE(m_dialog->workingTanks().size(), edited.size());
        QCOMPARE(m_dialog->workingTanks().back().name, edited.back().name);
        QCOMPARE(m_dialog->workingTanks().back().soundings.size(), edited.back().soundings.size());
    }

    // Cancel asks before it drops changes, and only then; the state keeps its tanks.
    void cancelLeavesStateUnchanged_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("discard");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("closed");
        // discard is false here and the dialog still closes: with nothing changed no question
        // comes up, so the answer has no effect.
        QTest::newRow("nothing changed") << false << false << 0 << true;
        QTest::newRow("changes discarded") << true << true << 1 << true;
        QTest::newRow("changes kept") << true << false << 1 << false;
    }
    void cancelLeavesStateUnchanged()
    {
        QFETCH(bool, edit);
        QFETCH(bool, discard);
        QFETCH(int, questions);
        QFETCH(bool, closed);
        const std::vector<Tank> before {soundedTank(QStringLiteral("WBT 1")), ullageTank(QStringLiteral("WBT 2"))};
        open(before);
        m_answer = discard;
        if (edit) {
            // Two kinds of change are made: a volume goes from 10 to 11, and a tank is removed,
            // which leaves the one working tank the last checks count on.
            typeCell(1, 1, QStringLiteral("11"));
            click(m_dialog->removeTankButton());
        }
        ChangeCounter changes(*(m_state.get()), SurveyChange::tanks);
        click(m_dialog->cancelButton());
        QCOMPARE(m_questions.size(), questions);
        if (questions > 0)
            QCOMPARE(m_questions.front(), QStringLiteral("Discard the changes to the tanks?"));
        QCOMPARE(!m_dialog->isVisible(), closed);
        if (closed)
            QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        else
            QCOMPARE(m_dialog->workingTanks().size(), std::size_t(1)); // the edits are still there
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_state->tanks(), before);
    }

    // The workbook's table replaces the table of a tank already listed, which keeps its kind, its
    // reading type and its reference; a new name is added; the warnings are shown.
    void importReplacesTablesAndAddsTanks()
    {
        // The listed tank is ballast where the workbook's tank of the same name is of another
        // kind, and its reference is 3.25 where the fixture's own is 2.5, so an import that
        // overwrote the whole tank would be caught.
        Tank listed = ullageTank(QStringLiteral("WBT 1"));
        listed.ullageReference = 3.25;
        const Tank other = soundedTank(QStringLiteral("FWT"), TankKind::freshWater);
        open({listed, other});
        const Tank replacement = trimmedTank(QStringLiteral("WBT 1"), TankKind::other);
        const Tank added = soundedTank(QStringLiteral("HFO 2"), TankKind::fuelOil);
        // The reader ignores its bytes, so the file needs only some content. m_readBytes then
        // shows that the content reached the reader unchanged.
        m_import = [&](const QByteArray&) {
            return TankTableImport {
                {replacement, added}, {QStringLiteral("HFO 2: the volume of row 3 steps up sharply.")}};
        };
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        m_files->openAnswer = workbook(folder, QByteArrayLiteral("PK\x03\x04 a workbook"));
        QVERIFY(!m_files->openAnswer->isEmpty());
        importAndWait();
        QCOMPARE(m_files->lastExtensions, QStringList {QStringLiteral("xlsx")});
        QCOMPARE(m_reads, 1);
        QCOMPARE(m_readBytes, QByteArrayLiteral("PK\x03\x04 a workbook"));

        // A reference to the dialog's own list. It can still be read after OK, because the fixture
        // owns the dialog and closing it does not delete it.
        const std::vector<Tank>& tanks = m_dialog->workingTanks();
        QCOMPARE(tanks.size(), std::size_t(3));
        // The order counts as well: WBT 1 stays first, the tank the workbook does not mention
        // stays second and untouched, and the new one goes to the end.
        QCOMPARE(tanks[0].name, QStringLiteral("WBT 1"));
        QCOMPARE(tanks[0].kind, TankKind::ballast);
        QCOMPARE(tanks[0].readingType, TankReadingType::ullage);
        QCOMPARE(tanks[0].ullageReference, 3.25);
        QCOMPARE(tanks[0].trims, replacement.trims);
        QCOMPARE(tanks[0].soundings, replacement.soundings);
        QCOMPARE(tanks[0].volumes, replacement.volumes);
        QCOMPARE(tanks[1], other);
        QCOMPARE(tanks[2], added);
        QCOMPARE(m_dialog->tankList()->rowCount(), 3);
        QVERIFY(m_dialog->warningsText()->isVisible());
        QVERIFY(m_dialog->warningsText()->toPlainText().contains(QStringLiteral("row 3 steps up sharply")));
        QVERIFY(m_dialog->messageLabel()->text().contains(QStringLiteral("1 added, 1 replaced")));
        QCOMPARE(m_state->tanks().size(), std::size_t(2)); // nothing kept before OK

        click(m_dialog->okButton());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_state->tanks(), tanks);
    }

    // The reading is bounded by the vessel's L × B when the form gives its LBP and breadth, else
    // by the fixed largest section, and the limit says which.
    void importIsBoundedByTheVessel_data()
    {
        QTest::addColumn<QString>("lbp");
        QTest::addColumn<QString>("breadth");
        QTest::addColumn<double>("area");
        QTest::addColumn<QString>("named");
        // 120 × 20.5 = 2460, which the wording shows with a thousands separator.
        QTest::newRow("LBP and breadth typed")
            << QStringLiteral("120") << QStringLiteral("20.5") << 2460.0
            << QStringLiteral("a tank as large in section as the ship\u2019s LBP \u00D7 breadth (120 m \u00D7 20.5 m "
                              "= 2,460 m\u00B2)");
        QTest::newRow("no breadth") << QStringLiteral("120") << QString() << tankLargestSection
                                    << QStringLiteral("a tank 4,000 m\u00B2 in section");
        // The last character of the LBP is a letter, so the text is no number and the fixed limit
        // applies although the breadth is good.
        QTest::newRow("an LBP that is no number") << QStringLiteral("12O") << QStringLiteral("20") << tankLargestSection
                                                  << QStringLiteral("a tank 4,000 m\u00B2 in section");
    }

    void importIsBoundedByTheVessel()
    {
        QFETCH(QString, lbp);
        QFETCH(QString, breadth);
        QFETCH(double, area);
        QFETCH(QString, named);
        // Set before open(), so the form holds both texts whenever the dialog comes to read them.
        m_state->field(Particular::lbp)->setText(lbp);
        m_state->field(Particular::breadth)->setText(breadth);
        open();
        m_import = [](const QByteArray&) {
            return TankTableImport {{soundedTank(QStringLiteral("FWT"), TankKind::freshWater)}, {}};
        };
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        m_files->openAnswer = workbook(folder, QByteArrayLiteral("PK\x03\x04 a workbook"));
        importAndWait();
        QCOMPARE(m_reads, 1);
        // The limit was recorded by the reader callback, so this checks what was handed to the
        // reading. The area and its wording must agree on which bound applies.
        QCOMPARE(m_limit.area, area);
        QCOMPARE(m_limit.named, named);
    }

    // The workbook is read off the user-interface thread: while a slow reading runs, the dialog
    // answers, and Import and OK wait for it.
    void importDoesNotHoldTheDialog()
    {
        open({soundedTank(QStringLiteral("FWT"), TankKind::freshWater)});
        // Shared with the reading, and let go however the test ends, so the reading always ends.
        const auto release = std::make_shared<std::atomic<bool>>(false);
        // Starts as true, so the check below can pass only once the reader has found itself on
        // another thread.
        const auto onTheUiThread = std::make_shared<std::atomic<bool>>(true);
        // A scope guard: the deleter sets the flag when the test function returns, also when a
        // failed check returns early. The pointer has to be non-null, since unique_ptr does not
        // call its deleter for null; nothing is freed through it, as the shared_ptr owns the flag.
        const std::unique_ptr<void, std::function<void(void*)>> letGo(
            release.get(), [release](void*) { *release = true; });
        // The shared pointers are captured by value, so both flags live as long as the reader,
        // even if the test function has already returned.
        m_import = [release, onTheUiThread](const QByteArray&) {
            *onTheUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            while (!*release)
                QThread::msleep(5);
            return TankTableImport {{soundedTank(QStringLiteral("HFO 2"), TankKind::fuelOil)}, {}};
        };
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        m_files->openAnswer = workbook(folder, QByteArrayLiteral("PK\x03\x04 a workbook"));
        QSignalSpy finished(m_dialog.get(), &TankTablesDialog::importFinished);
        click(m_dialog->importButton());
        // Runs the event loop until the reader has been called. From here the flag holds the
        // import open, and the checks below see the dialog in the middle of it.
        QTRY_COMPARE(m_reads, 1);
        QVERIFY(!*onTheUiThread);
        QVERIFY(m_dialog->importing());
        QVERIFY(!m_dialog->importButton()->isEnabled());
        QVERIFY(!m_dialog->okButton()->isEnabled());
        QVERIFY(m_dialog->messageLabel()->text().startsWith(QStringLiteral("Reading tanks.xlsx")));
        // The dialog still takes the user's keys while the file is read.
        m_dialog->chooseTank(0);
        // The list is edited during the import, and the result has to be merged into the edited
        // list: FWT 1 stays and HFO 2 is added, which makes the 2 tanks expected at the end.
        rename(QStringLiteral("FWT 1"));
        QCOMPARE(m_dialog->workingTanks()[0].name, QStringLiteral("FWT 1"));
        *release = true;
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_dialog->workingTanks().size(), std::size_t(2));
        QVERIFY(m_dialog->okButton()->isEnabled());
    }

    // The dialog's Cancel during an import stops the reading where it is: the import ends
    // cancelled and nothing of it reaches the tanks.
    void cancelStopsTheImport()
    {
        open({soundedTank(QStringLiteral("HFO 1"), TankKind::fuelOil)});
        auto sawCancel = std::make_shared<std::atomic<bool>>(false);
        m_import = [this, sawCancel](const QByteArray&) {
            // Gives up by itself long after the test's wait, so a fault fails and does not hang.
            const QDeadlineTimer giveUp(30000);
            while (!m_control->cancelled() && !giveUp.hasExpired())
                QThread::msleep(5);
            // Asked again after the loop, since the loop also ends at its time limit; the flag
            // becomes true only if the cancel arrived.
            sawCancel->store(m_control->cancelled());
            // A tank is returned even after the cancel, so the single working tank checked below
            // shows that the dialog drops a late result and does not count on the reader to throw.
            return TankTableImport {{soundedTank(QStringLiteral("HFO 2"), TankKind::fuelOil)}, {}};
        };
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        m_files->openAnswer = workbook(folder, QByteArrayLiteral("PK\x03\x04 a workbook"));
        QSignalSpy finished(m_dialog.get(), &TankTablesDialog::importFinished);
        click(m_dialog->importButton());
        QTRY_COMPARE(m_reads, 1);
        QVERIFY(m_dialog->importing());
        // With no import running this button closes the dialog, as cancelLeavesStateUnchanged
        // shows; here it has to end the reading instead.
        click(m_dialog->cancelButton());
        QVERIFY(finished.wait(10000));
        QVERIFY(sawCancel->load());
        QCOMPARE(m_dialog->messageLabel()->text(), QStringLiteral("Import cancelled."));
        QCOMPARE(m_dialog->workingTanks().size(), std::size_t(1));
        QCOMPARE(m_state->tanks().size(), std::size_t(1));
        QCOMPARE(m_state->tanks()[0].name, QStringLiteral("HFO 1"));
    }

    // A failed import changes nothing and says why in the dialog; a file that cannot be read is
    // not handed to the import at all.
    void failedImportChangesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        // Tells how far the file got: with 1 its bytes were handed to the reader and the fault
        // came from there, with 0 the path was turned down first.
        QTest::addColumn<int>("reads");
        QTest::addColumn<QString>("expected");
        QTest::newRow("format") << "format" << 1 << "Sheet WBT 1: the soundings do not rise.";
        QTest::newRow("damaged") << "operation" << 1 << "The file is not a workbook.";
        QTest::newRow("no tanks") << "empty" << 1 << "the workbook holds no tank table.";
        QTest::newRow("missing file") << "missing" << 0 << "could not be read";
        QTest::newRow("folder") << "folder" << 0 << "is a folder, not a workbook.";
        // Each would keep the screen waiting, or fill the memory, if it were read.
        QTest::newRow("pipe") << "pipe" << 0 << "is not a regular file";
        QTest::newRow("device") << "device" << 0 << "is not a regular file";
        QTest::newRow("large") << "large" << 0 << "is larger than 128 MB";
    }
    void failedImportChangesNothing()
    {
        QFETCH(QString, failure);
        QFETCH(int, reads);
        QFETCH(QString, expected);
        const std::vector<Tank> before {soundedTank(QStringLiteral("WBT 1"))};
        open(before);
        // Both error types must bring their own text into the message. An empty result is no error
        // on the reader's side; the dialog has to turn it into "the workbook holds no tank table."
        m_import = [&](const QByteArray&) -> TankTableImport {
            if (failure == QLatin1String("format"))
                throw FormatError(QStringLiteral("Sheet WBT 1: the soundings do not rise."));
            if (failure == QLatin1String("operation"))
                throw OperationError(QStringLiteral("The file is not a workbook."));
            return {};
        };
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (failure == QLatin1String("missing") || failure == QLatin1String("folder")
            || failure == QLatin1String("pipe") || failure == QLatin1String("device")
            || failure == QLatin1String("large")) {
            QString skipReason;
            // (128 << 20) + 1 is 134,217,729 bytes, one more than 128 MB, so the large file is
            // just over the limit.
            const QString path = makeSpecialPath(
                failure, folder.filePath(QStringLiteral("special.xlsx")), (qint64(128) << 20) + 1, skipReason);
            // A filled skipReason means that this kind of path could not be made here; the row is
            // then skipped and not failed.
            if (!skipReason.isEmpty())
                QSKIP(qPrintable(skipReason));
            QVERIFY(!path.isEmpty());
            m_files->openAnswer = path;
        } else
            m_files->openAnswer = workbook(folder, QByteArrayLiteral("not a zip"));
        importAndWait();
        QCOMPARE(m_reads, reads);
        QVERIFY(m_dialog->messageLabel()->isVisible());
        QVERIFY2(m_dialog->messageLabel()->text().contains(expected), qPrintable(m_dialog->messageLabel()->text()));
        QCOMPARE(m_dialog->workingTanks(), before);
        // A failed import must not count as an edit, or Cancel would ask about changes nobody
        // made.
        QVERIFY(!m_dialog->changed());
        QVERIFY(m_dialog->warningsText()->isHidden());
    }

    // The reference height is asked for a tank read by ullage only, and kept when typed.
    void ullageReferenceOnlyForUllage()
    {
        open({soundedTank(QStringLiteral("WBT 1")), ullageTank(QStringLiteral("WBT 2"))});
        // isHidden() tells whether the row itself was hidden, whatever its parents do;
        // isVisible(), used for the opposite case, needs the window shown as well.
        QVERIFY(m_dialog->ullageRow()->isHidden());
        m_dialog->chooseTank(1);
        QVERIFY(m_dialog->ullageRow()->isVisible());
        QCOMPARE(m_dialog->ullageField()->text(), QStringLiteral("2.5"));
        m_dialog->chooseTank(0);
        QVERIFY(m_dialog->ullageRow()->isHidden());
        // The row must follow the chosen tank's reading type when that is changed in place, not
        // just when another tank is chosen.
        m_dialog->readingTypeChooser()->setCurrentIndex(1);
        QVERIFY(m_dialog->ullageRow()->isVisible());
        QLineEdit* field = m_dialog->ullageField();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("3.75"));
        click(m_dialog->okButton());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_state->tanks()[0].readingType, TankReadingType::ullage);
        // The typed height goes to the first tank alone. Both tanks share one field, so the 2.5 of
        // the second shows that nothing was carried over.
        QCOMPARE(m_state->tanks()[0].ullageReference, 3.75);
        QCOMPARE(m_state->tanks()[1].ullageReference, 2.5);
    }

    // A cell takes a number with a decimal point, as every field of the form does; anything else
    // is refused with the reason shown (a comma with the form's hint), and the cell keeps its number.
    void cellEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        // The stored volume after typing: the new number if taken, else 10.0, which was there
        // before.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("point") << "12.5" << true << 12.5 << "";
        QTest::newRow("comma") << "12,5" << false << 10.0
                               << "\u201C12,5\u201D is not a number. Use a decimal point (12.5).";
        QTest::newRow("word") << "ten" << false << 10.0 << "\u201Cten\u201D is not a number";
        // A comma before three digits can be a decimal comma or a thousands separator, so the
        // message names both readings, 1.5 and 1500, instead of suggesting one.
        QTest::newRow("thousands or decimals") << "1,500" << false << 10.0 << "may mean 1.5 or 1500";
        QTest::newRow("two commas") << "1,2,5" << false << 10.0 << "is not a number";
        QTest::newRow("negative") << "-3" << false << 10.0 << "0 or more";
        QTest::newRow("not finite") << "Infinity" << false << 10.0 << "is not a number";
    }
    void cellEntry()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(double, value);
        QFETCH(QString, reason);
        open({soundedTank(QStringLiteral("WBT 1"))});
        typeCell(1, 1, typed); // the volume at 0.5 m, 10 m³
        QCOMPARE(m_dialog->workingTanks()[0].volumes[1][0], value);
        QCOMPARE(m_dialog->messageLabel()->isVisible(), !taken);
        if (!taken) {
            QVERIFY2(m_dialog->messageLabel()->text().contains(reason), qPrintable(m_dialog->messageLabel()->text()));
            // The message names the cell as the user sees it: row index 1 is Row 2, and column
            // index 1 is the volume column.
            QVERIFY(m_dialog->messageLabel()->text().contains(QStringLiteral("Row 2, Volume (m\u00B3)")));
            // The row's tag goes into the file name with its spaces turned into underscores: "two
            // commas" gives tank_cell_two_commas.png.
            test::saveScreenshot(m_dialog.get(),
                QStringLiteral("tank_cell_%1.png")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')));
            QCOMPARE(cell(1, 1), QStringLiteral("10.0"));
            QVERIFY(!m_dialog->changed());
        }
    }

    // Cells copied from a spreadsheet or a PDF go in from the chosen cell right and down, rows
    // added past the end; one cell that is not a number, or a line too wide, pastes nothing.
    void pasteCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<std::vector<double>>("soundings");
        QTest::addColumn<std::vector<double>>("volumes");
        // The table of the fixture's tank, expected back unchanged in the rows that paste nothing.
        const std::vector<double> soundings {0.0, 0.5, 1.0, 2.0};
        const std::vector<double> volumes {0.0, 10.0, 25.0, 60.0};
        // Starts at row index 2 of a table of 4 rows: the first two lines overwrite 1.0/25 and
        // 2.0/60, and the third needs a new row. The line end after the last line must not add an
        // empty one.
        QTest::newRow("tabbed rows over the end") << "1.0\t26\r\n2.0\t61\r\n3.0\t100.5\r\n"
                                                  << 2 << 0 << "" << std::vector<double> {0.0, 0.5, 1.0, 2.0, 3.0}
                                                  << std::vector<double> {0.0, 10.0, 26.0, 61.0, 100.5};
        QTest::newRow("a column from a pdf")
            << " 1\n 11 \n"
            << 0 << 1 << "" << soundings << std::vector<double> {1.0, 11.0, 25.0, 60.0};
        // A run of spaces counts as one separator: "0.25  5" is two numbers, not three cells with
        // an empty one in the middle.
        QTest::newRow("spaces between numbers")
            << "0.25  5\n0.75 17.5" << 1 << 0 << "" << std::vector<double> {0.0, 0.25, 0.75, 2.0}
            << std::vector<double> {0.0, 5.0, 17.5, 60.0};
        QTest::newRow("a word pastes nothing")
            << "1\t2\nx\t3" << 0 << 0 << "Nothing pasted: line 2, Sounding (m): \u201Cx\u201D is not a number"
            << soundings << volumes;
        // From column 1 on, a table without trims has one column left, and the line holds two
        // numbers.
        QTest::newRow("too wide pastes nothing") << "1\t2" << 0 << 1
                                                 << "line 1 of the text has 2 numbers; from the chosen cell on the "
                                                    "table has room for 1."
                                                 << soundings << volumes;
        QTest::newRow("negative pastes nothing") << "1\n-2" << 0 << 1 << "0 or more" << soundings << volumes;
        // The first line is good and the old table is still expected, so a fault in a later line
        // must undo or forestall the whole paste.
        QTest::newRow("decimal comma pastes nothing")
            << "1\t26\n2\t61,5" << 2 << 0
            << "line 2, Volume (m\u00B3): \u201C61,5\u201D is not a number. Use a decimal point (61.5)." << soundings
            << volumes;
    }
    void pasteCells()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, failure);
        QFETCH(std::vector<double>, soundings);
        QFETCH(std::vector<double>, volumes);
        Tank tank = soundedTank(QStringLiteral("WBT 1"));
        // Works on the model without a dialog. setTank() takes a pointer and the model edits that
        // tank in place, so the checks read tank itself; it is declared first so that it outlives
        // the model.
        TankCalibrationModel model;
        model.setTank(&tank);
        QSignalSpy edits(&model, &TankCalibrationModel::edited);
        const QString result = model.paste(row, column, text);
        QVERIFY2(failure.isEmpty() ? result.isEmpty() : result.contains(failure), qPrintable(result));
        // One paste is one edit, however many cells it fills, and a refused paste must not
        // announce a change.
        QCOMPARE(edits.count(), failure.isEmpty() ? 1 : 0);
        QCOMPARE(tank.soundings, soundings);
        std::vector<double> firstColumn;
        // Without trims the first value of a row is its only volume; at(0) throws if an added row
        // was left without one.
        for (const std::vector<double>& rowVolumes : tank.volumes)
            firstColumn.push_back(rowVolumes.at(0));
        QCOMPARE(firstColumn, volumes);
        QCOMPARE(model.rowCount(), static_cast<int>(soundings.size()));
    }

    // Ctrl+V in a cell being edited pastes a copied block into the table, not into the one cell.
    void pasteKeyInCellEditor()
    {
        open({soundedTank(QStringLiteral("WBT 1"))});
        // Two lines for the last of 4 rows: 2.0/60 becomes 2.5/80, and 3/100 goes into a new fifth
        // row.
        QGuiApplication::clipboard()->setText(QStringLiteral("2.5\t80\n3\t100\n"));
        QTableView* grid = m_dialog->grid();
        const QModelIndex cell = grid->model()->index(3, 0);
        grid->setCurrentIndex(cell);
        if (!grid->indexWidget(cell))
            grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        QVERIFY(editor);
        // The key goes to the editor, which as a QLineEdit has a paste of its own. It has to be
        // taken over before that, or both lines would end up in the text of one cell.
        QTest::keySequence(editor, QKeySequence::Paste);
        QCoreApplication::processEvents();
        QCOMPARE(m_dialog->workingTanks()[0].soundings, (std::vector<double> {0.0, 0.5, 1.0, 2.5, 3.0}));
        QCOMPARE(m_dialog->workingTanks()[0].volumes.back(), std::vector<double> {100.0});
        click(m_dialog->okButton());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_state->tanks()[0].soundings.size(), std::size_t(5));
    }

    // Tab goes from cell to cell and, after the last, out of the calibration grid; Ctrl+Tab
    // leaves at once. What was typed in the cell is kept either way.
    void tabLeavesTheGrid_data()
    {
        QTest::addColumn<bool>("lastCell"); // else the first cell
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("tab in the first cell") << false << int(Qt::NoModifier) << false;
        QTest::newRow("tab in the last cell") << true << int(Qt::NoModifier) << true;
        QTest::newRow("ctrl+tab in the first cell") << false << int(Qt::ControlModifier) << true;
    }

    void tabLeavesTheGrid()
    {
        QFETCH(bool, lastCell);
        QFETCH(int, modifiers);
        QFETCH(bool, leaves);
        open({soundedTank(QStringLiteral("WBT 1"))});
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus check needs the window active and not just exposed.
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        QTableView* grid = m_dialog->grid();
        QAbstractItemModel* model = grid->model();
        const QModelIndex cell
            = lastCell ? model->index(model->rowCount() - 1, model->columnCount() - 1) : model->index(0, 0);
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(cell);
        if (!grid->indexWidget(cell))
            grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        QVERIFY(editor);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("0.25"));
        QTest::keyClick(editor, Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // A cell's editor lies inside the grid, so focus on an editor still counts as being in the
        // grid; comparing with the grid alone would take it for having left.
        QCOMPARE(focused != grid && !grid->isAncestorOf(focused), leaves);
        if (!leaves)
            QCOMPARE(grid->currentIndex(), model->index(0, 1));
        // Read back from the model, which shows that the editor's text was committed also where
        // the focus left the grid.
        QCOMPARE(model->data(cell).toString(), QStringLiteral("0.25"));
    }

    // Trim columns are added where the trims rise, the one column of a table without trims
    // counting as even keel; a trim a table already has is refused; one column left has no trim.
    void trimColumns()
    {
        open({soundedTank(QStringLiteral("WBT 1"))});
        TankCalibrationModel* model = m_dialog->model();
        QTest::keyClicks(m_dialog->trimField(), QStringLiteral("-1.5"));
        click(m_dialog->addTrimButton());
        // A reference into the dialog's list, so the checks below see the later edits without
        // fetching the tank again; it relies on no tank being added or removed in this test.
        const Tank& tank = m_dialog->workingTanks()[0];
        QCOMPARE(tank.trims, (std::vector<double> {-1.5, 0.0}));
        // One sounding column and two trim columns: trims[i] is shown in column i + 1.
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
            QStringLiteral("Volume at trim 0.00 m (m\u00B3)"));
        // The header writes a negative trim with the sign U+2212, not with the hyphen the user
        // types.
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
            QStringLiteral("Volume at trim \u22121.50 m (m\u00B3)"));
        QCOMPARE(cell(2, 2), QStringLiteral("25.0")); // the old column moved right
        QCOMPARE(cell(2, 1), QString()); // the new one is blank until typed
        QVERIFY(std::isnan(tank.volumes[2][0]));

        // Typed without clearing the field, so this also shows that an accepted trim does not stay
        // in front of the next one.
        QTest::keyClicks(m_dialog->trimField(), QStringLiteral("0"));
        click(m_dialog->addTrimButton());
        QVERIFY(m_dialog->messageLabel()->text().contains(QStringLiteral("already has a column for trim 0.00 m")));
        QCOMPARE(tank.trims.size(), std::size_t(2));

        // The even-keel column becomes 2 m by the stern; the columns keep the trims rising.
        m_dialog->trimField()->clear();
        // The button changes the trim of the current cell's column; column 2 is the one with the
        // volumes.
        m_dialog->grid()->setCurrentIndex(model->index(0, 2));
        QTest::keyClicks(m_dialog->trimField(), QStringLiteral("2"));
        click(m_dialog->setTrimButton());
        QCOMPARE(tank.trims, (std::vector<double> {-1.5, 2.0}));
        m_dialog->grid()->setCurrentIndex(model->index(0, 1));
        m_dialog->trimField()->clear();
        QTest::keyClicks(m_dialog->trimField(), QStringLiteral("3"));
        click(m_dialog->setTrimButton());
        // The blank column went from -1.5 to 3 and so passed the one at 2. The columns change
        // places with their volumes, which is why the 60.0 is now found in column 1.
        QCOMPARE(tank.trims, (std::vector<double> {2.0, 3.0}));
        QCOMPARE(cell(3, 1), QStringLiteral("60.0"));

        click(m_dialog->okButton()); // the new column has blank cells
        QVERIFY(m_dialog->isVisible());
        QVERIFY(
            m_dialog->messageLabel()->text().contains(QStringLiteral("row 1 of its calibration table has a blank")));

        // Column 2 is the blank one now. With it gone a single column is left, its trim of 2 is
        // dropped, and the table equals the one the test started with.
        m_dialog->grid()->setCurrentIndex(model->index(0, 2));
        click(m_dialog->removeTrimButton());
        QVERIFY(tank.trims.empty());
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(tank.volumes, soundedTank(QStringLiteral("WBT 1")).volumes);
        QVERIFY(!m_dialog->removeTrimButton()->isEnabled());
    }

    // Renaming a tank keeps the survey lines that read it; removing a tank with readings asks
    // first, and drops them only when told to.
    void renamedTankKeepsItsLines_data()
    {
        // The answer to the question: true goes on and drops the removed tank's readings, false
        // goes back to the dialog.
        QTest::addColumn<bool>("keep");
        QTest::newRow("readings of the removed tank dropped") << true;
        QTest::newRow("removal not confirmed") << false;
    }
    void renamedTankKeepsItsLines()
    {
        QFETCH(bool, keep);
        const std::vector<Tank> before {soundedTank(QStringLiteral("WBT 1")), soundedTank(QStringLiteral("WBT 2"))};
        open(before);
        // Both tanks get a reading, so the test can tell a line that follows a rename from one
        // that goes with its tank.
        const std::vector<TankLine> initial {
            line(QStringLiteral("WBT 1"), QStringLiteral("0.8")), line(QStringLiteral("WBT 2"), QStringLiteral("1.2"))};
        // final can be a variable name, since C++ gives the word a special meaning only in class
        // heads and after member function declarators.
        const std::vector<TankLine> final {
            line(QStringLiteral("WBT 1"), QStringLiteral("1.5"), QStringLiteral("1.02"))};
        QCOMPARE(m_state->setTankLines(Survey::initial, initial), QString());
        QCOMPARE(m_state->setTankLines(Survey::final, final), QString());
        rename(QStringLiteral("WBT 1 P"));
        m_dialog->chooseTank(1);
        click(m_dialog->removeTankButton());
        // Set after the removal, because the question is expected on OK and not when the tank
        // leaves the dialog's list.
        m_answer = keep;
        click(m_dialog->okButton());
        QCOMPARE(m_questions.size(), 1);
        QVERIFY2(m_questions.front().contains(QStringLiteral("Tank WBT 2 has readings on the worksheet")),
            qPrintable(m_questions.front()));
        QCOMPARE(!m_dialog->isVisible(), keep);
        // Declining stops the whole OK, so the new name of WBT 1 does not reach the state either.
        if (!keep) {
            QCOMPARE(m_state->tanks(), before);
            QCOMPARE(m_state->tankLines(Survey::initial), initial);
            QCOMPARE(m_state->tankLines(Survey::final), final);
            return;
        }
        QCOMPARE(m_state->tanks().size(), std::size_t(1));
        QCOMPARE(m_state->tanks().front().name, QStringLiteral("WBT 1 P"));
        // WBT 2's line is gone, and WBT 1's line has the new name with its old values, in the
        // final survey also the 1.02.
        QCOMPARE(m_state->tankLines(Survey::initial),
            (std::vector<TankLine> {line(QStringLiteral("WBT 1 P"), QStringLiteral("0.8"))}));
        QCOMPARE(m_state->tankLines(Survey::final),
            (std::vector<TankLine> {line(QStringLiteral("WBT 1 P"), QStringLiteral("1.5"), QStringLiteral("1.02"))}));
    }

    // A tank removed and added again under its name reads its old lines, without a question.
    void readdedTankKeepsItsLines()
    {
        open({soundedTank(QStringLiteral("WBT 1"))});
        const std::vector<TankLine> lines {line(QStringLiteral("WBT 1"), QStringLiteral("0.8"))};
        QCOMPARE(m_state->setTankLines(Survey::initial, lines), QString());
        click(m_dialog->removeTankButton());
        click(m_dialog->addTankButton());
        rename(QStringLiteral("WBT 1"));
        click(m_dialog->okButton());
        QVERIFY(m_questions.isEmpty());
        QVERIFY(!m_dialog->isVisible());
        // The new tank has no table, so it is not the old one brought back; the name alone ties
        // the lines to it. OK accepts a tank whose table is empty.
        QCOMPARE(m_state->tanks().front().soundings.size(), std::size_t(0));
        QCOMPARE(m_state->tankLines(Survey::initial), lines);
    }

    // Every input, list, table and button of the dialog carries a name for screen readers, and
    // the table's headers name its columns and rows.
    void everyWidgetIsNamed()
    {
        // The first tank has trims, which the header check for column 3 further down needs.
        open({trimmedTank(QStringLiteral("WBT 1")), ullageTank(QStringLiteral("WBT 2"))});
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Vessel tanks"));
        QCOMPARE(m_dialog->nameField()->accessibleName(), QStringLiteral("Tank name"));
        QCOMPARE(m_dialog->ullageField()->accessibleName(), QStringLiteral("Ullage reference height (m)"));
        // Goes up through all the parents, as a drop-down's list can lie several levels below its
        // combo box.
        const auto insideChooser = [](const QWidget* widget) {
            for (const QObject* up = widget->parent(); up; up = up->parent()) {
                if (qobject_cast<const QComboBox*>(up))
                    return true;
            }
            return false;
        };
        // findChildren() searches at any depth and finds hidden widgets too, so the parts not
        // shown for the chosen tank are checked as well.
        for (QWidget* widget : m_dialog->findChildren<QWidget*>()) {
            // This has to come first: QHeaderView is a QAbstractItemView and would otherwise be
            // asked for a name of its own.
            if (qobject_cast<QHeaderView*>(widget) || insideChooser(widget))
                continue; // the table's headers and a drop-down's own list are named by their owner
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
                || qobject_cast<QPushButton*>(widget) || qobject_cast<QAbstractItemView*>(widget)
                || qobject_cast<QPlainTextEdit*>(widget)) {
                QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
            }
        }
        for (QPushButton* button : m_dialog->findChildren<QPushButton*>())
            QCOMPARE(button->accessibleName(), button->text());
        QAbstractItemModel* model = m_dialog->grid()->model();
        QCOMPARE(
            model->headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("Sounding (m)"));
        QCOMPARE(model->headerData(3, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
            QStringLiteral("Volume at trim 2.00 m (m\u00B3)"));
        QCOMPARE(model->headerData(2, Qt::Vertical, Qt::AccessibleTextRole).toString(), QStringLiteral("Row 3"));
    }

    // The Hydrostatic tab's "Tanks" button opens the dialog over the state's tanks.
    void hydrostaticTabOpensDialog()
    {
        // open() is not called here, as the view makes its own dialog. m_dialog stays null, which
        // cleanup() can reset without harm.
        QCOMPARE(m_state->setTanks({soundedTank(QStringLiteral("WBT 1"))}), QString());
        HydrostaticDataView view(&documentOf(*m_state));
        view.resize(1200, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.tanksButton()->accessibleName(), QStringLiteral("Tanks"));
        QTest::mouseClick(view.tanksButton(), Qt::LeftButton);
        // The dialog is looked up as a child of the view. That the click has returned with the
        // dialog still visible shows that it opens without blocking its caller.
        auto* dialog = view.findChild<TankTablesDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Vessel tanks"));
        QCOMPARE(dialog->tankList()->rowCount(), 1);
        // QPointer turns null when the object is destroyed; the plain pointer does not, so it must
        // not be used after reject().
        QPointer<TankTablesDialog> alive(dialog);
        dialog->reject();
        // Runs the event loop while it waits, so a deletion left to the loop can take place.
        QTRY_VERIFY(!alive); // it deletes itself when closed
    }
};

// The .moc include has to follow because a class with Q_OBJECT is declared in this .cpp and not in
// a header; without it the class's meta-object code would not be built in.
KELTORA_TEST(TankTablesDialogTest)
#include "tst_tank_tables_dialog.moc"
