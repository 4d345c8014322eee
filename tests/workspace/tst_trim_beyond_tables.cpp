#include "calculation/survey_calculation.h"
#include "calculation/worked_example.h"
#include "common/asset_paths.h"
#include "common/ui/message_bar.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/app_window.h"
#include "support/screenshot.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;

namespace {

using Window = test::AppWindow;

QPushButton* messageAction(MessageBar* bar)
{
    return bar->findChild<QPushButton*>(QStringLiteral("messageAction"));
}

} // namespace

// A trim outside the trimmed tables is refused with the even-keel method on offer; the user's
// choice calculates the survey with it, and the message and the report say which method it was.
class TrimBeyondTablesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        KeltoraApp::prepareToolkit();
    }

    void refusalOffersEvenKeel()
    {
        Window w;
        SurveyModel& state = *w.state();
        test::loadWorkedExample(state);
        // The worked example's own table, read by the even-keel method: what the choice must give.
        const SurveyCalculation evenKeel = calculateSurvey(state.snapshot(), Survey::initial);
        QVERIFY(evenKeel.succeeded());
        QVERIFY(evenKeel.results.trim > 0.5);
        // A book with tables for trims 0 and 0.5 m only: the survey's trim is beyond them.
        QVERIFY(state.addTrimTable(0.5));

        MessageBar* bar = w.home()->messageBar();
        QTest::mouseClick(w.home()->form()->calculateButton(Survey::initial), Qt::LeftButton);
        QVERIFY(!state.isCalculated(Survey::initial));
        QVERIFY2(bar->text().startsWith(QStringLiteral("Initial survey calculation failed: The true trim of ")),
            qPrintable(bar->text()));
        QVERIFY2(bar->text().endsWith(QStringLiteral("(positive by the stern). Use even keel to read the trim-0 table "
                                                     "with the trim corrections instead.")),
            qPrintable(bar->text()));
        QPushButton* action = messageAction(bar);
        QVERIFY(action && action->isVisible());
        QCOMPARE(action->text(), QStringLiteral("Use even keel"));
        QCOMPARE(action->accessibleName(), QStringLiteral("Use even keel"));
        // The offer waits for the user: it does not vanish after a failure's few seconds.
        QCOMPARE(bar->remainingMilliseconds(), -1);
        test::saveScreenshot(&w.window, QStringLiteral("trim_beyond_tables_offer.png"));

        QTest::mouseClick(action, Qt::LeftButton);
        QVERIFY(state.isCalculated(Survey::initial));
        const SurveyResults& results = state.results(Survey::initial);
        QCOMPARE(results.method, SurveyResults::Method::evenKeelBeyondTrims);
        QCOMPARE(results.displacement, evenKeel.results.displacement);
        QCOMPARE(results.firstTrimCorrection, evenKeel.results.firstTrimCorrection);
        QCOMPARE(bar->text(),
            QStringLiteral("Initial survey calculated. The trim is outside the trimmed tables: the even-keel table was "
                           "read, with the trim corrections."));
        QVERIFY(action->isHidden());
        test::saveScreenshot(&w.window, QStringLiteral("trim_beyond_tables_calculated.png"));

        // The report says which method gave the figures.
        QTabWidget* tabs = w.home()->tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Report"))
                tabs->setCurrentIndex(i);
        }
        QStringList methods;
        for (QLabel* label : w.window.findChildren<QLabel*>(QStringLiteral("calculationMethod"))) {
            if (!label->text().isEmpty())
                methods << label->text();
        }
        test::saveScreenshot(&w.window, QStringLiteral("trim_beyond_tables_report.png"));
        QCOMPARE(methods,
            QStringList {QStringLiteral("Hydrostatics read in the even-keel table, with the trim corrections: the trim "
                                        "is outside the trimmed tables.")});

        // The choice was for that calculation: the button alone refuses again and offers again.
        QTest::mouseClick(w.home()->form()->calculateButton(Survey::initial), Qt::LeftButton);
        QVERIFY(bar->text().startsWith(QStringLiteral("Initial survey calculation failed: The true trim of ")));
        QVERIFY(messageAction(bar)->isVisible());
    }

    // Other failures and confirmations carry no action.
    void otherMessagesOfferNothing()
    {
        Window w;
        SurveyModel& state = *w.state();
        test::loadWorkedExample(state);
        MessageBar* bar = w.home()->messageBar();
        QTest::mouseClick(w.home()->form()->calculateButton(Survey::final), Qt::LeftButton);
        QCOMPARE(bar->text(),
            QStringLiteral("Final survey calculation failed: Calculate the initial survey before the final survey."));
        QVERIFY(messageAction(bar)->isHidden());
        QVERIFY(bar->remainingMilliseconds() > 0);
        QTest::mouseClick(w.home()->form()->calculateButton(Survey::initial), Qt::LeftButton);
        QCOMPARE(bar->text(), QStringLiteral("Initial survey calculated."));
        QVERIFY(messageAction(bar)->isHidden());
    }
};

KELTORA_TEST(TrimBeyondTablesTest)
#include "tst_trim_beyond_tables.moc"
