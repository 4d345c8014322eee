#include "common/errors.h"
#include "support/format_failure.h"
#include "support/model_actions.h"
#include "support/test_registry.h"
#include "trimming/trim_estimate.h"
#include "trimming/trimming_baseline.h"
#include "trimming_fixtures.h"

#include <QTest>

#include <cmath>

using namespace keltora;
using namespace keltora::test;

namespace {

void setRow(
    HydroTable& table, int row, const QString& draft, const QString& tpc, const QString& mtc, const QString& lcf)
{
    table.setCell(HydroColumn::drafts, row, draft);
    table.setCell(HydroColumn::tpcs, row, tpc);
    table.setCell(HydroColumn::mtcs, row, mtc);
    table.setCell(HydroColumn::lcfs, row, lcf);
}

void clearTable(HydroTable& table)
{
    for (int row = 0; row < hydroRowCount; ++row) {
        for (HydroColumn column : allHydroColumns)
            table.setCell(column, row, QString());
    }
}

} // namespace

class TrimEstimateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exampleLoad_data();
    void exampleLoad();
    void emptyLoadsGiveBaseline();
    void loadsAtThePerpendicularsAreAccepted();
    void failures_data();
    void failures();
    void hydroAtInterpolatesAndBounds();
    void baselineFromWorkedExample();
    void baselineNoneUntilCurrent();
    void baselineMessages_data();
    void baselineMessages();
    void baselineSkipsBlankDraftRows();
};

void TrimEstimateTest::exampleLoad_data()
{
    QTest::addColumn<double>("density");
    QTest::addColumn<double>("factor");
    QTest::newRow("sea water") << 1.025 << 1.0;
    QTest::newRow("fresh water") << 1.000 << 1.025;
}

void TrimEstimateTest::exampleLoad()
{
    QFETCH(double, density);
    QFETCH(double, factor);
    const TrimBaseline b = uniformBaseline(density);
    const TrimEstimate e = estimateFinalTrim(b, {TrimLoad {100.0, 25.0}});
    QVERIFY(std::abs(e.parallelSinkage - 0.050 * factor) < 1e-12);
    QVERIFY(std::abs(e.trimChange - 0.250 * factor) < 1e-12);
    QVERIFY(std::abs((e.fwd - b.fwd) - -0.075 * factor) < 1e-12);
    QVERIFY(std::abs((e.mid - b.mid) - 0.050 * factor) < 1e-12);
    QVERIFY(std::abs((e.aft - b.aft) - 0.175 * factor) < 1e-12);
    QCOMPARE(e.added, 100.0);
}

void TrimEstimateTest::emptyLoadsGiveBaseline()
{
    TrimBaseline b = uniformBaseline();
    b.fwd = 4.9;
    b.aft = 5.3;
    const TrimEstimate e = estimateFinalTrim(b, {});
    QCOMPARE(e.fwd, 4.9);
    QCOMPARE(e.mid, 5.0);
    QCOMPARE(e.aft, 5.3);
    QCOMPARE(e.added, 0.0);
    QCOMPARE(e.parallelSinkage, 0.0);
    QCOMPARE(e.trimChange, 0.0);

    b.meanDraft = 25.0; // outside the rows
    QCOMPARE(failureOf([&] { estimateFinalTrim(b, {}); }),
        QStringLiteral("Mean draft 25.000 m is outside the hydrostatic table."));
}

void TrimEstimateTest::loadsAtThePerpendicularsAreAccepted()
{
    const TrimBaseline b = uniformBaseline();
    const TrimEstimate atAp = estimateFinalTrim(b, {TrimLoad {10.0, 0.0}});
    const TrimEstimate atFp = estimateFinalTrim(b, {TrimLoad {10.0, 100.0}});
    QVERIFY(atAp.trimChange > 0.0); // by the stern
    QVERIFY(atFp.trimChange < 0.0);
    QVERIFY(std::abs(atAp.trimChange + atFp.trimChange) < 1e-12);
}

void TrimEstimateTest::failures_data()
{
    QTest::addColumn<double>("lbp");
    QTest::addColumn<double>("density");
    QTest::addColumn<double>("weight");
    QTest::addColumn<double>("lcg");
    QTest::addColumn<double>("lcf");
    QTest::addColumn<double>("meanDraft");
    QTest::addColumn<QString>("message");
    const QString loads = QStringLiteral("Enter non-negative loads and LCG positions between AP and FP.");
    const double nan = std::nan("");
    QTest::newRow("lcg before AP") << 100.0 << 1.025 << 10.0 << -0.001 << 0.0 << 5.0 << loads;
    QTest::newRow("lcg beyond FP") << 100.0 << 1.025 << 10.0 << 100.001 << 0.0 << 5.0 << loads;
    QTest::newRow("negative weight") << 100.0 << 1.025 << -1.0 << 50.0 << 0.0 << 5.0 << loads;
    QTest::newRow("NaN weight") << 100.0 << 1.025 << nan << 50.0 << 0.0 << 5.0 << loads;
    QTest::newRow("zero LBP") << 0.0 << 1.025 << 1.0 << 0.0 << 0.0 << 5.0
                              << QStringLiteral("Valid LBP and water density are required.");
    QTest::newRow("NaN density") << 100.0 << nan << 1.0 << 50.0 << 0.0 << 5.0
                                 << QStringLiteral("Valid LBP and water density are required.");
    QTest::newRow("centre of flotation beyond AP") << 100.0 << 1.025 << 1.0 << 50.0 << 50.5 << 5.0
                                                   << QStringLiteral("Invalid TPC, MTC or LCF for the current draft.");
    QTest::newRow("centre of flotation beyond FP") << 100.0 << 1.025 << 1.0 << 50.0 << -51.0 << 5.0
                                                   << QStringLiteral("Invalid TPC, MTC or LCF for the current draft.");
    QTest::newRow("mean draught leaves the table")
        << 100.0 << 1.025 << 30299.0 << 50.0 << 0.0 << 5.0
        << QStringLiteral("Mean draft 20.150 m is outside the hydrostatic table.");
    QTest::newRow("mean draught leaves the table during the passes")
        << 100.0 << 1.025 << 39999.0 << 50.0 << 0.0 << 5.0
        << QStringLiteral("Mean draft 20.333 m is outside the hydrostatic table.");
    QTest::newRow("predicted draft not positive")
        << 100.0 << 1.025 << 3000.0 << 100.0 << 0.0 << 5.0 << QStringLiteral("Predicted draft is invalid.");
}

void TrimEstimateTest::failures()
{
    QFETCH(double, lbp);
    QFETCH(double, density);
    QFETCH(double, weight);
    QFETCH(double, lcg);
    QFETCH(double, lcf);
    QFETCH(double, meanDraft);
    QFETCH(QString, message);
    TrimBaseline b = uniformBaseline(density);
    b.lbp = lbp;
    b.meanDraft = meanDraft;
    for (TrimHydroPoint& row : b.rows)
        row.lcf = lcf;
    QCOMPARE(failureOf([&] { estimateFinalTrim(b, {TrimLoad {1.0, 10.0}, TrimLoad {weight, lcg}}); }), message);
}

void TrimEstimateTest::hydroAtInterpolatesAndBounds()
{
    const std::vector<TrimHydroPoint> rows {{6.0, 25.0, 300.0, 1.0}, {7.0, 25.5, 310.0, 0.5}, {8.0, 26.0, 321.0, -0.1}};
    const TrimHydroPoint between = hydroAt(rows, 7.25);
    QCOMPARE(between.draft, 7.25);
    QVERIFY(std::abs(between.tpc - 25.625) < 1e-12);
    QVERIFY(std::abs(between.mtc - 312.75) < 1e-12);
    QVERIFY(std::abs(between.lcf - 0.35) < 1e-12);
    const TrimHydroPoint onRow = hydroAt(rows, 7.0);
    QCOMPARE(onRow.tpc, 25.5);
    QCOMPARE(onRow.mtc, 310.0);
    QCOMPARE(onRow.lcf, 0.5);
    QCOMPARE(hydroAt(rows, 6.0).tpc, 25.0);
    QCOMPARE(hydroAt(rows, 8.0).lcf, -0.1);
    QCOMPARE(failureOf([&] { hydroAt(rows, 5.9999); }),
        QStringLiteral("Mean draft 6.000 m is outside the hydrostatic table."));
    QCOMPARE(failureOf([&] { hydroAt(rows, 8.0126); }),
        QStringLiteral("Mean draft 8.013 m is outside the hydrostatic table."));
    QCOMPARE(failureOf([&] { hydroAt({rows.front()}, 6.0); }),
        QStringLiteral("Mean draft 6.000 m is outside the hydrostatic table."));
}

void TrimEstimateTest::baselineFromWorkedExample()
{
    SurveyModel state;
    loadWorkedExample(state);
    const std::optional<TrimBaseline> b = trimmingBaseline(state);
    QVERIFY(b);
    QCOMPARE(b->lbp, 180.0);
    QCOMPARE(b->breadth, 30.0);
    QCOMPARE(b->density, 1.020);
    QCOMPARE(b->fwd, state.results(Survey::final).forwardDraft);
    QCOMPARE(b->mid, state.results(Survey::final).midshipDraft);
    QCOMPARE(b->aft, state.results(Survey::final).aftDraft);
    QCOMPARE(b->meanDraft, state.results(Survey::final).quarterMeanDraft);
    QCOMPARE(b->signature, state.surveySignature(Survey::final));
    QCOMPARE(b->rows.size(), std::size_t(4));
    QCOMPARE(b->rows[3].draft, 9.0);
    QCOMPARE(b->rows[3].mtc, 333.0);
    QCOMPARE(b->rows[3].lcf, -0.8);
}

void TrimEstimateTest::baselineNoneUntilCurrent()
{
    SurveyModel state;
    QVERIFY(!trimmingBaseline(state)); // nothing calculated
    loadWorkedExample(state);
    QVERIFY(trimmingBaseline(state));

    const QString original = state.table()->cell(HydroColumn::mtcs, 1);
    state.table()->setCell(HydroColumn::mtcs, 1, QStringLiteral("311"));
    QVERIFY(!trimmingBaseline(state)); // the table enters the final signature
    state.table()->setCell(HydroColumn::mtcs, 1, original);
    QVERIFY(trimmingBaseline(state));

    state.field(u"initialFpPort")->setText(state.text(u"initialFpPort") + QStringLiteral("1"));
    QVERIFY(!trimmingBaseline(state)); // an edited initial survey
    calculateAsTheButtonDoes(state, Survey::initial);
    QVERIFY(!trimmingBaseline(state)); // the final survey was calculated from the old initial one
    calculateAsTheButtonDoes(state, Survey::final);
    QVERIFY(trimmingBaseline(state));
}

void TrimEstimateTest::baselineMessages_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rows"); // "draft;tpc;mtc;lcf" per table row from the first
    QTest::addColumn<QString>("message");
    const QStringList good {"6.0;25;300;1", "7.0;25.5;310;0.5", "8.0;26;321;-0.1"};
    QTest::newRow("LBP with comma") << "lbpController"
                                    << "180,0" << good << "LBP must be greater than zero. Use a decimal point (180.0).";
    QTest::newRow("LBP zero") << "lbpController"
                              << "0" << good << "LBP must be greater than zero.";
    QTest::newRow("breadth blank") << "breadthController"
                                   << "" << good << "Enter a valid breadth.";
    QTest::newRow("density negative") << "finalDensityController"
                                      << "-1.02" << good << "Enter a valid water density.";
    QTest::newRow("density infinite") << "finalDensityController"
                                      << "Infinity" << good << "Enter a valid water density.";
    QTest::newRow("blank MTC in row 3") << ""
                                        << "" << QStringList {"6.0;25;300;1", "7.0;25.5;310;0.5", "8.0;26;;-0.1"}
                                        << "Hydrostatic row 3 needs a valid MTC.";
    QTest::newRow("row counted with blank rows")
        << ""
        << "" << QStringList {"6.0;25;300;1", ";;;", "7.0;25.5;310;0.5", "8.0;x;321;-0.1"}
        << "Hydrostatic row 4 needs a valid TPC.";
    QTest::newRow("LCF NaN") << ""
                             << "" << QStringList {"6.0;25;300;1", "7.0;25.5;310;NaN"}
                             << "Hydrostatic row 2 needs a valid LCF.";
    QTest::newRow("draft with comma") << ""
                                      << "" << QStringList {"6,0;25;300;1", "7.0;25.5;310;0.5"}
                                      << "Hydrostatic row 1 needs a valid draft.";
    QTest::newRow("same draft twice") << ""
                                      << "" << QStringList {"6.0;25;300;1", "6.0;25.5;310;0.5"}
                                      << "Hydrostatic drafts must increase and TPC/MTC must be positive.";
    QTest::newRow("zero TPC") << ""
                              << "" << QStringList {"6.0;0;300;1", "7.0;25.5;310;0.5"}
                              << "Hydrostatic drafts must increase and TPC/MTC must be positive.";
    QTest::newRow("one row") << ""
                             << "" << QStringList {";;;", "6.0;25;300;1", ";;;"}
                             << "At least two hydrostatic rows are required.";
}

void TrimEstimateTest::baselineMessages()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    SurveyModel state;
    loadWorkedExample(state);
    if (!field.isEmpty())
        state.field(field)->setText(value);
    clearTable(*state.table());
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows[row].split(QLatin1Char(';'));
        setRow(*state.table(), row, cells[0], cells[1], cells[2], cells[3]);
    }
    markCurrent(state);
    QCOMPARE(failureOf([&] { trimmingBaseline(state); }), message);
}

void TrimEstimateTest::baselineSkipsBlankDraftRows()
{
    SurveyModel state;
    loadWorkedExample(state);
    clearTable(*state.table());
    setRow(*state.table(), 2, QStringLiteral("6.0"), QStringLiteral("25"), QStringLiteral("300"), QStringLiteral("1"));
    setRow(*state.table(), 3, QStringLiteral(" "), QStringLiteral("junk"), QStringLiteral(""), QStringLiteral(""));
    setRow(*state.table(), 150, QStringLiteral(" 7.0 "), QStringLiteral("25.5"), QStringLiteral("310"),
        QStringLiteral("0.5"));
    setRow(*state.table(), 299, QStringLiteral(""), QStringLiteral(""), QStringLiteral("x"), QStringLiteral(""));
    markCurrent(state);
    const std::optional<TrimBaseline> b = trimmingBaseline(state);
    QVERIFY(b);
    QCOMPARE(b->rows.size(), std::size_t(2));
    QCOMPARE(b->rows[1].draft, 7.0);
    QCOMPARE(b->rows[1].tpc, 25.5);
}

KELTORA_TEST(TrimEstimateTest)
#include "tst_trim_estimate.moc"
