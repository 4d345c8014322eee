/*
 * Drives the draft survey form as a user would, by typing into worksheet cells, clicking and
 * tabbing, and checks that tank lines, weights and deduction fields agree. A reading typed into a
 * cell becomes a tank line in the survey model; the worksheet then shows its volume and weight,
 * and the subtotal of its kind takes over the matching deduction field. Expected figures are
 * either worked by hand from the small calibration tables or taken from calculateSurvey on the
 * same model. Tests build their own form, so no survey data passes from one to the next. Focus
 * matters throughout: the cell editor is found as the application's focus widget, so the window
 * has to be active before anything is typed.
 */
#include "calculation/survey_calculation.h"
#include "calculation/worked_example.h"
#include "common/asset_paths.h"
#include "common/number_format.h"
#include "common/ui/floating_label_field.h"
#include "common/ui/theme.h"
#include "entry/ui/keltora_app.h"
#include "support/tank_fixtures.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "tanks/tank_worksheet.h"
#include "tanks/ui/deductibles_worksheet.h"
#include "tanks/ui/tank_lines_model.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace keltora;
using keltora::test::line;

// QTest data columns pass through Qt's meta-type system, so the vector type is declared to it
// before clearingBothRemovesTheLine can use it as a column of expected lines.
Q_DECLARE_METATYPE(std::vector<keltora::TankLine>)

namespace {

using Column = TankLinesModel::Column;

// The form over the worked example (its initial water density 1.020) with a ballast and a fuel oil
// tank of one volume column: 0, 10, 25 and 60 m³ at 0, 0.5, 1 and 2 m.
struct Form
{
    // The model is declared before the view because members are built in this order and destroyed
    // in reverse: the view is constructed on the model's document and is gone before the model
    // goes.
    SurveyModel state;
    DraftSurveyFormView view {&documentOf(state), {}};

    // The order of the tanks is the order of the worksheet's rows. With the default pair, row 0 is
    // the ballast tank DB1 and row 1 the fuel oil tank FO1, and the tests address cells by these
    // numbers.
    explicit Form(std::vector<Tank> tanks
        = {test::soundedTank(QStringLiteral("DB1")), test::soundedTank(QStringLiteral("FO1"), TankKind::fuelOil)},
        int width = 1600, int height = 1000)
    {
        test::loadWorkedExample(state);
        // The expected ballast weights depend on this density: 19 m³ of DB1 weigh 19.380 t at
        // 1.020. Loading the worked example comes first, as it fills in the survey's fields and
        // would replace a density set earlier.
        state.field(Survey::initial, SurveyRole::density)->setText(QStringLiteral("1.020"));
        const QString failure = state.setTanks(std::move(tanks));
        // A failed set-up is logged and the constructor carries on. A QVERIFY here would return
        // from the constructor alone, and the test would still run on the form.
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        // The size is set before the window is shown, so the form is first laid out at the width
        // the test asked for.
        view.resize(width, height);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the form's window was not exposed");
        // QApplication::focusWidget() gives a widget in the active window, and type() and the Tab
        // tests rely on it. If the window is not active, no cell editor is found.
        view.activateWindow();
        QApplication::setActiveWindow(&view);
    }

    DeductiblesWorksheet* sheet(Survey survey = Survey::initial) const { return view.deductiblesWorksheet(survey); }
    QModelIndex cell(int row, int column, Survey survey = Survey::initial) const
    {
        return sheet(survey)->model()->index(row, column);
    }
    // Reads the display text, which can differ from what the cell holds for editing: a blank
    // ballast density displays the water density while its edit text stays empty.
    QString shown(int row, int column, Survey survey = Survey::initial) const
    {
        return cell(row, column, survey).data().toString();
    }

    // Types into a cell as a user does: the cell's editor is opened, emptied and typed into,
    // and left with Enter.
    void type(int row, int column, const QString& text, Survey survey = Survey::initial)
    {
        // The table is scrolled into view and given the focus before the editor opens, so that the
        // focus widget read afterwards is the new cell editor. An empty text leaves the cell
        // cleared, since the old content is removed first and nothing is typed after it. The
        // QVERIFY calls here return from this helper and not from the calling test, so a failure
        // is recorded while the test goes on.
        QTableView* table = sheet(survey)->table();
        view.ensureWidgetVisible(table);
        table->setFocus(Qt::OtherFocusReason);
        table->setCurrentIndex(cell(row, column, survey));
        table->edit(cell(row, column, survey));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        // Enter closes the editor through the event loop.
        const QPointer<QLineEdit> open(editor);
        // Waiting until the closed editor has been deleted keeps the next call from picking up
        // this one through the focus widget. The QPointer turns null at the deletion, where a
        // plain pointer would dangle.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(open.isNull());
    }
};

} // namespace

// QTest runs the private slots as tests and calls a slot ending in _data first to fill the rows
// for the slot of the same name. Columns are fetched by name, so the names in addColumn and QFETCH
// must match, and so must their types.
class DeductiblesWorksheetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once ahead of all the tests. The asset root points into the build tree and is set
    // before the toolkit is prepared, and both are done before the first form is constructed.
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        KeltoraApp::prepareToolkit();
    }

    // Every tank is a row; typing a reading makes the tank's line and shows its volume and weight
    // while it is typed.
    void typingAReadingMakesTheLine()
    {
        Form form;
        QCOMPARE(form.sheet()->model()->rowCount(), 2);
        QCOMPARE(form.shown(0, Column::tankColumn), QStringLiteral("DB1"));
        QCOMPARE(form.shown(1, Column::kindColumn), QStringLiteral("Fuel oil"));
        QCOMPARE(form.shown(0, Column::readByColumn), QStringLiteral("sounding"));
        QVERIFY(form.shown(0, Column::volumeColumn).isEmpty());

        // One keystroke at a time: "0.8" is 10 + 15 × 0.3 / 0.5 = 19 m³, at 1.020 t/m³ 19.38 t.
        QTableView* table = form.sheet()->table();
        // The editor is driven by hand here instead of through Form::type, which would finish with
        // Enter. The checks that follow need the editor still open, to show that the line and its
        // figures appear before the entry is committed.
        table->setFocus(Qt::OtherFocusReason);
        table->edit(form.cell(0, Column::readingColumn));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("0.8"));
        QCOMPARE(form.state.tankLines(Survey::initial), (std::vector<TankLine> {line("DB1", "0.8")}));
        QCOMPARE(form.shown(0, Column::volumeColumn), QStringLiteral("19.000"));
        QCOMPARE(form.shown(0, Column::weightColumn), QStringLiteral("19.380"));
        // Each keystroke changes the survey's tank lines and refreshes the row. The editor must
        // come through those refreshes with the typed text intact, neither reformatted nor cut
        // short.
        QCOMPARE(editor->text(), QStringLiteral("0.8"));
        const QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(open.isNull());
        // Enter goes down to the next tank's reading.
        QCOMPARE(table->currentIndex(), form.cell(1, Column::readingColumn));

        // 42.5 m³ half-way from 25 to 60, at 0.9 t/m³.
        form.type(1, Column::readingColumn, QStringLiteral("1.5"));
        form.type(1, Column::densityColumn, QStringLiteral("0.9"));
        QCOMPARE(form.state.tankLines(Survey::initial),
            (std::vector<TankLine> {line("DB1", "0.8"), line("FO1", "1.5", "0.9")}));
        QCOMPARE(form.shown(1, Column::weightColumn), QStringLiteral("38.250"));
        QVERIFY(form.sheet()->failureLabel()->isHidden());
        QCOMPARE(form.sheet()->subtotalLabel(TankKind::ballast)->text(), QStringLiteral("Ballast water:  19.380 t"));
        QCOMPARE(form.sheet()->subtotalLabel(TankKind::fuelOil)->text(), QStringLiteral("Fuel oil:  38.250 t"));
        // A kind without a line on the survey has its subtotal label hidden, not shown as zero.
        QVERIFY(form.sheet()->subtotalLabel(TankKind::freshWater)->isHidden());
        // The total joins both kinds: 19.380 + 38.250 = 57.630 t.
        QCOMPARE(form.sheet()->totalLabel()->text(), QStringLiteral("Total:  57.630 t"));
        // The other survey is untouched.
        QVERIFY(form.state.tankLines(Survey::final).empty());
        QVERIFY(form.shown(0, Column::weightColumn, Survey::final).isEmpty());
    }

    // A line lasts while its reading or its density is not blank.
    void clearingBothRemovesTheLine_data()
    {
        // The rows clear one of the two typed cells of FO1. The line is expected to stay with the
        // other value, and the message to ask for the one now missing; fuel oil has no density to
        // fall back on.
        QTest::addColumn<int>("clearedColumn");
        QTest::addColumn<std::vector<TankLine>>("left");
        QTest::addColumn<QString>("failure");
        QTest::newRow("reading") << int(Column::readingColumn) << std::vector<TankLine> {line("FO1", "", "0.9")}
                                 << "Enter the sounding of tank FO1.";
        QTest::newRow("density") << int(Column::densityColumn) << std::vector<TankLine> {line("FO1", "1.5", "")}
                                 << "Enter the density of tank FO1 (t/m³).";
    }

    void clearingBothRemovesTheLine()
    {
        QFETCH(int, clearedColumn);
        QFETCH(std::vector<TankLine>, left);
        QFETCH(QString, failure);
        Form form;
        form.type(1, Column::readingColumn, QStringLiteral("1.5"));
        form.type(1, Column::densityColumn, QStringLiteral("0.9"));
        form.type(1, clearedColumn, QString());
        QCOMPARE(form.state.tankLines(Survey::initial), left);
        QCOMPARE(form.sheet()->failureLabel()->text(), failure);
        QVERIFY(form.sheet()->failureLabel()->isVisible());
        // A dash stands for a line that exists but cannot be worked out, whereas an empty cell,
        // checked further down, means that the tank has no line. The total turns to a dash as
        // well, so that a sum lacking a tank is not taken for a full one.
        QCOMPARE(form.shown(1, Column::weightColumn), QStringLiteral("—"));
        QCOMPARE(form.sheet()->totalLabel()->text(), QStringLiteral("Total:  —"));

        // Clearing the remaining cell leaves both values blank. That removes the line itself, and
        // the message and the total go with it.
        const int other = clearedColumn == Column::readingColumn ? Column::densityColumn : Column::readingColumn;
        form.type(1, other, QString());
        QVERIFY(form.state.tankLines(Survey::initial).empty());
        QVERIFY(form.sheet()->failureLabel()->isHidden());
        QVERIFY(form.shown(1, Column::weightColumn).isEmpty());
        QVERIFY(form.sheet()->totalLabel()->isHidden());
    }

    // A ballast line's blank density shows the survey's water density, greyed, and uses it; a
    // density of its own replaces it.
    void ballastTakesTheWaterDensity()
    {
        Form form;
        QCOMPARE(form.shown(0, Column::densityColumn), QStringLiteral("1.020"));
        // The water density is for display alone. The edit text stays empty, so opening and
        // leaving the cell does not turn the borrowed density into one typed for the tank, which
        // would then stop following the survey.
        QCOMPARE(form.cell(0, Column::densityColumn).data(Qt::EditRole).toString(), QString());
        QCOMPARE(form.cell(0, Column::densityColumn).data(Qt::ForegroundRole).value<QColor>(), theme::mutedText);
        QVERIFY(form.shown(1, Column::densityColumn).isEmpty());

        form.type(0, Column::readingColumn, QStringLiteral("0.8"));
        QCOMPARE(form.shown(0, Column::weightColumn), QStringLiteral("19.380"));
        // A new water density reaches the line.
        form.state.field(Survey::initial, SurveyRole::density)->setText(QStringLiteral("1.000"));
        // Polled, because the change of density may reach the worksheet through the event loop.
        // The volume stays 19 m³, so at 1.000 t/m³ the weight is 19.000 t.
        QTRY_COMPARE(form.shown(0, Column::weightColumn), QStringLiteral("19.000"));
        QCOMPARE(form.shown(0, Column::densityColumn), QStringLiteral("1.000"));

        form.type(0, Column::densityColumn, QStringLiteral("1.025"));
        QCOMPARE(form.state.tankLines(Survey::initial), (std::vector<TankLine> {line("DB1", "0.8", "1.025")}));
        // The tank's own density wins over the survey's 1.000: 19 × 1.025 = 19.475 t.
        QCOMPARE(form.shown(0, Column::weightColumn), QStringLiteral("19.475"));
        // An invalid foreground means the model asks for no special colour, so the typed density
        // is drawn like any other text and not greyed.
        QVERIFY(!form.cell(0, Column::densityColumn).data(Qt::ForegroundRole).isValid());
    }

    // A reading outside the table is named under the worksheet and its row is marked; no weight
    // is made up for it.
    void aReadingOutsideTheTableIsNamed_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("failure");
        // DB1's table runs from 0 to 2.0 m, so 2.5 lies beyond its last row. The negative reading
        // has a message of its own instead of the one for a sounding below the bottom.
        QTest::newRow("above") << "2.5"
                               << "The sounding 2.5 m of tank DB1 is above the top of its calibration table (2.0 m).";
        QTest::newRow("negative") << "-0.1"
                                  << "The sounding of tank DB1 cannot be negative.";
    }

    void aReadingOutsideTheTableIsNamed()
    {
        QFETCH(QString, reading);
        QFETCH(QString, failure);
        Form form;
        form.type(0, Column::readingColumn, reading);
        DeductiblesWorksheet* sheet = form.sheet();
        QVERIFY(sheet->failureLabel()->isVisible());
        QCOMPARE(sheet->failureLabel()->text(), failure);
        // The message contains text the user typed, such as the tank's name and reading. With the
        // label fixed to plain text, a character like < is shown as it stands and not taken for
        // markup.
        QCOMPARE(sheet->failureLabel()->textFormat(), Qt::PlainText);
        QVERIFY(form.cell(0, Column::weightColumn).data(Qt::BackgroundRole).isValid());
        QCOMPARE(form.cell(0, Column::readingColumn).data(Qt::ToolTipRole).toString(), failure);
        QVERIFY(!form.cell(1, Column::weightColumn).data(Qt::BackgroundRole).isValid());
        QCOMPARE(form.shown(0, Column::weightColumn), QStringLiteral("—"));
        FloatingLabelField* ballast = form.view.deductionField(Survey::initial, SurveyRole::ballastWater);
        // The line still claims the deduction although it has no weight. The field shows a dash;
        // falling back to the typed 1500 would hide that the tank's reading is faulty.
        QCOMPARE(ballast->text(), QStringLiteral("—"));

        // A second faulty line is named too, below the first.
        form.type(1, Column::readingColumn, QStringLiteral("1"));
        // The reading of 1 m is inside FO1's table, so its missing density is the fault. The
        // messages follow the order of the rows, one to a line of text.
        QCOMPARE(
            sheet->failureLabel()->text(), failure + u'\n' + QStringLiteral("Enter the density of tank FO1 (t/m³)."));
        QVERIFY(form.cell(1, Column::tankColumn).data(Qt::BackgroundRole).isValid());
    }

    // A kind with lines makes its deduction computed: the subtotal, marked, read-only, leading to
    // the worksheet; the typed text stays underneath and comes back with the lines gone.
    void theDeductionShowsTheSubtotal()
    {
        Form form;
        FloatingLabelField* ballast = form.view.deductionField(Survey::initial, SurveyRole::ballastWater);
        FloatingLabelField* fuel = form.view.deductionField(Survey::initial, SurveyRole::fuelOil);
        QCOMPARE(ballast->accessibleName(), QStringLiteral("Initial Survey Ballast water (t)"));
        QVERIFY(!ballast->isComputed());
        QCOMPARE(ballast->text(), QStringLiteral("1500"));

        form.type(0, Column::readingColumn, QStringLiteral("0.8"));
        QVERIFY(ballast->isComputed());
        QCOMPARE(ballast->text(), QStringLiteral("19.380"));
        QVERIFY(ballast->isReadOnly());
        QCOMPARE(ballast->computedTag(), QStringLiteral("from tanks"));
        QVERIFY(ballast->accessibleDescription().contains(QStringLiteral("tank lines")));
        // The subtotal lives in the view. The survey's own field keeps its typed text, which is
        // what lets the value come back once the lines are gone.
        QCOMPARE(form.state.field(Survey::initial, SurveyRole::ballastWater)->text(), QStringLiteral("1500"));
        // Fuel oil has no line: still typed.
        QVERIFY(!fuel->isComputed());
        QCOMPARE(fuel->text(), QStringLiteral("500"));
        QVERIFY(!form.view.deductionField(Survey::final, SurveyRole::ballastWater)->isComputed());

        // Typing into it changes nothing.
        ballast->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(ballast, QStringLiteral("7"));
        QCOMPARE(ballast->text(), QStringLiteral("19.380"));
        QCOMPARE(form.state.field(Survey::initial, SurveyRole::ballastWater)->text(), QStringLiteral("1500"));
        // Another typed value underneath (a file opened) stays underneath.
        form.state.field(Survey::initial, SurveyRole::ballastWater)->setText(QStringLiteral("1400"));
        QCOMPARE(ballast->text(), QStringLiteral("19.380"));

        // A click leads to the worksheet.
        form.view.verticalScrollBar()->setValue(0);
        // A simulated click needs the field within the viewport. Scrolling to the top first sets a
        // known starting position, so the later check on the table's place tests where the click
        // led.
        form.view.ensureWidgetVisible(ballast);
        QTest::mouseClick(ballast, Qt::LeftButton);
        QTableView* table = form.sheet()->table();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        const QRect shownArea = form.view.viewport()->rect();
        const QRect tableArea(table->mapTo(form.view.viewport(), QPoint(0, 0)), table->size());
        // Overlap is enough: a table taller than the remaining viewport need not fit into it
        // whole.
        QVERIFY(shownArea.intersects(tableArea));
        QCOMPARE(table->currentIndex().column(), int(Column::readingColumn));
        // So does Enter, for the keyboard.
        ballast->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ballast, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), table);

        // Without its lines the field is typed again, with the text typed underneath.
        form.type(0, Column::readingColumn, QString());
        // DB1 has no density of its own here, so clearing its reading leaves the line blank and
        // removes it.
        QVERIFY(!ballast->isComputed());
        QVERIFY(!ballast->isReadOnly());
        QVERIFY(ballast->accessibleDescription().isEmpty());
        QVERIFY(ballast->computedTag().isEmpty());
        QCOMPARE(ballast->text(), QStringLiteral("1400"));
        typeIntoField(ballast, QStringLiteral("1300"));
        QCOMPARE(form.state.field(Survey::initial, SurveyRole::ballastWater)->text(), QStringLiteral("1300"));
    }

    // Lubricating oil and other tanks go to Others.
    void othersTakesLubricatingOilAndOther()
    {
        Form form({test::soundedTank(QStringLiteral("LO"), TankKind::lubricatingOil),
            test::soundedTank(QStringLiteral("SLUDGE"), TankKind::other)});
        form.type(0, Column::readingColumn, QStringLiteral("0.5"));
        form.type(0, Column::densityColumn, QStringLiteral("0.9"));
        form.type(1, Column::readingColumn, QStringLiteral("1"));
        form.type(1, Column::densityColumn, QStringLiteral("1.0"));
        FloatingLabelField* others = form.view.deductionField(Survey::initial, SurveyRole::others);
        QVERIFY(others->isComputed());
        QCOMPARE(others->text(), QStringLiteral("34.000")); // 10 × 0.9 + 25 × 1.0
        // The two kinds share one deduction field but keep separate subtotals on the worksheet:
        // 9.000 t for lubricating oil, although Others shows 34.000.
        QCOMPARE(
            form.sheet()->subtotalLabel(TankKind::lubricatingOil)->text(), QStringLiteral("Lubricating oil:  9.000 t"));
    }

    // A tank with trim columns waits for the draft readings; the others do not.
    void trimColumnsWaitForTheReadings()
    {
        Form form(
            {test::trimmedTank(QStringLiteral("AFT"), TankKind::freshWater), test::soundedTank(QStringLiteral("DB1"))});
        // Without this draft reading the survey has no trim, and the volume of AFT depends on
        // trim. DB1 has a single volume column, so its volume is the same at every trim and its
        // weight can be shown straight away.
        form.state.field(Survey::initial, SurveyRole::fpPort)->setText(QString());
        form.type(0, Column::readingColumn, QStringLiteral("1.5"));
        form.type(0, Column::densityColumn, QStringLiteral("1.0"));
        form.type(1, Column::readingColumn, QStringLiteral("0.8"));
        QCOMPARE(form.shown(0, Column::volumeColumn), QStringLiteral("—"));
        QCOMPARE(form.shown(0, Column::weightColumn), QStringLiteral("—"));
        QCOMPARE(form.shown(1, Column::weightColumn), QStringLiteral("19.380"));
        QVERIFY(form.sheet()->pendingLabel()->isVisible());
        // Waiting for a draft is not an error in the tank line, so it has a label of its own and
        // the failure label stays hidden.
        QVERIFY(form.sheet()->failureLabel()->isHidden());
        QCOMPARE(form.view.deductionField(Survey::initial, SurveyRole::freshWater)->text(), QStringLiteral("—"));
        QCOMPARE(form.view.deductionField(Survey::initial, SurveyRole::ballastWater)->text(), QStringLiteral("19.380"));

        // The reading typed back: the line is worked out at the survey's true trim.
        form.state.field(Survey::initial, SurveyRole::fpPort)->setText(QStringLiteral("6.30"));
        const SurveyCalculation outcome = calculateSurvey(form.state.snapshot(), Survey::initial);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        // At a sounding of 1.5 m the table gives 18 m³ at even keel and 13 m³ at 2 m by the stern,
        // so the volume falls by 5 m³ over 2 m of trim. A trim of 1.6 m, for example, gives 18 − 5
        // × 1.6 / 2 = 14.000 m³. The formula holds for trims from 0 to 2 m.
        QTRY_COMPARE(form.shown(0, Column::volumeColumn), formatFixed(18.0 - 5.0 * outcome.results.trim / 2.0, 3));
        QVERIFY(form.sheet()->pendingLabel()->isHidden());
        QCOMPARE(form.view.deductionField(Survey::initial, SurveyRole::freshWater)->text(),
            formatFixed(outcome.tanks.subtotal(TankKind::freshWater), 3));
    }

    // The calculate button gives what the calculation of the survey gives.
    void calculatingTakesTheTankWeights()
    {
        Form form(
            {test::trimmedTank(QStringLiteral("AFT"), TankKind::freshWater), test::soundedTank(QStringLiteral("DB1"))});
        form.type(0, Column::readingColumn, QStringLiteral("1.5"));
        form.type(0, Column::densityColumn, QStringLiteral("1.0"));
        form.type(1, Column::readingColumn, QStringLiteral("0.8"));
        // The expected outcome is calculated from a snapshot before the button is pressed, so it
        // is independent of the results that the press stores in the model.
        const SurveyCalculation outcome = calculateSurvey(form.state.snapshot(), Survey::initial);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QTest::mouseClick(form.view.calculateButton(Survey::initial), Qt::LeftButton);
        QVERIFY(form.state.isCalculated(Survey::initial));
        QCOMPARE(form.state.results(Survey::initial).totalDeductions, outcome.results.totalDeductions);
        QCOMPARE(form.state.tankWorksheet(Survey::initial), outcome.tanks);
        QCOMPARE(form.sheet()->totalLabel()->text(),
            QStringLiteral("Total:  ") + formatFixed(outcome.tanks.total, 3) + QStringLiteral(" t"));
        // 500 fuel oil, 100 diesel oil and 0 others typed; fresh water and ballast from the tanks.
        QCOMPARE(outcome.results.totalDeductions, 600.0 + outcome.tanks.total);
    }

    // Without tanks the section says so; "Edit tanks" is there once the shell hands in the editor.
    void withoutTanksTheSectionSaysSo()
    {
        // The empty vector has to be written out, since a form built without arguments gets the
        // two default tanks.
        Form form(std::vector<Tank> {});
        QVERIFY(form.view.noTanksNote()->isVisible());
        QCOMPARE(form.view.noTanksNote()->text(),
            QStringLiteral("No tanks. Add the vessel's tanks and their calibration tables to work the deductions out "
                           "tank by tank."));
        QVERIFY(!form.sheet()->isVisible());
        QVERIFY(form.view.editTanksButton()->isHidden());
        for (SurveyRole role : {SurveyRole::fuelOil, SurveyRole::ballastWater, SurveyRole::others})
            QVERIFY(!form.view.deductionField(Survey::final, role)->isComputed());

        QWidget* parentSeen = nullptr;
        int opened = 0;
        // This callback plays the part of the tank editor: it notes the parent it was given and
        // adds a tank, so the form has to switch from the note to the worksheet while the click is
        // still being handled.
        form.view.setTankEditor([&](QWidget* parent) {
            parentSeen = parent;
            ++opened;
            QVERIFY(form.state.setTanks({test::soundedTank(QStringLiteral("DB1"))}).isEmpty());
        });
        QVERIFY(form.view.editTanksButton()->isVisible());
        QCOMPARE(form.view.editTanksButton()->accessibleName(), QStringLiteral("Edit tanks"));
        QTest::mouseClick(form.view.editTanksButton(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // The editor receives the top-level window and not the button or section that was clicked.
        QCOMPARE(parentSeen, form.view.window());
        QVERIFY(form.view.noTanksNote()->isHidden());
        QVERIFY(form.sheet()->isVisible());
        QCOMPARE(form.sheet()->model()->rowCount(), 1);
        QVERIFY(form.view.editTanksButton()->isVisible());
    }

    // A vessel without tanks has no worksheets to build; the first tanks build them, shown, and
    // in the Tab order right after "Edit tanks".
    void worksheetsAreBuiltWhenTanksArrive()
    {
        Form form(std::vector<Tank> {});
        form.view.setTankEditor([](QWidget*) {});
        QVERIFY(form.view.findChildren<DeductiblesWorksheet*>().isEmpty());
        QVERIFY(!form.view.deductionField(Survey::initial, SurveyRole::ballastWater)->isComputed());

        QVERIFY(form.state.setTanks({test::soundedTank(QStringLiteral("DB1"))}).isEmpty());
        // Nothing here runs the event loop after setTanks, so the worksheets, one for each survey,
        // must exist and be visible by the time that call returns.
        const auto sheets = form.view.findChildren<DeductiblesWorksheet*>();
        QCOMPARE(sheets.size(), 2);
        for (DeductiblesWorksheet* sheet : sheets)
            QVERIFY(sheet->isVisible());
        QCOMPARE(form.sheet(Survey::initial)->model()->rowCount(), 1);
        form.view.editTanksButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.sheet(Survey::initial)->table());
    }

    // The worksheets stand side by side exactly when the survey cards do.
    void worksheetsFollowTheCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1600;
        QTest::newRow("narrow") << 900;
    }

    void worksheetsFollowTheCards()
    {
        QFETCH(int, width);
        Form form({test::soundedTank(QStringLiteral("DB1"))}, width, 900);
        // Lets pending layout work finish before positions are read.
        QCoreApplication::processEvents();
        // Neither width is tied to an expected arrangement. The cards decide, and the worksheets
        // are checked against whichever arrangement they took, so the test does not depend on the
        // exact width at which the form changes over.
        QCOMPARE(form.view.worksheetsSideBySide(), form.view.cardsSideBySide());
        const QRect initial = form.sheet(Survey::initial)->geometry();
        const QRect final = form.sheet(Survey::final)->geometry();
        if (form.view.cardsSideBySide())
            QCOMPARE(initial.y(), final.y());
        else
            QVERIFY(final.y() > initial.bottom());
        // Below the cards.
        QWidget* cards = form.view.surveyCardWidget(Survey::initial)->parentWidget();
        QVERIFY(form.view.deductiblesSection()->geometry().top() > cards->geometry().bottom());
    }

    // After the survey cards, Tab reaches "Edit tanks" and the typed cells of both worksheets.
    void tabRunsThroughTheWorksheets()
    {
        Form form;
        form.view.setTankEditor([](QWidget*) {});
        form.view.calculateButton(Survey::final)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.view.editTanksButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTableView* initial = form.sheet(Survey::initial)->table();
        QCOMPARE(QApplication::focusWidget(), initial);
        // Reading and density of each tank, then out to the final survey's worksheet.
        QList<QPair<int, int>> visited;
        // Two tanks with two typed cells make four stops. The current cell is noted before Tab is
        // pressed, so the fourth press is the one that leaves the table. Name, kind, volume and
        // weight must not show up among the stops.
        for (int i = 0; i < 4; ++i) {
            visited << qMakePair(initial->currentIndex().row(), initial->currentIndex().column());
            QTest::keyClick(initial, Qt::Key_Tab);
        }
        QCOMPARE(visited,
            (QList<QPair<int, int>> {{0, Column::readingColumn}, {0, Column::densityColumn}, {1, Column::readingColumn},
                {1, Column::densityColumn}}));
        QCOMPARE(QApplication::focusWidget(), form.sheet(Survey::final)->table());
    }

    // Opening a survey file without tanks leaves the form as it was: every deduction typed.
    void aSurveyWithoutTanksKeepsTypedDeductions()
    {
        Form form(std::vector<Tank> {});
        for (Survey survey : {Survey::initial, Survey::final}) {
            for (SurveyRole role : {SurveyRole::fuelOil, SurveyRole::dieselOil, SurveyRole::freshWater,
                     SurveyRole::ballastWater, SurveyRole::others}) {
                FloatingLabelField* field = form.view.deductionField(survey, role);
                QVERIFY(!field->isComputed());
                QVERIFY(!field->isReadOnly());
                QCOMPARE(field->text(), form.state.field(survey, role)->text());
            }
        }
    }

private:
    // Replaces the whole text of a field, with no Enter at the end: the caller expects the survey
    // to have the new value as soon as it is typed.
    static void typeIntoField(FloatingLabelField* field, const QString& text)
    {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

// The Q_OBJECT class is defined in a source file, so its generated moc code is included below,
// after the class definition it needs.
KELTORA_TEST(DeductiblesWorksheetTest)
#include "tst_deductibles_worksheet.moc"
