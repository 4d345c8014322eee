#include "report_test_support.h"
#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "report/ui/draft_report_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace keltora;

namespace {

// The worked example's own table at trim 0 and, 100 t heavier, at 2 m by the stern: both surveys
// lie between the two.
void addTrimmedTables(SurveyModel& state)
{
    TrimmedHydroTable evenKeel {0.0, hydroTexts(*state.table()), {}};
    TrimmedHydroTable byTheStern = evenKeel;
    byTheStern.trim = 2.0;
    for (QString& cell : byTheStern.texts[std::size_t(HydroColumn::displacements)]) {
        if (const std::optional<double> value = parseDecimal(cell))
            cell = QString::number(*value + 100.0, 'g', 17);
    }
    state.setTrimmedTables(makeTrimmedTables({evenKeel, byTheStern}));
}

} // namespace

class TrimmedReportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The report's details say how each survey read its hydrostatics and, with trimmed tables,
    // put the even-keel figure and the difference beside it, on screen and in the PDF.
    void detailsShowTheMethodAndTheComparison()
    {
        SurveyModel state;
        test::loadWorkedExample(state, false);
        addTrimmedTables(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        calculateAsTheButtonDoes(state, Survey::final);
        QVERIFY(state.isCurrent(Survey::final));
        const SurveyResults& initial = state.results(Survey::initial);
        QCOMPARE(initial.method, SurveyResults::Method::trimmedTables);
        QVERIFY(initial.methodDifference > 0.0);

        DraftReportView view(&documentOf(state));
        view.resize(1200, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* panel = view.findChild<QWidget*>(QStringLiteral("initialSurveyPanel"));
        QVERIFY(panel);
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("calculationMethod"))->text(),
            QStringLiteral(
                "Hydrostatics read in the trimmed tables at the vessel\u2019s own trim; no trim corrections."));
        QWidget* comparison = panel->findChild<QWidget*>(QStringLiteral("methodComparison"));
        QVERIFY(comparison && !comparison->isHidden());
        QCOMPARE(comparison->findChild<QLabel*>(QStringLiteral("value:Even-keel displacement"))->text(),
            formatFixed(initial.evenKeelDisplacement, 2) + QStringLiteral(" t"));
        QCOMPARE(comparison->findChild<QLabel*>(QStringLiteral("value:Trimmed minus even keel"))->text(),
            formatFixed(initial.methodDifference, 2) + QStringLiteral(" t"));
        QCOMPARE(
            panel->findChild<QLabel*>(QStringLiteral("value:1st trim correction"))->text(), QStringLiteral("0.00 t"));

        const QString text = test::pdfText(
            test::buildReport(DraftReportPdf::gather(state, QDateTime(QDate(2026, 12, 19), QTime(9, 0)))));
        QVERIFY2(text.contains(QStringLiteral("Hydrostatics read in trimmed tables trimmed tables")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Even-keel displacement ") + formatFixed(initial.evenKeelDisplacement, 2)
            + QStringLiteral(" t")));
    }

    // A trim outside the trimmed tables, calculated by the even-keel method at the user's choice:
    // the screen and the PDF say so, with no comparison beside it.
    void evenKeelBeyondTheTrimsIsSaid()
    {
        SurveyModel state;
        test::loadWorkedExample(state, false);
        // Tables for trims 1 m by the head and 0 only: both surveys, trimmed by the stern, lie beyond.
        TrimmedHydroTable evenKeel {0.0, hydroTexts(*state.table()), {}};
        TrimmedHydroTable byTheHead = evenKeel;
        byTheHead.trim = -1.0;
        state.setTrimmedTables(makeTrimmedTables({byTheHead, evenKeel}));
        for (Survey survey : {Survey::initial, Survey::final}) {
            const SurveyCalculation refused = state.calculate(survey);
            QVERIFY2(!refused.succeeded(), qPrintable(QString::number(refused.results.trim)));
            QVERIFY(state.calculate(survey, TrimBeyondTables::useEvenKeel).succeeded());
            QCOMPARE(state.results(survey).method, SurveyResults::Method::evenKeelBeyondTrims);
        }

        DraftReportView view(&documentOf(state));
        view.resize(1200, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* panel = view.findChild<QWidget*>(QStringLiteral("finalSurveyPanel"));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("calculationMethod"))->text(),
            QStringLiteral("Hydrostatics read in the even-keel table, with the trim corrections: the trim is outside "
                           "the trimmed tables."));
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("methodComparison"))->isHidden());

        const QString text
            = test::pdfText(test::buildReport(DraftReportPdf::gather(state, QDateTime::currentDateTime())));
        QVERIFY2(text.contains(QStringLiteral("Hydrostatics read in")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("even keel (trim outside tables)")), 2);
        QVERIFY(!text.contains(QStringLiteral("Even-keel displacement")));
    }

    // One table: the details say the trim corrections apply, and no comparison is shown or printed.
    void oneTableShowsNoComparison()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        DraftReportView view(&documentOf(state));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* panel = view.findChild<QWidget*>(QStringLiteral("finalSurveyPanel"));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("calculationMethod"))->text(),
            QStringLiteral("Hydrostatics read in the even-keel table, with the trim corrections."));
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("methodComparison"))->isHidden());
        const QString text
            = test::pdfText(test::buildReport(DraftReportPdf::gather(state, QDateTime::currentDateTime())));
        QVERIFY(!text.contains(QStringLiteral("Even-keel displacement")));
        QVERIFY(!text.contains(QStringLiteral("Hydrostatics read in")));
    }
};

KELTORA_TEST(TrimmedReportTest)
#include "tst_trimmed_report.moc"
