#include "calculation/uncertainty_stages.h"
#include "report/draft_report_pdf.h"
#include "report/draft_report_survey.h"
#include "report/report_stages.h"
#include "report/ui/report_stages_panel.h"
#include "report_test_support.h"
#include "support/test_registry.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace keltora;

namespace {

const QString stagedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/staged-loading.klt");

// The staged example with every survey calculated.
void loadStagedExample(SurveyModel& state)
{
    applySurveyFile(state, readSurveyFile(stagedExample));
    QVERIFY(state.calculate(Survey::initial).succeeded());
    for (int i = 0; i < static_cast<int>(state.stages().size()); ++i)
        QVERIFY(state.calculateStage(i).succeeded());
    QVERIFY(state.calculate(Survey::final).succeeded());
}

QByteArray stagedReport(const SurveyModel& state)
{
    DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0)));
    data.reportNumber = QStringLiteral("KT-20260307-481516");
    return test::buildReport(data);
}

} // namespace

// The stages of a loading in stages on the Report tab and in the PDF.
class ReportStagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutStagesThereIsNoTable()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        QVERIFY(reportStageTable(state.snapshot(), true).empty());
        QVERIFY(DraftReportPdf::gather(state, QDateTime::currentDateTime()).stages.empty());
        ReportStagesPanel panel(state);
        QVERIFY(panel.isHidden());
    }

    // A stage changed after it was calculated is marked, and shows no figures.
    void staleStageIsMarked()
    {
        SurveyModel state;
        loadStagedExample(state);
        ReportStageTable table = reportStageTable(state.snapshot(), true);
        QCOMPARE(table.rows.size(), std::size_t(5));
        QCOMPARE(table.rows[1].stage, QStringLiteral("After hold 3"));
        QCOMPARE(table.rows[1].time, QStringLiteral("06:40"));
        QCOMPARE(table.rows[1].cargoOnBoard, QStringLiteral("13456.057 t"));
        QCOMPARE(table.rows[1].sincePrevious, QStringLiteral("1166.620 t"));
        QCOMPARE(table.rows[0].time, QStringLiteral("—"));
        QCOMPARE(table.rows[4].total, QStringLiteral("4479.644 t"));
        QVERIFY(table.details[1].current);

        state.setStageInput(1, SurveyRole::fpPort, QStringLiteral("7.36"));
        table = reportStageTable(state.snapshot(), true);
        QCOMPARE(table.rows[2].stage, QStringLiteral("Shipper B complete (not current)"));
        QCOMPARE(table.rows[2].cargoOnBoard, QStringLiteral("—"));
        QVERIFY(!table.details[1].current);
        QVERIFY(table.details[0].current);
        // The third stage now counts from the first.
        QCOMPARE(table.rows[3].sincePrevious, QStringLiteral("2650.228 t"));
    }

    // Each calculated survey after the initial one carries the uncertainty of its cargo since the
    // survey before and of its total; the initial survey and a stale stage carry none.
    void rowsCarryTheStageUncertainty()
    {
        SurveyModel state;
        loadStagedExample(state);
        state.setStageInput(2, SurveyRole::others, QStringLiteral("11"));
        const SurveySnapshot snapshot = state.snapshot();
        UncertaintyOptions options;
        options.trials = 20000;
        const std::vector<StageUncertainty> lines = stageUncertainties(snapshot, state.uncertaintySettings(), options);
        ReportStageTable table = reportStageTable(snapshot, true);
        QCOMPARE(table.rows[1].uncertainty, QStringLiteral("—"));
        setStageUncertainty(table, lines);
        QCOMPARE(table.rows[0].uncertainty, QStringLiteral("—"));
        QCOMPARE(table.rows[3].uncertainty, QStringLiteral("—"));
        for (std::size_t row : {std::size_t(1), std::size_t(2), std::size_t(4)}) {
            QVERIFY(lines[row].sincePrevious && lines[row].total);
            QCOMPARE(table.rows[row].uncertainty,
                QStringLiteral("± %1 · ± %2")
                    .arg(fmt(1, QStringLiteral("t"), lines[row].sincePrevious->expanded),
                        fmt(1, QStringLiteral("t"), lines[row].total->expanded)));
        }
        // The final survey's since-previous counts from the second stage, the third being stale
        // (the figures shown keep the totals on a grid finer than a gram).
        QVERIFY(std::fabs(lines[4].sincePrevious->value - *stageFigures(snapshot)[4].sincePrevious) < 1e-3);
    }

    // The PDF prints the table at the top of its second page and a page for each stage; the
    // stale stage is marked there too.
    void pdfPrintsTheStages()
    {
        SurveyModel without;
        test::loadWorkedExample(without);
        const int pagesWithout
            = test::pdfPageCount(test::buildReport(DraftReportPdf::gather(without, QDateTime::currentDateTime())));

        SurveyModel state;
        loadStagedExample(state);
        state.setStageInput(2, SurveyRole::others, QStringLiteral("11"));
        const QByteArray pdf = stagedReport(state);
        if (const QString folder = qEnvironmentVariable("KELTORA_SCREENSHOTS"); !folder.isEmpty()) {
            QFile file(folder + QStringLiteral("/staged-report.pdf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pdf);
        }
        QCOMPARE(test::pdfPageCount(pdf), pagesWithout + 3);
        const QString first = test::pdfText(pdf, 2);
        QVERIFY2(first.contains(QStringLiteral("Stages")), qPrintable(first));
        QVERIFY2(
            first.contains(QStringLiteral("After hold 3 06:40 13456.057 t 1166.620 t 1166.620 t")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("Trimming check (not current) 15:30 — — —")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("Final Survey — 16769.081 t")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("± prev. · total")), qPrintable(first));
        QVERIFY2(
            QRegularExpression(QStringLiteral("After hold 3 06:40 13456.057 t 1166.620 t 1166.620 t ± \\d+\\.\\d t · "
                                              "± \\d+\\.\\d t"))
                .match(first)
                .hasMatch(),
            qPrintable(first));
        const QString all = test::pdfText(pdf);
        QVERIFY(all.contains(QStringLiteral("Intermediate survey: After hold 3")));
        QVERIFY(all.contains(QStringLiteral("Intermediate survey: Trimming check")));
        QVERIFY(all.contains(QStringLiteral("Read at 11:15")));
    }

    // The Report tab's table, as a picture when KELTORA_SCREENSHOTS names a folder.
    void reportTabShowsTheTable()
    {
        SurveyModel state;
        loadStagedExample(state);
        ReportStagesPanel panel(state);
        panel.resize(900, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.table()->rowCount(), 5);
        QCOMPARE(panel.table()->item(2, 0)->text(), QStringLiteral("Shipper B complete"));
        QCOMPARE(panel.table()->item(2, 4)->text(), QStringLiteral("2600.877 t"));
        // The uncertainty follows once worked out.
        QTRY_VERIFY(panel.table()->item(2, 5)->text().startsWith(QStringLiteral("± ")));
        QCOMPARE(panel.table()->item(0, 5)->text(), QStringLiteral("—"));
        state.setStageInput(0, SurveyRole::fpPort, QStringLiteral("6.79"));
        QTRY_COMPARE(panel.table()->item(1, 0)->text(), QStringLiteral("After hold 3 (not current)"));
        // Worked out again for the stages that are left; none for the stale one.
        QTRY_VERIFY(panel.table()->item(2, 5)->text().startsWith(QStringLiteral("± ")));
        QCOMPARE(panel.table()->item(1, 5)->text(), QStringLiteral("—"));
        QTest::qWait(50); // the details made again are shown by the next events
        if (const QString folder = qEnvironmentVariable("KELTORA_SCREENSHOTS"); !folder.isEmpty())
            QVERIFY(panel.grab().save(folder + QStringLiteral("/stages-on-the-report-tab.png")));
    }
};

KELTORA_TEST(ReportStagesTest)
#include "tst_report_stages.moc"
