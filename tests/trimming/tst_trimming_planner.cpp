#include "common/errors.h"
#include "common/text_field.h"
#include "support/format_failure.h"
#include "support/test_registry.h"
#include "trimming/trimming_planner.h"
#include "trimming_fixtures.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace keltora;
using namespace keltora::test;
using Json = nlohmann::ordered_json;

namespace {

// A planner over a baseline the test can change or take away, recording every saved map.
struct PlannerFixture
{
    explicit PlannerFixture(
        const Json& settings = Json::object(), std::optional<TrimBaseline> start = uniformBaseline())
        : baseline(std::move(start))
    {
        planner = std::make_unique<TrimmingPlanner>(
            [this] { return baseline; }, settings, [this](const Json& map) { saved.push_back(map); });
    }

    TrimmingHold* hold(int index) const { return planner->holds().at(static_cast<std::size_t>(index)); }
    void setHold(int index, const QString& lcg, const QString& weight = {}, const QString& capacity = {})
    {
        hold(index)->lcg()->setText(lcg);
        hold(index)->weight()->setText(weight);
        hold(index)->capacity()->setText(capacity);
    }
    QStringList names() const
    {
        QStringList out;
        for (const TrimmingHold* h : planner->holds())
            out << h->name()->text();
        return out;
    }
    QStringList lcgs() const
    {
        QStringList out;
        for (const TrimmingHold* h : planner->holds())
            out << h->lcg()->text();
        return out;
    }
    QStringList weights() const
    {
        QStringList out;
        for (const TrimmingHold* h : planner->holds())
            out << h->weight()->text();
        return out;
    }

    std::optional<TrimBaseline> baseline;
    std::vector<Json> saved;
    std::unique_ptr<TrimmingPlanner> planner;
};

Json holdJson(const QString& name, const QString& lcg)
{
    return Json {{"name", name.toStdString()}, {"lcg", lcg.toStdString()}, {"weight", ""}, {"capacity", ""}};
}

Json holdsSettings(int count)
{
    Json holds = Json::array();
    for (int i = 1; i <= count; ++i)
        holds.push_back(holdJson(QStringLiteral("Hold %1").arg(i), QString::number(100 - i)));
    return Json {{"midships", false}, {"target", "0.5"}, {"holds", holds}};
}

double trimOf(const TrimEstimate& e)
{
    return e.aft - e.fwd;
}

} // namespace

class TrimmingPlannerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newSurveyHasFiveDefaultHolds();
    void restoreHoldCounts_data();
    void restoreHoldCounts();
    void restoreReadsEveryValueAsText();
    void ordering_data();
    void ordering();
    void orderingKeepsTheSelectedHold();
    void numbers_data();
    void numbers();
    void positions_data();
    void positions();
    void loadsAndCapacities_data();
    void loadsAndCapacities();
    void calculateAndStaleResult();
    void calculateFailures();
    void holdEffectLines();
    void addAndRemoveLimits();
    void changedSavesSettings();
    void roundedLoad_data();
    void roundedLoad();
    void solveRefusals_data();
    void solveRefusals();
    void solveReachesTarget();
    void solveWritesLoadRoundedDown();
    void solveAtTargetAlready();
    void solveBoundedByTable();
};

void TrimmingPlannerTest::newSurveyHasFiveDefaultHolds()
{
    PlannerFixture f;
    QCOMPARE(f.names(), QStringList({"Hold 1", "Hold 2", "Hold 3", "Hold 4", "Hold 5"}));
    QCOMPARE(f.lcgs(), QStringList(5, QString()));
    QCOMPARE(f.weights(), QStringList(5, QString()));
    QCOMPARE(f.hold(0)->capacity()->text(), QString());
    QVERIFY(!f.planner->midships());
    QCOMPARE(f.planner->target()->text(), QString());
    QCOMPARE(f.planner->selectedHold(), 0);
    QVERIFY(!f.planner->result());
    QVERIFY(!f.planner->error());
    QVERIFY(f.saved.empty()); // nothing moved, nothing to report
}

void TrimmingPlannerTest::restoreHoldCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("restored");
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("thirty") << 30 << 30;
    QTest::newRow("thirty-one are ignored") << 31 << 5;
}

void TrimmingPlannerTest::restoreHoldCounts()
{
    QFETCH(int, count);
    QFETCH(int, restored);
    PlannerFixture f(holdsSettings(count));
    QCOMPARE(int(f.planner->holds().size()), restored);
    if (restored == count) {
        QCOMPARE(f.hold(restored - 1)->lcg()->text(), QString::number(100 - count));
        QCOMPARE(f.planner->target()->text(), QStringLiteral("0.5"));
    } else {
        QCOMPARE(f.lcgs(), QStringList(5, QString()));
        QCOMPARE(f.names().first(), QStringLiteral("Hold 1"));
    }
}

void TrimmingPlannerTest::restoreReadsEveryValueAsText()
{
    const Json settings = Json::parse(R"({"midships":"true","target":-0.2,
        "holds":[{"lcg":120,"weight":"12,5","capacity":300.5},7,{"name":"No. 2 hold","lcg":"x"},{}]})");
    PlannerFixture f(settings);
    QVERIFY(!f.planner->midships()); // only the boolean true chooses midships
    QCOMPARE(f.planner->target()->text(), QStringLiteral("-0.2"));
    QCOMPARE(f.names(), QStringList({"Hold 1", "No. 2 hold", "Hold 3"}));
    QCOMPARE(f.lcgs(), QStringList({"120", "x", ""}));
    QCOMPARE(f.hold(0)->weight()->text(), QStringLiteral("12,5"));
    QCOMPARE(f.hold(0)->capacity()->text(), QStringLiteral("300.5"));

    PlannerFixture midships(Json {{"midships", true}, {"holds", Json::array()}});
    QVERIFY(midships.planner->midships());
    QCOMPARE(midships.planner->holds().size(), std::size_t(5)); // an empty list gives the defaults

    PlannerFixture notAMap(Json::array({1, 2}));
    QCOMPARE(notAMap.planner->holds().size(), std::size_t(5));
}

void TrimmingPlannerTest::ordering_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lcgs");
    QTest::addColumn<QStringList>("orderedNames");
    QTest::addColumn<QStringList>("orderedLcgs");
    QTest::addColumn<bool>("saved");
    QTest::newRow("renumbered forward to aft")
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"50", "120", "90"}
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"120", "90", "50"} << true;
    QTest::newRow("user names keep their names")
        << QStringList {"Hold 1", "No. 2 hold", "Hold 3"} << QStringList {"50", "120", "90"}
        << QStringList {"No. 2 hold", "Hold 2", "Hold 3"} << QStringList {"120", "90", "50"} << true;
    QTest::newRow("near-default names are not renumbered")
        << QStringList {"Hold 2a", "hold 2", "Hold 7"} << QStringList {"10", "20", "30"}
        << QStringList {"Hold 1", "hold 2", "Hold 2a"} << QStringList {"30", "20", "10"} << true;
    QTest::newRow("renaming alone is a change") << QStringList {"Hold 4", "Hold 9"} << QStringList {"20", "10"}
                                                << QStringList {"Hold 1", "Hold 2"} << QStringList {"20", "10"} << true;
    QTest::newRow("already in order") << QStringList {"Hold 1", "Hold 2"} << QStringList {"20", "10,5"}
                                      << QStringList {"Hold 1", "Hold 2"} << QStringList {"20", "10,5"} << false;
    QTest::newRow("same LCG twice does nothing")
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"50", "120", "50.0"}
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"50", "120", "50.0"} << false;
    QTest::newRow("a missing LCG does nothing")
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"50", "", "90"}
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"50", "", "90"} << false;
    QTest::newRow("midships LCGs, negative aft")
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"-40", "35", "0"}
        << QStringList {"Hold 1", "Hold 2", "Hold 3"} << QStringList {"35", "0", "-40"} << true;
}

void TrimmingPlannerTest::ordering()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, lcgs);
    QFETCH(QStringList, orderedNames);
    QFETCH(QStringList, orderedLcgs);
    QFETCH(bool, saved);
    Json holds = Json::array();
    for (int i = 0; i < names.size(); ++i)
        holds.push_back(holdJson(names[i], lcgs[i]));
    PlannerFixture f(Json {{"holds", holds}});
    QCOMPARE(f.names(), orderedNames);
    QCOMPARE(f.lcgs(), orderedLcgs);
    // A restored plan that had to be ordered reports its new order at once.
    QCOMPARE(f.saved.size(), std::size_t(saved ? 1 : 0));
    if (saved) {
        QCOMPARE(QString::fromStdString(f.saved.back()["holds"][0]["name"].get<std::string>()), orderedNames[0]);
        QCOMPARE(QString::fromStdString(f.saved.back()["holds"][0]["lcg"].get<std::string>()), orderedLcgs[0]);
    }
    QVERIFY(!f.planner->orderForwardToAft()); // ordering twice changes nothing the second time
}

void TrimmingPlannerTest::orderingKeepsTheSelectedHold()
{
    PlannerFixture f;
    f.setHold(0, "10", "5");
    f.setHold(1, "20");
    f.setHold(2, "30");
    f.setHold(3, "40");
    f.setHold(4, "50");
    f.planner->setSelectedHold(1); // LCG 20, weight ""
    TrimmingHold* selected = f.hold(1);
    TrimmingHold* loaded = f.hold(0);
    QVERIFY(f.planner->orderForwardToAft());
    QCOMPARE(f.planner->selectedHold(), 3);
    QCOMPARE(f.hold(3), selected);
    QCOMPARE(f.hold(4), loaded);
    QCOMPARE(loaded->weight()->text(), QStringLiteral("5")); // loads move with their hold
    QCOMPARE(loaded->name()->text(), QStringLiteral("Hold 5"));
}

void TrimmingPlannerTest::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // NaN: none
    const double none = std::nan("");
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("point and spaces") << "  -3.25 " << -3.25;
    QTest::newRow("exponent") << "1e2" << 100.0;
    QTest::newRow("blank") << "" << none;
    QTest::newRow("two separators") << "1,2,3" << none;
    QTest::newRow("infinite") << "Infinity" << none;
    QTest::newRow("NaN") << "NaN" << none;
    QTest::newRow("word") << "abc" << none;
}

void TrimmingPlannerTest::numbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> number = TrimmingPlanner::number(text);
    if (std::isnan(value))
        QVERIFY(!number);
    else
        QCOMPARE(number.value_or(-999.0), value);
}

void TrimmingPlannerTest::positions_data()
{
    QTest::addColumn<bool>("midships");
    QTest::addColumn<QString>("lcg");
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("message");
    QTest::newRow("AP datum") << false << "25" << 25.0 << "";
    QTest::newRow("AP datum at AP") << false << "0" << 0.0 << "";
    QTest::newRow("AP datum at FP") << false << "180" << 180.0 << "";
    QTest::newRow("AP datum comma") << false << "12,5" << 12.5 << "";
    QTest::newRow("AP datum beyond FP") << false << "180.01" << 0.0 << "LCG for Hold 1 must lie between AP and FP.";
    QTest::newRow("AP datum aft of AP") << false << "-1" << 0.0 << "LCG for Hold 1 must lie between AP and FP.";
    QTest::newRow("midships aft") << true << "-30" << 60.0 << "";
    QTest::newRow("midships forward") << true << "90" << 180.0 << "";
    QTest::newRow("midships beyond FP") << true << "95" << 0.0 << "LCG for Hold 1 must lie between AP and FP.";
    QTest::newRow("blank") << false << " " << 0.0 << "Enter LCG for Hold 1.";
    QTest::newRow("not a number") << true << "fwd" << 0.0 << "Enter LCG for Hold 1.";
}

void TrimmingPlannerTest::positions()
{
    QFETCH(bool, midships);
    QFETCH(QString, lcg);
    QFETCH(double, position);
    QFETCH(QString, message);
    TrimBaseline b = uniformBaseline();
    b.lbp = 180.0;
    PlannerFixture f(Json {{"midships", midships}}, b);
    f.hold(0)->lcg()->setText(lcg);
    double got = -1.0;
    QCOMPARE(failureOf([&] { got = f.planner->position(*f.hold(0), b); }), message);
    if (message.isEmpty())
        QCOMPARE(got, position);
}

void TrimmingPlannerTest::loadsAndCapacities_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<double>("load");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank load is zero") << ""
                                        << "" << 0.0 << "";
    QTest::newRow("blank capacity is no limit") << "99999"
                                                << "  " << 99999.0 << "";
    QTest::newRow("comma load and capacity") << "12,5"
                                             << "12,5" << 12.5 << "";
    QTest::newRow("capacity zero with load zero") << "0"
                                                  << "0" << 0.0 << "";
    QTest::newRow("capacity zero with a load") << "1"
                                               << "0" << 0.0 << "Load exceeds entered available capacity for Hold 1.";
    QTest::newRow("load above capacity") << "100.01"
                                         << "100" << 0.0 << "Load exceeds entered available capacity for Hold 1.";
    QTest::newRow("negative load") << "-1"
                                   << "" << 0.0 << "Invalid load for Hold 1.";
    QTest::newRow("load not a number") << "ten"
                                       << "" << 0.0 << "Invalid load for Hold 1.";
    QTest::newRow("negative capacity") << "1"
                                       << "-5" << 0.0 << "Invalid available capacity for Hold 1.";
    QTest::newRow("capacity not a number") << ""
                                           << "full" << 0.0 << "Invalid available capacity for Hold 1.";
}

void TrimmingPlannerTest::loadsAndCapacities()
{
    QFETCH(QString, weight);
    QFETCH(QString, capacity);
    QFETCH(double, load);
    QFETCH(QString, message);
    PlannerFixture f;
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10), QStringLiteral("1"));
    f.setHold(0, QStringLiteral("90"), weight, capacity);
    std::vector<TrimLoad> loads;
    QCOMPARE(failureOf([&] { loads = f.planner->loads(*f.baseline); }), message);
    if (!message.isEmpty())
        return;
    QCOMPARE(loads.size(), std::size_t(5));
    QCOMPARE(loads[0].weight, load);
    QCOMPARE(loads[0].lcg, 90.0);
    QCOMPARE(loads[4].lcg, 50.0);
}

void TrimmingPlannerTest::calculateAndStaleResult()
{
    PlannerFixture f;
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10));
    f.setHold(3, QStringLiteral("25"), QStringLiteral("100"));
    f.hold(3)->name()->setText(QStringLiteral("Aft hold"));
    QSignalSpy updates(f.planner.get(), &TrimmingPlanner::updated);
    f.planner->calculate();
    QVERIFY(updates.count() >= 1);
    QVERIFY(f.planner->result());
    QVERIFY(!f.planner->error());
    QCOMPARE(*f.planner->resultSignature(), QStringLiteral("baseline-1"));
    QVERIFY(std::abs(f.planner->result()->aft - 5.175) < 1e-9);
    QVERIFY(std::abs(f.planner->result()->fwd - 4.925) < 1e-9);
    QVERIFY(f.planner->resultShown(f.baseline));

    // The survey edited: the prediction is hidden, not cleared; the same inputs again show it.
    std::optional<TrimBaseline> edited = f.baseline;
    edited->signature = QStringLiteral("baseline-2");
    QVERIFY(!f.planner->resultShown(edited));
    QVERIFY(!f.planner->resultShown(std::nullopt));
    QVERIFY(f.planner->result());
    QVERIFY(f.planner->resultShown(f.baseline));

    // Any edit clears it.
    f.planner->changed();
    QVERIFY(!f.planner->result());
    QVERIFY(!f.planner->resultShown(f.baseline));
}

void TrimmingPlannerTest::calculateFailures()
{
    PlannerFixture f;
    f.planner->calculate();
    QCOMPARE(f.planner->error().value_or(QString()), QStringLiteral("Enter LCG for Hold 1."));
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10));
    f.planner->calculate();
    QVERIFY(f.planner->result());

    f.baseline.reset();
    f.planner->calculate();
    QVERIFY(!f.planner->result());
    QCOMPARE(f.planner->error().value_or(QString()),
        QStringLiteral("Calculate the Final Survey first, using current inputs."));

    f.baseline = uniformBaseline();
    f.hold(2)->weight()->setText(QStringLiteral("999999"));
    f.planner->calculate();
    // 999999 t sink the ship 8.33 m a pass: the third pass starts beyond the table.
    QCOMPARE(f.planner->error().value_or(QString()),
        QStringLiteral("Mean draft 21.667 m is outside the hydrostatic table."));
    QVERIFY(!f.planner->result());
}

void TrimmingPlannerTest::holdEffectLines()
{
    PlannerFixture f;
    f.setHold(0, QStringLiteral("75"), QStringLiteral("100"));
    f.setHold(1, QStringLiteral("50"), QStringLiteral("50"));
    f.setHold(2, QStringLiteral("40"), QStringLiteral("0"));
    f.setHold(3, QStringLiteral("25"), QStringLiteral("100"), QStringLiteral("10")); // capacity plays no part
    f.setHold(4, QStringLiteral(""), QStringLiteral("5"));
    f.hold(4)->name()->setText(QStringLiteral("Aft"));
    const QStringList lines = f.planner->holdEffects(*f.baseline);
    QCOMPARE(lines,
        QStringList({QStringLiteral("Hold 1: 100.00 t  •  AFT -0.075 m  /  MID +0.050 m  /  FWD +0.175 m"),
            QStringLiteral("Hold 2: 50.00 t  •  AFT +0.025 m  /  MID +0.025 m  /  FWD +0.025 m"),
            QStringLiteral("Hold 4: 100.00 t  •  AFT +0.175 m  /  MID +0.050 m  /  FWD -0.075 m"),
            QStringLiteral("Aft: Enter LCG for Aft.")}));

    for (int i = 0; i < 5; ++i)
        f.hold(i)->weight()->setText(QStringLiteral("0"));
    QVERIFY(f.planner->holdEffects(*f.baseline).isEmpty());
}

void TrimmingPlannerTest::addAndRemoveLimits()
{
    PlannerFixture f;
    f.planner->setSelectedHold(4);
    QVERIFY(f.planner->removeHold());
    QCOMPARE(f.planner->selectedHold(), 3);
    while (f.planner->holds().size() > 1)
        QVERIFY(f.planner->removeHold());
    QVERIFY(!f.planner->removeHold());
    QCOMPARE(f.planner->holds().size(), std::size_t(1));
    QCOMPARE(f.planner->selectedHold(), 0);

    while (f.planner->holds().size() < 30)
        QVERIFY(f.planner->addHold());
    QVERIFY(!f.planner->addHold());
    QCOMPARE(f.planner->holds().size(), std::size_t(30));
    QCOMPARE(f.hold(29)->name()->text(), QStringLiteral("Hold 30"));
    QCOMPARE(f.saved.back()["holds"].size(), std::size_t(30));
}

void TrimmingPlannerTest::changedSavesSettings()
{
    PlannerFixture f;
    f.setHold(0, QStringLiteral("12,5"), QStringLiteral("1 000"), QStringLiteral(" 300 "));
    f.hold(1)->name()->setText(QStringLiteral("No. 2 – forward"));
    f.planner->target()->setText(QStringLiteral("+0,20"));
    f.planner->setMidships(true);
    const Json expected = Json::parse(R"({"midships":true,"target":"+0,20","holds":[
        {"name":"Hold 1","lcg":"12,5","weight":"1 000","capacity":" 300 "},
        {"name":"No. 2 – forward","lcg":"","weight":"","capacity":""},
        {"name":"Hold 3","lcg":"","weight":"","capacity":""},
        {"name":"Hold 4","lcg":"","weight":"","capacity":""},
        {"name":"Hold 5","lcg":"","weight":"","capacity":""}]})");
    QCOMPARE(f.saved.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(f.saved.back().dump()), QString::fromStdString(expected.dump()));

    // The saved map restores the same plan.
    PlannerFixture reopened(f.saved.back());
    QCOMPARE(QString::fromStdString(reopened.planner->settings().dump()), QString::fromStdString(expected.dump()));
}

void TrimmingPlannerTest::roundedLoad_data()
{
    QTest::addColumn<double>("load");
    QTest::addColumn<QString>("text");
    QTest::newRow("812.3499") << 812.3499 << "812.34";
    QTest::newRow("123.4567") << 123.4567 << "123.45";
    QTest::newRow("0.29 stays") << 0.29 << "0.29";
    QTest::newRow("just below a hundredth") << 0.0099 << "0.00";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("whole") << 1500.0 << "1500.00";
}

void TrimmingPlannerTest::roundedLoad()
{
    QFETCH(double, load);
    QFETCH(QString, text);
    QCOMPARE(TrimmingPlanner::roundedLoadText(load), text);
}

void TrimmingPlannerTest::solveRefusals_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("Enter a target trim and the selected hold’s available capacity.");
    QTest::newRow("blank target") << ""
                                  << "500" << missing;
    QTest::newRow("blank capacity") << "0.5"
                                    << "" << missing;
    QTest::newRow("zero capacity") << "0.5"
                                   << "0" << missing;
    QTest::newRow("bad capacity") << "0.5"
                                  << "-3"
                                  << "Invalid available capacity for Hold 5.";
    QTest::newRow("by the bow is unreachable aft")
        << "-0.5"
        << "500"
        << "Target trim is outside the available capacity or hydrostatic range.";
    QTest::newRow("too much trim for the capacity")
        << "2"
        << "500"
        << "Target trim is outside the available capacity or hydrostatic range.";
}

void TrimmingPlannerTest::solveRefusals()
{
    QFETCH(QString, target);
    QFETCH(QString, capacity);
    QFETCH(QString, message);
    PlannerFixture f;
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10), QStringLiteral("7"));
    f.hold(4)->lcg()->setText(QStringLiteral("25"));
    f.planner->setSelectedHold(4);
    f.planner->calculate();
    QVERIFY(f.planner->result());
    f.hold(4)->capacity()->setText(capacity);
    f.planner->target()->setText(target);
    f.planner->solve();
    QCOMPARE(f.planner->error().value_or(QString()), message);
    QVERIFY(f.planner->result()); // a refused plan leaves the shown result
    QCOMPARE(f.weights(), QStringList(5, QStringLiteral("7")));
}

void TrimmingPlannerTest::solveReachesTarget()
{
    PlannerFixture f;
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10), QStringLiteral("50"));
    f.hold(4)->lcg()->setText(QStringLiteral("25"));
    f.hold(4)->capacity()->setText(QStringLiteral("2000"));
    f.planner->setSelectedHold(4);
    f.planner->target()->setText(QStringLiteral("0,75"));
    f.planner->solve();
    QVERIFY(!f.planner->error());
    QCOMPARE(f.weights().mid(0, 4), QStringList(4, QStringLiteral("0")));
    const double load = f.hold(4)->weight()->text().toDouble();
    // Constant hydrostatics: trim = 25 × w / 10000 m, so 0.75 m needs 300 t.
    QVERIFY2(std::abs(load - 300.0) <= 0.05, qPrintable(f.hold(4)->weight()->text()));
    QVERIFY(f.planner->result());
    QVERIFY(std::abs(trimOf(*f.planner->result()) - 0.75) < 3e-4);
    QVERIFY(!f.saved.empty());
    QCOMPARE(
        QString::fromStdString(f.saved.back()["holds"][4]["weight"].get<std::string>()), f.hold(4)->weight()->text());
}

void TrimmingPlannerTest::solveWritesLoadRoundedDown()
{
    // With the capacity twice the answer, the first halving lands on it: the search returns
    // 812.3499 t exactly and the hold is given 812.34 t, never 812.35 t.
    PlannerFixture f;
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10));
    f.hold(4)->lcg()->setText(QStringLiteral("25"));
    f.hold(4)->capacity()->setText(QStringLiteral("1624.6998"));
    f.planner->setSelectedHold(4);
    const double trimAtAnswer = trimOf(estimateFinalTrim(*f.baseline, {TrimLoad {812.3499, 25.0}}));
    f.planner->target()->setText(QString::number(trimAtAnswer + 0.5e-4, 'g', 17));
    f.planner->solve();
    QVERIFY(!f.planner->error());
    QCOMPARE(f.hold(4)->weight()->text(), QStringLiteral("812.34"));
}

void TrimmingPlannerTest::solveAtTargetAlready()
{
    TrimBaseline b = uniformBaseline();
    b.aft = 5.2;
    PlannerFixture f(Json::object(), b);
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10), QStringLiteral("40"));
    f.hold(2)->capacity()->setText(QStringLiteral("500"));
    f.planner->setSelectedHold(2);
    f.planner->target()->setText(QStringLiteral("0.20005"));
    f.planner->solve();
    QVERIFY(!f.planner->error());
    QCOMPARE(f.weights(), QStringList({"0", "0", "0.00", "0", "0"}));
    QVERIFY(f.planner->result());
    QCOMPARE(f.planner->result()->added, 0.0);
}

void TrimmingPlannerTest::solveBoundedByTable()
{
    // The table ends at 6 m: from a mean of 5 m at most 2000 t fit, far below the capacity.
    PlannerFixture f(Json::object(), uniformBaseline(1.025, 6.0));
    for (int i = 0; i < 5; ++i)
        f.setHold(i, QString::number(90 - i * 10));
    f.hold(4)->lcg()->setText(QStringLiteral("30"));
    f.hold(4)->capacity()->setText(QStringLiteral("5000"));
    f.planner->setSelectedHold(4);
    QVERIFY(!failureOf([&] { estimateFinalTrim(*f.baseline, {TrimLoad {5000.0, 30.0}}); }).isEmpty());

    f.planner->target()->setText(QStringLiteral("3.8")); // 1900 t × 20 m / (100 × 100)
    f.planner->solve();
    QVERIFY2(!f.planner->error(), qPrintable(f.planner->error().value_or(QString())));
    const double load = f.hold(4)->weight()->text().toDouble();
    QVERIFY2(std::abs(load - 1900.0) <= 0.05, qPrintable(f.hold(4)->weight()->text()));

    f.planner->target()->setText(QStringLiteral("4.2")); // would need 2100 t
    f.planner->solve();
    QCOMPARE(f.planner->error().value_or(QString()),
        QStringLiteral("Target trim is outside the available capacity or hydrostatic range."));
}

KELTORA_TEST(TrimmingPlannerTest)
#include "tst_trimming_planner.moc"
