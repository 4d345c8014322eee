/*
 * Drives the report page as a user would, by typing into model fields and clicking buttons, and
 * checks what its labels, pictures, printed PDF and messages then show. A test usually starts from
 * a screen that joins a loaded example survey, the view and a fake for the image dialog and the
 * printer; edits go in through the model and results are read back by widget name. Calculations
 * and edits reach the page through the event loop, so many checks are preceded by processEvents or
 * made with a QTRY macro that keeps polling. The last tests leave the page out and compare the PDF
 * builder's output with what a QPrinter receives.
 */
#include "common/asset_paths.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/ui/message_bar.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "report/ui/draft_report_view.h"
#include "report/ui/report_services.h"
#include "report_test_support.h"
#include "support/change_counter.h"
#include "support/fake_file_dialogs.h"
#include "support/model_actions.h"
#include "support/stored_results.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"

#include <QBuffer>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace keltora;
using namespace keltora::test;

namespace {

// Answers the image dialog with a prepared file and records what was sent to the printer.
class FakeReportServices : public ReportServices
{
public:
    // Left empty, this stands for a cancelled dialog. A test that wants a file chosen sets it
    // before clicking the button.
    std::optional<ChosenFile> imageAnswer;
    int imageCalls = 0;
    std::vector<std::pair<QByteArray, QString>> printed;
    // A hook that runs before the job is recorded. If it throws, print() ends there and the
    // printed list stays as it was.
    std::function<void()> onPrint;

    std::optional<ChosenFile> chooseImage() override
    {
        ++imageCalls;
        return imageAnswer;
    }
    void print(const ReportDocument& report, const QString& jobName) override
    {
        if (onPrint)
            onPrint();
        // The report comes in by reference, so its bytes and name are copied here; tests read them
        // long after the call has returned.
        printed.emplace_back(report.pdf, jobName);
    }
};

// The text of a named label inside a named panel, or "<missing>".
QString shown(QWidget* root, const QString& panel, const QString& name)
{
    // Both survey panels hold labels of the same names, so the search has to start inside one
    // panel. An empty panel name searches from the root instead, which suits labels such as
    // reportVesselName that are unique on the page.
    QWidget* container = panel.isEmpty() ? root : root->findChild<QWidget*>(panel);
    if (!container)
        return QStringLiteral("<no panel>");
    // A missing label gives a marker text rather than a null pointer, so a comparison fails with a
    // readable value instead of crashing the test.
    auto* label = container->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing>");
}

// Member order matters: members are destroyed in reverse, so the view goes before the services and
// the model that it was given pointers to. Moving the view above them would leave it with dangling
// pointers during its destruction.
struct ReportScreen
{
    SurveyModel state;
    FakeReportServices services;
    std::unique_ptr<DraftReportView> view;
    std::vector<UserMessage> messages;

    // With calculate set to false the example's inputs are loaded but neither survey is
    // calculated, which is the state where the page shows dashes. The width is the view's, not
    // that of the page inside it.
    explicit ReportScreen(bool calculate = true, int width = 1200)
    {
        loadWorkedExample(state, calculate);
        view = std::make_unique<DraftReportView>(&documentOf(state));
        view->setReportServices(&services);
        view->resize(width, 900);
        view->show();
        // Connected after the example is loaded and the view is built, so messages sent during
        // those steps are not recorded. Tests can therefore take an empty list to mean that their
        // own actions raised nothing.
        QObject::connect(&documentOf(state), &SurveyDocument::messageRequested,
            [this](const UserMessage& message) { messages.push_back(message); });
        // Layout positions and isVisible() mean something only for a shown window, so the tests
        // begin once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    QString value(const QString& panel, const QString& name) const { return shown(view.get(), panel, name); }
    // A state update, as choosing a logo makes one.
    void rebuild()
    {
        // The notification alone may leave work queued. Running the event loop afterwards lets
        // callers compare labels directly, without a QTRY macro.
        state.notifyStateUpdated();
        QCoreApplication::processEvents();
    }
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data is not a test itself but fills
// the table for the slot of the same name, which then runs once per row. The tests build their own
// model and widgets, so none depends on what another left behind. Because a Q_OBJECT class sits in
// a .cpp file, its generated .moc has to be included at the end.
class DraftReportViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The asset root has to be set before a page or PDF is built,
    // and the empty sink keeps diagnostic lines out of the test output.
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        setDiagnosticSink([](const QString&) {});
    }

    // An odd reading is listed on the survey's panel, follows the inputs as typed, and leaves
    // the other survey's panel alone.
    void readingChecksOnThePanels()
    {
        ReportScreen screen;
        // The label is looked up afresh on each call, within the named panel, because both panels
        // have a label of this name.
        const auto checks = [&screen](const char* panel) {
            return screen.view->findChild<QWidget*>(panel)->findChild<QLabel*>("readingChecks");
        };
        QVERIFY(!checks("initialSurveyPanel")->isVisible());
        QVERIFY(!checks("finalSurveyPanel")->isVisible());

        screen.state.field("finalMidPort")->setText("8.72"); // 0.42 m off the starboard side
        // Typing makes no state update here, so the page catches up from the event loop and the
        // check has to wait for it.
        QTRY_VERIFY(checks("finalSurveyPanel")->isVisible());
        QVERIFY2(checks("finalSurveyPanel")->text().startsWith("Reading checks: "),
            qPrintable(checks("finalSurveyPanel")->text()));
        QVERIFY(checks("finalSurveyPanel")->text().contains("0.42"));
        // The warning is also the label's accessible name, so a screen reader announces the same
        // text as is shown.
        QCOMPARE(checks("finalSurveyPanel")->accessibleName(), checks("finalSurveyPanel")->text());
        QVERIFY(!checks("initialSurveyPanel")->isVisible());

        // The port reading is now 0.02 m from the 8.30 m starboard side (8.72 less the reported
        // 0.42), which is too little to be listed, so the label disappears again.
        screen.state.field("finalMidPort")->setText("8.32");
        QTRY_VERIFY(!checks("finalSurveyPanel")->isVisible());
    }

    void panelsSideBySideFrom850_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<bool>("sideBySide");
        // The rows at 849 and 850 pin the switch to the exact pixel; the other two lie well away
        // on either side of it.
        QTest::newRow("849 stacked") << 849 << false;
        QTest::newRow("850 side by side") << 850 << true;
        QTest::newRow("1400 side by side") << 1400 << true;
        QTest::newRow("500 stacked") << 500 << false;
    }
    void panelsSideBySideFrom850()
    {
        QFETCH(int, pageWidth);
        QFETCH(bool, sideBySide);
        ReportScreen screen(true, 1000);
        auto* row = screen.view->findChild<QWidget*>("surveyPanels");
        QVERIFY(row);
        // The page is the view less its margins: size the view so the page gets exactly the width.
        QTRY_VERIFY(row->width() > 0);
        // The difference is measured rather than assumed, since the frame, margins and any scroll
        // bar depend on the style. With 40 pixels of it, for example, a page of 850 needs a view
        // of 890.
        const int chrome = screen.view->width() - row->width();
        screen.view->resize(pageWidth + chrome, 900);
        QTRY_COMPARE(row->width(), pageWidth);
        QCoreApplication::processEvents();
        auto* initial = row->findChild<QWidget*>("initialSurveyPanel");
        auto* final = row->findChild<QWidget*>("finalSurveyPanel");
        QVERIFY(initial && final);
        if (sideBySide) {
            QTRY_COMPARE(final->y(), initial->y());
            // QRect::right() is the last pixel inside the rectangle, one less than x plus width,
            // hence the extra 1. At 850 the two panels share 834 pixels, 417 each: the first ends
            // at pixel 416, the second starts at 433, and 433 − 416 − 1 = 16.
            QCOMPARE(final->x() - initial->geometry().right() - 1, 16);
            QVERIFY(std::abs(final->width() - initial->width()) <= 1);
        } else {
            // When stacked, the final panel starts below the initial one, at the same left edge,
            // and takes the full page width.
            QTRY_VERIFY(final->y() > initial->geometry().bottom());
            QCOMPARE(final->x(), initial->x());
            QCOMPARE(final->width(), pageWidth);
        }
    }

    void pageIsCentredAndAtMost1400Wide()
    {
        ReportScreen screen(true, 1800);
        auto* page = screen.view->findChild<QWidget*>("reportPage");
        QVERIFY(page);
        QTRY_COMPARE(page->width(), 1400);
        const int left = page->x();
        // The free space to the right, again with 1 added for right() being inclusive. In a
        // viewport of 1800 the page starts at 200 and its last pixel is 1599, which leaves 1800 −
        // 1599 − 1 = 200.
        const int right = screen.view->viewport()->width() - page->geometry().right() - 1;
        // An odd remainder cannot be split evenly: 385 spare pixels give 192 and 193, so a
        // difference of one is accepted.
        QVERIFY2(std::abs(left - right) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
        screen.view->resize(700, 900);
        // Below the cap the page fills the viewport except for 20 pixels at each side, so a
        // viewport of 700 gives a page of 660.
        QTRY_COMPARE(page->x(), 20);
        QCOMPARE(page->width(), screen.view->viewport()->width() - 40);
    }

    void workedExampleValues_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Panel and label name together form the row's name, since the same label is checked in
        // both panels. The texts are read as UTF-8 because some hold characters outside ASCII,
        // such as the true minus sign in the trim label.
        const auto row = [](const char* panel, const char* name, const char* expected) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(panel), QString::fromUtf8(name))))
                << QString::fromLatin1(panel) << QString::fromUtf8(name) << QString::fromUtf8(expected);
        };
        row("", "reportVesselName", "MV Keltora Example");
        row("", "reportVoyage", "Voyage V-2024-01  •  Rotterdam");
        row("particularsPanel", "particular:LOA", "190 m");
        row("particularsPanel", "particular:LBP", "180 m");
        row("particularsPanel", "particular:Breadth", "30 m");
        row("particularsPanel", "particular:Summer draft", "12.5 m");
        row("particularsPanel", "particular:Lightship", "8000 t");
        row("initialSurveyPanel", "tile:FWD", "6.277 m");
        row("initialSurveyPanel", "tile:MID", "7.114 m");
        row("initialSurveyPanel", "tile:AFT", "7.957 m");
        row("finalSurveyPanel", "tile:FWD", "8.095 m");
        row("initialSurveyPanel", "value:Quarter mean draft", "7.1150 m");
        row("finalSurveyPanel", "value:Quarter mean draft", "8.2870 m");
        // The rounded tiles would give 7.957 − 6.277 = 1.680. The expected 1.681 shows that the
        // trim is not worked out from the displayed figures.
        row("initialSurveyPanel", "value:Trim (AFT − FWD)", "1.681 m");
        // Midship lies below the mean of the ends: 7.114 − (6.277 + 7.957) / 2 = −0.003. The sign
        // is printed here, whereas the corrections further down spell it out as "less" or "plus".
        row("initialSurveyPanel", "value:Midship deflection", "-0.003 m");
        row("initialSurveyPanel", "value:Heel", "0.10 ° TO STARBOARD");
        row("finalSurveyPanel", "value:Heel", "0.04 ° TO STARBOARD");
        // Displacement less deductions gives the net: 22589.44 − 2300.00 = 20289.44, which the
        // result panel must repeat as the initial net.
        row("initialSurveyPanel", "value:Displacement", "22589.44 t");
        row("initialSurveyPanel", "value:Total deductions", "2300.00 t");
        row("finalSurveyPanel", "value:Net displacement", "24769.08 t");
        row("initialSurveyPanel", "value:Interpolated displacement", "22793.37 t");
        row("initialSurveyPanel", "value:TPC", "25.56 t/cm");
        row("finalSurveyPanel", "value:MTC difference", "11.79 t·m/cm");
        row("initialSurveyPanel", "value:LCF (+ aft)", "0.43 m");
        row("finalSurveyPanel", "value:1st trim correction", "less 1.63 t");
        row("initialSurveyPanel", "value:2nd trim correction", "plus 8.3291 t");
        row("initialSurveyPanel", "value:Corrected displacement", "22811.99 t");
        row("finalSurveyPanel", "value:Density correction", "less 125.83 t");
        row("initialSurveyPanel", "value:List correction", "0.00 t");
        row("initialSurveyPanel", "value:FWD mark correction", "less 0.0233 m");
        row("finalSurveyPanel", "value:AFT mark correction", "plus 0.0083 m");
        // The cargo is the final net less the initial net: 24769.08 − 20289.44 = 4479.64. A
        // positive difference reads as loaded.
        row("surveyResultPanel", "cargoHeadline", "Cargo loaded  4479.64 t");
        row("surveyResultPanel", "result:Initial net", "20289.44 t");
        row("surveyResultPanel", "result:Final net", "24769.08 t");
    }
    void workedExampleValues()
    {
        QFETCH(QString, panel);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ReportScreen screen;
        QCOMPARE(screen.value(panel, name), expected);
    }

    void calculationDetailsOpenOnClick()
    {
        ReportScreen screen;
        auto* panel = screen.view->findChild<QWidget*>("initialSurveyPanel");
        auto* details = panel->findChild<QWidget*>("calculationDetails");
        auto* toggle = panel->findChild<QToolButton*>("calculationDetailsToggle");
        QVERIFY(details && toggle);
        QCOMPARE(toggle->text(), QStringLiteral("Calculation details"));
        QVERIFY(!details->isVisible());
        // mouseClick delivers the press and release before it returns, so the effect can be
        // checked at once.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(details->isVisible());
        // The other panel keeps its own state.
        QVERIFY(!screen.view->findChild<QWidget*>("finalSurveyPanel")
                     ->findChild<QWidget*>("calculationDetails")
                     ->isVisible());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!details->isVisible());
    }

    // Takes one screen through the life of its figures: not calculated, one survey done, both
    // done, edited, edited back, edited again and recalculated. Each step starts from the state
    // the previous one left, so the order cannot be changed freely.
    void surveysThatAreNotCurrent()
    {
        // Done before the screen is made, so that its widgets are built with the application's
        // look. An ordinary run leaves the toolkit as it is.
        if (!qEnvironmentVariableIsEmpty("KELTORA_REPORT_SCREENSHOT"))
            KeltoraApp::prepareToolkit(); // the picture shows the application's own fonts and style
        ReportScreen screen(false);
        const QString dash = QStringLiteral("—");
        for (const char* panel : {"initialSurveyPanel", "finalSurveyPanel"}) {
            for (const char* name : {"tile:FWD", "tile:AFT", "value:Quarter mean draft", "value:Heel",
                     "value:Net displacement", "value:LCF (+ aft)", "value:AFT mark correction"})
                QCOMPARE(screen.value(panel, name), dash);
        }
        QCOMPARE(screen.value("surveyResultPanel", "cargoHeadline"),
            QStringLiteral("Calculate both surveys to view cargo quantity."));
        QCOMPARE(screen.value("surveyResultPanel", "result:Initial net"), dash);
        QCOMPARE(screen.value("surveyResultPanel", "result:Final net"), dash);

        // Only the initial survey: its panel fills, the final stays dashed, the prompt stays.
        calculateAsTheButtonDoes(screen.state, Survey::initial);
        QCoreApplication::processEvents();
        QCOMPARE(screen.value("initialSurveyPanel", "tile:FWD"), QStringLiteral("6.277 m"));
        QCOMPARE(screen.value("finalSurveyPanel", "tile:FWD"), dash);
        QCOMPARE(screen.value("surveyResultPanel", "cargoHeadline"),
            QStringLiteral("Calculate both surveys to view cargo quantity."));
        QCOMPARE(screen.value("surveyResultPanel", "result:Initial net"), QStringLiteral("20289.44 t"));

        // The initial survey has been calculated first, because the final one rests on it. The
        // cargo headline needs both, so it appears only after this step.
        calculateAsTheButtonDoes(screen.state, Survey::final);
        QCoreApplication::processEvents();
        QCOMPARE(screen.value("surveyResultPanel", "cargoHeadline"), QStringLiteral("Cargo loaded  4479.64 t"));

        const auto notice = [&screen](const char* panel) {
            return screen.view->findChild<QWidget*>(panel)->findChild<QLabel*>("staleNotice");
        };
        QVERIFY(!notice("initialSurveyPanel")->isVisible());
        QVERIFY(!notice("finalSurveyPanel")->isVisible());

        // A final-only edit dashes only the final panel, and says why, without a state update.
        screen.state.field("finalAftPort")->setText("8.47");
        // Only the first check after the edit waits. Those that follow are made directly, relying
        // on the same refresh having brought the rest of the page up to date.
        QTRY_COMPARE(screen.value("finalSurveyPanel", "tile:FWD"), dash);
        QCOMPARE(screen.value("finalSurveyPanel", "value:Net displacement"), dash);
        QVERIFY(notice("finalSurveyPanel")->isVisible());
        QCOMPARE(notice("finalSurveyPanel")->text(), QStringLiteral("Inputs changed — recalculate"));
        QCOMPARE(screen.value("initialSurveyPanel", "tile:FWD"), QStringLiteral("6.277 m"));
        QVERIFY(!notice("initialSurveyPanel")->isVisible());
        QCOMPARE(screen.value("surveyResultPanel", "cargoHeadline"),
            QStringLiteral("Calculate both surveys to view cargo quantity."));
        QCOMPARE(screen.value("surveyResultPanel", "result:Final net"), dash);

        // The reading typed back as it was calculated: the figures belong to the inputs again.
        screen.state.field("finalAftPort")->setText("8.46");
        // No calculation ran in between. Whether figures are current is thus decided by comparing
        // the inputs with those calculated from, not by whether a field was touched.
        QTRY_COMPARE(screen.value("finalSurveyPanel", "tile:FWD"), QStringLiteral("8.095 m"));
        QVERIFY(!notice("finalSurveyPanel")->isVisible());

        // An initial edit dashes both: the final survey rests on the initial one.
        screen.state.field("initialMidPort")->setText("7.13");
        QTRY_COMPARE(screen.value("initialSurveyPanel", "tile:FWD"), dash);
        QCOMPARE(screen.value("finalSurveyPanel", "tile:FWD"), dash);
        QVERIFY(notice("initialSurveyPanel")->isVisible());
        QVERIFY(notice("finalSurveyPanel")->isVisible());
        QCOMPARE(screen.value("surveyResultPanel", "cargoHeadline"),
            QStringLiteral("Calculate both surveys to view cargo quantity."));
        // A picture of the stale page when asked for one (KELTORA_REPORT_SCREENSHOT=path.png).
        if (const QString path = qEnvironmentVariable("KELTORA_REPORT_SCREENSHOT"); !path.isEmpty()) {
            screen.view->resize(1280, 1300);
            QCoreApplication::processEvents();
            // Grabs the scroll area's inner widget rather than the view, so the picture holds the
            // whole page and not just the part scrolled into sight.
            screen.view->widget()->grab().save(path);
        }

        // Recalculated: the notices go.
        calculateAsTheButtonDoes(screen.state, Survey::initial);
        calculateAsTheButtonDoes(screen.state, Survey::final);
        QCoreApplication::processEvents();
        QVERIFY(!notice("initialSurveyPanel")->isVisible());
        QVERIFY(!notice("finalSurveyPanel")->isVisible());
        // Compared with the dash and not with 6.277 m, because the changed midship reading of 7.13
        // is still in force.
        QVERIFY(screen.value("initialSurveyPanel", "tile:FWD") != dash);
    }

    // Typing into the form while the page is hidden costs the page nothing; showing it brings
    // it up to date with one refresh.
    void hiddenPageIsRefreshedOnceWhenShown()
    {
        ReportScreen screen(false);
        screen.view->hide();
        // Taken after hiding, so refreshes made while building and first showing the page do not
        // count.
        const int before = screen.view->refreshCount();
        calculateAsTheButtonDoes(screen.state, Survey::initial);
        calculateAsTheButtonDoes(screen.state, Survey::final);
        // Three edits as a user types them, ending on 8.46, the value the final survey was
        // calculated from. The survey is therefore current again by the time the page is shown,
        // and the cargo headline can be expected below.
        for (const char* text : {"8", "8.4", "8.46"})
            screen.state.field("finalAftPort")->setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
        QCOMPARE(screen.view->refreshCount(), before);
        QVERIFY(screen.view->isStale());
        // The hidden page still holds its old text although the model has results, which shows
        // that no label was updated on the way.
        QCOMPARE(screen.value("initialSurveyPanel", "tile:FWD"), QStringLiteral("—"));

        screen.view->show();
        // No event loop runs between show() and this check, so the refresh has to happen within
        // the showing itself; the user does not see the old figures first.
        QCOMPARE(screen.view->refreshCount(), before + 1);
        QVERIFY(!screen.view->isStale());
        QCOMPARE(screen.value("initialSurveyPanel", "tile:FWD"), QStringLiteral("6.277 m"));
        QCOMPARE(screen.value("surveyResultPanel", "cargoHeadline"), QStringLiteral("Cargo loaded  4479.64 t"));
        // Shown again without a change in between: nothing to do.
        screen.view->hide();
        screen.view->show();
        QCOMPARE(screen.view->refreshCount(), before + 1);
    }

    void resultAccents_data()
    {
        QTest::addColumn<double>("cargo");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QColor>("accent");
        // The direction is told by the word and the colour, so the amount appears without its
        // sign: −1520.4 reads as 1520.40 t discharged.
        QTest::newRow("discharged") << -1520.4 << "Cargo discharged  1520.40 t" << QColor(179, 75, 61);
        QTest::newRow("zero") << 0.0 << "Cargo loaded  0.00 t" << QColor(0, 127, 134);
        // Negative zero compares equal to zero but is formatted with a minus sign by default. The
        // headline has to treat it as plain zero, in both text and colour.
        QTest::newRow("negative zero") << -0.0 << "Cargo loaded  0.00 t" << QColor(0, 127, 134);
    }
    void resultAccents()
    {
        QFETCH(double, cargo);
        QFETCH(QString, headline);
        QFETCH(QColor, accent);
        ReportScreen screen;
        // Puts the weight straight into the model without a calculation, so the page has to be
        // told by the rebuild that follows.
        test::setCargoWeight(screen.state, cargo);
        screen.rebuild();
        auto* label = screen.view->findChild<QWidget*>("surveyResultPanel")->findChild<QLabel*>("cargoHeadline");
        QCOMPARE(label->text(), headline);
        QCOMPARE(label->palette().color(label->foregroundRole()), accent);
        // The panel is tinted with the accent.
        auto* panel = screen.view->findChild<QWidget*>("surveyResultPanel");
        const QImage image = panel->grab().toImage();
        const QColor tint = image.pixelColor(image.width() - 12, image.height() / 2);
        // The tint is 9 percent of the accent over white. In integers, a red of 179 gives 255 − 76
        // × 9 / 100 = 249 and a red of 0 gives 255 − 22 = 233. The tolerance of 2 absorbs rounding
        // and still tells the two accents apart.
        QVERIFY2(std::abs(tint.red() - (255 - (255 - accent.red()) * 9 / 100)) <= 2, qPrintable(tint.name()));
    }

    void particularsAndSignaturesAsTyped()
    {
        ReportScreen screen(false);
        // Spaces alone count as blank. With this name and the next one both blank, the heading
        // falls back to "Vessel report".
        screen.state.field("finalVesselController")->setText("   ");
        screen.state.field("vesselNameController")->setText("");
        // Particulars are shown as text, not parsed: surrounding spaces are dropped, "abc" keeps
        // its unit, and a blank field becomes a dash without a unit.
        screen.state.field("loaController")->setText(" 182.5 ");
        screen.state.field("lbpController")->setText("abc");
        screen.state.field("breadthController")->setText("");
        screen.state.field("voyageNoController")->setText("");
        screen.state.field("masterController")->setText("   ");
        screen.rebuild();
        QCOMPARE(screen.value("", "reportVesselName"), QStringLiteral("Vessel report"));
        QCOMPARE(screen.value("", "reportVoyage"), QStringLiteral("Voyage —  •  Rotterdam"));
        QCOMPARE(screen.value("particularsPanel", "particular:LOA"), QStringLiteral("182.5 m"));
        QCOMPARE(screen.value("particularsPanel", "particular:LBP"), QStringLiteral("abc m"));
        QCOMPARE(screen.value("particularsPanel", "particular:Breadth"), QStringLiteral("—"));
        auto* master = screen.view->findChild<QWidget*>("signature:Master");
        QVERIFY(master);
        // A blank signatory is replaced by the role, so the block reads "Master" twice instead of
        // leaving the name empty.
        QCOMPARE(master->findChild<QLabel*>("signatureName")->text(), QStringLiteral("Master"));
        QCOMPARE(master->findChild<QLabel*>("signatureRole")->text(), QStringLiteral("Master"));
        auto* chief = screen.view->findChild<QWidget*>("signature:Chief Officer");
        QCOMPARE(chief->findChild<QLabel*>("signatureName")->text(), QStringLiteral("A. Petrov"));
        QCOMPARE(chief->width(), 180);

        // The filed name stands in for a blank shown name.
        screen.state.field("vesselNameController")->setText("Filed Name");
        screen.rebuild();
        QCOMPARE(screen.value("", "reportVesselName"), QStringLiteral("Filed Name"));
    }

    void cancelledLogoDialogChangesNothing()
    {
        ReportScreen screen;
        // Created after the screen, so the updates made while loading the example are not counted.
        // The image answer was left empty, which means the dialog was cancelled.
        ChangeCounter updates(*(&screen.state), SurveyChange::rebuild);
        QTest::mouseClick(screen.view->selectLogoButton(), Qt::LeftButton);
        QCOMPARE(screen.services.imageCalls, 1);
        QCOMPARE(updates.count(), 0);
        QVERIFY(!screen.state.companyLogo().has_value());
        QVERIFY(screen.messages.empty());
    }

    void chosenLogoShowsAndIsUsed()
    {
        ReportScreen screen;
        // Twice as wide as high, so fitting it into the square logo area leaves space above and
        // below while the centre pixel is red. The uncommon size also makes it easy to find in the
        // PDF later.
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        // The bytes travel along with the path, so no such file has to exist on disk.
        screen.services.imageAnswer = ReportServices::ChosenFile {QStringLiteral("/tmp/red.png"), png};
        ChangeCounter updates(*(&screen.state), SurveyChange::rebuild);
        QTest::mouseClick(screen.view->selectLogoButton(), Qt::LeftButton);
        QCOMPARE(updates.count(), 1);
        // The model holds the very bytes that were chosen, not a scaled or re-encoded picture.
        QCOMPARE(screen.state.companyLogo().value(), png);
        QCoreApplication::processEvents();
        // The banner shows the chosen logo fitted inside its square: red in the middle.
        auto* logo = screen.view->findChild<QLabel*>("reportLogo");
        QVERIFY(logo);
        const QImage banner = logo->pixmap().toImage();
        QCOMPARE(QColor(banner.pixel(banner.width() / 2, banner.height() / 2)), QColor(Qt::red));

        QTest::mouseClick(screen.view->printButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.services.printed.size(), std::size_t(1));
        const QString images
            = popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, screen.services.printed[0].first);
        // pdfimages lists width and height in neighbouring columns. Finding 40 and 20 shows that
        // the logo was embedded at its own size and not at the size of the banner.
        QVERIFY2(images.contains(QRegularExpression(QStringLiteral("\\b40\\s+20\\b"))), qPrintable(images));
    }

    void logoThatIsNotAnImageIsRefused()
    {
        ReportScreen screen;
        ChangeCounter updates(*(&screen.state), SurveyChange::rebuild);
        // The name ends in .png but the bytes are text, so the refusal has to come from the
        // content. The message gives the file name without its folder.
        screen.services.imageAnswer
            = ReportServices::ChosenFile {QStringLiteral("/tmp/notes.png"), QByteArray("plain text, not a picture")};
        QTest::mouseClick(screen.view->selectLogoButton(), Qt::LeftButton);
        QCOMPARE(screen.messages.size(), std::size_t(1));
        QCOMPARE(screen.messages[0].text, QStringLiteral("Select logo failed: notes.png is not a readable image."));
        QCOMPARE(screen.messages[0].kind, MessageKind::failure);
        QVERIFY(!screen.state.companyLogo().has_value());
        QCOMPARE(updates.count(), 0);

        // The export goes on with the built-in logo.
        QTest::mouseClick(screen.view->printButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.services.printed.size(), std::size_t(1));
        // Still the one message from the refusal: the bad bytes did not reach the model, so the
        // build had nothing to fail on.
        QCOMPARE(screen.messages.size(), std::size_t(1));
    }

    void chosenLogoCanBeRemoved()
    {
        ReportScreen screen;
        QPushButton* remove = screen.view->removeLogoButton();
        QVERIFY(remove);
        QVERIFY(!remove->isVisible());
        // Kept as pixels from before any change, to prove at the end that removal restores exactly
        // this picture.
        const QImage builtIn = screen.view->findChild<QLabel*>("reportLogo")->pixmap().toImage();

        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        screen.services.imageAnswer = ReportServices::ChosenFile {QStringLiteral("/tmp/red.png"), png};
        QTest::mouseClick(screen.view->selectLogoButton(), Qt::LeftButton);
        QVERIFY(screen.state.companyLogo().has_value());
        QVERIFY(remove->isVisible());
        QCOMPARE(remove->text(), QStringLiteral("Remove logo"));
        QCOMPARE(remove->accessibleName(), QStringLiteral("Remove logo"));

        // Started only now, so the update caused by choosing the logo is left out and the removal
        // has to account for exactly one.
        ChangeCounter updates(*(&screen.state), SurveyChange::rebuild);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(updates.count(), 1);
        QVERIFY(!screen.state.companyLogo().has_value());
        QVERIFY(!remove->isVisible());
        QCOMPARE(screen.view->findChild<QLabel*>("reportLogo")->pixmap().toImage(), builtIn);
        QVERIFY(screen.messages.empty());
    }

    // A name of 40 characters is never cut: it wraps at its spaces, and a single long word
    // makes the text smaller until it fits the 180-pixel block.
    void longSignatoryNamesFit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("words") << QStringLiteral("Konstantinos Alexandros Papadopoulos-Be");
        QTest::newRow("one word") << QStringLiteral("Wolfeschlegelsteinhausenbergerdorffvoral");
        QTest::newRow("short") << QStringLiteral("A. Petrov");
    }
    void longSignatoryNamesFit()
    {
        QFETCH(QString, name);
        ReportScreen screen;
        screen.state.field("masterController")->setText(name);
        screen.rebuild();
        auto* block = screen.view->findChild<QWidget*>("signature:Master");
        auto* label = block->findChild<QLabel*>("signatureName");
        QCOMPARE(label->text(), name);
        QTRY_VERIFY(label->width() > 0);
        QVERIFY(label->width() <= 180);
        // Measured with the font the label ended up with, which may have been made smaller for a
        // long word.
        const QFontMetrics metrics(label->font());
        // Lines break at spaces, so it is the widest single word that decides whether the name
        // fits. A hyphenated name counts as one word here.
        for (const QString& word : name.split(u' '))
            QVERIFY2(metrics.horizontalAdvance(word) <= label->width(), qPrintable(word));
        // Every line it wraps to has room.
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
            qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        // The role stays under the name.
        auto* role = block->findChild<QLabel*>("signatureRole");
        QVERIFY(role->y() >= label->geometry().bottom());
        QVERIFY(block->rect().contains(role->geometry()));
        // Holds for "A. Petrov" alone among the rows: a name that fits has to keep the normal size
        // of 14 pixels.
        if (name.size() < 12)
            QCOMPARE(label->font().pixelSize(), 14);
    }

    void printHandsTheDocumentToThePrinter()
    {
        ReportScreen screen;
        QTest::mouseClick(screen.view->printButton(), Qt::LeftButton);
        // Waits for either outcome, so a failed build ends the wait early and its message becomes
        // the reason for the failure instead of a bare timeout.
        QTRY_VERIFY(screen.services.printed.size() == 1 || !screen.messages.empty());
        if (!screen.messages.empty())
            QFAIL(qPrintable(screen.messages.front().text));
        // A copy, not a reference: the second print below appends to the same vector, which may
        // move its elements, and jobName is used again after that.
        const auto [pdf, jobName] = screen.services.printed[0];
        // The last group has six digits and does not start with zero, so it runs from 100000 to
        // 999999.
        QVERIFY2(QRegularExpression(QStringLiteral("^Keltora_KT-\\d{8}-[1-9]\\d{5}$")).match(jobName).hasMatch(),
            qPrintable(jobName));
        const QString text = pdfText(pdf);
        // The job name without its "Keltora_" prefix is the report number, which must also be
        // printed in the document.
        QVERIFY(text.contains(jobName.mid(QStringLiteral("Keltora_").size())));
        QVERIFY(text.contains("Cargo loaded 4479.64 t"));
        QVERIFY(screen.messages.empty());

        // A second export draws a new number.
        QTest::mouseClick(screen.view->printButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.services.printed.size(), std::size_t(2));
        QVERIFY(screen.services.printed[1].second != jobName);
    }

    void editsAfterTheClickDoNotEnterTheDocument()
    {
        ReportScreen screen;
        QTest::mouseClick(screen.view->printButton(), Qt::LeftButton);
        // No event loop has run since the click, so the report's data must have been taken within
        // the click itself for the old port to survive.
        screen.state.field("portController")->setText("Hamburg"); // while the PDF is built
        QTRY_COMPARE(screen.services.printed.size(), std::size_t(1));
        const QString text = pdfText(screen.services.printed[0].first, 1);
        QVERIFY(text.contains("Rotterdam"));
        QVERIFY(!text.contains("Hamburg"));
    }

    void printingFailureIsReported()
    {
        ReportScreen screen;
        // The exception leaves the printer service and has to be turned into one message by the
        // caller, with "Print failed: " put before its text.
        screen.services.onPrint = [] { throw OperationError(QStringLiteral("The printer is offline.")); };
        QTest::mouseClick(screen.view->printButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.messages.size(), std::size_t(1));
        QCOMPARE(screen.messages[0].text, QStringLiteral("Print failed: The printer is offline."));
    }

    void screenGoneBeforeTheBuildFinished()
    {
        ReportScreen screen;
        // Set directly on the model, which skips the check made after the dialog, so the failure
        // comes up only when the PDF is built.
        screen.state.setCompanyLogo(QByteArray("not an image"));
        screen.view->printReport(); // fails in the builder, after the screen has gone
        screen.view.reset();
        // Nothing is expected to happen, so there is no condition to poll for and a fixed time has
        // to pass. The document outlives the view here, so a late message would still be recorded
        // and caught below.
        QTest::qWait(1500);
        QVERIFY(screen.messages.empty());
        QVERIFY(screen.services.printed.empty());
    }

    void theReportTabOfTheMainScreen()
    {
        // Gives the store an empty folder of its own. Declared before the window, it is removed
        // after the window and the app, which is the window's child, are gone.
        QTemporaryDir documents;
        QWidget window;
        window.resize(1280, 720);
        auto* app = new KeltoraApp(ParticularsStore::open(documents.path()), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTabWidget* tabs = app->home()->tabs();
        QCOMPARE(tabs->tabText(2), QStringLiteral("Report"));
        // Built the first time its tab is shown.
        QVERIFY(!app->home()->screen(2));
        QVERIFY(!app->home()->findChild<DraftReportView*>());
        tabs->setCurrentIndex(2);
        auto* view = qobject_cast<DraftReportView*>(app->home()->screen(2));
        QVERIFY(view);
        QCOMPARE(view->accessibleName(), QStringLiteral("Report"));
        QCOMPARE(shown(view, "initialSurveyPanel", "tile:FWD"), QStringLiteral("—"));
        SurveyModel* state = app->home()->state();
        loadWorkedExample(*state); // the calculations are state updates: the shown tab follows
        QCoreApplication::processEvents();
        QCOMPARE(shown(view, "initialSurveyPanel", "tile:FWD"), QStringLiteral("6.277 m"));
        QCOMPARE(shown(view, "surveyResultPanel", "cargoHeadline"), QStringLiteral("Cargo loaded  4479.64 t"));

        // A calculation while the tab is hidden does not touch it; showing it does, once.
        tabs->setCurrentIndex(0);
        state->field("initialFpPort")->setText("6.50");
        // Read after the edit and before the calculations, while another tab is in front, so any
        // work on the hidden page from here on would show.
        const int refreshes = view->refreshCount();
        calculateAsTheButtonDoes(*state, Survey::initial);
        calculateAsTheButtonDoes(*state, Survey::final);
        QCoreApplication::processEvents();
        QCOMPARE(view->refreshCount(), refreshes);
        QVERIFY(view->isStale());
        QCOMPARE(app->home()->messageBar()->text(), QStringLiteral("Final survey calculated."));
        tabs->setCurrentIndex(2);
        QCOMPARE(view->refreshCount(), refreshes + 1);
        // The changed forward reading gives new figures, so the expected texts are formatted from
        // the model's results. The check after this one makes sure the value really moved;
        // otherwise a page that was not refreshed could pass.
        QCOMPARE(shown(view, "initialSurveyPanel", "tile:FWD"),
            fmt(3, QStringLiteral("m"), state->results(Survey::initial).forwardDraft));
        QVERIFY(shown(view, "initialSurveyPanel", "tile:FWD") != QStringLiteral("6.277 m"));
        QCOMPARE(shown(view, "surveyResultPanel", "cargoHeadline"), cargoHeadline(state->cargoWeight()));
        // A failed export shows its message at the foot of the main window.
        FakeFileDialogs dialogs;
        dialogs.saveAnswer = documents.filePath(QStringLiteral("report.pdf"));
        app->setFileDialogs(&dialogs);
        // Bytes that cannot be decoded make the build fail after the save dialog has been
        // answered, and the text must arrive at the main window's message bar.
        state->setCompanyLogo(QByteArray("not an image"));
        view->exportPdf();
        QTRY_COMPARE(
            app->home()->messageBar()->text(), QStringLiteral("PDF export failed: The logo is not a readable image."));
        app->setFileDialogs(nullptr);
    }

    void printToFileWritesTheVeryBytes()
    {
        SurveyModel state;
        loadWorkedExample(state);
        const ReportFonts fonts = reportFonts();
        const DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime::currentDateTime());
        // The report carries the finished PDF together with the data and fonts it was built from,
        // so the pages can be either passed on as bytes or painted again.
        const ReportDocument report {DraftReportPdf::build(data, fonts.regular, fonts.bold), data, fonts};
        QTemporaryDir dir;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        printReportDocument(printer, report);
        QFile file(dir.filePath("printed.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A printer that writes a PDF file gets the finished document byte for byte, with no
        // second rendering.
        QCOMPARE(file.readAll(), report.pdf);
    }

    void aPrinterGetsTheSamePagesPainted_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::newRow("A4 at 1200 dpi") << 1200 << QPageSize::A4;
        QTest::newRow("A4 at 300 dpi") << 300 << QPageSize::A4;
        // A smaller sheet: the page is scaled down to fit, every word still on it.
        QTest::newRow("Letter at 600 dpi") << 600 << QPageSize::Letter;
    }

    void aPrinterGetsTheSamePagesPainted()
    {
        QFETCH(int, dpi);
        QFETCH(QPageSize::PageSizeId, paper);
        SurveyModel state;
        loadWorkedExample(state);
        const ReportFonts fonts = reportFonts();
        const DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime::currentDateTime());
        const QByteArray exported = DraftReportPdf::build(data, fonts.regular, fonts.bold);
        // The printer's own PDF output stands for paper: the pages are what a printer is sent.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(paper));
        // Puts the origin at the corner of the sheet rather than of the printable area, so the
        // printer's margins do not shift the page.
        printer.setFullPage(true);
        DraftReportPdf::paint(printer, data, fonts.regular, fonts.bold);
        QFile file(dir.filePath("printed.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray printed = file.readAll();
        // Tells this route from the previous test: the pages were painted anew through the
        // printer, so the two files must differ even though their words agree.
        QVERIFY(printed != exported);
        const int pages = pdfPageCount(exported);
        // At least two pages are needed for the comparison below to cover a page break.
        QVERIFY(pages >= 2);
        QCOMPARE(pdfPageCount(printed), pages);
        // Typeset again, not pictures: page for page the same words in the same order.
        for (int page = 1; page <= pages; ++page) {
            const QStringList expected
                = pdfText(exported, page).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // Two empty lists would compare equal, so each page must first prove to have real
            // text. Splitting on white space ignores differences in spacing but keeps the order of
            // the words.
            QVERIFY(expected.size() > 20);
            QCOMPARE(
                pdfText(printed, page).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts), expected);
        }
    }
};

KELTORA_TEST(DraftReportViewTest)
#include "tst_draft_report_view.moc"
