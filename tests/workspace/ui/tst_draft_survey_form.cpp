/*
 * Drives the draft survey form through its widgets and checks what reaches the survey state, the
 * calculation, the message bar and the layout. Tests of binding, warnings and geometry use Form,
 * the view alone over a fresh SurveyModel; those that need the message bar, file dialogs,
 * shortcuts or command-line opening use Window, the whole application. Input goes in through key
 * events on a field found by its accessible name, or through the state's own fields, and the
 * checks then read the other side. Files open asynchronously, so a test waits for the finished
 * signal before it reads any value.
 */
#include "common/asset_paths.h"
#include "common/ui/floating_label_combo_box.h"
#include "common/ui/floating_label_field.h"
#include "common/ui/message_bar.h"
#include "common/ui/responsive_grid_layout.h"
#include "common/ui/theme.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/fake_file_dialogs.h"
#include "support/painted_pixels.h"
#include "support/screenshot.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "vessel3d/ui/ship_plan_preview.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_density_warnings.h"
#include "workspace/ui/draft_survey_form_view.h"
#include "workspace/ui/draft_survey_offset_warnings.h"
#include "workspace/ui/draft_survey_reading_warnings.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>

using namespace keltora;

namespace {

// The source folder macro has to be a string literal, because the compiler joins it with the path
// that follows.
const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

// The form on its own in a window, over a fresh state.
struct Form
{
    // The state is declared before the view, which is built on the state's document. Destruction
    // runs the other way round, so the view is gone before the state it shows.
    SurveyModel state;
    DraftSurveyFormView view {&documentOf(state), makeShipPlanPreview};

    // The view is shown and exposed before a test uses it, because isVisible() is true only for
    // widgets whose window is shown, and the geometry checks need a layout that has run. A timeout
    // only warns, and the test goes on.
    explicit Form(int width = 1280, int height = 720)
    {
        view.resize(width, height);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the form's window was not exposed");
    }
};

// The whole application in a window the way the host builds it, for the message at its foot.
struct Window
{
    // Declared before the window, so the folder is removed only after the window has been
    // destroyed.
    QTemporaryDir documents;
    QWidget window;
    KeltoraApp* app;
    // Answers in place of real file pickers, which would block a test. A test sets openAnswer to
    // the path to be "chosen" and reads the call counts and the extensions asked for.
    test::FakeFileDialogs dialogs;

    Window()
    {
        window.resize(1280, 720);
        app = new KeltoraApp(ParticularsStore::open(documents.path()), &window);
        app->setFileDialogs(&dialogs);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not exposed");
        // Without a window manager the window is made active by hand.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Keyboard focus and shortcuts depend on the active window: without one,
        // QApplication::focusWidget() can be null and Ctrl+O may reach nothing.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }
    SurveyModel* state() const { return app->home()->state(); }
    MessageBar* bar() const { return app->home()->messageBar(); }
    // The form is expected on the first tab. The cast gives null if another type of widget stands
    // there.
    DraftSurveyFormView* form() const { return qobject_cast<DraftSurveyFormView*>(app->home()->tabs()->widget(0)); }
};

// Finds an input by its accessible name, not its label, because labels repeat: "Port (m)" stands
// in three rows of both survey cards. The first match wins, and everyInputIsBoundOnce checks that
// the names are unique. An unknown name gives null, which typeInto doesn't check for.
FloatingLabelField* input(const DraftSurveyFormView& view, const QString& name)
{
    for (FloatingLabelField* field : view.inputs()) {
        if (field->accessibleName() == name)
            return field;
    }
    return nullptr;
}

// Opens a file and waits up to five seconds for the read to end. The spy is attached before the
// call so that the signal can't slip past it. The result says only that the signal came in time,
// so callers check the loaded values themselves.
bool openSurveyFile(SurveyModel& state, const QString& path)
{
    QSignalSpy finished(&documentOf(state), &SurveyDocument::surveyFileFinished);
    documentOf(state).openSurveyPath(path);
    return finished.wait(5000);
}

// Resizes the form's window until `widget` is exactly `width` wide (the scroll bar may come
// and go on the way).
void resizeUntilWidth(QWidget& window, QWidget* widget, int width)
{
    // Each pass moves the window by the widget's remaining error: with a window of 1280, a widget
    // of 1224 and a target of 1150, the window becomes 1280 + 1150 - 1224 = 1206. A scroll bar
    // that comes or goes changes the error again, hence the repeats. Six passes bound the loop,
    // and the caller compares the final width.
    for (int attempt = 0; attempt < 6 && widget->width() != width; ++attempt) {
        window.resize(window.width() + width - widget->width(), window.height());
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }
}

// Types `text` into an input the way a user does: click, clear, type.
void typeInto(FloatingLabelField* field, const QString& text)
{
    // Focus is set directly, without a mouse event. Selecting everything makes one Backspace clear
    // the field, and each character then arrives as its own key event. An empty text therefore
    // just clears the field, which offsetWarningsFollowEveryKeystroke uses.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Builds the 16 accessible names of one survey card: two for the water and keel, six readings and
// eight offsets and weights. The order matters, since tabOrderRunsTopToBottom uses the list as the
// expected tab order, with Port before Stbd in each row.
QStringList surveyInputNames(const QString& title)
{
    QStringList names {title + " Water density (t/m³)", title + " Keel thickness (m)"};
    for (const char* row : {"FWD", "MID", "AFT"}) {
        names << title + " " + row + " Port (m)";
        names << title + " " + row + " Stbd (m)";
    }
    for (const char* label : {"FWD from FP (m)", "MID from midships (m)", "AFT from AP (m)", "Fuel oil (t)",
             "Diesel oil (t)", "Fresh water (t)", "Ballast water (t)", "Others (t)"})
        names << title + " " + label;
    return names;
}

// Sums the differences of the three channels and ignores alpha, so the result runs from 0 for
// equal colours to 765 for black against white. Differences of 10, 20 and 30 give 60.
double colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot with a partner ending in _data
// runs once for each row that the partner adds. The tests build their own form or window, so no
// survey is carried from one to the next.
class DraftSurveyFormTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyInputIsBoundOnce();
    void typingAndStateChangesMeetInTheInput_data();
    void typingAndStateChangesMeetInTheInput();
    void openingAFileShowsItsTextsAtOnce();
    void labelFloatsAndOutlineFollowsFocus();
    void operationBoxHasTheFieldsLabel();
    void calculateButtonsStoreTheResults();
    void calculationFailureIsShownAtTheFoot_data();
    void calculationFailureIsShownAtTheFoot();
    void enterDoesNotCalculate();
    void openAndSaveByButtonAndShortcut();
    void tabOrderRunsTopToBottom();
    void surveyCardsAndPreviewFollowTheWidth_data();
    void surveyCardsAndPreviewFollowTheWidth();
    void bannerWrapsAndContentIsCentred();
    void gridRule_data();
    void gridRule();
    void gridLayoutPlacesCells();
    void offsetWarningsInBothCards_data();
    void offsetWarningsInBothCards();
    void offsetWarningsFollowEveryKeystroke();
    void formDataIsTakenAgainAtEachStateUpdate();
    void accessibilityToolsEditTheSurvey_data();
    void accessibilityToolsEditTheSurvey();
    void longTextsStayWholeInTheSurvey();
    void readingWarningsShowOnTheCard();
    void densityWarningUnderItsField_data();
    void densityWarningUnderItsField();
    void commandLineOpenReplacesTheWholeSurvey();
    void veryLongTextOpensWhole();
};

// Runs once before the first test. The asset root is set ahead of the toolkit preparation and of
// the first widget, so whatever is loaded through it from then on comes from the built data
// folder.
void DraftSurveyFormTest::initTestCase()
{
    setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
    KeltoraApp::prepareToolkit();
}

void DraftSurveyFormTest::everyInputIsBoundOnce()
{
    Form form;
    // Eleven particulars, the IMO number and call sign, and sixteen inputs per survey, each
    // editing a different state field.
    QCOMPARE(form.view.inputs().size(), std::size_t(45));
    // Sets drop duplicates: two inputs bound to the same state key would leave 44 keys for 45
    // inputs. The expected 45 is 13 particulars plus 2 × 16 survey inputs.
    QSet<QString> keys;
    QSet<QString> names;
    for (FloatingLabelField* field : form.view.inputs()) {
        QVERIFY(field->boundField());
        keys.insert(field->boundField()->key());
        names.insert(field->accessibleName());
    }
    QCOMPARE(keys.size(), 45);
    QCOMPARE(names.size(), 45);

    // The particulars in the form's order: six texts, five numbers, then the IMO number and call sign.
    const QStringList particulars {"Vessel name", "Voyage number", "Port", "Chief Officer", "Master", "Draft Surveyor",
        "LOA (m)", "Breadth (m)", "Summer draft (m)", "LBP (m)", "Lightship (t)", "IMO number", "Call sign"};
    // This relies on inputs() listing the particulars first. Indexes 0 to 5 are texts, 6 (LOA) to
    // 10 (Lightship) are numbers, and 11 and 12 are texts again.
    for (int i = 0; i < 13; ++i) {
        FloatingLabelField* field = form.view.inputs().at(static_cast<std::size_t>(i));
        const bool numeric = i >= 6 && i < 11;
        QCOMPARE(field->accessibleName(), particulars.at(i));
        QCOMPARE(field->label(), particulars.at(i));
        QCOMPARE(field->isNumeric(), numeric);
        QCOMPARE(field->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly), numeric);
        // The input hint only suggests a keyboard. Without a validator, even a numeric field keeps
        // whatever is typed, so a text such as "7,16" gets as far as the calculation, which can
        // then explain what is wrong with it.
        QVERIFY(field->validator() == nullptr);
    }
    for (const QString& title : {QStringLiteral("Initial Survey"), QStringLiteral("Final Survey")}) {
        for (const QString& name : surveyInputNames(title)) {
            FloatingLabelField* field = input(form.view, name);
            QVERIFY2(field, qPrintable(name));
            QVERIFY(field->isNumeric());
        }
    }
    // The visible label is short because the row and card around it give the context. The
    // accessible name has to carry card, row and side on its own.
    QCOMPARE(input(form.view, "Final Survey AFT Stbd (m)")->label(), QStringLiteral("Stbd (m)"));
    QCOMPARE(input(form.view, "Initial Survey FWD Port (m)")->label(), QStringLiteral("Port (m)"));
    QCOMPARE(input(form.view, "Final Survey MID from midships (m)")->label(), QStringLiteral("MID from midships (m)"));
}

// Each row pairs an input's accessible name with the state key that it must edit. A crossed
// binding, such as port and starboard swapped, therefore fails under the name of the input
// concerned.
void DraftSurveyFormTest::typingAndStateChangesMeetInTheInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("vessel name") << "Vessel name"
                                 << "finalVesselController";
    QTest::newRow("LBP") << "LBP (m)"
                         << "lbpController";
    QTest::newRow("initial density") << "Initial Survey Water density (t/m³)"
                                     << "initialDensityController";
    QTest::newRow("initial keel") << "Initial Survey Keel thickness (m)"
                                  << "initialKeelThicknessController";
    QTest::newRow("initial MID stbd") << "Initial Survey MID Stbd (m)"
                                      << "initialMidStbd";
    QTest::newRow("final FWD port") << "Final Survey FWD Port (m)"
                                    << "finalFpPort";
    QTest::newRow("final AFT stbd") << "Final Survey AFT Stbd (m)"
                                    << "finalAftStbd";
    QTest::newRow("initial FWD offset") << "Initial Survey FWD from FP (m)"
                                        << "initialFpDistanceController";
    QTest::newRow("final AFT offset") << "Final Survey AFT from AP (m)"
                                      << "finalAftDistanceController";
    QTest::newRow("final others") << "Final Survey Others (t)"
                                  << "finalOthersController";
}

// Checks the binding in both directions: keystrokes go from the field to the state, and setText on
// the state goes back to the field. The spy on the state's field tells the two apart by count,
// since text written back by the input as a further change would raise it.
void DraftSurveyFormTest::typingAndStateChangesMeetInTheInput()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    Form form;
    FloatingLabelField* field = input(form.view, name);
    QVERIFY(field);
    TextField* state = form.state.field(key);
    QSignalSpy changes(state, &TextField::changed);

    // Every keystroke reaches the state at once; numeric inputs take any text.
    field->setFocus(Qt::OtherFocusReason);
    // Three keystrokes, the comma included, give three separate changes.
    QTest::keyClicks(field, "7,5");
    QCOMPARE(state->text(), QStringLiteral("7,5"));
    QCOMPARE(changes.count(), 3);
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace leaves "7,", and the two keys make it "7,x ". The trailing space has to survive,
    // so the text is stored neither trimmed nor parsed.
    QTest::keyClicks(field, "x ");
    QCOMPARE(state->text(), QStringLiteral("7,x "));
    QCOMPARE(field->text(), QStringLiteral("7,x "));
    // Typing in the middle keeps the cursor where the user is typing.
    field->home(false);
    // With the cursor at 0, "12" goes in front of "7,x ". If the first keystroke came back as an
    // outside change, the cursor would jump to the end and the result would be "17,x 2".
    QTest::keyClicks(field, "12");
    QCOMPARE(state->text(), QStringLiteral("127,x "));
    QCOMPARE(field->cursorPosition(), 2);

    // A change made elsewhere replaces what is shown, drops the selection and puts the cursor
    // at the end; nothing is echoed back to the state.
    field->setSelection(0, 2);
    // Cleared here so that the count of one below belongs to setText alone. The cursor position
    // expected below, 4, is the length of "8.25".
    changes.clear();
    state->setText("8.25");
    QCOMPARE(field->text(), QStringLiteral("8.25"));
    QVERIFY(!field->hasSelectedText());
    QCOMPARE(field->cursorPosition(), 4);
    QCOMPARE(changes.count(), 1);
    state->setText(QString());
    QCOMPARE(field->text(), QString());

    // Typing after the outside change edits the new text.
    QTest::keyClicks(field, "9");
    QCOMPARE(state->text(), QStringLiteral("9"));
}

// Types into one field before loading, so the file has to replace text that the user has already
// entered and not merely fill an empty form.
void DraftSurveyFormTest::openingAFileShowsItsTextsAtOnce()
{
    Form form;
    FloatingLabelField* lbp = input(form.view, "LBP (m)");
    FloatingLabelField* fwd = input(form.view, "Final Survey FWD Port (m)");
    QTest::keyClicks(lbp, "99");
    QVERIFY(openSurveyFile(form.state, workedExample));
    QCOMPARE(lbp->text(), QStringLiteral("180"));
    QCOMPARE(fwd->text(), form.state.text(u"finalFpPort"));
    // Without this check, the comparison above would also pass if neither the state nor the field
    // had received the reading.
    QVERIFY(!fwd->text().isEmpty());
    QCOMPARE(input(form.view, "Initial Survey Fuel oil (t)")->text(), form.state.text(u"initialFoController"));
}

void DraftSurveyFormTest::labelFloatsAndOutlineFollowsFocus()
{
    Form form;
    FloatingLabelField* lbp = input(form.view, "LBP (m)");
    FloatingLabelField* other = input(form.view, "Port");
    // The accents tell the inputs apart: red for port and green for starboard readings, while the
    // offsets are light blue in the initial card and cyan in the final one.
    QCOMPARE(lbp->accent(), theme::cyan);
    QCOMPARE(input(form.view, "Initial Survey FWD Port (m)")->accent(), theme::red);
    QCOMPARE(input(form.view, "Initial Survey FWD Stbd (m)")->accent(), theme::green);
    QCOMPARE(input(form.view, "Initial Survey FWD from FP (m)")->accent(), theme::lightBlue);
    QCOMPARE(input(form.view, "Final Survey FWD from FP (m)")->accent(), theme::cyan);

    // hasFocus() is true only in the active window, so the window is activated before the focus is
    // moved.
    form.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.view));
    other->setFocus(Qt::OtherFocusReason);
    // The label rests inside the box only while the field is both empty and without focus. Either
    // one, text or focus, lifts it, and the test goes through the combinations in turn.
    QVERIFY(!lbp->labelFloats());
    // The outline at the left edge, half way down: half-strength accent, then full accent and
    // two pixels thick while focused.
    const int middle = lbp->height() / 2;
    const QImage resting = lbp->grab().toImage();
    lbp->setFocus(Qt::OtherFocusReason);
    QVERIFY(lbp->hasFocus());
    QVERIFY(lbp->labelFloats());
    const QImage focused = lbp->grab().toImage();
    const qreal ratio = resting.devicePixelRatio();
    // grab() gives an image in device pixels, so positions in the widget are scaled first: at a
    // ratio of 2, x = 1 is read from column 2.
    auto pixel = [&](const QImage& image, int x) { return image.pixelColor(int(x * ratio), int(middle * ratio)); };
    QVERIFY(colourDistance(pixel(focused, 0), theme::cyan) < colourDistance(pixel(resting, 0), theme::cyan));
    // The second column is covered only by the thicker outline. It has to be near the accent when
    // focused (under 60) and far from it at rest (over 150); the gap between the limits keeps a
    // half-strength colour from passing as either.
    QVERIFY(colourDistance(pixel(focused, 1), theme::cyan) < 60);
    QVERIFY(colourDistance(pixel(resting, 1), theme::cyan) > 150);

    // Text keeps the label above it after the focus has gone.
    QTest::keyClicks(lbp, "180");
    other->setFocus(Qt::OtherFocusReason);
    QVERIFY(lbp->labelFloats());
    lbp->setFocus(Qt::OtherFocusReason);
    // Emptying the field while it has focus keeps the label up. It drops only when the focus
    // leaves, because then neither condition holds.
    lbp->selectAll();
    QTest::keyClick(lbp, Qt::Key_Delete);
    other->setFocus(Qt::OtherFocusReason);
    QVERIFY(!lbp->labelFloats());
}

// The Operation list carries its own label, small at the top of the box as a floating-label
// field's, at the height of the fields beside it; its entries no longer repeat the word.
void DraftSurveyFormTest::operationBoxHasTheFieldsLabel()
{
    Form form;
    auto* box = qobject_cast<FloatingLabelComboBox*>(form.view.operationBox());
    QVERIFY(box);
    QCOMPARE(box->label(), QStringLiteral("Operation"));
    QCOMPARE(box->accessibleName(), QStringLiteral("Operation"));
    // Compared with a neighbouring field instead of a fixed number, so the check still holds if
    // the common field height changes.
    QCOMPARE(box->height(), input(form.view, QStringLiteral("Call sign"))->height());
    for (int i = 0; i < box->count(); ++i)
        QVERIFY2(!box->itemText(i).contains(QStringLiteral("Operation")), qPrintable(box->itemText(i)));
    // The box is scrolled into view first, because its images are taken from what is shown.
    form.view.ensureWidgetVisible(box);
    QCoreApplication::processEvents();

    // The label is painted in the top band, the entry chosen in the band under it.
    const auto band
        = [box](int top, int bottom) { return test::shownImage(box).copy(0, top, box->width(), bottom - top); };
    const QImage labelled = band(4, 19);
    const QImage entry = band(21, box->height() - 4);
    // The painting is proved by difference, not against a stored picture: taking the label away
    // has to change the upper strip, and choosing another entry has to change the lower one. Both
    // reference strips are taken before either change.
    box->setLabel(QString());
    QCoreApplication::processEvents();
    QVERIFY(band(4, 19) != labelled);
    // This needs the fresh form to stand on an entry other than 1; otherwise nothing would change
    // in the lower strip.
    box->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QVERIFY(band(21, box->height() - 4) != entry);
}

// Presses the two buttons in the order that the calculation requires, initial before final, and
// compares the stored results with the figures expected for the worked example. The tolerances
// match the last decimals written here, so rounding passes while a real change in a result does
// not.
void DraftSurveyFormTest::calculateButtonsStoreTheResults()
{
    Form form;
    QVERIFY(openSurveyFile(form.state, workedExample));
    QPushButton* initial = form.view.calculateButton(Survey::initial);
    QPushButton* final = form.view.calculateButton(Survey::final);
    QCOMPARE(initial->text(), QStringLiteral("Calculate Initial Survey"));
    QCOMPARE(final->text(), QStringLiteral("Calculate Final Survey"));
    QCOMPARE(initial->accessibleName(), QStringLiteral("Calculate Initial Survey"));
    QVERIFY(initial->isEnabled() && final->isEnabled());

    // Attached after the file has been opened, so only the rebuild caused by the calculation is
    // counted. Exactly one is expected for each press.
    QSignalSpy rebuilt(&form.view, &DraftSurveyFormView::formDataRebuilt);
    QTest::mouseClick(initial, Qt::LeftButton);
    QVERIFY(form.state.isCalculated(Survey::initial));
    // The initial button must not calculate the final survey as well, although the example
    // supplies both sets of readings.
    QVERIFY(!form.state.isCalculated(Survey::final));
    QVERIFY(std::abs(form.state.results(Survey::initial).displacement - 22589.4372) < 5e-4);
    QVERIFY(std::abs(form.state.results(Survey::initial).netDisplacement - 20289.4372) < 5e-4);
    QCOMPARE(rebuilt.count(), 1);
    // The plan preview inputs carry the new mark corrections.
    QVERIFY(std::abs(form.view.surveyData(Survey::initial).planPreview.forwardMarkCorrection + 0.0233) < 5e-5);
    QVERIFY(std::abs(form.view.surveyData(Survey::initial).planPreview.aftMarkCorrection - 0.0373) < 5e-5);

    QTest::mouseClick(final, Qt::LeftButton);
    QVERIFY(form.state.isCalculated(Survey::final));
    QVERIFY(std::abs(form.state.results(Survey::final).displacement - 25669.0809) < 5e-4);
    QVERIFY(std::abs(form.state.cargoWeight() - 4479.644) < 5e-4);

    // The calculation reads the texts present when the button is pressed.
    typeInto(input(form.view, "Final Survey Others (t)"), "1010");
    QTest::mouseClick(final, Qt::LeftButton);
    // A larger deduction lowers the cargo weight by the same amount, here from 4479.644 to
    // 3479.644. If the second press reused the results of the first, the weight would not move.
    QVERIFY(std::abs(form.state.cargoWeight() - (4479.644 - 1000.0)) < 5e-4);
}

// An empty name means that nothing is typed, and initialButton chooses which button is pressed.
// The expected messages are compared whole, so changing a wording in the application means
// changing it here too.
void DraftSurveyFormTest::calculationFailureIsShownAtTheFoot_data()
{
    QTest::addColumn<bool>("loadExample");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("initialButton");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty form, initial")
        << false << QString() << QString() << true
        << "Initial survey calculation failed: Enter a valid numeric value for initial forward port "
           "draft.";
    // The final survey builds on the initial one, so on an empty form the missing initial survey
    // is reported before any missing reading of the final card.
    QTest::newRow("empty form, final")
        << false << QString() << QString() << false
        << "Final survey calculation failed: Calculate the initial survey before the final survey.";
    QTest::newRow("reading with a decimal comma")
        << true << "Initial Survey MID Stbd (m)"
        << "7,16" << true
        << "Initial survey calculation failed: Enter a valid numeric value for initial midship "
           "starboard draft. Use a decimal point (7.16).";
    // "180,0" does not count as a number, so the LBP is treated like one that isn't positive. The
    // hint is what sets this message apart from the row with an LBP of 0, where the same sentence
    // stands without it.
    QTest::newRow("LBP with a decimal comma")
        << true << "LBP (m)"
        << "180,0" << true
        << "Initial survey calculation failed: LBP must be greater than zero. Use a decimal point "
           "(180.0).";
    QTest::newRow("offset with a decimal comma")
        << true << "Initial Survey FWD from FP (m)"
        << "2,5" << true
        << "Initial survey calculation failed: Enter all initial draft mark offsets. Use a decimal "
           "point (2.5).";
    // 1015 lies far outside the accepted 0.990 to 1.040. Read as kg/m³ it is 1015 / 1000 = 1.015
    // t/m³, which lies inside, so the message offers that value.
    QTest::newRow("density in kg/m³")
        << true << "Initial Survey Water density (t/m³)"
        << "1015" << true
        << "Initial survey calculation failed: Water density 1015 is not in t/m³: enter a value "
           "between 0.990 and 1.040. 1015 kg/m³ is 1.015 t/m³.";
    QTest::newRow("negative reading")
        << true << "Initial Survey AFT Port (m)"
        << "-7.90" << true << "Initial survey calculation failed: Initial aft port draft must not be negative.";
    QTest::newRow("negative fuel oil")
        << true << "Initial Survey Fuel oil (t)"
        << "-500" << true
        << "Initial survey calculation failed: Initial fuel oil cannot be negative: only Others may "
           "hold a negative weight.";
    QTest::newRow("LBP of zero") << true << "LBP (m)"
                                 << "0" << true << "Initial survey calculation failed: LBP must be greater than zero.";
    // Two things are wrong here: the density is zero and the initial survey hasn't been
    // calculated. The missing initial survey has to be the one reported.
    QTest::newRow("final density of zero")
        << true << "Final Survey Water density (t/m³)"
        << "0" << false << "Final survey calculation failed: Calculate the initial survey before the final survey.";
}

void DraftSurveyFormTest::calculationFailureIsShownAtTheFoot()
{
    QFETCH(bool, loadExample);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, initialButton);
    QFETCH(QString, message);
    Window w;
    DraftSurveyFormView* form = w.form();
    QVERIFY(form);
    // Loading comes before typing, because opening a file replaces the texts of the form and would
    // wipe out the faulty value.
    if (loadExample)
        QVERIFY(openSurveyFile(*w.state(), workedExample));
    if (!name.isEmpty())
        typeInto(input(*form, name), typed);
    QTest::mouseClick(form->calculateButton(initialButton ? Survey::initial : Survey::final), Qt::LeftButton);
    QVERIFY(w.bar()->isVisible());
    QCOMPARE(w.bar()->text(), message);
    // A failure must leave no result behind, whichever button was pressed, so both surveys are
    // checked.
    QVERIFY(!w.state()->isCalculated(Survey::initial));
    QVERIFY(!w.state()->isCalculated(Survey::final));
}

void DraftSurveyFormTest::enterDoesNotCalculate()
{
    Window w;
    DraftSurveyFormView* form = w.form();
    QVERIFY(openSurveyFile(*w.state(), workedExample));
    // Opening the file leaves its own message in the bar. With that hidden, a bar visible at the
    // end can only come from one of the key presses.
    w.bar()->hide();
    for (const QString& name : {QStringLiteral("Initial Survey Others (t)"), QStringLiteral("Final Survey Others (t)"),
             QStringLiteral("LBP (m)")}) {
        FloatingLabelField* field = input(*form, name);
        field->setFocus(Qt::OtherFocusReason);
        // Return and the keypad's Enter are different key codes in Qt, so a handler for one could
        // be missed by testing the other.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
    }
    QVERIFY(!w.state()->isCalculated(Survey::initial));
    QVERIFY(!w.state()->isCalculated(Survey::final));
    QVERIFY(!w.bar()->isVisible());
    // The buttons still work when they are meant.
    form->calculateButton(Survey::initial)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->calculateButton(Survey::initial), Qt::Key_Space);
    QVERIFY(w.state()->isCalculated(Survey::initial));
}

// Sends the same two commands by button, by shortcut from a text field and by shortcut from
// another tab, and counts the dialog calls after each. Until openAnswer is set the dialogs have no
// file to give, so the first part tests only that the commands arrive.
void DraftSurveyFormTest::openAndSaveByButtonAndShortcut()
{
    Window w;
    DraftSurveyFormView* form = w.form();
    QCOMPARE(form->openButton()->text(), QStringLiteral("Open"));
    QCOMPARE(form->saveButton()->text(), QStringLiteral("Save"));
    QVERIFY(form->openButton()->isEnabled() && form->saveButton()->isEnabled());

    QTest::mouseClick(form->openButton(), Qt::LeftButton);
    QCOMPARE(w.dialogs.openCalls, 1);
    QCOMPARE(w.dialogs.lastExtensions, QStringList {"klt"});
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    QCOMPARE(w.dialogs.saveCalls, 1);

    FloatingLabelField* field = input(*form, "Port");
    field->setFocus(Qt::OtherFocusReason);
    // The key goes to a line edit that has the focus, so the shortcut has to work even while the
    // user is typing in a field.
    QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.dialogs.openCalls, 2);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.dialogs.saveCalls, 2);

    // The shortcuts work on every tab.
    w.app->home()->tabs()->setCurrentIndex(5);
    QTest::keyClick(w.app->home()->tabs()->currentWidget(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(w.app->home()->tabs()->currentWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.dialogs.openCalls, 3);
    QCOMPARE(w.dialogs.saveCalls, 3);

    // "Open" with a chosen file fills the form.
    w.app->home()->tabs()->setCurrentIndex(0);
    w.dialogs.openAnswer = workedExample;
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(finished.wait(5000));
    QCOMPARE(input(*form, "LBP (m)")->text(), QStringLiteral("180"));
    QCOMPARE(w.bar()->text(), QStringLiteral("Survey Loaded"));
}

// Starts on Open and presses Tab once for each expected stop, noting the accessible name of the
// widget that has the focus. The list has 21 + 17 + 17 = 55 stops. The sequences are compared
// whole, so a skipped, extra or swapped widget shows as the first difference. A new focusable
// widget on the form has to be added to this list.
void DraftSurveyFormTest::tabOrderRunsTopToBottom()
{
    Window w;
    DraftSurveyFormView* form = w.form();
    QStringList expected {"Open", "Save", "Vessel name", "Voyage number", "Port", "Chief Officer", "Master",
        "Draft Surveyor", "LOA (m)", "Breadth (m)", "Summer draft (m)", "LBP (m)", "Lightship (t)", "IMO number",
        "Call sign", "Operation", "Initial survey date", "Initial survey time", "Final survey date",
        "Final survey time", "Place of survey"};
    expected << surveyInputNames("Initial Survey") << "Calculate Initial Survey";
    expected << surveyInputNames("Final Survey") << "Calculate Final Survey";

    form->openButton()->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        // Pressing Tab needs a widget to send the key to, so a lost focus ends the test here.
        QVERIFY(focused);
        visited << focused->accessibleName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
}

// Each pair of rows sits on either side of one breakpoint: the cards stand side by side from 1150
// pixels, and the preview stands beside the readings from 510. Testing both neighbours catches a
// limit that is off by one pixel.
void DraftSurveyFormTest::surveyCardsAndPreviewFollowTheWidth_data()
{
    QTest::addColumn<bool>("measureCards"); // else the initial card's readings block
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cardsSideBySide");
    QTest::addColumn<bool>("previewBeside");
    QTest::newRow("cards 1149") << true << 1149 << false << true;
    QTest::newRow("cards 1150") << true << 1150 << true << true;
    QTest::newRow("readings 509") << false << 509 << false << false;
    QTest::newRow("readings 510") << false << 510 << false << true;
}

void DraftSurveyFormTest::surveyCardsAndPreviewFollowTheWidth()
{
    QFETCH(bool, measureCards);
    QFETCH(int, width);
    QFETCH(bool, cardsSideBySide);
    QFETCH(bool, previewBeside);
    Form form(1280, 900);
    QWidget* cards = form.view.surveyCardWidget(Survey::initial)->parentWidget();
    QWidget* block = form.view.readingsBlock(Survey::initial);
    // The breakpoints apply to the inner widgets, not to the window, so the window is resized
    // until the cards' container or the readings block has the wanted width. The comparison below
    // stops the test if that width wasn't reached.
    resizeUntilWidth(form.view, measureCards ? cards : block, width);
    QCOMPARE((measureCards ? cards : block)->width(), width);

    QCOMPARE(form.view.cardsSideBySide(), cardsSideBySide);
    const QRect initial = form.view.surveyCardWidget(Survey::initial)->geometry();
    const QRect final = form.view.surveyCardWidget(Survey::final)->geometry();
    if (cardsSideBySide) {
        QCOMPARE(initial.y(), final.y());
        // The gap is 16 pixels. At 1150 each card is (1150 - 16) / 2 = 567 wide, so the second
        // starts at 583 and ends at 1149.
        QCOMPARE(initial.width(), (cards->width() - 16) / 2);
        QCOMPARE(final.x(), initial.right() + 1 + 16);
        QCOMPARE(final.right(), cards->width() - 1);
        QCOMPARE(initial.height(), final.height());
    } else {
        QCOMPARE(initial.width(), cards->width());
        QCOMPARE(final.width(), cards->width());
        // QRect::bottom() and right() give the last pixel inside the rectangle, so 1 is added
        // before the gap.
        QCOMPARE(final.y(), initial.bottom() + 1 + 16);
    }

    QCOMPARE(form.view.previewBesideReadings(Survey::initial), previewBeside);
    QWidget* previewColumn = block->findChild<QWidget*>("previewColumn");
    QWidget* readings = block->findChild<QWidget*>("readingsGrid");
    QCOMPARE(form.view.planPreviewBox(Survey::initial)->height(), 260);
    if (previewBeside) {
        // The preview column keeps a fixed width, and the readings take the rest: in a block of
        // 510 they start at 195 + 16 = 211 and are 299 wide.
        QCOMPARE(previewColumn->width(), 195);
        QCOMPARE(readings->x(), previewColumn->geometry().right() + 1 + 16);
        QCOMPARE(readings->geometry().right(), block->width() - 1);
    } else {
        QCOMPARE(previewColumn->width(), block->width());
        QVERIFY(readings->y() > previewColumn->geometry().bottom());
        QCOMPARE(readings->width(), block->width());
    }
    // Nothing of the readings is cut off: their block is as tall as its lowest child.
    QVERIFY(block->height() >= readings->geometry().bottom() + 1);
    QVERIFY(block->height() >= previewColumn->geometry().bottom() + 1);
}

void DraftSurveyFormTest::bannerWrapsAndContentIsCentred()
{
    Form form(1280, 720);
    QPushButton* save = form.view.saveButton();
    auto* title = form.view.findChild<QLabel*>("draftSurveyTitle");
    QVERIFY(!form.view.bannerWrapped());
    // Positions are taken relative to the content widget, so widgets with different parents can be
    // compared and the scroll position plays no part.
    auto top = [&](QWidget* widget) { return widget->mapTo(form.view.content(), QPoint(0, 0)); };
    QVERIFY(std::abs(top(save).y() + save->height() / 2 - (top(title).y() + title->height() / 2)) <= 2);
    QVERIFY(top(save).x() > top(title).x() + title->width());

    form.view.resize(330, 720);
    // The new layout may arrive with a later event, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(form.view.bannerWrapped());
    QVERIFY(top(save).y() >= top(title).y() + title->height());
    QVERIFY(top(form.view.openButton()).x() <= 1);
    QVERIFY(top(save).x() + save->width() <= form.view.content()->width());

    form.view.resize(2400, 900);
    // The content stops growing at 1600 pixels, and the extra width goes into the margins.
    QTRY_COMPARE(form.view.content()->width(), 1600);
    QWidget* host = form.view.widget();
    const int left = form.view.content()->x();
    // right() is the last pixel inside, hence the -1. In a host 2400 wide, content from 400 to
    // 1999 leaves 2400 - 1999 - 1 = 400 on the right. An odd remainder can't be split evenly, so
    // the two margins may differ by one.
    const int right = host->width() - form.view.content()->geometry().right() - 1;
    QVERIFY(std::abs(left - right) <= 1);
    QVERIFY(form.view.cardsSideBySide());
    // A grid of two inputs stays at two columns, however wide.
    FloatingLabelField* density = input(form.view, "Initial Survey Water density (t/m³)");
    FloatingLabelField* keel = input(form.view, "Initial Survey Keel thickness (m)");
    QCOMPARE(density->y(), keel->y());
    QCOMPARE(density->width(), (density->parentWidget()->width() - 10) / 2);
    QCOMPARE(keel->geometry().right(), keel->parentWidget()->width() - 1);
}

// The rows fit one rule with gaps of 10: columns = (available + 10) / (minimumCell + 10), rounded
// down, at most the number of items and at least 1. For 390 and 190 that is 400 / 200 = 2, while
// 389 gives 1. The cells share what the gaps leave: (400 - 10) / 2 = 195. Very wide rows are
// capped by the items, so 3000 pixels with two inputs still give two columns.
void DraftSurveyFormTest::gridRule_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("minimumCell");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("cell");
    QTest::newRow("400 / 190") << 400 << 190 << 11 << 2 << 195.0;
    QTest::newRow("180 / 190") << 180 << 190 << 11 << 1 << 180.0;
    QTest::newRow("389 / 190") << 389 << 190 << 11 << 1 << 389.0;
    QTest::newRow("390 / 190") << 390 << 190 << 11 << 2 << 190.0;
    QTest::newRow("590 / 190") << 590 << 190 << 11 << 3 << 190.0;
    QTest::newRow("two inputs, very wide") << 3000 << 145 << 2 << 2 << 1495.0;
    QTest::newRow("three offsets") << 560 << 130 << 3 << 3 << 180.0;
    QTest::newRow("no inputs") << 500 << 150 << 0 << 1 << 500.0;
}

void DraftSurveyFormTest::gridRule()
{
    QFETCH(int, available);
    QFETCH(int, minimumCell);
    QFETCH(int, items);
    QFETCH(int, columns);
    QFETCH(double, cell);
    const int n = ResponsiveGridLayout::columnCount(available, minimumCell, items);
    QCOMPARE(n, columns);
    // The computed column count is passed on, so the two functions are tested together, as a
    // layout would use them. The width is a double, because the division need not come out even.
    QCOMPARE(ResponsiveGridLayout::cellWidth(available, n), cell);
}

// Places eleven fields with no window shown: heightForWidth and setGeometry are called directly,
// so the numbers depend on the layout alone. The box is the parent of the layout and the fields
// and deletes them when it goes out of scope.
void DraftSurveyFormTest::gridLayoutPlacesCells()
{
    QWidget box;
    auto* grid = new ResponsiveGridLayout(190, &box);
    std::vector<FloatingLabelField*> fields;
    for (int i = 0; i < 11; ++i) {
        fields.push_back(new FloatingLabelField(QString::number(i), &box));
        grid->addWidget(fields.back());
    }
    QVERIFY(grid->hasHeightForWidth());
    // 400 wide: two columns of 195, six rows of 52 with gaps of 10.
    QCOMPARE(grid->heightForWidth(400), 6 * 52 + 5 * 10);
    grid->setGeometry(QRect(0, 0, 400, grid->heightForWidth(400)));
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(fields[0]->geometry(), QRect(0, 0, 195, 52));
    // The second column starts at 195 + 10 = 205, and rows are 52 + 10 = 62 apart. Field 10 is
    // alone in the sixth row, at 5 × 62 = 310.
    QCOMPARE(fields[1]->geometry(), QRect(205, 0, 195, 52));
    QCOMPARE(fields[2]->geometry(), QRect(0, 62, 195, 52));
    QCOMPARE(fields[10]->geometry(), QRect(0, 310, 195, 52));
    // 180 wide: one column of 180.
    QCOMPARE(grid->heightForWidth(180), 11 * 52 + 10 * 10);
    grid->setGeometry(QRect(0, 0, 180, grid->heightForWidth(180)));
    QCOMPARE(grid->columnCount(), 1);
    QCOMPARE(fields[1]->geometry(), QRect(0, 62, 180, 52));
    // Cells of a fractional width still fill the row exactly.
    grid->setGeometry(QRect(0, 0, 1001, grid->heightForWidth(1001)));
    // (1001 + 10) / 200 gives 5 columns of (1001 - 40) / 5 = 192.2 pixels. Rounding must not build
    // up along the row: the fifth field still has to end on the last pixel, 1000.
    QCOMPARE(grid->columnCount(), 5);
    QCOMPARE(fields[0]->x(), 0);
    QCOMPARE(fields[4]->geometry().right(), 1000);
    QCOMPARE(fields[5]->y(), 62);
}

// Offsets are listed in the order FWD, MID, AFT. The last two columns hold the lines expected in
// each card, and an empty list means that the box is hidden.
void DraftSurveyFormTest::offsetWarningsInBothCards_data()
{
    QTest::addColumn<QString>("lbp");
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<QStringList>("final");
    QTest::addColumn<QStringList>("initialLines");
    QTest::addColumn<QStringList>("finalLines");
    const QStringList blank {"", "", ""};
    const QString sign = " has the opposite sign in the other survey. Verify if different marks were used.";
    QTest::newRow("nothing typed") << "180" << blank << blank << QStringList {} << QStringList {};
    QTest::newRow("plausible") << "180" << QStringList {"2.5", "0.6", "4.0"} << blank << QStringList {}
                               << QStringList {};
    QTest::newRow("LBP blank") << "" << QStringList {"2.5", "0.6", "4.0"} << blank
                               << QStringList {"• Enter a positive LBP to check mark positions."} << QStringList {};
    // One offset that isn't a number gives a single line about the format, and the position checks
    // say nothing about that card.
    QTest::newRow("decimal comma") << "180" << QStringList {"2,5", "0.6", "4.0"} << blank
                                   << QStringList {"• Enter numeric offsets using a decimal point."} << QStringList {};
    QTest::newRow("negative FWD in the final card")
        << "180" << blank << QStringList {"-1.0", "0.6", "4.0"} << QStringList {}
        << QStringList {"• Negative FWD means the mark is forward of FP. Verify the drawing."};
    // Measured from FP with an LBP of 180, the FWD mark lies at 100 and the AFT mark at 180 - 100
    // = 80, so the two have changed places. Midships is at 90, which puts each mark on the wrong
    // side of it and leaves no room for MID between them.
    QTest::newRow("overlap") << "180" << QStringList {"100", "0", "100"} << blank
                             << QStringList {"• FWD and AFT marks overlap or are reversed. Check their signs and LBP.",
                                    "• MID must lie between the FWD and AFT marks. Check the offset signs.",
                                    "• FWD or AFT is on the unexpected side of midships. Verify the mark "
                                    "location."}
                             << QStringList {};
    // A MID of 0.6 against -0.6 is plausible in either card alone. Only the comparison of the two
    // finds it, so both cards show the line.
    QTest::newRow("MID of opposite signs, in both cards")
        << "180" << QStringList {"2.5", "0.6", "4.0"} << QStringList {"2.5", "-0.6", "4.0"}
        << QStringList {"• MID" + sign} << QStringList {"• MID" + sign};
}

void DraftSurveyFormTest::offsetWarningsInBothCards()
{
    QFETCH(QString, lbp);
    QFETCH(QStringList, initial);
    QFETCH(QStringList, final);
    QFETCH(QStringList, initialLines);
    QFETCH(QStringList, finalLines);
    Form form;
    // The texts go in through the state, not the keyboard, and the boxes are read straight
    // afterwards with no event processing between. The warnings therefore have to follow the
    // state's change signals directly.
    form.state.field(u"lbpController")->setText(lbp);
    const std::array<const char*, 3> initialKeys {
        "initialFpDistanceController", "initialMidDistanceController", "initialAftDistanceController"};
    const std::array<const char*, 3> finalKeys {
        "finalFpDistanceController", "finalMidDistanceController", "finalAftDistanceController"};
    for (int i = 0; i < 3; ++i) {
        form.state.field(QLatin1String(initialKeys[std::size_t(i)]))->setText(initial.at(i));
        form.state.field(QLatin1String(finalKeys[std::size_t(i)]))->setText(final.at(i));
    }
    DraftSurveyOffsetWarnings* initialBox = form.view.offsetWarningsBox(Survey::initial);
    DraftSurveyOffsetWarnings* finalBox = form.view.offsetWarningsBox(Survey::final);
    QCOMPARE(initialBox->lines(), initialLines);
    QCOMPARE(finalBox->lines(), finalLines);
    // An empty box must be hidden, not just blank, so that it takes no room in the card.
    QCOMPARE(initialBox->isVisible(), !initialLines.isEmpty());
    QCOMPARE(finalBox->isVisible(), !finalLines.isEmpty());
    for (DraftSurveyOffsetWarnings* box : {initialBox, finalBox}) {
        if (box->isVisible()) {
            auto* title = box->findChild<QLabel*>("offsetWarningsTitle");
            QCOMPARE(title->text(), QStringLiteral("Check draft mark offsets"));
            QVERIFY(title->font().bold());
        }
    }
}

// Builds a plausible initial card and then changes values key by key, one in the other card and
// one among the particulars. After each step it checks the warnings, and it uses the heading below
// the box to see whether the card makes room and closes up again.
void DraftSurveyFormTest::offsetWarningsFollowEveryKeystroke()
{
    Form form;
    typeInto(input(form.view, "LBP (m)"), "180");
    typeInto(input(form.view, "Initial Survey FWD from FP (m)"), "2.5");
    typeInto(input(form.view, "Initial Survey MID from midships (m)"), "0.6");
    typeInto(input(form.view, "Initial Survey AFT from AP (m)"), "4.0");
    DraftSurveyOffsetWarnings* initialBox = form.view.offsetWarningsBox(Survey::initial);
    QVERIFY(!initialBox->isVisible());
    QWidget* deductions = nullptr;
    // The headings share one object name, so the wanted one is picked by its accessible name. It
    // lies below the warnings box, which is why its y position shows whether the box takes up
    // space.
    for (QWidget* heading : form.view.surveyCardWidget(Survey::initial)->findChildren<QWidget*>("draftSurveyHeading")) {
        if (heading->accessibleName() == QLatin1String("Deductions"))
            deductions = heading;
    }
    QVERIFY(deductions);
    const int deductionsTop = deductions->y();

    // The other card's MID offset, keystroke by keystroke.
    FloatingLabelField* otherMid = input(form.view, "Final Survey MID from midships (m)");
    otherMid->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(otherMid, Qt::Key_Minus);
    // A lone minus sign is not yet a number, so there is nothing to compare with this card's 0.6.
    QVERIFY(!initialBox->isVisible());
    QTest::keyClick(otherMid, Qt::Key_0);
    QVERIFY(!initialBox->isVisible()); // "-0" is zero: no sign to contradict
    QTest::keyClicks(otherMid, ".6");
    QVERIFY(initialBox->isVisible());
    QCOMPARE(initialBox->lines(),
        QStringList {"• MID has the opposite sign in the other survey. Verify if different marks were used."});
    // The final card has only this one offset: its other offsets are blank, so its own checks stop.
    QCOMPARE(form.view.offsetWarningsBox(Survey::final)->warnings(), QStringList {});
    // The lines change at once, but the card is laid out again only when events run, so the
    // position is polled.
    QTRY_VERIFY(deductions->y() > deductionsTop);

    // The LBP, keystroke by keystroke.
    FloatingLabelField* lbp = input(form.view, "LBP (m)");
    lbp->setFocus(Qt::OtherFocusReason);
    lbp->end(false);
    // Two Backspaces turn "180" into "1". The AFT mark then lies at 1 - 4.0 = -3 from FP, ahead of
    // the FWD mark at 2.5.
    QTest::keyClick(lbp, Qt::Key_Backspace);
    QTest::keyClick(lbp, Qt::Key_Backspace);
    // LBP 1: the marks overlap, MID is outside them, both are on the wrong side, and the sign.
    QCOMPARE(initialBox->warnings().size(), 4);
    QTest::keyClick(lbp, Qt::Key_Backspace);
    // With no LBP the positions can't be worked out. This one line then replaces the other four,
    // the one about opposite signs included.
    QCOMPARE(initialBox->warnings(), QStringList {"Enter a positive LBP to check mark positions."});

    // Clearing this card's offsets removes the box and gives its space back.
    for (const char* name :
        {"Initial Survey FWD from FP (m)", "Initial Survey MID from midships (m)", "Initial Survey AFT from AP (m)"})
        typeInto(input(form.view, name), QString());
    QVERIFY(!initialBox->isVisible());
    QTRY_COMPARE(deductions->y(), deductionsTop);
}

// Checks that the data handed to the cards points at the right state fields, and which parts of it
// are live. Fields are held as pointers and follow each keystroke, while the vessel name is a
// copied text that changes only when the state announces an update.
void DraftSurveyFormTest::formDataIsTakenAgainAtEachStateUpdate()
{
    Form form;
    // This reference and the preview one below are used only before the update that follows.
    // Afterwards the view is asked again, because the data may have been rebuilt.
    const SurveyFormData& data = form.view.surveyData(Survey::final);
    QCOMPARE(data.survey, Survey::final);
    QCOMPARE(data.density, form.state.field(u"finalDensityController"));
    QCOMPARE(data.keelThickness, form.state.field(u"finalKeelThicknessController"));
    // Port and starboard readings are separate lists in the order FWD, MID, AFT, so index 1 is MID
    // and index 2 is AFT.
    QCOMPARE(data.portReadings[1], form.state.field(u"finalMidPort"));
    QCOMPARE(data.starboardReadings[2], form.state.field(u"finalAftStbd"));
    QCOMPARE(data.offsets[2].text, form.state.field(u"finalAftDistanceController"));
    QCOMPARE(data.offsets[2].label, QStringLiteral("AFT from AP (m)"));
    QCOMPARE(data.deductions[3].label, QStringLiteral("Ballast water (t)"));
    QCOMPARE(data.deductions[3].text, form.state.field(u"finalBwController"));
    const PlanPreviewInputs& preview = data.planPreview;
    QCOMPARE(preview.loa, form.state.field(u"loaController"));
    // The preview keeps its readings in one list with port and starboard alternating: index 1 is
    // FWD starboard and index 2 is MID port. The indexes can't be carried over from the card's two
    // lists.
    QCOMPARE(preview.readings[1], form.state.field(u"finalFpStbd"));
    QCOMPARE(preview.readings[2], form.state.field(u"finalMidPort"));
    QCOMPARE(preview.keelThickness, form.state.field(u"finalKeelThicknessController"));
    QCOMPARE(form.view.lbp(), form.state.field(u"lbpController"));

    // The vessel name is a value of the last rebuild; the fields stay live.
    typeInto(input(form.view, "Vessel name"), "Ocean Star");
    // Typing has already changed the state's field, but no rebuild has run, so the preview still
    // has the old, empty name.
    QCOMPARE(form.view.surveyData(Survey::initial).planPreview.vesselName, QString());
    form.state.notifyStateUpdated();
    QCOMPARE(form.view.surveyData(Survey::initial).planPreview.vesselName, QStringLiteral("Ocean Star"));
    QCOMPARE(form.view.surveyData(Survey::final).planPreview.vesselName, QStringLiteral("Ocean Star"));

    // The preview box holds the card's plan preview, which fills it inside its outline.
    QWidget* box = form.view.planPreviewBox(Survey::final);
    QVERIFY(box->layout());
    const auto previews = box->findChildren<ShipPlanPreview*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(previews.size(), 1);
    QWidget* preview3d = previews.first();
    QTRY_COMPARE(preview3d->geometry(), box->contentsRect());
    // The box is 260 high, and an outline of one pixel at top and bottom leaves 258.
    QVERIFY(box->contentsRect().height() >= 258);
}

// The column "how" selects the accessibility call, and "expected" is the full text that must
// result. For insertText and deleteText, what is passed to the call is fixed in the test, so these
// rows have to agree with it and with the starting texts set there.
void DraftSurveyFormTest::accessibilityToolsEditTheSurvey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");
    QTest::newRow("value set") << "LBP (m)"
                               << "lbpController"
                               << "setText"
                               << "180";
    QTest::newRow("text replaced") << "Initial Survey FWD Port (m)"
                                   << "initialFpPort"
                                   << "replaceText"
                                   << "6.31";
    QTest::newRow("text inserted") << "Final Survey Water density (t/m³)"
                                   << "finalDensityController"
                                   << "insertText"
                                   << "1.020";
    QTest::newRow("text deleted") << "Port"
                                  << "portController"
                                  << "deleteText"
                                  << "Gdańsk";
}

// What a screen reader or voice control sets through the accessibility interface reaches the
// survey exactly as typing does: the state's field, the other screens and the calculation.
void DraftSurveyFormTest::accessibilityToolsEditTheSurvey()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QString, how);
    QFETCH(QString, expected);
    Form form;
    // Accessibility is switched on by hand, since in a test run no screen reader is there to ask
    // for it.
    QAccessible::setActive(true);
    form.state.field(u"portController")->setText(QStringLiteral("Gdańsk, Poland"));
    form.state.field(u"finalDensityController")->setText(QStringLiteral("1.0"));
    form.state.field(u"initialFpPort")->setText(QStringLiteral("6.30"));
    FloatingLabelField* field = input(form.view, name);
    QVERIFY(field);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // Attached after the starting texts are set, so the single change expected below is the one
    // made through the accessibility interface.
    QSignalSpy changed(form.state.field(QAnyStringView(key)), &TextField::changed);
    if (how == QLatin1String("setText")) {
        accessible->setText(QAccessible::Value, expected);
    } else {
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        QVERIFY(editable);
        // Offsets count characters, and the end is not included. Replacing 0 to 4 of "6.30" gives
        // "6.31", inserting "20" at 3 in "1.0" gives "1.020", and deleting 6 to 14 from "Gdańsk,
        // Poland" leaves "Gdańsk".
        if (how == QLatin1String("replaceText"))
            editable->replaceText(0, 4, expected);
        else if (how == QLatin1String("insertText"))
            editable->insertText(3, QStringLiteral("20"));
        else
            editable->deleteText(6, 14);
    }
    QCOMPARE(field->text(), expected);
    QCOMPARE(form.state.text(QAnyStringView(key)), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(accessible->text(QAccessible::Value), expected);
}

// A text longer than the line edit can hold stays whole in the survey: showing it never writes
// the shortened text back.
void DraftSurveyFormTest::longTextsStayWholeInTheSurvey()
{
    Form form;
    const QString port(100000, u'a');
    form.state.field(u"portController")->setText(port);
    FloatingLabelField* field = input(form.view, QStringLiteral("Port"));
    QVERIFY(field);
    // QLineEdit holds 32767 characters by default, so the field shows a shortened text. This check
    // makes sure that the shortening took place; otherwise the comparison below would prove
    // nothing.
    QVERIFY(field->text().size() < port.size());
    QCOMPARE(form.state.text(u"portController"), port);
}

// Odd readings are warned about live on their own card, beside the offset warnings, and block nothing.
void DraftSurveyFormTest::readingWarningsShowOnTheCard()
{
    Form form;
    QVERIFY(openSurveyFile(form.state, workedExample));
    DraftSurveyReadingWarnings* initial = form.view.readingWarningsBox(Survey::initial);
    DraftSurveyReadingWarnings* final = form.view.readingWarningsBox(Survey::final);
    QVERIFY(initial && final);
    // isHidden() reports the widget's own flag, while isVisible() also needs each parent to be
    // shown. Asking for hidden here proves that the box itself was put away.
    QVERIFY(initial->isHidden() && final->isHidden());
    QCOMPARE(initial->parentWidget(), form.view.offsetWarningsBox(Survey::initial)->parentWidget());

    // Against the starboard reading of 7.16 this differs by 0.34 m, above the limit of 0.30 m. The
    // example's own 7.12 differs by only 0.04 m.
    typeInto(input(form.view, "Initial Survey MID Port (m)"), "7.50");
    QVERIFY(initial->isVisible());
    QVERIFY(final->isHidden());
    QCOMPARE(initial->lines(),
        QStringList {"• MID Port and Stbd differ by 0.34 m (more than 0.30 m). Check both midship readings."});
    QCOMPARE(initial->accessibleName(), QStringLiteral("Check draft readings"));
    QCOMPARE(initial->accessibleDescription(), initial->warnings().join(u'\n'));

    // A particular both cards read: a summer draft below both surveys' mean drafts.
    typeInto(input(form.view, "Summer draft (m)"), "7.0");
    // The initial card now holds both warnings, the midship difference and the summer draft, while
    // the final card gets its first one.
    QCOMPARE(initial->warnings().size(), 2);
    QCOMPARE(final->lines(),
        QStringList {"• Mean draft 8.287 m is above the summer draft (7.000 m). Check the readings and the summer "
                     "draft."});

    // The warnings block nothing: the survey calculates with them showing.
    QTest::mouseClick(form.view.calculateButton(Survey::initial), Qt::LeftButton);
    QVERIFY(form.state.isCalculated(Survey::initial));
    // Putting the sensible values back has to clear both boxes at once, without calculating again.
    typeInto(input(form.view, "Initial Survey MID Port (m)"), "7.12");
    typeInto(input(form.view, "Summer draft (m)"), "12.5");
    QVERIFY(initial->isHidden() && final->isHidden());
}

// Covers two limits. 1025 lies outside the accepted 0.990 to 1.040 and is explained as kg/m³,
// while 1.035 is accepted but lies above 1.032 and is only queried. An empty list means that the
// box stays hidden.
void DraftSurveyFormTest::densityWarningUnderItsField_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("outside the range")
        << "1025"
        << QStringList {"• Water density 1025 is not in t/m³: enter a value between 0.990 and 1.040. 1025 kg/m³ is "
                        "1.025 t/m³."};
    QTest::newRow("unusually high")
        << "1.035"
        << QStringList {"• Water density 1.035 t/m³ is unusually high (above 1.032). Check the hydrometer "
                        "reading."};
    QTest::newRow("usual") << "1.015" << QStringList {};
    // A comma is no number yet: the calculation says so with its hint.
    QTest::newRow("decimal comma") << "1,035" << QStringList {};
}

// A density to check is said right under the density field of its own card, and never among the
// draught checks.
void DraftSurveyFormTest::densityWarningUnderItsField()
{
    QFETCH(QString, density);
    QFETCH(QStringList, lines);
    Form form;
    QVERIFY(openSurveyFile(form.state, workedExample));
    form.view.resize(1280, 720);
    form.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.view));
    FloatingLabelField* field = input(form.view, "Initial Survey Water density (t/m³)");
    typeInto(field, density);

    QWidget* card = form.view.findChild<QWidget*>(QStringLiteral("initialSurveyCard"));
    QVERIFY(card);
    const QList<DraftSurveyDensityWarnings*> boxes = card->findChildren<DraftSurveyDensityWarnings*>();
    // Exactly one box per card is expected, so the lines read below can't come from a second one.
    QCOMPARE(boxes.size(), 1);
    DraftSurveyDensityWarnings* box = boxes.front();
    QCOMPARE(box->lines(), lines);
    QCOMPARE(box->isVisible(), !lines.isEmpty());
    QVERIFY(form.view.readingWarningsBox(Survey::initial)->isHidden());
    // The final card keeps the example's density, so a value typed in the initial card must not
    // raise a warning there.
    QCOMPARE(form.view.findChild<QWidget*>(QStringLiteral("finalSurveyCard"))
                 ->findChild<DraftSurveyDensityWarnings*>()
                 ->isHidden(),
        true);
    // The remaining checks concern the place and name of a visible box, which the rows without a
    // warning don't have.
    if (lines.isEmpty())
        return;
    QCOMPARE(box->accessibleName(), QStringLiteral("Check water density"));
    // The row's name becomes part of the file name, with spaces replaced: "unusually high" is
    // saved as density_warning_unusually_high.png.
    test::saveScreenshot(card,
        QStringLiteral("density_warning_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')));
    // Under the density field, above the draught readings.
    const QRect fieldRect(field->mapTo(card, QPoint(0, 0)), field->size());
    const QRect boxRect(box->mapTo(card, QPoint(0, 0)), box->size());
    QVERIFY(boxRect.top() >= fieldRect.bottom());
    QVERIFY(boxRect.left() <= fieldRect.left() && boxRect.right() >= fieldRect.left());
    FloatingLabelField* reading = input(form.view, "Initial Survey FWD Port (m)");
    QVERIFY(boxRect.bottom() < reading->mapTo(card, QPoint(0, 0)).y());
}

// A survey opened from the command line is the file's whole survey, as with "Open".
void DraftSurveyFormTest::commandLineOpenReplacesTheWholeSurvey()
{
    Window w;
    // The full example is opened first, so that the form and table hold values which the second
    // file has to clear.
    QVERIFY(openSurveyFile(*w.state(), workedExample));
    QFile example(workedExample);
    QVERIFY(example.open(QIODevice::ReadOnly));
    nlohmann::ordered_json b = nlohmann::ordered_json::parse(example.readAll().toStdString());
    // The second file is the example with a draft column of only two entries and with two keys
    // taken out. A loader that merged instead of replacing would leave the old cells and the old
    // port name in place, and the checks below would find them.
    b["drafts"] = nlohmann::ordered_json::array({"5.0", "6.0"});
    b.erase("displacements");
    b.erase("portController");
    QTemporaryDir folder;
    const QString path = folder.filePath("b.klt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(b.dump()));
    // Closing flushes the buffered data, so the whole file is on disk before the application reads
    // it.
    file.close();

    // Created after the first survey has finished opening, so the signal waited for belongs to the
    // second file.
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    w.app->openArguments({path});
    QVERIFY(finished.wait(5000));
    // The last entry in the file has to arrive, and the row just past it has to be empty. The
    // displacements, whose key is gone altogether, are empty from the first row.
    QCOMPARE(w.state()->table()->cell(HydroColumn::drafts, 1), QStringLiteral("6.0"));
    QCOMPARE(w.state()->table()->cell(HydroColumn::drafts, 2), QString());
    QCOMPARE(w.state()->table()->cell(HydroColumn::displacements, 0), QString());
    QCOMPARE(w.state()->text(u"portController"), QString());
    QCOMPARE(input(*w.form(), QStringLiteral("Port"))->text(), QString());
}

// A 30 MB survey whose port name is 30 million characters opens in the whole window (every tab
// rebuilt, the Report page showing the port) and keeps the name whole.
void DraftSurveyFormTest::veryLongTextOpensWhole()
{
    QFile example(workedExample);
    QVERIFY(example.open(QIODevice::ReadOnly));
    nlohmann::ordered_json survey = nlohmann::ordered_json::parse(example.readAll().toStdString());
    // Only the port name is enlarged and the rest stays the worked example, so the size of the
    // text is the one thing under test.
    survey["portController"] = std::string(30'000'000, 'a');
    QTemporaryDir folder;
    const QString path = folder.filePath("long.klt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(survey.dump()));
    file.close();

    Window w;
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    // Counts how often the survey is announced as opened. One file has to give exactly one
    // announcement, however long the read takes.
    QSignalSpy opened(&documentOf(*w.state()), &SurveyDocument::surveyOpened);
    QElapsedTimer clock;
    clock.start();
    documentOf(*w.state()).openSurveyPath(path);
    QVERIFY(finished.wait(120'000)); // a guard against a hang, not a measure of speed
    w.app->home()->tabs()->setCurrentIndex(2); // the Report page lays the port name out
    QCoreApplication::processEvents();
    qInfo("a 30 MB survey opened and its report was shown in %lld ms", clock.elapsed());
    // The size is read from the state, because the form's own field can hold only a shortened
    // text, as longTextsStayWholeInTheSurvey shows.
    QCOMPARE(w.state()->text(u"portController").size(), 30'000'000);
    QCOMPARE(opened.count(), 1);
}

KELTORA_TEST(DraftSurveyFormTest)
#include "tst_draft_survey_form.moc"
