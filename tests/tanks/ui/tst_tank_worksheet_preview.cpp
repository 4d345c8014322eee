/*
 * Checks the worksheet preview of a survey's tanks, which must give whatever figures it can while
 * the survey is still incomplete. Each test fills its own SurveyModel with the worked example,
 * alters fields or tanks, enters tank lines and passes a snapshot to previewTankWorksheet. The
 * results are compared with volumes worked by hand, or with calculateSurvey where the true trim
 * matters. An empty optional means a figure is not known yet, which the tests keep apart from zero
 * and from a line's failure text.
 */
#include "calculation/survey_calculation.h"
#include "calculation/worked_example.h"
#include "support/model_actions.h"
#include "support/tank_fixtures.h"
#include "support/test_registry.h"
#include "tanks/tank_worksheet.h"
#include "tanks/ui/tank_worksheet_preview.h"
#include "workspace/survey_model.h"

#include <QTest>

#include <cmath>

using namespace keltora;
using keltora::test::line;

namespace {

// An empty optional or a NaN compares as not near, so a passing check also proves that the figure
// was worked out. The tolerance is absolute, which suits the small volumes and weights used here.
bool near(std::optional<double> actual, double expected)
{
    return actual && std::fabs(*actual - expected) <= 1e-9;
}

// A ballast and a fuel oil tank of one volume column, a fresh water tank with trim columns.
void addTanks(SurveyModel& state)
{
    // The order here is not the order of preview.lines, which follows the lines passed to
    // setTankLines. FO1 is set up for every caller, but counts only in tests that enter a line for
    // it.
    const QString failure = state.setTanks(
        {test::soundedTank(QStringLiteral("DB1")), test::trimmedTank(QStringLiteral("AFT"), TankKind::freshWater),
            test::soundedTank(QStringLiteral("FO1"), TankKind::fuelOil)});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

} // namespace

class TankWorksheetPreviewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A survey that calculates shows the lines of its calculation, at its true trim.
    void aCalculableSurveyShowsItsCalculation()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addTanks(state);
        QVERIFY(state.setTankLines(Survey::initial, {line("DB1", "0.75"), line("AFT", "1.5", "1.000")}).isEmpty());
        // Calculated separately from the same state, so that the preview can be held against the
        // real calculation, including its trim.
        const SurveyCalculation outcome = calculateSurvey(state.snapshot(), Survey::initial);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));

        const TankWorksheetPreview preview = previewTankWorksheet(state.snapshot(), Survey::initial);
        QVERIFY(preview.calculated);
        QVERIFY(preview.failure.isEmpty());
        QVERIFY(preview.trimPending.isEmpty());
        // A failed QCOMPARE returns from the test, so the indexing below is reached only with two
        // lines present.
        QCOMPARE(preview.lines.size(), std::size_t(2));
        for (std::size_t i = 0; i < preview.lines.size(); ++i) {
            // Wrapping the expected value compares optional with optional: the preview must hold a
            // value, and exactly the calculated one, with no tolerance.
            QCOMPARE(preview.lines[i].volume, std::optional<double>(outcome.tanks.lines[i].volume));
            QCOMPARE(preview.lines[i].weight, std::optional<double>(outcome.tanks.lines[i].weight));
        }
        // 17.5 m³ half-way up from 10 to 25, at the survey's water density 1.015.
        QVERIFY(near(preview.lines[0].weight, 17.5 * 1.015));
        QVERIFY(preview.lines[0].densityFromWater);
        // 18 m³ at trim 0 and 13 m³ at trim 2, linear between them at the true trim.
        const double trim = outcome.results.trim;
        // At a trim of 1, for example, this gives 18 - 2.5 = 15.5 m³.
        QVERIFY(near(preview.lines[1].volume, 18.0 - 5.0 * trim / 2.0));
        QVERIFY(near(preview.deduction(SurveyRole::ballastWater), 17.5 * 1.015));
        // The line's density is 1.000, so its weight in tonnes equals its volume and the same
        // formula serves for both.
        QVERIFY(near(preview.deduction(SurveyRole::freshWater), 18.0 - 5.0 * trim / 2.0));
        // FO1 exists but has no line, so fuel oil is not fed and its deduction is empty rather
        // than 0.
        QVERIFY(!preview.feeds(SurveyRole::fuelOil));
        QVERIFY(!preview.deduction(SurveyRole::fuelOil));
        QVERIFY(near(preview.total, outcome.tanks.total));
    }

    // Without the draft readings, tanks without trim columns are worked out all the same; those
    // with trim columns, their kind's subtotal and the total wait, and say why.
    void withoutTheTrimOnlyTrimmedTablesWait()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        // One blank draft reading is enough to leave the survey without a trim. The rest of the
        // worked example stays, so the water density for DB1 is still known.
        state.field(Survey::initial, SurveyRole::fpPort)->setText(QString());
        addTanks(state);
        QVERIFY(state
                    .setTankLines(Survey::initial,
                        {line("DB1", "0.75"), line("AFT", "1.5", "1.000"), line("FO1", "1.5", "0.900")})
                    .isEmpty());
        const TankWorksheetPreview preview = previewTankWorksheet(state.snapshot(), Survey::initial);
        QVERIFY(!preview.calculated);
        // A missing trim is reported through trimPending and must not appear as a failure.
        QVERIFY(preview.failure.isEmpty());
        QVERIFY(!preview.trimPending.isEmpty());
        QVERIFY(near(preview.lines[0].weight, 17.5 * 1.015));
        QVERIFY(preview.lines[1].awaitsTrim);
        QVERIFY(!preview.lines[1].volume);
        QVERIFY(!preview.lines[1].weight);
        // The density was typed on the line and needs no trim, so it shows even while volume and
        // weight wait.
        QVERIFY(near(preview.lines[1].density, 1.0));
        // 42.5 m³ half-way from 25 to 60, at 0.9 t/m³.
        QVERIFY(near(preview.lines[2].weight, 42.5 * 0.9));
        QVERIFY(near(preview.subtotal(TankKind::ballast), 17.5 * 1.015));
        QVERIFY(preview.hasLines(TankKind::freshWater));
        QVERIFY(!preview.subtotal(TankKind::freshWater));
        // Fresh water has a line, so it is fed, yet its deduction stays empty. Together the two
        // checks tell a waiting figure from a role without tanks.
        QVERIFY(preview.feeds(SurveyRole::freshWater));
        QVERIFY(!preview.deduction(SurveyRole::freshWater));
        QVERIFY(!preview.total);
    }

    // The final survey cannot be calculated before the initial one; the wait names that.
    void theFinalSurveyWaitsForTheInitial()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addTanks(state);
        // AFT comes first here, so lines[0] is the tank with trim columns and lines[1] is DB1.
        QVERIFY(state.setTankLines(Survey::final, {line("AFT", "1.0", "1.0"), line("DB1", "1.0")}).isEmpty());
        TankWorksheetPreview preview = previewTankWorksheet(state.snapshot(), Survey::final);
        QCOMPARE(preview.trimPending, QStringLiteral("Calculate the initial survey before the final survey."));
        QVERIFY(!preview.lines[0].weight);
        // DB1 needs no trim: a sounding of 1.0 m gives 25 m³, and the final survey's own water
        // density of 1.020 makes that 25.5 t.
        QVERIFY(near(preview.lines[1].weight, 25.0 * 1.020));

        calculateAsTheButtonDoes(state, Survey::initial);
        // A new snapshot is needed to bring the initial survey's calculation into the preview.
        preview = previewTankWorksheet(state.snapshot(), Survey::final);
        QVERIFY(preview.calculated);
        QVERIFY(preview.trimPending.isEmpty());
        QVERIFY(preview.lines[0].weight);
    }

    // A line that cannot be worked out names its tank; the others are worked out at the trim the
    // rest of the survey gives.
    void aFaultyLineIsNamedAndTheOthersStand_data()
    {
        // The column names must match the QFETCH names in the test. Each row spoils only the FO1
        // line, and the expected text is compared in full.
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("failure");
        QTest::newRow("above the table") << "2.5"
                                         << "1.0"
                                         << "The sounding 2.5 m of tank FO1 is above the top of its calibration "
                                            "table (2.0 m).";
        QTest::newRow("no density") << "1.0"
                                    << ""
                                    << "Enter the density of tank FO1 (t/m³).";
        QTest::newRow("no reading") << ""
                                    << "0.9"
                                    << "Enter the sounding of tank FO1.";
    }

    void aFaultyLineIsNamedAndTheOthersStand()
    {
        QFETCH(QString, reading);
        QFETCH(QString, density);
        QFETCH(QString, failure);
        SurveyModel state;
        test::loadWorkedExample(state);
        addTanks(state);
        QVERIFY(
            state.setTankLines(Survey::initial, {line("AFT", "1.5", "1.0"), line("FO1", reading, density)}).isEmpty());
        // The faulty line keeps the survey itself from calculating, so the expected trim comes
        // from a second model with the same worked example and no tanks or tank lines.
        const SurveyCalculation bare = [&] {
            SurveyModel plain;
            test::loadWorkedExample(plain);
            return calculateSurvey(plain.snapshot(), Survey::initial);
        }();
        const TankWorksheetPreview preview = previewTankWorksheet(state.snapshot(), Survey::initial);
        QVERIFY(!preview.calculated);
        // The same text must stand on the preview and on the line at fault.
        QCOMPARE(preview.failure, failure);
        QCOMPARE(preview.lines[1].failure, failure);
        QVERIFY(!preview.lines[1].weight);
        // One faulty line leaves its kind's subtotal and the total empty, rather than showing a
        // partial sum.
        QVERIFY(!preview.subtotal(TankKind::fuelOil));
        QVERIFY(!preview.total);
        QVERIFY(preview.lines[0].failure.isEmpty());
        QVERIFY(near(preview.lines[0].volume, 18.0 - 5.0 * bare.results.trim / 2.0));
    }

    // A ballast line without a density of its own waits for a water density the survey accepts.
    void ballastWaitsForAValidWaterDensity_data()
    {
        QTest::addColumn<QString>("waterDensity");
        // The rows cover a missing value, a number in the wrong unit, and text that must not be
        // read as 1.0 by dropping its tail.
        QTest::newRow("blank") << "";
        QTest::newRow("kg per cubic metre") << "1015";
        QTest::newRow("not a number") << "1.0x";
    }

    void ballastWaitsForAValidWaterDensity()
    {
        QFETCH(QString, waterDensity);
        SurveyModel state;
        test::loadWorkedExample(state);
        state.field(Survey::initial, SurveyRole::density)->setText(waterDensity);
        addTanks(state);
        // DB1 has no density of its own and depends on the water density, while FO1 brings 0.9.
        // Neither table has trim columns, so a missing trim cannot hold back either line.
        QVERIFY(state.setTankLines(Survey::initial, {line("DB1", "0.75"), line("FO1", "1.5", "0.9")}).isEmpty());
        const TankWorksheetPreview preview = previewTankWorksheet(state.snapshot(), Survey::initial);
        // The volume comes from the sounding alone, so it shows even though the weight cannot.
        QVERIFY(near(preview.lines[0].volume, 17.5));
        QVERIFY(!preview.lines[0].density);
        QVERIFY(!preview.lines[0].weight);
        // The wait is for a survey field, so the tank line itself carries no failure.
        QVERIFY(preview.lines[0].failure.isEmpty());
        QVERIFY(!preview.deduction(SurveyRole::ballastWater));
        QVERIFY(near(preview.deduction(SurveyRole::fuelOil), 42.5 * 0.9));
    }

    // Lubricating oil and other tanks both go to Others.
    void othersAddsLubricatingOilAndOtherTanks()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        QVERIFY(state
                    .setTanks({test::soundedTank(QStringLiteral("LO"), TankKind::lubricatingOil),
                        test::soundedTank(QStringLiteral("SLUDGE"), TankKind::other)})
                    .isEmpty());
        QVERIFY(
            state.setTankLines(Survey::initial, {line("LO", "0.5", "0.9"), line("SLUDGE", "1.0", "1.0")}).isEmpty());
        const TankWorksheetPreview preview = previewTankWorksheet(state.snapshot(), Survey::initial);
        // LO at 0.5 m holds 10 m³, or 9 t at 0.9; SLUDGE at 1.0 m holds 25 m³, or 25 t at 1.0.
        // Others is therefore 34 t, while the subtotals below stay separate for each kind.
        QVERIFY(near(preview.deduction(SurveyRole::others), 10.0 * 0.9 + 25.0));
        QVERIFY(near(preview.subtotal(TankKind::lubricatingOil), 9.0));
        QVERIFY(near(preview.subtotal(TankKind::other), 25.0));
    }

    void aSurveyWithoutLinesHasNone()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addTanks(state);
        // Tanks are set up but no lines are entered, which shows that the preview is built from
        // lines and not from the list of tanks.
        const TankWorksheetPreview preview = previewTankWorksheet(state.snapshot(), Survey::initial);
        QVERIFY(preview.empty());
        for (SurveyRole role : deductionRoles)
            QVERIFY(!preview.feeds(role));
    }
};

KELTORA_TEST(TankWorksheetPreviewTest)
#include "tst_tank_worksheet_preview.moc"
