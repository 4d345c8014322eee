#include "calculation/survey_calculation.h"
#include "calculation/worked_example.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "support/model_actions.h"
#include "support/tank_fixtures.h"
#include "support/test_registry.h"
#include "tanks/tank_worksheet.h"
#include "workspace/survey_model.h"

#include <QTest>

#include <cmath>
#include <cstring>

using namespace keltora;
using keltora::test::line;

Q_DECLARE_METATYPE(std::vector<keltora::TankLine>)

#define COMPARE_NEAR(actual, expected, tolerance)                                                                      \
    QVERIFY2(std::fabs((actual) - (expected)) <= (tolerance),                                                          \
        qPrintable(QStringLiteral("%1 is %2, expected %3")                                                             \
                       .arg(QLatin1String(#actual))                                                                    \
                       .arg(actual, 0, 'g', 17)                                                                        \
                       .arg(expected, 0, 'g', 17)))

namespace {

// The message of the FormatError a worksheet throws, or empty when it works out.
QString worksheetFailure(const std::vector<Tank>& tanks, const std::vector<TankLine>& lines, double trim = 0.0)
{
    try {
        calculateTankWorksheet(tanks, lines, trim, 1.025);
    } catch (const FormatError& error) {
        return error.message();
    }
    return {};
}

std::vector<Tank> sampleTanks()
{
    Tank bottomAbove = test::makeTank(QStringLiteral("AP"), TankKind::ballast, {0.1, 1.0}, {{1.0}, {9.0}});
    Tank empty = test::makeTank(QStringLiteral("EMPTY"), TankKind::other, {}, {});
    return {test::soundedTank(QStringLiteral("DB1")), test::ullageTank(QStringLiteral("FPT")),
        test::trimmedTank(QStringLiteral("AFT")), test::soundedTank(QStringLiteral("FO1"), TankKind::fuelOil),
        bottomAbove, empty};
}

// The worked example with a ballast tank of 200 m³ per metre, a lubricating oil tank of 10 m³ per
// metre, and a fresh water tank whose volume at 1 m is 100 m³ at even keel and 120 m³ at 2 m by
// the stern.
void addTanks(SurveyModel& state)
{
    QVERIFY(state
                .setTanks({test::makeTank(QStringLiteral("DB"), TankKind::ballast, {0.0, 10.0}, {{0.0}, {2000.0}}),
                    test::makeTank(QStringLiteral("LO"), TankKind::lubricatingOil, {0.0, 1.0}, {{0.0}, {10.0}}),
                    test::makeTank(QStringLiteral("FW"), TankKind::freshWater, {0.0, 1.0}, {{0.0, 0.0}, {100.0, 120.0}},
                        {0.0, 2.0})})
                .isEmpty());
}

bool sameFigures(const SurveyResults& a, const SurveyResults& b)
{
    for (const ResultFigure& figure : resultFigures()) {
        // Exactly the same double, not one within a tolerance.
        if (std::memcmp(&(a.*figure.member), &(b.*figure.member), sizeof(double)) != 0) {
            qWarning("%s differs: %.17g and %.17g", figure.key, a.*figure.member, b.*figure.member);
            return false;
        }
    }
    return a.heelSide == b.heelSide;
}

} // namespace

class TankWorksheetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        setDiagnosticSink([](const QString&) {});
    }
    void cleanupTestCase() { setDiagnosticSink({}); }

    // Linear between the two rows around the sounding, exact on a row and at either end.
    void volumeIsLinearInTheSounding_data()
    {
        QTest::addColumn<double>("sounding");
        QTest::addColumn<double>("volume");
        QTest::newRow("bottom") << 0.0 << 0.0;
        QTest::newRow("on a row") << 0.5 << 10.0;
        QTest::newRow("halfway between rows") << 0.75 << 17.5; // 10 + (25 − 10) × 0.5
        QTest::newRow("in the widest step") << 1.4 << 39.0; // 25 + (60 − 25) × 0.4
        QTest::newRow("top") << 2.0 << 60.0;
    }
    void volumeIsLinearInTheSounding()
    {
        QFETCH(double, sounding);
        QFETCH(double, volume);
        // A table of one volume column is the same at every trim.
        for (double trim : {-1.0, 0.0, 3.0})
            COMPARE_NEAR(tankVolume(test::soundedTank(QStringLiteral("DB1")), sounding, trim), volume, 1e-12);
    }

    // With trim columns, linear in the sounding in each of the two columns around the trim, then
    // linear in the trim between them.
    void volumeIsLinearInSoundingAndTrim_data()
    {
        QTest::addColumn<double>("sounding");
        QTest::addColumn<double>("trim");
        QTest::addColumn<double>("volume");
        QTest::newRow("on a row and a column") << 1.0 << 0.0 << 10.0;
        QTest::newRow("first column") << 1.0 << -1.0 << 12.0;
        QTest::newRow("last row, last column") << 2.0 << 2.0 << 20.0;
        // At 1.5 m: 18 at even keel and 13 at 2 m by the stern, so 15.5 at 1 m.
        QTest::newRow("between rows and columns") << 1.5 << 1.0 << 15.5;
        // At 0.5 m: 6 at 1 m by the head and 5 at even keel, so 5.5 at 0.5 m by the head.
        QTest::newRow("trim by the head") << 0.5 << -0.5 << 5.5;
        // At 1.25 m: 14 at even keel and 9.5 at 2 m by the stern; a quarter of the way is 12.875.
        QTest::newRow("a quarter into the wide column step") << 1.25 << 0.5 << 12.875;
    }
    void volumeIsLinearInSoundingAndTrim()
    {
        QFETCH(double, sounding);
        QFETCH(double, trim);
        QFETCH(double, volume);
        COMPARE_NEAR(tankVolume(test::trimmedTank(QStringLiteral("AFT")), sounding, trim), volume, 1e-12);
    }

    // An ullage is measured down from the reference point: the same tank read by ullage gives the
    // volume of the sounding that is the reference height less the ullage.
    void ullageGivesTheVolumeOfItsSounding_data()
    {
        QTest::addColumn<QString>("ullage");
        QTest::addColumn<QString>("sounding");
        QTest::newRow("empty") << "2.5"
                               << "0";
        QTest::newRow("between rows") << "1.75"
                                      << "0.75";
        QTest::newRow("in the widest step") << "1.1"
                                            << "1.4";
        QTest::newRow("full") << "0.5"
                              << "2.0";
    }
    void ullageGivesTheVolumeOfItsSounding()
    {
        QFETCH(QString, ullage);
        QFETCH(QString, sounding);
        const std::vector<Tank> tanks {
            test::soundedTank(QStringLiteral("BY SOUNDING")), test::ullageTank(QStringLiteral("BY ULLAGE"))};
        const TankWorksheet sheet = calculateTankWorksheet(tanks,
            {line(QStringLiteral("BY SOUNDING"), sounding), line(QStringLiteral("BY ULLAGE"), ullage)}, 0.0, 1.02);
        QCOMPARE(sheet.lines.size(), std::size_t(2));
        COMPARE_NEAR(sheet.lines[1].sounding, sounding.toDouble(), 1e-12);
        COMPARE_NEAR(sheet.lines[1].reading, ullage.toDouble(), 0.0);
        COMPARE_NEAR(sheet.lines[1].volume, sheet.lines[0].volume, 1e-12);
        COMPARE_NEAR(sheet.lines[1].weight, sheet.lines[0].weight, 1e-12);
    }

    // Every reading the table cannot answer is refused with a message that names the tank.
    void faultyLinesAreRefusedByTankName_data()
    {
        QTest::addColumn<std::vector<TankLine>>("lines");
        QTest::addColumn<double>("trim");
        QTest::addColumn<QString>("message");
        QTest::newRow("sounding above the top")
            << std::vector {line("DB1", "2.01")} << 0.0
            << "The sounding 2.01 m of tank DB1 is above the top of its calibration table (2.0 m).";
        QTest::newRow("sounding below the bottom")
            << std::vector {line("AP", "0.05")} << 0.0
            << "The sounding 0.05 m of tank AP is below the bottom of its calibration table (0.1 m).";
        QTest::newRow("ullage above the top")
            << std::vector {line("FPT", "0.4")} << 0.0
            << "The ullage 0.4 m of tank FPT gives a sounding of 2.100 m, above the top of its calibration table "
               "(2.0 m).";
        QTest::newRow("ullage below the bottom")
            << std::vector {line("FPT", "2.6")} << 0.0
            << "The ullage 2.6 m of tank FPT gives a sounding of -0.100 m, below the bottom of its calibration "
               "table (0.0 m).";
        QTest::newRow("trim beyond the trim columns")
            << std::vector {line("AFT", "1.0")} << 2.5
            << "The trim of 2.500 m is outside the trims of the calibration table of tank AFT (from -1.0 m to 2.0 "
               "m).";
        QTest::newRow("blank sounding") << std::vector {line("DB1", " ")} << 0.0 << "Enter the sounding of tank DB1.";
        QTest::newRow("blank ullage") << std::vector {line("FPT", "")} << 0.0 << "Enter the ullage of tank FPT.";
        QTest::newRow("decimal comma") << std::vector {line("DB1",
            "1,5")} << 0.0 << "Enter a valid numeric value for the sounding of tank DB1. Use a decimal point (1.5).";
        QTest::newRow("negative sounding")
            << std::vector {line("DB1", "-0.1")} << 0.0 << "The sounding of tank DB1 cannot be negative.";
        QTest::newRow("blank density of a fuel oil tank")
            << std::vector {line("FO1", "1.0")} << 0.0 << "Enter the density of tank FO1 (t/m³).";
        QTest::newRow("density in kg/m³")
            << std::vector {line("FO1", "1.0", "850")} << 0.0
            << "The density 850 of tank FO1 is not in t/m³: enter a value between 0.500 and 1.500. 850 kg/m³ is "
               "0.850 t/m³.";
        QTest::newRow("density not a number") << std::vector {line("DB1", "1.0", "heavy")} << 0.0
                                              << "Enter a valid numeric value for the density of tank DB1.";
        QTest::newRow("tank not in the list")
            << std::vector {line("DB1", "1.0"), line("XX", "1.0")} << 0.0
            << "The worksheet has a line for tank XX, which is not in the vessel's list of tanks.";
        QTest::newRow("tank read twice") << std::vector {line("DB1", "1.0"), line(" DB1 ", "1.2")} << 0.0
                                         << "Tank DB1 has two lines on the worksheet: give each tank one reading.";
        QTest::newRow("tank without a table")
            << std::vector {line("EMPTY", "0.0", "1.0")} << 0.0
            << "Tank EMPTY has no calibration table yet: enter at least two soundings with their volumes.";
    }
    void faultyLinesAreRefusedByTankName()
    {
        QFETCH(std::vector<TankLine>, lines);
        QFETCH(double, trim);
        QFETCH(QString, message);
        QCOMPARE(worksheetFailure(sampleTanks(), lines, trim), message);
    }

    // The index finds a line's tank as findTank does: by trimmed name on both sides, the first of
    // two tanks of one name, none for a name not in the list.
    void indexFindsTheTankFindTankFinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index"); // in the list below, -1 for none
        QTest::newRow("as named") << "DB1" << 0;
        QTest::newRow("line name with spaces") << "  FPT " << 1;
        QTest::newRow("tank name with spaces") << "AP" << 2;
        QTest::newRow("the first of two") << "FO1" << 3;
        QTest::newRow("not in the list") << "XX" << -1;
        QTest::newRow("blank") << "" << -1;
    }
    void indexFindsTheTankFindTankFinds()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        const std::vector<Tank> tanks {test::soundedTank(QStringLiteral("DB1")),
            test::soundedTank(QStringLiteral("FPT")), test::soundedTank(QStringLiteral(" AP  ")),
            test::soundedTank(QStringLiteral("FO1"), TankKind::fuelOil),
            test::soundedTank(QStringLiteral("FO1 "), TankKind::dieselOil)};
        const Tank* expected = index < 0 ? nullptr : &tanks[std::size_t(index)];
        QCOMPARE(TankIndex(tanks).find(name), expected);
        QCOMPARE(findTank(tanks, name), expected);
    }

    // The weights add up by kind and in all; lubricating oil and other tanks both go to Others,
    // and a blank ballast density is the survey's water density.
    void weightsAddUpByKindAndFeedTheirDeductions()
    {
        const std::vector<Tank> tanks {test::soundedTank(QStringLiteral("DB1")),
            test::soundedTank(QStringLiteral("DB2")), test::soundedTank(QStringLiteral("FO1"), TankKind::fuelOil),
            test::soundedTank(QStringLiteral("LO"), TankKind::lubricatingOil),
            test::soundedTank(QStringLiteral("MISC"), TankKind::other)};
        const TankWorksheet sheet = calculateTankWorksheet(tanks,
            {line("DB1", "0.75"), line("DB2", "1.4", "1.025"), line("FO1", "2.0", "0.95"), line("LO", "0.5", "0.9"),
                line("MISC", "1.0", "1.0")},
            0.0, 1.02);
        QCOMPARE(sheet.lines.size(), std::size_t(5));
        COMPARE_NEAR(sheet.lines[0].density, 1.02, 0.0);
        COMPARE_NEAR(sheet.lines[0].weight, 17.85, 1e-12); // 17.5 m³ × 1.02
        COMPARE_NEAR(sheet.lines[1].weight, 39.975, 1e-12); // 39 m³ × 1.025
        COMPARE_NEAR(sheet.subtotal(TankKind::ballast), 57.825, 1e-12);
        COMPARE_NEAR(sheet.subtotal(TankKind::fuelOil), 57.0, 1e-12); // 60 m³ × 0.95
        COMPARE_NEAR(sheet.subtotal(TankKind::lubricatingOil), 9.0, 1e-12); // 10 m³ × 0.9
        COMPARE_NEAR(sheet.subtotal(TankKind::other), 25.0, 1e-12);
        COMPARE_NEAR(sheet.total, 148.825, 1e-12);
        QVERIFY(!sheet.hasLines(TankKind::dieselOil));

        COMPARE_NEAR(tankDeduction(sheet, SurveyRole::ballastWater).value_or(-1), 57.825, 1e-12);
        COMPARE_NEAR(tankDeduction(sheet, SurveyRole::fuelOil).value_or(-1), 57.0, 1e-12);
        COMPARE_NEAR(tankDeduction(sheet, SurveyRole::others).value_or(-1), 34.0, 1e-12);
        QVERIFY(!tankDeduction(sheet, SurveyRole::dieselOil));
        QVERIFY(!tankDeduction(sheet, SurveyRole::freshWater));
    }

    // A survey with tank lines takes each fed deduction from its tanks, at the survey's true trim
    // and water density, and does not read the typed field; the other deductions stay typed.
    void tankSubtotalsReplaceTheTypedDeductions()
    {
        SurveyModel plain;
        test::loadWorkedExample(plain);
        const SurveyCalculation typed = calculateSurvey(plain.snapshot(), Survey::initial);
        QVERIFY2(typed.succeeded(), qPrintable(typed.failure));

        SurveyModel state;
        test::loadWorkedExample(state);
        addTanks(state);
        // Neither is read once the tanks give their weights.
        state.field(Survey::initial, SurveyRole::ballastWater)->setText(QStringLiteral("not read"));
        state.field(Survey::initial, SurveyRole::freshWater)->setText(QStringLiteral("1,5"));
        QVERIFY(
            state.setTankLines(Survey::initial, {line("DB", "5"), line("LO", "1.0", "0.9"), line("FW", "1.0", "1.000")})
                .isEmpty());
        const SurveyCalculation outcome = calculateSurvey(state.snapshot(), Survey::initial);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        const SurveyResults& results = outcome.results;

        // The true trim (corrected to the perpendiculars, 1.6807 m), not the trim between the marks.
        COMPARE_NEAR(results.trim, 1.6807, 5e-5);
        const double freshWater = 100.0 + 10.0 * results.trim;
        QCOMPARE(outcome.tanks.lines.size(), std::size_t(3));
        COMPARE_NEAR(outcome.tanks.lines[0].weight, 1015.0, 1e-9); // 1000 m³ at the water density 1.015
        COMPARE_NEAR(outcome.tanks.lines[2].weight, freshWater, 1e-9);
        // Fuel oil 500 and diesel oil 100 typed; ballast, fresh water and others (9 t of
        // lubricating oil in place of the typed 0) from the tanks.
        COMPARE_NEAR(results.totalDeductions, 500.0 + 100.0 + freshWater + 1015.0 + 9.0, 1e-9);
        QCOMPARE(results.displacement, typed.results.displacement);
        COMPARE_NEAR(results.netDisplacement, results.displacement - results.totalDeductions, 1e-9);
        COMPARE_NEAR(results.cargoOnBoard, results.netDisplacement - 8000.0, 1e-9);

        // The job keeps the worksheet with the results it calculated.
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCurrent(Survey::initial));
        QCOMPARE(state.tankWorksheet(Survey::initial), outcome.tanks);
        QCOMPARE(state.results(Survey::initial).totalDeductions, results.totalDeductions);
    }

    // A fault in a tank line fails the survey like any other input, naming the tank.
    void aTankFaultFailsTheSurvey()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addTanks(state);
        QVERIFY(state.setTankLines(Survey::final, {line("DB", "10.5")}).isEmpty());
        test::MessageLog log(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        calculateAsTheButtonDoes(state, Survey::final);
        QCOMPARE(log.texts,
            QStringList {QStringLiteral("Final survey calculation failed: The sounding 10.5 m of tank "
                                        "DB is above the top of its calibration table (10.0 m).")});
        QVERIFY(!state.isCalculated(Survey::final));
        QVERIFY(state.tankWorksheet(Survey::final).empty());
    }

    // Tanks in the vessel's list but no lines on a survey change nothing of it: the same doubles,
    // the same signature. Lines on the final survey leave the initial one as it was.
    void surveyWithoutTankLinesIsUnchangedBitForBit()
    {
        SurveyModel plain;
        test::loadWorkedExample(plain);
        SurveyModel withTanks;
        test::loadWorkedExample(withTanks);
        addTanks(withTanks);
        QVERIFY(withTanks.setTankLines(Survey::final, {line("DB", "1.0")}).isEmpty());

        const SurveyCalculation before = calculateSurvey(plain.snapshot(), Survey::initial);
        const SurveyCalculation after = calculateSurvey(withTanks.snapshot(), Survey::initial);
        QVERIFY(before.succeeded() && after.succeeded());
        QVERIFY(sameFigures(before.results, after.results));
        QCOMPARE(after.diagnostics, before.diagnostics);
        QVERIFY(after.tanks.empty());
        QCOMPARE(withTanks.surveySignature(Survey::initial), plain.surveySignature(Survey::initial));
        // The worked example's deductions, exactly as typed.
        QCOMPARE(after.results.totalDeductions, 2300.0);
        QCOMPARE(after.results.netDisplacement, after.results.displacement - 2300.0);

        // Without any lines both surveys and the cargo are the same doubles.
        QVERIFY(withTanks.setTankLines(Survey::final, {}).isEmpty());
        for (SurveyModel* state : {&plain, &withTanks}) {
            calculateAsTheButtonDoes(*state, Survey::initial);
            calculateAsTheButtonDoes(*state, Survey::final);
        }
        QVERIFY(sameFigures(plain.results(Survey::final), withTanks.results(Survey::final)));
        QCOMPARE(withTanks.cargoWeight(), plain.cargoWeight());
        QCOMPARE(withTanks.surveySignature(Survey::final), plain.surveySignature(Survey::final));
    }

    // A survey's results belong to its tank lines and tables as to its typed inputs: a new
    // reading, density or table makes it not current.
    void tankChangesMakeTheSurveyNotCurrent()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addTanks(state);
        QVERIFY(state.setTankLines(Survey::initial, {line("DB", "5")}).isEmpty());
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCurrent(Survey::initial));

        QVERIFY(state.setTankLines(Survey::initial, {line("DB", "5.1")}).isEmpty());
        QVERIFY(!state.isCurrent(Survey::initial));
        QVERIFY(state.setTankLines(Survey::initial, {line("DB", "5")}).isEmpty());
        QVERIFY(state.isCurrent(Survey::initial));
        QVERIFY(state.setTankLines(Survey::initial, {line("DB", "5", "1.025")}).isEmpty());
        QVERIFY(!state.isCurrent(Survey::initial));
        QVERIFY(state.setTankLines(Survey::initial, {line("DB", "5")}).isEmpty());

        std::vector<Tank> tanks = state.tanks();
        tanks[0].volumes[1][0] = 2100.0;
        QVERIFY(state.setTanks(tanks).isEmpty());
        QVERIFY(!state.isCurrent(Survey::initial));
    }
};

KELTORA_TEST(TankWorksheetTest)
#include "tst_tank_worksheet.moc"
