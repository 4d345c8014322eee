#include "calculation/survey_stages.h"
#include "support/test_registry.h"
#include "worked_example.h"
#include "workspace/survey_model.h"

#include <QRandomGenerator>
#include <QTest>

using namespace keltora;

namespace {

// A stage typed as the final survey of the worked example is, with its readings and deductibles.
struct StageReadings
{
    const char* name;
    double fp, fs, mp, ms, ap, as; // m
    const char* ballast; // t
};

int addStage(SurveyModel& state, const StageReadings& readings)
{
    const int stage = state.addStage(QString::fromUtf8(readings.name));
    const auto put = [&](SurveyRole role, const QString& text) { state.setStageInput(stage, role, text); };
    put(SurveyRole::fpPort, QString::number(readings.fp));
    put(SurveyRole::fpStbd, QString::number(readings.fs));
    put(SurveyRole::midPort, QString::number(readings.mp));
    put(SurveyRole::midStbd, QString::number(readings.ms));
    put(SurveyRole::aftPort, QString::number(readings.ap));
    put(SurveyRole::aftStbd, QString::number(readings.as));
    put(SurveyRole::density, QStringLiteral("1.018"));
    put(SurveyRole::fuelOil, QStringLiteral("480"));
    put(SurveyRole::ballastWater, QString::fromUtf8(readings.ballast));
    return stage;
}

const StageReadings afterHold3 {"After hold 3", 6.80, 6.84, 7.40, 7.42, 8.00, 8.06, "900"};
const StageReadings shipperB {"Shipper B complete", 7.50, 7.52, 7.90, 7.90, 8.20, 8.26, "500"};

} // namespace

class SurveyStagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A stage typed exactly as the final survey gives the final survey's figures bit for bit: it
    // is calculated by the same calculation in the final survey's place.
    void stageIsCalculatedAsTheFinalSurvey()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        QVERIFY(state.calculate(Survey::initial).succeeded());
        QVERIFY(state.calculate(Survey::final).succeeded());
        const int stage = state.addStage(QStringLiteral("Copy of final"));
        for (int r = 0; r < surveyRoleCount; ++r) {
            const auto role = static_cast<SurveyRole>(r);
            state.setStageInput(stage, role, state.field(Survey::final, role)->text());
        }
        QVERIFY(state.calculateStage(stage).succeeded());
        QVERIFY(state.isStageCurrent(stage));
        const SurveyResults& final = state.results(Survey::final);
        const SurveyResults& staged = state.stages().at(0).stored.results;
        for (const ResultFigure& figure : resultFigures())
            QVERIFY2(final.*figure.member == staged.*figure.member, figure.key);
        QCOMPARE(state.stageId(0) > 0, true);
    }

    // The since-previous figures of the stages and the final survey add up, in order, to the
    // cargo weight exactly; each total is its survey's cargo less the initial survey's.
    void stagesAddUpToTheCargoWeight()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addStage(state, afterHold3);
        addStage(state, shipperB);
        QVERIFY(state.calculate(Survey::initial).succeeded());
        QVERIFY(state.calculateStage(0).succeeded());
        QVERIFY(state.calculateStage(1).succeeded());
        QVERIFY(state.calculate(Survey::final).succeeded());
        const std::vector<StageFigures> lines = stageFigures(state.snapshot());
        QCOMPARE(lines.size(), std::size_t(4));
        QCOMPARE(lines[1].name, QStringLiteral("After hold 3"));
        for (const StageFigures& line : lines)
            QVERIFY2(line.calculated, qPrintable(line.name));
        const double initialCargo = state.results(Survey::initial).cargoOnBoard;
        QCOMPARE(*lines[0].total, 0.0);
        // To a millionth of a tonne, far below the kilogram shown.
        QVERIFY(qAbs(*lines[1].total - (state.stages()[0].stored.results.cargoOnBoard - initialCargo)) < 1e-6);
        QCOMPARE(*lines[2].sincePrevious, *lines[2].total - *lines[1].total);
        QVERIFY(*lines[1].sincePrevious > 0.0 && *lines[2].sincePrevious > 0.0);
        QVERIFY(*lines[3].total == state.cargoWeight());
        QVERIFY(sumOfSincePrevious(lines) == state.cargoWeight());
    }

    // The same on many generated loadings and discharges in up to twenty stages, some of them
    // not calculated: the sum is the cargo weight to the last bit.
    void stagesAddUpExactlyLoadedOrDischargedInStages_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::newRow("loading") << true;
        QTest::newRow("discharge") << false;
    }
    void stagesAddUpExactlyLoadedOrDischargedInStages()
    {
        QFETCH(bool, loading);
        QRandomGenerator random(loading ? 20270103 : 20270104);
        for (int run = 0; run < 500; ++run) {
            SurveySnapshot snapshot;
            double cargo = loading ? random.bounded(5000.0) : 40000.0 + random.bounded(160000.0);
            const auto step = [&] { cargo += (loading ? 1.0 : -1.0) * random.bounded(cargo / 8.0 + 3000.0); };
            snapshot.stored[0].calculated = true;
            snapshot.stored[0].results.cargoOnBoard = cargo;
            snapshot.stored[0].signature = surveySignature(snapshot, Survey::initial);
            const int count = 1 + random.bounded(maxIntermediateSurveys);
            for (int i = 0; i < count; ++i) {
                SurveyStage stage;
                stage.inputs.inputs[0] = QString::number(i);
                snapshot.stages.push_back(stage);
                SurveyStage& added = snapshot.stages.back();
                step();
                added.stored.results.cargoOnBoard = cargo;
                added.stored.calculated = random.bounded(5) != 0;
                added.stored.signature = stageSignature(snapshot, std::size_t(i));
            }
            step();
            snapshot.stored[1].calculated = true;
            snapshot.stored[1].results.cargoOnBoard = cargo;
            snapshot.stored[1].signature = surveySignature(snapshot, Survey::final);
            snapshot.cargoWeight = snapshot.stored[1].results.cargoOnBoard - snapshot.stored[0].results.cargoOnBoard;
            const std::vector<StageFigures> lines = stageFigures(snapshot);
            QCOMPARE(int(lines.size()), count + 2);
            for (std::size_t i = 0; i < snapshot.stages.size(); ++i)
                QCOMPARE(lines[i + 1].calculated, snapshot.stages[i].stored.calculated);
            QVERIFY2(sumOfSincePrevious(lines) == snapshot.cargoWeight, qPrintable(QString::number(run)));
            QVERIFY(*lines.back().total == snapshot.cargoWeight);
        }
    }

    // A stage changed after it was calculated stops being current, and so do all stages when the
    // initial survey changes; a stage that fails leaves the others' figures as they were.
    void currencyAndFailure_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("firstCurrent");
        QTest::addColumn<bool>("secondCurrent");
        QTest::newRow("a reading of the first stage") << QStringLiteral("stage0") << false << true;
        QTest::newRow("the initial survey's density") << QStringLiteral("initialDensityController") << false << false;
        QTest::newRow("the final survey only") << QStringLiteral("finalFpPort") << true << true;
        // The name changes no figure.
        QTest::newRow("the first stage's name") << QStringLiteral("name0") << true << true;
    }
    void currencyAndFailure()
    {
        QFETCH(QString, edit);
        QFETCH(bool, firstCurrent);
        QFETCH(bool, secondCurrent);
        SurveyModel state;
        test::loadWorkedExample(state);
        addStage(state, afterHold3);
        addStage(state, shipperB);
        QVERIFY(state.calculate(Survey::initial).succeeded());
        QVERIFY(state.calculateStage(0).succeeded());
        QVERIFY(state.calculateStage(1).succeeded());
        QVERIFY(state.isStageCurrent(0) && state.isStageCurrent(1));
        if (edit == QLatin1String("stage0"))
            state.setStageInput(0, SurveyRole::fpPort, QStringLiteral("6.81"));
        else if (edit == QLatin1String("name0"))
            state.setStageName(0, QStringLiteral("After hold 4"));
        else
            state.field(edit)->setText(state.field(edit)->text() + QStringLiteral("1"));
        QCOMPARE(state.isStageCurrent(0), firstCurrent);
        QCOMPARE(state.isStageCurrent(1), secondCurrent);
        const std::vector<StageFigures> lines = stageFigures(state.snapshot());
        QCOMPARE(lines[1].calculated, firstCurrent);
        QCOMPARE(lines[1].total.has_value(), firstCurrent);
        QCOMPARE(lines[2].calculated, secondCurrent);
    }

    void failedStageLeavesTheOthers()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addStage(state, afterHold3);
        addStage(state, shipperB);
        QVERIFY(state.calculate(Survey::initial).succeeded());
        QVERIFY(state.calculateStage(1).succeeded());
        QVERIFY(state.calculate(Survey::final).succeeded());
        state.setStageInput(0, SurveyRole::midPort, QStringLiteral("seven"));
        const SurveyCalculation failed = state.calculateStage(0);
        QVERIFY(!failed.succeeded());
        // The message names the stage, not the final survey.
        QVERIFY2(failed.failure.contains(QStringLiteral("\u201CAfter hold 3\u201D midship port draft")),
            qPrintable(failed.failure));
        const std::vector<StageFigures> lines = stageFigures(state.snapshot());
        QVERIFY(!lines[1].calculated && !lines[1].cargoOnBoard);
        QVERIFY(lines[2].calculated);
        // The second stage counts from the initial survey, the last calculated one before it.
        QCOMPARE(*lines[2].sincePrevious, *lines[2].total);
        QVERIFY(sumOfSincePrevious(lines) == state.cargoWeight());
        QCOMPARE(*lines[3].total, state.cargoWeight());
    }

    // Without a current initial survey a stage is refused as the final survey is.
    void stageNeedsTheInitialSurvey()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        addStage(state, afterHold3);
        QCOMPARE(
            state.calculateStage(0).failure, QStringLiteral("Calculate the initial survey before the final survey."));
        QVERIFY(!state.isStageCurrent(0));
    }

    // Adding stops at twenty; moving and removing keep each stage with its id; a new stage takes
    // the initial survey's mark offsets and keel thickness.
    void addMoveRemove()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        for (int i = 0; i < maxIntermediateSurveys; ++i)
            QCOMPARE(state.addStage(QString::number(i)), i);
        QCOMPARE(state.addStage(QStringLiteral("one more")), -1);
        QCOMPARE(state.stages()[0].inputs.input(SurveyRole::aftDistance), QStringLiteral("4.0"));
        QCOMPARE(state.stages()[0].inputs.input(SurveyRole::keelThickness), QStringLiteral("0.02"));
        QVERIFY(state.stages()[0].inputs.input(SurveyRole::density).isEmpty());
        const int id = state.stageId(0);
        state.moveStage(0, 5);
        QCOMPARE(state.stages()[5].inputs.name, QStringLiteral("0"));
        QCOMPARE(state.stageIndex(id), 5);
        state.removeStage(5);
        QCOMPARE(state.stageIndex(id), -1);
        QCOMPARE(int(state.stages().size()), maxIntermediateSurveys - 1);
        QVERIFY(!state.stageHasReadings(0));
        state.setStageInput(0, SurveyRole::aftStbd, QStringLiteral("7"));
        QVERIFY(state.stageHasReadings(0));
    }
};

KELTORA_TEST(SurveyStagesTest)
#include "tst_survey_stages.moc"
