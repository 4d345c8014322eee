#include "calculation/survey_stages.h"
#include "calculation/uncertainty_stages.h"
#include "support/test_registry.h"
#include "worked_example.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QTest>

using namespace keltora;

namespace {

// The worked example with one stage typed as its final survey and read in `condition`, every
// survey calculated.
void loadOneStageAtTheFinal(SurveyModel& state, ReadingCondition condition)
{
    test::loadWorkedExample(state);
    const int stage = state.addStage(QStringLiteral("Copy of final"));
    for (int r = 0; r < surveyRoleCount; ++r) {
        const auto role = static_cast<SurveyRole>(r);
        state.setStageInput(stage, role, state.field(Survey::final, role)->text());
    }
    state.setStageReadingCondition(stage, condition);
    QVERIFY(state.calculate(Survey::initial).succeeded());
    QVERIFY(state.calculateStage(stage).succeeded());
    QVERIFY(state.calculate(Survey::final).succeeded());
}

UncertaintyOptions fewTrials()
{
    UncertaintyOptions options;
    options.trials = 20000;
    return options;
}

} // namespace

class UncertaintyStagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A stage typed as the final survey and read as it was has the cargo's own interval since the
    // initial survey; read in another condition, its interval is another.
    void aStageAtTheFinalHasTheCargoInterval_data()
    {
        QTest::addColumn<ReadingCondition>("condition");
        QTest::addColumn<bool>("sameInterval");
        QTest::newRow("read as the final survey") << ReadingCondition::calm << true;
        QTest::newRow("read in a swell") << ReadingCondition::swell << false;
    }
    void aStageAtTheFinalHasTheCargoInterval()
    {
        QFETCH(ReadingCondition, condition);
        QFETCH(bool, sameInterval);
        SurveyModel state;
        loadOneStageAtTheFinal(state, condition);
        const SurveySnapshot snapshot = state.snapshot();
        const CargoUncertainty cargo = calculateUncertainty(snapshot, state.uncertaintySettings(), fewTrials());
        QVERIFY2(cargo.succeeded(), qPrintable(cargo.failure));
        const std::vector<StageUncertainty> stages
            = stageUncertainties(snapshot, state.uncertaintySettings(), fewTrials());
        QCOMPARE(stages.size(), std::size_t(3));
        QVERIFY(!stages[0].total && !stages[0].sincePrevious);

        const StageUncertainty& stage = stages[1];
        QVERIFY2(stage.total && stage.sincePrevious, qPrintable(stage.failure));
        QCOMPARE(stage.total->value, cargo.cargo.value);
        QCOMPARE(stage.total->low == cargo.cargo.low && stage.total->high == cargo.cargo.high, sameInterval);
        if (!sameInterval)
            QVERIFY(stage.total->expanded > 1.2 * cargo.cargo.expanded);
        // The first stage's since-previous is its total.
        QCOMPARE(stage.sincePrevious->low, stage.total->low);
        QCOMPARE(stage.sincePrevious->high, stage.total->high);

        // The final survey: its total is the cargo's interval; nothing is loaded since the stage,
        // known to the readings of two surveys.
        const StageUncertainty& final = stages[2];
        QVERIFY(final.total && final.sincePrevious);
        QCOMPARE(final.total->low, cargo.cargo.low);
        QCOMPARE(final.total->high, cargo.cargo.high);
        QCOMPARE(final.sincePrevious->value, 0.0);
        QVERIFY(final.sincePrevious->low < 0.0 && final.sincePrevious->high > 0.0);
    }

    // A stage changed after it was calculated has no interval; the others keep theirs.
    void aStageNotCurrentHasNoInterval()
    {
        SurveyModel state;
        loadOneStageAtTheFinal(state, ReadingCondition::calm);
        state.setStageInput(0, SurveyRole::fpPort, QStringLiteral("6.70"));
        const std::vector<StageUncertainty> stages
            = stageUncertainties(state.snapshot(), state.uncertaintySettings(), fewTrials());
        QVERIFY(!stages[1].total && !stages[1].sincePrevious);
        QVERIFY(stages[2].total && stages[2].sincePrevious);
        // With the stage left out, the final survey's since-previous is its total.
        QCOMPARE(stages[2].sincePrevious->low, stages[2].total->low);
    }

    // Surveys worked by even keel beyond the trimmed tables have their intervals worked out the
    // same way, the stages between them too.
    void stagesByEvenKeelBeyondTheTablesHaveIntervals()
    {
        SurveyModel state;
        loadOneStageAtTheFinal(state, ReadingCondition::calm);
        // The stage trimmed far by the stern, the final survey within the tables of trims 0 and
        // 0.4 m: the stage alone is worked by even keel.
        state.setStageInput(0, SurveyRole::aftPort, QStringLiteral("9.10"));
        state.setStageInput(0, SurveyRole::aftStbd, QStringLiteral("9.14"));
        QVERIFY(state.addTrimTable(0.4));
        for (const SurveyModel::TrimTable& trimTable : state.trimTables()) {
            if (trimTable.table != state.table())
                trimTable.table->setCells(state.table()->cells());
        }
        QVERIFY(state.calculate(Survey::initial, TrimBeyondTables::useEvenKeel).succeeded());
        QVERIFY(!state.calculateStage(0).succeeded());
        QVERIFY(state.calculateStage(0, TrimBeyondTables::useEvenKeel).succeeded());
        const SurveyCalculation final = state.calculate(Survey::final);
        QVERIFY2(final.succeeded(), qPrintable(final.failure));
        QCOMPARE(final.results.method, SurveyResults::Method::trimmedTables);
        const std::vector<StageUncertainty> stages
            = stageUncertainties(state.snapshot(), state.uncertaintySettings(), fewTrials());
        QCOMPARE(stages.size(), std::size_t(3));
        for (std::size_t line : {std::size_t(1), std::size_t(2)})
            QVERIFY2(stages[line].total && stages[line].sincePrevious, qPrintable(stages[line].failure));
    }

    // The stage's reading condition is kept in the survey file and read back; a stage without one
    // (a file written before) is read in calm water.
    void readingConditionRoundTrip()
    {
        SurveyModel state;
        loadOneStageAtTheFinal(state, ReadingCondition::moderate);
        const QByteArray bytes = surveyFileBytes(state);
        QVERIFY(bytes.contains("\"readingCondition\":\"moderate\""));
        SurveyModel read;
        applySurveyFile(read, parseSurveyFile(bytes));
        QCOMPARE(read.stages().at(0).inputs.readingCondition, ReadingCondition::moderate);

        SurveyModel calm;
        loadOneStageAtTheFinal(calm, ReadingCondition::calm);
        const QByteArray older = surveyFileBytes(calm);
        QVERIFY(older.contains("intermediateSurveys"));
        QVERIFY(!older.contains("readingCondition"));
        SurveyModel readOlder;
        applySurveyFile(readOlder, parseSurveyFile(older));
        QCOMPARE(readOlder.stages().at(0).inputs.readingCondition, ReadingCondition::calm);

        QByteArray unknown = bytes;
        unknown.replace("\"readingCondition\":\"moderate\"", "\"readingCondition\":\"fog\"");
        QVERIFY_THROWS_EXCEPTION(std::exception, parseSurveyFile(unknown));
    }
};

KELTORA_TEST(UncertaintyStagesTest)
#include "tst_uncertainty_stages.moc"
