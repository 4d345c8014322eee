#include "common/asset_paths.h"
#include "common/diagnostics.h"
#include "report/draft_report_pdf.h"
#include "report/report_tanks.h"
#include "report/ui/draft_report_view.h"
#include "report_test_support.h"
#include "support/model_actions.h"
#include "support/tank_fixtures.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace keltora;
using namespace keltora::test;

namespace {

const QDateTime reportTime(QDate(2026, 12, 19), QTime(9, 0));

// The worked example with four tanks: the initial survey sounds the ballast tank (0.5 m: 10 m³),
// takes an ullage of 1.5 m in the fresh water tank (a sounding of 1 m: 25 m³) and sounds the
// lubricating oil tank (1 m: 25 m³); the final survey sounds the fuel oil tank (2 m: 60 m³).
void addTanks(SurveyModel& state)
{
    QCOMPARE(
        state.setTanks({soundedTank(QStringLiteral("DB1")), ullageTank(QStringLiteral("FW1"), TankKind::freshWater),
            soundedTank(QStringLiteral("LO1"), TankKind::lubricatingOil),
            soundedTank(QStringLiteral("FO1"), TankKind::fuelOil)}),
        QString());
    QCOMPARE(state.setTankLines(Survey::initial,
                 {line(QStringLiteral("DB1"), QStringLiteral("0.5"), QStringLiteral("1.025")),
                     line(QStringLiteral("FW1"), QStringLiteral("1.5"), QStringLiteral("1.000")),
                     line(QStringLiteral("LO1"), QStringLiteral("1"), QStringLiteral("0.9"))}),
        QString());
    QCOMPARE(
        state.setTankLines(Survey::final, {line(QStringLiteral("FO1"), QStringLiteral("2"), QStringLiteral("0.95"))}),
        QString());
}

void calculateBoth(SurveyModel& state)
{
    calculateAsTheButtonDoes(state, Survey::initial);
    calculateAsTheButtonDoes(state, Survey::final);
    QVERIFY(state.isCurrent(Survey::initial));
    QVERIFY(state.isCurrent(Survey::final));
}

using TankCells = QStringList;

TankCells cells(const ReportTankLine& l)
{
    return {l.tank, l.kind, l.reading, l.volume, l.density, l.weight};
}

// The label texts of the named children inside a widget, in their order.
QStringList texts(QWidget* root, const QString& name)
{
    QStringList found;
    for (QLabel* label : root->findChildren<QLabel*>(name))
        found << label->text();
    return found;
}

} // namespace

class TankReportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        setDiagnosticSink([](const QString&) {});
    }

    // The gathered report lists each line as the calculation worked it out, the subtotal of each
    // kind and the total; the deduction rows carry the weights the tanks gave.
    void gatheredTablesOfCurrentSurveys()
    {
        SurveyModel state;
        loadWorkedExample(state, false);
        addTanks(state);
        calculateBoth(state);
        const DraftReportPdfData data = DraftReportPdf::gather(state, reportTime);

        QCOMPARE(data.initialTanks.lines.size(), std::size_t(3));
        QVERIFY(data.initialTanks.valid);
        QCOMPARE(cells(data.initialTanks.lines[0]),
            (TankCells {"DB1", "Ballast water", "sounding 0.500 m", "10.00 m³", "1.0250 t/m³", "10.25 t"}));
        QCOMPARE(cells(data.initialTanks.lines[1]),
            (TankCells {"FW1", "Fresh water", "ullage 1.500 m", "25.00 m³", "1.0000 t/m³", "25.00 t"}));
        QCOMPARE(cells(data.initialTanks.lines[2]),
            (TankCells {"LO1", "Lubricating oil", "sounding 1.000 m", "25.00 m³", "0.9000 t/m³", "22.50 t"}));
        using Sums = std::vector<std::pair<QString, QString>>;
        QCOMPARE(data.initialTanks.subtotals,
            (Sums {{"Ballast water", "10.25 t"}, {"Fresh water", "25.00 t"}, {"Lubricating oil", "22.50 t"}}));
        QCOMPARE(data.initialTanks.total, QStringLiteral("57.75 t"));
        QCOMPARE(cells(data.finalTanks.lines.at(0)),
            (TankCells {"FO1", "Fuel oil", "sounding 2.000 m", "60.00 m³", "0.9500 t/m³", "57.00 t"}));
        QCOMPARE(data.finalTanks.subtotals, (Sums {{"Fuel oil", "57.00 t"}}));

        // Fuel oil, diesel oil, fresh water, ballast water, others: the lubricating oil is part
        // of the others.
        QCOMPARE(data.initialTankDeductions,
            (std::vector<QString> {{}, {}, "25.00 t (tanks)", "10.25 t (tanks)", "22.50 t (tanks)"}));
        QCOMPARE(data.finalTankDeductions, (std::vector<QString> {"57.00 t (tanks)", {}, {}, {}, {}}));
        // The typed texts stay in the data as they were typed.
        QCOMPARE(data.initialDeductions[3].second, QStringLiteral("1500"));
        // Typed 500 fuel oil and 100 diesel oil with the tanks' 57.75 t.
        QVERIFY(qAbs(state.results(Survey::initial).totalDeductions - 657.75) < 1e-9);
    }

    // The printed report: the deduction rows show the weights used, marked, and the tank page
    // lists every line with the subtotals and the total of each survey.
    void printedTablesAndDeductions()
    {
        SurveyModel state;
        loadWorkedExample(state, false);
        addTanks(state);
        calculateBoth(state);
        const QString text = pdfText(buildReport(DraftReportPdf::gather(state, reportTime)));

        QCOMPARE(tableLine(text, QStringLiteral("Fuel oil")), QStringLiteral("Fuel oil 500 t 57.00 t (tanks)"));
        QCOMPARE(tableLine(text, QStringLiteral("Fresh water")), QStringLiteral("Fresh water 25.00 t (tanks) 150 t"));
        QCOMPARE(
            tableLine(text, QStringLiteral("Ballast water")), QStringLiteral("Ballast water 10.25 t (tanks) 200 t"));
        QCOMPARE(tableLine(text, QStringLiteral("Others")), QStringLiteral("Others 22.50 t (tanks) 10 t"));
        QCOMPARE(
            tableLine(text, QStringLiteral("Total deductions")), QStringLiteral("Total deductions 657.75 t 507.00 t"));

        const qsizetype tanks = text.indexOf(QStringLiteral("\nTanks\n"));
        QVERIFY2(tanks > text.indexOf(QStringLiteral("Cargo on board")), qPrintable(text));
        const QStringList expected {"Initial survey", "Tank Kind Reading Volume Density Weight",
            "DB1 Ballast water sounding 0.500 m 10.00 m³ 1.0250 t/m³ 10.25 t",
            "FW1 Fresh water ullage 1.500 m 25.00 m³ 1.0000 t/m³ 25.00 t",
            "LO1 Lubricating oil sounding 1.000 m 25.00 m³ 0.9000 t/m³ 22.50 t", "Ballast water subtotal 10.25 t",
            "Fresh water subtotal 25.00 t", "Lubricating oil subtotal 22.50 t", "Total of tanks 57.75 t",
            "Final survey", "Tank Kind Reading Volume Density Weight",
            "FO1 Fuel oil sounding 2.000 m 60.00 m³ 0.9500 t/m³ 57.00 t", "Fuel oil subtotal 57.00 t",
            "Total of tanks 57.00 t", "Signatures"};
        const QStringList lines = text.mid(tanks).split(u'\n');
        qsizetype at = 0;
        for (const QString& want : expected) {
            while (at < lines.size() && lines[at].trimmed() != want)
                ++at;
            QVERIFY2(at < lines.size(), qPrintable(QStringLiteral("missing line: ") + want + u'\n' + text.mid(tanks)));
        }
    }

    // Without tank lines the report is what it always was, whether or not the vessel has tanks.
    void surveyWithoutTankLinesGathersAsBefore_data()
    {
        QTest::addColumn<bool>("vesselHasTanks");
        QTest::newRow("no tanks") << false;
        QTest::newRow("tanks, no lines") << true;
    }
    void surveyWithoutTankLinesGathersAsBefore()
    {
        QFETCH(bool, vesselHasTanks);
        SurveyModel plain;
        loadWorkedExample(plain);
        SurveyModel withTanks;
        loadWorkedExample(withTanks, false);
        if (vesselHasTanks)
            QCOMPARE(withTanks.setTanks({soundedTank(QStringLiteral("DB1"))}), QString());
        calculateBoth(withTanks);

        const DraftReportPdfData before = DraftReportPdf::gather(plain, reportTime);
        DraftReportPdfData data = DraftReportPdf::gather(withTanks, reportTime);
        QVERIFY(data.initialTanks.empty() && data.finalTanks.empty());
        for (const auto& cells : {data.initialTankDeductions, data.finalTankDeductions}) {
            for (const QString& cell : cells)
                QVERIFY(cell.isEmpty());
        }
        QCOMPARE(data.initialDeductions, before.initialDeductions);
        QCOMPARE(data.finalDeductions, before.finalDeductions);
        data.reportNumber = before.reportNumber;
        const QByteArray pdf = buildReport(data);
        QCOMPARE(pdfText(pdf), pdfText(buildReport(before)));
        QCOMPARE(pdfPageCount(pdf), 4); // the surveys' three pages and the cargo uncertainty's
        QVERIFY(!pdfText(pdf).contains(QStringLiteral("(tanks)")));
    }

    // A survey whose tank lines changed after its calculation lists the lines as typed now, with
    // nothing worked out, and its deduction rows no longer print the old weights.
    void staleSurveyListsTheTypedLines()
    {
        SurveyModel state;
        loadWorkedExample(state, false);
        addTanks(state);
        calculateBoth(state);
        QCOMPARE(state.setTankLines(Survey::initial,
                     {line(QStringLiteral("DB1"), QStringLiteral(" 0.9 ")), line(QStringLiteral("FW1"), QString())}),
            QString());
        QVERIFY(!state.isCurrent(Survey::initial));

        const DraftReportPdfData data = DraftReportPdf::gather(state, reportTime);
        QVERIFY(!data.initialTanks.valid);
        QCOMPARE(data.initialTanks.lines.size(), std::size_t(2));
        QCOMPARE(
            cells(data.initialTanks.lines[0]), (TankCells {"DB1", "Ballast water", "sounding 0.9 m", "—", "—", "—"}));
        QCOMPARE(cells(data.initialTanks.lines[1]), (TankCells {"FW1", "Fresh water", "—", "—", "—", "—"}));
        using Sums = std::vector<std::pair<QString, QString>>;
        QCOMPARE(data.initialTanks.subtotals, (Sums {{"Ballast water", "—"}, {"Fresh water", "—"}}));
        QCOMPARE(data.initialTanks.total, QStringLiteral("—"));
        // The lubricating oil line has gone: Others is typed again.
        QCOMPARE(data.initialTankDeductions, (std::vector<QString> {{}, {}, "— (tanks)", "— (tanks)", {}}));

        const QString text = pdfText(buildReport(data));
        QCOMPARE(tableLine(text, QStringLiteral("Ballast water")), QStringLiteral("Ballast water — (tanks) 200 t"));
        QCOMPARE(tableLine(text, QStringLiteral("Others")), QStringLiteral("Others 0 t 10 t"));
        QCOMPARE(tableLine(text, QStringLiteral("Fuel oil")), QStringLiteral("Fuel oil 500 t — (tanks)"));
        QVERIFY(text.contains(QStringLiteral("DB1 Ballast water sounding 0.9 m — — —")));
        QVERIFY(!text.contains(QStringLiteral("10.25 t")));
    }

    // A list longer than a page goes on over the next pages, each continued page starting with
    // the survey's caption and the table's header; every line is printed once.
    void longListFlowsOntoFurtherPages()
    {
        SurveyModel state;
        loadWorkedExample(state, false);
        std::vector<Tank> tanks;
        std::vector<TankLine> lines;
        for (int i = 1; i <= 60; ++i) {
            const QString name = QStringLiteral("WB%1").arg(i, 2, 10, QLatin1Char('0'));
            tanks.push_back(soundedTank(name));
            lines.push_back(line(name, QStringLiteral("0.5"), QStringLiteral("1.025")));
        }
        QCOMPARE(state.setTanks(tanks), QString());
        QCOMPARE(state.setTankLines(Survey::initial, lines), QString());
        calculateBoth(state);

        const QByteArray pdf = buildReport(DraftReportPdf::gather(state, reportTime));
        const int pages = pdfPageCount(pdf);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        const QString all = pdfText(pdf);
        for (const Tank& tank : tanks) {
            const QString printed = tank.name + QStringLiteral(" Ballast water sounding 0.500 m 10.00 m³");
            QCOMPARE(all.count(printed), qsizetype(1));
        }
        QVERIFY(all.contains(QStringLiteral("Ballast water subtotal 615.00 t")));
        int continued = 0;
        for (int page = 3; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            if (!text.contains(QStringLiteral("Initial survey (continued)")))
                continue;
            ++continued;
            // Right under the page header: the caption, the header row, then the rows.
            QStringList body = text.split(u'\n', Qt::SkipEmptyParts);
            const qsizetype caption = body.indexOf(QStringLiteral("Initial survey (continued)"));
            QVERIFY(caption > 0);
            QCOMPARE(body.value(caption + 1), QStringLiteral("Tank Kind Reading Volume Density Weight"));
            QVERIFY2(body.value(caption + 2).startsWith(QStringLiteral("WB")), qPrintable(text));
            QVERIFY(body.value(caption - 1).endsWith(QStringLiteral("CORVANTA / MARITIME")));
        }
        QVERIFY(continued >= 1);
        QCOMPARE(all.count(QStringLiteral("Initial survey (continued)")), qsizetype(continued));
    }

    // The Report tab lists the tanks in each survey's calculation details; a survey without tank
    // lines shows none, and a stale survey its lines as typed.
    void reportTabListsTheTanks()
    {
        SurveyModel state;
        loadWorkedExample(state, false);
        addTanks(state);
        calculateBoth(state);
        DraftReportView view(&documentOf(state));
        view.resize(1200, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QWidget* initial = view.findChild<QWidget*>(QStringLiteral("initialSurveyPanel"));
        QWidget* tanks = initial->findChild<QWidget*>(QStringLiteral("tanks"));
        QVERIFY(tanks && !tanks->isHidden());
        QVERIFY(!tanks->isVisible()); // inside the closed details
        initial->findChild<QToolButton*>(QStringLiteral("calculationDetailsToggle"))->click();
        QVERIFY(tanks->isVisible());
        QCOMPARE(texts(tanks, QStringLiteral("tankName")), (QStringList {"DB1", "FW1", "LO1"}));
        QCOMPARE(texts(tanks, QStringLiteral("tankKind")),
            (QStringList {"Ballast water", "Fresh water", "Lubricating oil"}));
        QCOMPARE(texts(tanks, QStringLiteral("tankWeight")), (QStringList {"10.25 t", "25.00 t", "22.50 t"}));
        QCOMPARE(texts(tanks, QStringLiteral("tankFigures")).value(1),
            QStringLiteral("ullage 1.500 m  ·  25.00 m³  ·  1.0000 t/m³"));
        QCOMPARE(texts(tanks, QStringLiteral("value:Lubricating oil subtotal")), (QStringList {"22.50 t"}));
        QCOMPARE(texts(tanks, QStringLiteral("value:Total of tanks")), (QStringList {"57.75 t"}));
        QWidget* final = view.findChild<QWidget*>(QStringLiteral("finalSurveyPanel"));
        QCOMPARE(texts(final->findChild<QWidget*>(QStringLiteral("tanks")), QStringLiteral("tankName")),
            (QStringList {"FO1"}));

        // Editing the lines makes the survey stale: the list follows at the next refresh.
        QCOMPARE(state.setTankLines(Survey::initial, {line(QStringLiteral("DB1"), QStringLiteral("0.9"))}), QString());
        QTRY_COMPARE(texts(tanks, QStringLiteral("tankName")), (QStringList {"DB1"}));
        QCOMPARE(texts(tanks, QStringLiteral("tankWeight")), (QStringList {"—"}));
        QCOMPARE(texts(tanks, QStringLiteral("value:Total of tanks")), (QStringList {"—"}));

        QCOMPARE(state.setTankLines(Survey::initial, {}), QString());
        QTRY_VERIFY(tanks->isHidden());
        QVERIFY(tanks->findChildren<QLabel*>(QStringLiteral("tankName")).isEmpty());
    }
};

KELTORA_TEST(TankReportTest)
#include "tst_tank_report.moc"
