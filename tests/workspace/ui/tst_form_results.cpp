#include "calculation/uncertainty.h"
#include "common/asset_paths.h"
#include "common/hydro_table.h"
#include "common/number_format.h"
#include "common/ui/floating_label_field.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/app_window.h"
#include "support/screenshot.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_model.h"
#include "workspace/ui/cargo_result_strip.h"
#include "workspace/ui/draft_survey_form_view.h"
#include "workspace/ui/survey_result_figures.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;

namespace {

// The application in a window of the size it opens at, with the worked example open.
struct Window : test::AppWindow
{
    Window()
    {
        QSignalSpy finished(&documentOf(*state()), &SurveyDocument::surveyFileFinished);
        documentOf(*state()).openSurveyPath(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
        if (!finished.wait(5000))
            qWarning("the worked example did not open");
    }
    DraftSurveyFormView* form() const { return app->home()->form(); }
    SurveyResultFigures* figures(Survey survey) const { return form()->resultFigures(survey); }
    QString cargo() const { return form()->cargoResultStrip()->headline()->text(); }
    // Presses a calculate button as the user does.
    void calculate(Survey survey) const
    {
        QPushButton* button = form()->calculateButton(survey);
        form()->ensureWidgetVisible(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QStringList values(Survey survey) const
    {
        QStringList texts;
        for (QLabel* value : figures(survey)->values())
            texts << value->text();
        return texts;
    }
    // Whether the card shows the figures as stale, as the user sees it.
    bool cardStale(Survey survey) const { return figures(survey)->staleNotice()->isVisibleTo(form()); }
};

FloatingLabelField* input(const DraftSurveyFormView& view, const QString& name)
{
    for (FloatingLabelField* field : view.inputs()) {
        if (field->accessibleName() == name)
            return field;
    }
    return nullptr;
}

const QStringList initialFigures {"22589.44 t", "20289.44 t", "12289.44 t"};
const QStringList finalFigures {"25669.08 t", "24769.08 t", "16769.08 t"};
const QStringList noFigures {"—", "—", "—"};

} // namespace

// The Draft Survey form shows what the calculate buttons stored, on each card and in the strip
// under the cards, and marks it stale after an edit exactly when the Report tab does.
class FormResultsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        KeltoraApp::prepareToolkit();
    }

    void calculateButtonsShowTheirResults()
    {
        Window w;
        // Nothing calculated: no figures on the cards, the strip asks for both surveys.
        QVERIFY(!w.figures(Survey::initial)->isVisibleTo(w.form()));
        QVERIFY(!w.figures(Survey::final)->isVisibleTo(w.form()));
        QCOMPARE(w.cargo(), QStringLiteral("Calculate both surveys to view cargo quantity."));

        w.calculate(Survey::initial);
        QVERIFY(w.figures(Survey::initial)->isVisibleTo(w.form()));
        QCOMPARE(w.values(Survey::initial), initialFigures);
        QVERIFY(!w.cardStale(Survey::initial));
        // A screen reader hears the figure with its name.
        QCOMPARE(w.figures(Survey::initial)->values()[0]->accessibleName(),
            QStringLiteral("Initial Survey Displacement: 22589.44 t"));
        QVERIFY(!w.figures(Survey::final)->isVisibleTo(w.form()));
        QCOMPARE(w.cargo(), QStringLiteral("Calculate both surveys to view cargo quantity."));

        w.calculate(Survey::final);
        QCOMPARE(w.values(Survey::final), finalFigures);
        QCOMPARE(w.cargo(), QStringLiteral("Cargo loaded  4479.64 t"));
        QCOMPARE(w.form()->cargoResultStrip()->state(), ResultState::current);

        // A failed calculation leaves what was stored as it was, and says so only at the foot.
        w.state()->field(u"lbpController")->setText("0");
        w.calculate(Survey::initial);
        QVERIFY(w.cardStale(Survey::initial));
        QCOMPARE(w.values(Survey::initial), noFigures);
        w.state()->field(u"lbpController")->setText("180");
        QCoreApplication::processEvents();
        QCOMPARE(w.values(Survey::initial), initialFigures);
        QCOMPARE(w.cargo(), QStringLiteral("Cargo loaded  4479.64 t"));
    }

    // Each card shows its displacement's 95 % interval, the one the job's uncertainty gives for
    // that survey, once both surveys are current, and never beside stale figures.
    void displacementUncertaintyBesideEachDisplacement()
    {
        Window w;
        QLabel* initial = w.figures(Survey::initial)->displacementUncertainty();
        QLabel* final = w.figures(Survey::final)->displacementUncertainty();
        w.calculate(Survey::initial);
        QVERIFY(!initial->isVisibleTo(w.form())); // the job's uncertainty needs both surveys
        w.calculate(Survey::final);

        const CargoUncertainty expected = calculateUncertainty(w.state()->snapshot(), w.state()->uncertaintySettings());
        QVERIFY2(expected.succeeded(), qPrintable(expected.failure));
        const auto interval = [&](Survey survey) {
            const double expanded = expected.displacements[static_cast<std::size_t>(survey)].expanded;
            return QStringLiteral("± %1 t (95 %)").arg(formatFixed(expanded, 1));
        };
        QVERIFY(interval(Survey::initial) != interval(Survey::final));
        QTRY_VERIFY(initial->isVisibleTo(w.form()) && final->isVisibleTo(w.form()));
        QCOMPARE(initial->text(), interval(Survey::initial));
        QCOMPARE(final->text(), interval(Survey::final));
        QCOMPARE(initial->accessibleName(),
            QStringLiteral("Initial Survey displacement uncertainty: ") + interval(Survey::initial));
        w.form()->ensureWidgetVisible(final, 0, 120);
        test::saveScreenshot(&w.window, QStringLiteral("form_displacement_uncertainty.png"));

        // A final edit makes the job's interval stale: neither card shows it until recalculated.
        w.state()->field(Survey::final, SurveyRole::fuelOil)->setText(QStringLiteral("101"));
        QCoreApplication::processEvents();
        QTRY_VERIFY(w.cardStale(Survey::final));
        QVERIFY(!final->isVisibleTo(w.form()));
        QVERIFY(!initial->isVisibleTo(w.form()));
        w.calculate(Survey::final);
        QTRY_VERIFY(final->isVisibleTo(w.form()));
        QVERIFY(final->text().startsWith(QStringLiteral("± ")));

        // The Report tab asks for the same job once the form has its figure: it shows it too.
        QTabWidget* tabs = w.app->home()->tabs();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
        QWidget* report = w.app->home()->screen(2);
        QVERIFY(report);
        QTRY_VERIFY(report->findChild<QLabel*>(QStringLiteral("uncertaintyHeadline"))
            && report->findChild<QLabel*>(QStringLiteral("uncertaintyHeadline"))->isVisibleTo(report));
        QVERIFY(report->findChild<QLabel*>(QStringLiteral("uncertaintyHeadline"))->text().endsWith(u" t (95 %)"));
    }

    void editsMarkResultsStaleAsTheReportDoes_data()
    {
        QTest::addColumn<QString>("edit"); // an input's accessible name, or "table" for a cell
        QTest::addColumn<bool>("initialStale");
        QTest::addColumn<bool>("finalStale");
        QTest::newRow("an initial reading") << QStringLiteral("Initial Survey FWD Port (m)") << true << true;
        QTest::newRow("a final deduction") << QStringLiteral("Final Survey Fuel oil (t)") << false << true;
        QTest::newRow("a cell of the table") << QStringLiteral("table") << true << true;
        QTest::newRow("the vessel's name") << QStringLiteral("Vessel name") << false << false;
    }

    void editsMarkResultsStaleAsTheReportDoes()
    {
        QFETCH(QString, edit);
        QFETCH(bool, initialStale);
        QFETCH(bool, finalStale);
        Window w;
        w.calculate(Survey::initial);
        w.calculate(Survey::final);

        if (edit == QLatin1String("table")) {
            w.state()->table()->setCell(HydroColumn::displacements, 1, QStringLiteral("22510"));
        } else {
            FloatingLabelField* field = input(*w.form(), edit);
            QVERIFY2(field, qPrintable(edit));
            w.form()->ensureWidgetVisible(field);
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, QStringLiteral("1"));
        }
        // The edits of a moment are looked at once, on the next turn of the event loop.
        QCoreApplication::processEvents();
        QTRY_COMPARE(w.cardStale(Survey::final), finalStale);
        QCOMPARE(w.cardStale(Survey::initial), initialStale);
        QCOMPARE(w.values(Survey::initial), initialStale ? noFigures : initialFigures);
        QCOMPARE(w.values(Survey::final), finalStale ? noFigures : finalFigures);
        QCOMPARE(w.cargo(),
            finalStale ? QStringLiteral("Inputs changed — recalculate") : QStringLiteral("Cargo loaded  4479.64 t"));

        // The Report tab marks the same surveys.
        QTabWidget* tabs = w.app->home()->tabs();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
        QWidget* report = w.app->home()->screen(2);
        QVERIFY(report);
        for (const auto& [panel, stale] :
            {std::pair {"initialSurveyPanel", initialStale}, std::pair {"finalSurveyPanel", finalStale}}) {
            auto* notice = report->findChild<QWidget*>(QLatin1String(panel))->findChild<QLabel*>("staleNotice");
            QVERIFY(notice);
            QTRY_COMPARE(notice->isVisibleTo(report), stale);
        }
    }
};

KELTORA_TEST(FormResultsTest)
#include "tst_form_results.moc"
