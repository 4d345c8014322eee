/*
 * Drives the hydrostatic data screen as a user would, with real keys, clicks and window sizes, and
 * checks what the grid, the chips, the curves and the dialogs then show. Tests reach the data from
 * two sides: they write cells straight into the survey's table and read them through the view's
 * model, or type in the grid and read the table. A new survey and a new view are made before each
 * test and taken down after it, view first. File dialogs are faked and user messages are gathered
 * in a list, so an import runs without native dialogs and its outcome can be read as text. Where
 * work finishes later, the tests wait on signals or poll.
 */
#include "support/fake_file_dialogs.h"
#include "support/message_box_answer.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "../hydro_fixtures.h"

#include "hydro/hydro_import.h"
#include "hydro/hydro_table_checks.h"
#include "hydro/ui/hydro_curves_view.h"
#include "hydro/ui/hydro_import_warnings_dialog.h"
#include "hydro/ui/hydro_information_button.h"
#include "hydro/ui/hydro_table_model.h"
#include "hydro/ui/hydrostatic_data_view.h"
#include "workspace/survey_model.h"

#include "common/ui/theme.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace keltora;

namespace {

// Reads the colour from a dynamic property of the label. A label without that property gives an
// invalid QColor, which equals none of the valid theme colours.
QColor chipColour(const QLabel* chip)
{
    return chip->property("chipColour").value<QColor>();
}

} // namespace

class TestHydrostaticDataView : public QObject
{
    Q_OBJECT

    std::unique_ptr<SurveyModel> m_state;
    // Built on the document of m_state, so it has to be destroyed before it. cleanup() does that
    // explicitly, and the order of declaration gives the same order should the members be
    // destroyed with the class.
    std::unique_ptr<HydrostaticDataView> m_view;
    // The document is handed the address of this member, so init() assigns new contents to it
    // instead of making another object.
    test::FakeFileDialogs m_dialogs;
    // Filled by the connection made in init(). Tests check its size as well as its text, which
    // shows that no further message came.
    std::vector<UserMessage> m_messages;

    // The table the view works on, not a copy: a setCell() here shows in the chips and the grid
    // with no further call from the test.
    HydroTable& table() { return *m_state->table(); }
    HydroTableModel& model() { return *m_view->model(); }

private Q_SLOTS:
    // Runs before each test function and each data row. Messages are connected and the fake
    // dialogs set before the view exists, so nothing the view does while it is built can miss
    // them.
    void init()
    {
        m_state = std::make_unique<SurveyModel>();
        m_messages.clear();
        // The survey is the context object of the connection, so the connection ends when
        // cleanup() destroys the survey and no lambda piles up from test to test.
        connect(&documentOf(*m_state.get()), &SurveyDocument::messageRequested, m_state.get(),
            [this](const UserMessage& message) { m_messages.push_back(message); });
        // Drops the answer and the recorded extensions left by the test before.
        m_dialogs = test::FakeFileDialogs();
        documentOf(*m_state).setFileDialogs(&m_dialogs);
        m_view = std::make_unique<HydrostaticDataView>(&documentOf(*m_state));
        m_view->resize(1100, 700);
        m_view->show();
        // Key, mouse and painting checks need a window that is really on the screen. If this
        // fails, Qt Test skips the test function itself.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup()
    {
        m_view.reset();
        m_state.reset();
    }

    // With nothing entered the grid still offers eight rows. The eight columns are the row number
    // in column 0 and the seven values after it, so a value's column is its place among the values
    // plus one.
    void emptyTable()
    {
        QCOMPARE(model().rowCount(), 8);
        QCOMPARE(model().columnCount(), 8);
        QCOMPARE(m_view->enteredChip()->text(), QStringLiteral("0 rows entered"));
        QCOMPARE(m_view->incompleteChip()->text(), QStringLiteral("0 incomplete"));
        QCOMPARE(m_view->lcfBlankChip()->text(), QStringLiteral("0 LCF blank"));
        // The two warning chips are muted at a count of zero and turn orange above it, as
        // typingFollowsEveryKeystroke() checks for the incomplete one. The entered chip is not
        // muted even at zero.
        QCOMPARE(chipColour(m_view->incompleteChip()), theme::mutedText);
        QCOMPARE(chipColour(m_view->lcfBlankChip()), theme::mutedText);
        QVERIFY(chipColour(m_view->enteredChip()) != theme::mutedText);
        QVERIFY(m_view->addRowsButton()->isEnabled());
        QVERIFY(m_view->fillLcfButton()->isEnabled());
        QCOMPARE(model().headerData(4, Qt::Horizontal).toString(), QStringLiteral("MTC\nt\u00B7m/cm"));
        QCOMPARE(model().headerData(5, Qt::Horizontal).toString(), QStringLiteral("LCA\nm from AP"));
    }

    void moreThanSevenRowsAt1280By720()
    {
        // The tab's share of a 1280 × 720 window: less the tab bar and the message line.
        for (int row = 0; row < 30; ++row)
            table().setCell(HydroColumn::drafts, row, QString::number(1 + row));
        // Leaves 644 pixels of height for the view.
        m_view->resize(1280, 720 - 76);
        // Lets the event loop deliver the resize and lay the grid out before its rows are
        // measured.
        QTest::qWait(50);
        QTableView* grid = m_view->grid();
        // The row at the bottom pixel may be cut off, so the one above it is the last that is
        // surely whole. Rows count from 0: a result of 7 means eight whole rows. The 30 filled
        // rows keep the grid longer than its viewport, as rowAt() gives -1 below the last row.
        const int lastFullyShown = grid->rowAt(grid->viewport()->height() - 1) - 1;
        QVERIFY2(lastFullyShown >= 7, qPrintable(QString::number(lastFullyShown)));
    }

    // Moving to a cell opens its editor, and Return commits the text and moves one row down. Three
    // values typed from row 0 therefore end in rows 0 to 2 with the current cell in row 3.
    void enterCommitsAndMovesDown()
    {
        QTableView* grid = m_view->grid();
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        grid->setCurrentIndex(model().index(0, 2));
        for (const char* value : {"1000", "1010", "1020"}) {
            // The editor of the cell below has the focus (the one closed goes later).
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            // Looked up again in every round, because Return closes one editor and opens another.
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            QTest::keyClicks(editor, QString::fromLatin1(value));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCOMPARE(table().cell(HydroColumn::displacements, 0), QStringLiteral("1000"));
        QCOMPARE(table().cell(HydroColumn::displacements, 1), QStringLiteral("1010"));
        QCOMPARE(table().cell(HydroColumn::displacements, 2), QStringLiteral("1020"));
        QCOMPARE(grid->currentIndex(), model().index(3, 2));
    }

    // Tab runs through the typed cells and out of the grid after the last; Ctrl+Tab leaves at
    // once, from the grid or from a cell's editor, so the keyboard is never held in 300 rows.
    void tabLeavesTheGrid_data()
    {
        // The types declared here must match those streamed into each row, which is why keys and
        // modifiers are turned into int below and back into Qt types in the test.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("nextRow"); // -1: the focus has left the grid
        QTest::addColumn<int>("nextColumn");
        QTest::addColumn<QString>("reached"); // the control reached, by its accessible name
        QTest::addColumn<QString>("typed"); // before the key, in the editor
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int control = Qt::ControlModifier;
        QTest::newRow("tab to the next cell")
            << 0 << 2 << true << int(Qt::Key_Tab) << none << 0 << 3 << QString() << "7";
        // Column 7 is the last value column. The next stop is column 1 of the row below, as column
        // 0 holds the row number and takes no typing.
        QTest::newRow("tab wraps to the next row")
            << 0 << 7 << true << int(Qt::Key_Tab) << none << 1 << 1 << QString() << "7";
        QTest::newRow("shift+tab back over the row number")
            << 1 << 1 << true << int(Qt::Key_Backtab) << shift << 0 << 7 << QString() << "7";
        // Row 7 is the last only while the table is empty. Nothing is typed here, since a digit in
        // row 7 would grow the grid to 11 rows and Tab would then have a next cell to go to.
        QTest::newRow("tab at the last cell")
            << 7 << 7 << true << int(Qt::Key_Tab) << none << -1 << -1 << "Table checks"
            << "";
        QTest::newRow("tab at the last cell, no editor")
            << 7 << 7 << false << int(Qt::Key_Tab) << none << -1 << -1 << "Table checks"
            << "";
        // The way back out leads to the control before the grid, the way forward to the one after
        // it, so the name expected depends on the direction.
        QTest::newRow("shift+tab at the first cell")
            << 0 << 1 << true << int(Qt::Key_Backtab) << shift << -1 << -1 << "Add trim table"
            << "7";
        QTest::newRow("ctrl+tab in the middle")
            << 3 << 4 << true << int(Qt::Key_Tab) << control << -1 << -1 << "Table checks"
            << "7";
        QTest::newRow("ctrl+tab, no editor")
            << 3 << 4 << false << int(Qt::Key_Tab) << control << -1 << -1 << "Table checks"
            << "";
        // Shift+Tab arrives in Qt as Key_Backtab with the Shift modifier, so Control is added to
        // Shift here and does not replace it.
        QTest::newRow("ctrl+shift+tab in the middle")
            << 3 << 4 << true << int(Qt::Key_Backtab) << (control | shift) << -1 << -1 << "Add trim table"
            << "7";
    }

    // Puts the focus in a cell, with or without its editor, sends one key and checks where the
    // focus ends. The row and column expected next are used only when the focus stays in the grid.
    void tabLeavesTheGrid()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, inEditor);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, nextRow);
        QFETCH(int, nextColumn);
        QFETCH(QString, reached);
        QFETCH(QString, typed);
        QTableView* grid = m_view->grid();
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(model().index(row, column));
        QWidget* target = grid;
        if (inEditor) {
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            // The keys have to go to the editor itself, because QTest delivers them to the widget
            // it is given and not to the one with the focus.
            target = QApplication::focusWidget();
            QTest::keyClicks(target, typed);
        } else {
            // Escape closes the cell's editor and leaves the grid itself with the keys.
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            // Selecting the cell has opened an editor in this case too, so it is closed first. The
            // check after it makes sure the key below really starts from the grid.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), grid);
        }
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (nextRow >= 0) {
            QCOMPARE(grid->currentIndex(), model().index(nextRow, nextColumn));
            // Staying in the grid may mean the grid itself or the editor of the next cell, which
            // is a child inside it. Leaving must rule out both.
            QVERIFY(focused == grid || grid->isAncestorOf(focused));
        } else {
            QVERIFY2(focused != grid && !grid->isAncestorOf(focused), qPrintable(focused->objectName()));
            QCOMPARE(focused->accessibleName(), reached);
        }
        // What was typed before the key is kept.
        if (inEditor)
            QCOMPARE(model().index(row, column).data(Qt::EditRole).toString(), typed);
    }

    // Once a row holds something, each of its required cells is judged by itself: a wrong text and
    // a missing value are both invalid, while a sound neighbour stays unmarked.
    void cellsShowTheirOwnFaults()
    {
        table().setCell(HydroColumn::drafts, 0, QStringLiteral("1,5"));
        table().setCell(HydroColumn::displacements, 0, QStringLiteral("1000"));
        const QModelIndex draft = model().index(0, 1);
        const QModelIndex displacement = model().index(0, 2);
        QCOMPARE(model().data(draft, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        // The invalid draught and the missing TPC are marked in their cells, the valid one is not.
        QVERIFY(model().invalidCell(0, 1));
        QVERIFY(model().data(draft, Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush);
        QCOMPARE(model().data(draft, Qt::AccessibleTextRole).toString(), QStringLiteral("1,5, invalid"));
        QVERIFY(model().invalidCell(0, 3));
        QVERIFY(!model().invalidCell(0, 2));
        // An invalid QVariant means the model has no background of its own to give, so the cell is
        // painted as usual.
        QVERIFY(!model().data(displacement, Qt::BackgroundRole).isValid());
        // The comma gets the hint every field of the form gives; the blank cell gets none.
        QCOMPARE(model().data(draft, Qt::ToolTipRole).toString(),
            QStringLiteral(
                "Not a valid value: a plain decimal number of 0 or more is expected. Use a decimal point (1.5)."));
        // The limits differ by column: a draught may be 0, a TPC must be above 0.
        QCOMPARE(model().data(model().index(0, 3), Qt::ToolTipRole).toString(),
            QStringLiteral("Not a valid value: a plain decimal number above 0 is expected."));
        table().setCell(HydroColumn::drafts, 0, QStringLiteral("1.5"));
        QVERIFY(!model().data(draft, Qt::BackgroundRole).isValid());
    }

    // Each draught step is 0.1 m, or 10 cm, so a TPC of 1 t/cm gives the 10 t by which the
    // displacement rises. Row 3's TPC of 10 would mean 100 t at that rate, and row 3 is part of
    // two steps, 2 to 3 and 3 to 4, hence two findings.
    void checksMarkRowsCurvesAndText()
    {
        // Row 3's TPC is ten times too large: both of its steps disagree with the displacement.
        const char* rows[][4] = {{"1.0", "1000", "1", "100"}, {"1.1", "1010", "1", "101"}, {"1.2", "1020", "10", "102"},
            {"1.3", "1030", "1", "103"}, {"1.4", "1040", "1", "104"}};
        for (int r = 0; r < 5; ++r) {
            // Only the first four fields are filled. The other columns stay blank, which is why
            // just three curves have points below.
            for (int c = 0; c < 4; ++c)
                table().setCell(hydroTableColumn(allHydroFields[c]), r, QString::fromLatin1(rows[r][c]));
        }
        QTRY_COMPARE(m_view->checks()->checks().size(), std::size_t(2));
        // A finding marks the later row of its pair. Rows 2 to 3 flag index 2, rows 3 to 4 flag
        // index 3, and row 2 at index 1 stays unflagged.
        QVERIFY(!model().flagged(1));
        QVERIFY(model().flagged(2));
        QVERIFY(model().flagged(3));
        QCOMPARE(model().data(model().index(2, 0), Qt::ForegroundRole).value<QBrush>().color(), theme::orange);
        QVERIFY(model()
                    .data(model().index(2, 0), Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(QStringLiteral("3, flagged: Rows 2 to 3: displacement rises by 10.00 t")));
        QVERIFY(m_view->findingsText()->toPlainText().contains(QStringLiteral("Rows 2 to 3")));
        QVERIFY(m_view->curves()->accessibleDescription().contains(QStringLiteral("Rows 2 to 3")));
        // repaint() paints at once, where update() would only ask for it, so the counts read next
        // belong to the present data.
        m_view->curves()->repaint();
        QCOMPARE(m_view->curves()->drawnPoints(), 15); // five rows on displacement, TPC and MTC
        QCOMPARE(m_view->curves()->drawnMarks(), 2); // rows 3 and 4 on the TPC curve

        // Redrawn as a cell is edited: the fault mended, no finding is left.
        table().setCell(HydroColumn::tpcs, 2, QStringLiteral("1"));
        // Polled, as the checks need not be renewed by the time setCell() returns.
        QTRY_VERIFY(m_view->checks()->checks().empty());
        QVERIFY(!model().flagged(2));
        QVERIFY(m_view->findingsText()->toPlainText().startsWith(QStringLiteral("Checks: no finding.")));
        m_view->curves()->repaint();
        QCOMPARE(m_view->curves()->drawnMarks(), 0);
    }

    // Typing reaches the table without Return or a change of cell, and the row count and chips
    // follow while the editor is still open.
    void typingFollowsEveryKeystroke()
    {
        QTableView* grid = m_view->grid();
        // The last of the eight rows, so that the first digit makes the grid grow.
        const QModelIndex cell = model().index(7, 1);
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        // Moving to a cell opens its editor.
        grid->setCurrentIndex(cell);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QVERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_2);
        // The table already holds the keystroke and the grid has grown by three rows.
        QCOMPARE(table().cell(HydroColumn::drafts, 7), QStringLiteral("2"));
        QCOMPARE(model().rowCount(), 11);
        QCOMPARE(m_view->enteredChip()->text(), QStringLiteral("1 row entered"));
        QCOMPARE(m_view->incompleteChip()->text(), QStringLiteral("1 incomplete"));
        QCOMPARE(m_view->lcfBlankChip()->text(), QStringLiteral("1 LCF blank"));
        QCOMPARE(chipColour(m_view->incompleteChip()), theme::orange);
        QCOMPARE(model().data(model().index(7, 0), Qt::ForegroundRole).value<QBrush>().color(), theme::orange);
        QTest::keyClicks(editor, QStringLiteral(".5"));
        QCOMPARE(table().cell(HydroColumn::drafts, 7), QStringLiteral("2.5"));

        // Clearing the text makes the row unused again: the three added rows go, and the row
        // number loses its orange.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(table().cell(HydroColumn::drafts, 7), QString());
        QCOMPARE(model().rowCount(), 8);
        QCOMPARE(m_view->enteredChip()->text(), QStringLiteral("0 rows entered"));
        QCOMPARE(model().data(model().index(7, 0), Qt::ForegroundRole).value<QBrush>().color(), theme::mutedText);
    }

    // The grid shows three rows beyond the last used one, up to 300. Index 20 is the 21st row, so
    // 21 + 3 = 24. Index 298 would give 299 + 3 = 302 and is held at 300.
    void rowsFollowTheLastUsedRow()
    {
        table().setCell(HydroColumn::lcbs, 20, QStringLiteral("1"));
        QCOMPARE(model().rowCount(), 24);
        table().setCell(HydroColumn::lcbs, 298, QStringLiteral("1"));
        QCOMPARE(model().rowCount(), 300);
        QVERIFY(!m_view->addRowsButton()->isEnabled());
        // Clearing the far cell brings the count back to what row index 20 needs, and with it the
        // button for more rows.
        table().setCell(HydroColumn::lcbs, 298, QString());
        QCOMPARE(model().rowCount(), 24);
        QVERIFY(m_view->addRowsButton()->isEnabled());
    }

    void addFiveRowsStopsAt300()
    {
        QPushButton* add = m_view->addRowsButton();
        QList<int> seen;
        // The limit of 100 clicks ends the loop even if the button stayed enabled.
        while (add->isEnabled() && seen.size() < 100) {
            QTest::mouseClick(add, Qt::LeftButton);
            seen.append(model().rowCount());
        }
        QCOMPARE(seen.mid(0, 3), (QList<int> {13, 18, 23}));
        QCOMPARE(seen.last(), 300);
        // From 8 rows, 58 clicks of five give 298. The 59th would give 303 and stops at 300.
        QCOMPARE(seen.size(), 59);
        QVERIFY(!add->isEnabled());
    }

    void chipCounts_data()
    {
        // A row counts as incomplete when its draught, displacement, TPC or MTC is missing or
        // invalid; LCA, LCF and LCB have no part in that.
        QTest::addColumn<QStringList>("row"); // draft, displacement, tpc, mtc, lca, lcf, lcb
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("incomplete");
        QTest::addColumn<QString>("lcfBlank");
        // The LCF is blank here too, yet it is not counted, while a row with nothing but a draught
        // is counted in typingFollowsEveryKeystroke().
        QTest::newRow("only LCB") << QStringList {"", "", "", "", "", "", "90"} << "1 row entered"
                                  << "1 incomplete"
                                  << "0 LCF blank";
        QTest::newRow("draft 0 is complete") << QStringList {"0", "100", "1", "1", "", "", ""} << "1 row entered"
                                             << "0 incomplete"
                                             << "1 LCF blank";
        QTest::newRow("displacement 0") << QStringList {"0", "0", "1", "1", "", "1", ""} << "1 row entered"
                                        << "1 incomplete"
                                        << "0 LCF blank";
        // An invalid text is still an entry: the row counts as entered and as incomplete.
        QTest::newRow("draft with a comma") << QStringList {"1,5", "100", "1", "1", "", "1", ""} << "1 row entered"
                                            << "1 incomplete"
                                            << "0 LCF blank";
        QTest::newRow("draft with a space") << QStringList {"1 234.5", "100", "1", "1", "", "1", ""} << "1 row entered"
                                            << "1 incomplete"
                                            << "0 LCF blank";
        QTest::newRow("negative draft") << QStringList {"-1", "100", "1", "1", "", "1", ""} << "1 row entered"
                                        << "1 incomplete"
                                        << "0 LCF blank";
        // Spaces count as blank for the chips, but the last loop of the test shows that the cell
        // keeps them as typed.
        QTest::newRow("spaces only") << QStringList {"  ", "", "", "", "", "", ""} << "0 rows entered"
                                     << "0 incomplete"
                                     << "0 LCF blank";
    }

    void chipCounts()
    {
        QFETCH(QStringList, row);
        QFETCH(QString, entered);
        QFETCH(QString, incomplete);
        QFETCH(QString, lcfBlank);
        // Gives the order of the strings in each data row. It is also the order of the grid's
        // columns, on which the last loop relies.
        const HydroColumn order[7] = {HydroColumn::drafts, HydroColumn::displacements, HydroColumn::tpcs,
            HydroColumn::mtcs, HydroColumn::lcas, HydroColumn::lcfs, HydroColumn::lcbs};
        for (int c = 0; c < 7; ++c)
            table().setCell(order[c], 3, row[c]);
        QCOMPARE(m_view->enteredChip()->text(), entered);
        QCOMPARE(m_view->incompleteChip()->text(), incomplete);
        QCOMPARE(m_view->lcfBlankChip()->text(), lcfBlank);
        // The grid shows the same cells in the order of the columns.
        for (int c = 0; c < 7; ++c)
            QCOMPARE(model().data(model().index(3, c + 1)).toString(), row[c]);
    }

    void columnsScaleWithTheWidth()
    {
        QTableView* grid = m_view->grid();
        // The curves of form take their share beside the grid.
        m_view->resize(2400, 700);
        QTest::qWait(50);
        const double scale = m_view->columnScale();
        QVERIFY2(scale > 1.5, qPrintable(QString::number(scale)));
        // Widths are the base width times the scale, cut to whole pixels: at a scale of 1.6 the 54
        // pixels of the row number would become 86, not 86.4.
        QCOMPARE(grid->columnWidth(2), int(150 * scale));
        QCOMPARE(grid->columnWidth(0), int(54 * scale));
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);

        m_view->resize(600, 700);
        QTest::qWait(50);
        // The scale stops at 1.0. In a narrow window the columns keep their base widths and the
        // grid scrolls sideways instead.
        QCOMPARE(m_view->columnScale(), 1.0);
        QCOMPARE(grid->columnWidth(2), 150);
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
    }

    void importThroughTheButtons()
    {
        m_dialogs.openAnswer = test::hydroFixture("numbers.xlsx");
        // The spies are set up before the click, so that no signal between the click and the wait
        // goes unrecorded.
        QSignalSpy finished(m_view->importer(), &HydroImporter::importFinished);
        QSignalSpy longRead(m_view->importer(), &HydroImporter::longReadChanged);
        QTest::mouseClick(m_view->importExcelButton(), Qt::LeftButton);
        QCOMPARE(m_dialogs.lastExtensions, QStringList {QStringLiteral("xlsx")});
        QVERIFY(finished.wait(20000));
        // A short read never shows its progress.
        QVERIFY(!m_view->busyIndicator()->isVisible());
        QCOMPARE(longRead.count(), 0);
        QCOMPARE(m_messages.size(), std::size_t(1));
        QCOMPARE(m_messages[0].text, QStringLiteral("Imported 10 hydrostatic rows."));
        QCOMPARE(m_view->enteredChip()->text(), QStringLiteral("10 rows entered"));
        // Ten rows used and three to spare.
        QCOMPARE(model().rowCount(), 13);
        QCOMPARE(model().data(model().index(0, 1)).toString(), QStringLiteral("2.0"));

        m_dialogs.openAnswer = test::hydroFixture("scanned.pdf");
        // Over a table that holds data the import asks first.
        QString question;
        // Must be set before the click: the box is answered while the click is handled, and the
        // question is read right after it.
        test::answerNextMessageBox(QStringLiteral("Replace"), &question);
        QTest::mouseClick(m_view->importPdfButton(), Qt::LeftButton);
        QVERIFY(question.startsWith(QStringLiteral("The hydrostatic table holds data. Replace it")));
        QCOMPARE(m_dialogs.lastExtensions, QStringList {QStringLiteral("pdf")});
        QVERIFY(finished.wait(20000));
        // The failed import reports its reason and leaves the ten rows of the earlier one in
        // place.
        QCOMPARE(m_messages.back().text,
            QStringLiteral("PDF import failed: No selectable text found. Scanned PDFs require OCR."));
        QCOMPARE(m_view->enteredChip()->text(), QStringLiteral("10 rows entered"));

        // A cancelled dialog does nothing at all.
        m_dialogs.openAnswer.reset();
        test::answerNextMessageBox(QStringLiteral("Replace"), &question);
        QTest::mouseClick(m_view->importPdfButton(), Qt::LeftButton);
        // Gives a message or a busy indicator that came late the time to show. The two messages
        // counted next are those of the imports before.
        QTest::qWait(100);
        QCOMPARE(m_messages.size(), std::size_t(2));
        QVERIFY(!m_view->busyIndicator()->isVisible());
    }

    void cancelALongImport_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("Excel") << QStringLiteral("numbers.xlsx");
        QTest::newRow("PDF") << QStringLiteral("layout.pdf");
    }

    void cancelALongImport()
    {
        QFETCH(QString, fixture);
        const QString path = test::hydroFixture(fixture.toUtf8().constData());
        QVERIFY2(!path.isEmpty(), "the fixture generator failed");
        // The value has two uses: it makes the import ask before replacing, and it shows at the
        // end that the cancelled import left the table alone.
        table().setCell(HydroColumn::drafts, 0, QStringLiteral("2"));
        m_state->notifyStateUpdated();
        const QString entered = m_view->enteredChip()->text();
        // The file is read as from a slow share: its bytes come only once the read is cancelled,
        // long past half a second.
        m_view->importer()->setFileReader([](const QString& chosen, const HydroReadControl& control) {
            // Runs until Cancel is clicked further down in this same test, so the read has to be
            // off the GUI thread; otherwise the click would never be reached.
            while (!control.cancelled())
                QThread::msleep(5);
            return readHydroFileBytes(chosen, control);
        });
        QSignalSpy finished(m_view->importer(), &HydroImporter::importFinished);
        m_dialogs.openAnswer = path;
        QPushButton* importButton = fixture.endsWith(u".pdf") ? m_view->importPdfButton() : m_view->importExcelButton();
        QString question;
        test::answerNextMessageBox(QStringLiteral("Replace"), &question);
        QTest::mouseClick(importButton, Qt::LeftButton);
        // At 200 ms the indicator must still be hidden, so that short reads do not make it flash.
        // It then has two more seconds to appear.
        QTest::qWait(200);
        QVERIFY(!m_view->busyIndicator()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_view->busyIndicator()->isVisible(), 2000);
        QPushButton* cancel = m_view->cancelImportButton();
        QVERIFY(cancel->isVisible());
        QCOMPARE(cancel->accessibleName(), QStringLiteral("Cancel import"));
        QVERIFY(!m_view->importProgress()->accessibleName().isEmpty());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The bytes then arrive; the reader stops at its first look and keeps none of it.
        QVERIFY(finished.wait(20000));
        QCOMPARE(m_messages.size(), std::size_t(1));
        QCOMPARE(m_messages[0].text, QStringLiteral("Import cancelled."));
        // Nothing changed.
        QCOMPARE(m_view->enteredChip()->text(), entered);
        QCOMPARE(table().cell(HydroColumn::drafts, 0), QStringLiteral("2"));
        QVERIFY(!m_view->busyIndicator()->isVisible());

        // The next import, read at once, runs to its end.
        m_view->importer()->setFileReader(readHydroFileBytes);
        test::answerNextMessageBox(QStringLiteral("Replace"), &question);
        QTest::mouseClick(importButton, Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        QVERIFY2(m_messages.back().text.startsWith(u"Imported "), qPrintable(m_messages.back().text));
    }

    // Only the first row lacks its LCF, and it has an LCA. The second already has an LCF, so one
    // value is filled and the chip falls from 1 to 0.
    void fillMissingLcfButton()
    {
        m_state->field(u"lbpController")->setText(QStringLiteral("180"));
        table().setCell(HydroColumn::drafts, 0, QStringLiteral("2"));
        table().setCell(HydroColumn::drafts, 1, QStringLiteral("3"));
        table().setCell(HydroColumn::lcas, 0, QStringLiteral("85"));
        table().setCell(HydroColumn::lcfs, 1, QStringLiteral("1.0"));
        QCOMPARE(m_view->lcfBlankChip()->text(), QStringLiteral("1 LCF blank"));
        QTest::mouseClick(m_view->fillLcfButton(), Qt::LeftButton);
        QCOMPARE(m_messages.back().text, QStringLiteral("Filled 1 missing LCF values."));
        QCOMPARE(m_view->lcfBlankChip()->text(), QStringLiteral("0 LCF blank"));
    }

    void importGuideOpensInTurkish()
    {
        HydroInformationButton* button = m_view->informationButton();
        QCOMPARE(button->toolTip(), QStringLiteral("Hydrostatic import information \u00B7 Bilgi"));
        // The first round leaves the English tab in front, so the second shows that the guide
        // opens on the Turkish one again.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(button, Qt::LeftButton);
            QDialog* dialog = button->dialog();
            QVERIFY(dialog);
            // The dialog is modal, yet the click that opens it returns while it is still open,
            // which is what lets the test go on and examine it.
            QVERIFY(dialog->isModal());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Hydrostatic Data \u00B7 Import guide"));
            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("guideTabs"));
            QVERIFY(tabs);
            QCOMPARE(tabs->size(), QSize(680, 470));
            QCOMPARE(tabs->tabText(0), QStringLiteral("Türkçe"));
            QCOMPARE(tabs->tabText(1), QStringLiteral("English"));
            QCOMPARE(tabs->currentIndex(), 0);
            const QList<QLabel*> headings = tabs->widget(0)->findChildren<QLabel*>(QStringLiteral("guideHeading"));
            QCOMPARE(headings.size(), 4);
            QCOMPARE(headings[0]->text(), QStringLiteral("Otomatik aktarım"));
            const QList<QLabel*> bodies = tabs->widget(1)->findChildren<QLabel*>(QStringLiteral("guideBody"));
            QCOMPARE(bodies.size(), 4);
            QVERIFY(bodies[3]->text().startsWith(QStringLiteral("If the required headings")));
            QVERIFY(bodies[3]->textInteractionFlags() & Qt::TextSelectableByMouse);
            tabs->setCurrentIndex(1);
            auto* close = dialog->findChild<QPushButton*>(QStringLiteral("guideClose"));
            QCOMPARE(close->text(), QStringLiteral("Close \u00B7 Kapat"));
            QTest::mouseClick(close, Qt::LeftButton);
            // Closing may take effect only in the event loop, so the button is polled until it no
            // longer gives a dialog.
            QTRY_VERIFY(!button->dialog());
        }
        QVERIFY(hydroGuideTurkish()[3].body.contains(QStringLiteral("Excel\u2019e")));
        QVERIFY(hydroGuideTurkish()[3].body.contains(QStringLiteral("LCA\u2019nın")));
    }

    void warningsDialog()
    {
        // The dialog deletes itself once closed. QPointer turns null at that moment, which the
        // last check waits for; a raw pointer would be left dangling.
        QPointer<QDialog> dialog
            = showHydroImportWarnings(m_view.get(), {QStringLiteral("One."), QStringLiteral("Two.")});
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Hydrostatic import warnings"));
        auto* text = dialog->findChild<QLabel*>(QStringLiteral("warningsText"));
        QVERIFY(text);
        // Each warning gets a bullet, with a blank line between two of them and none after the
        // last.
        QCOMPARE(text->text(), QStringLiteral("\u2022 One.\n\n\u2022 Two."));
        QCOMPARE(text->width(), 560);
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        auto* close = dialog->findChild<QPushButton*>();
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!dialog);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// not in a header.
KELTORA_TEST(TestHydrostaticDataView)
#include "tst_hydrostatic_data_view.moc"
