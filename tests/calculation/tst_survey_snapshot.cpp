#include "calculation/survey_calculation.h"
#include "support/model_actions.h"
#include "support/tank_fixtures.h"
#include "support/test_registry.h"
#include "worked_example.h"
#include "workspace/survey_model.h"

#include <QTest>

#include <set>

using namespace keltora;

namespace {

std::vector<test::HydroRow> rowsWithoutLcf()
{
    // The worked example's table with the LCF given only as LCA (from the aft perpendicular).
    return {
        {"6.0", "20000", "25.0", "300", "", "", "89.0"},
        {"7.0", "22500", "25.5", "310", "", "", "89.5"},
        {"8.0", "25050", "26.0", "321", "", "", "90.1"},
        {"9.0", "27650", "26.5", "333", "", "", "90.8"},
    };
}

} // namespace

class SurveySnapshotTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every particular and every input of each survey has exactly one entry in the catalogue,
    // and the snapshot hands out each text under the name the catalogue gives it.
    void catalogueAndSnapshotAgree()
    {
        std::set<int> particulars;
        std::set<std::pair<int, int>> surveyInputs;
        for (const InputSpec& entry : inputCatalogue()) {
            QVERIFY2(entry.survey.has_value() != entry.particular.has_value(), entry.key);
            if (entry.particular)
                QVERIFY2(particulars.insert(static_cast<int>(*entry.particular)).second, entry.key);
            else
                QVERIFY2(surveyInputs.insert({static_cast<int>(*entry.survey), static_cast<int>(entry.role)}).second,
                    entry.key);
        }
        QCOMPARE(int(particulars.size()), particularCount);
        QCOMPARE(int(surveyInputs.size()), 2 * surveyRoleCount);

        SurveyModel state;
        for (const InputSpec& entry : inputCatalogue())
            state.field(QLatin1String(entry.key))->setText(QLatin1String(entry.key));
        const SurveySnapshot snapshot = state.snapshot();
        QCOMPARE(snapshot.particular(Particular::lbp), QStringLiteral("lbpController"));
        QCOMPARE(snapshot.particular(Particular::finalVessel), QStringLiteral("finalVesselController"));
        QCOMPARE(snapshot.input(Survey::final, SurveyRole::density), QStringLiteral("finalDensityController"));
        for (int p = 0; p < particularCount; ++p) {
            const auto particular = static_cast<Particular>(p);
            QCOMPARE(snapshot.particular(particular), QLatin1String(particularInput(particular).key));
        }
        for (Survey survey : {Survey::initial, Survey::final}) {
            for (int r = 0; r < surveyRoleCount; ++r) {
                const auto role = static_cast<SurveyRole>(r);
                QCOMPARE(snapshot.input(survey, role), QLatin1String(surveyInput(survey, role).key));
            }
        }
    }

    // The table is read into numbers once: blank and non-numbers are empty, "Infinity" stays a
    // number that is not finite, and the texts are kept as typed for the signatures.
    void tableIsReadIntoNumbers()
    {
        SurveyModel state;
        state.table()->setCell(HydroColumn::drafts, 0, QStringLiteral(" 6.5 "));
        state.table()->setCell(HydroColumn::drafts, 1, QStringLiteral("six"));
        state.table()->setCell(HydroColumn::tpcs, 2, QStringLiteral("Infinity"));
        const SurveySnapshot snapshot = state.snapshot();
        QCOMPARE(snapshot.table.value(HydroColumn::drafts, 0), std::optional<double>(6.5));
        QVERIFY(!snapshot.table.value(HydroColumn::drafts, 1));
        QVERIFY(!snapshot.table.value(HydroColumn::drafts, 2));
        QVERIFY(snapshot.table.value(HydroColumn::tpcs, 2) && std::isinf(*snapshot.table.value(HydroColumn::tpcs, 2)));
        QCOMPARE(snapshot.tableTexts[0][0], QStringLiteral(" 6.5 "));
    }

    // The calculation reads only its snapshot and changes nothing: the LCF it derives comes back
    // as cells for the job to write, the same snapshot gives the same outcome twice, and the job
    // stores the outcome only when it calculates.
    void calculationIsPure()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        test::fillTable(*state.table(), rowsWithoutLcf());
        const SurveySnapshot snapshot = state.snapshot();

        const SurveyCalculation first = calculateSurvey(snapshot, Survey::initial);
        const SurveyCalculation second = calculateSurvey(snapshot, Survey::initial);
        QVERIFY2(first.succeeded(), qPrintable(first.failure));
        QCOMPARE(first.derivedLcf.size(), std::size_t(4));
        QCOMPARE(first.derivedLcf[0].row, 0);
        QCOMPARE(first.derivedLcf[0].text, QStringLiteral("1.000")); // 180 / 2 − 89.0
        QCOMPARE(first.results.displacement, second.results.displacement);
        QCOMPARE(first.diagnostics, second.diagnostics);
        QVERIFY(!first.cargoWeight); // the final survey is not calculated
        QCOMPARE(state.table()->cell(HydroColumn::lcfs, 0), QString());
        QVERIFY(!state.isCalculated(Survey::initial));
        QCOMPARE(state.results(Survey::initial).displacement, 0.0);

        calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(state.table()->cell(HydroColumn::lcfs, 0), QStringLiteral("1.000"));
        QVERIFY(state.isCurrent(Survey::initial));
        QCOMPARE(state.results(Survey::initial).displacement, first.results.displacement);
    }

    // A final survey reads the initial one from the snapshot: not calculated, or calculated for
    // other inputs, it refuses; calculated, the cargo between the two comes back with it.
    void finalSurveyReadsTheStoredInitial()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        SurveyCalculation outcome = calculateSurvey(state.snapshot(), Survey::final);
        QCOMPARE(outcome.failure, QStringLiteral("Calculate the initial survey before the final survey."));

        calculateAsTheButtonDoes(state, Survey::initial);
        SurveySnapshot changed = state.snapshot();
        changed.inputs[0][0] = QStringLiteral("6.31");
        outcome = calculateSurvey(changed, Survey::final);
        QVERIFY(outcome.failure.contains(QStringLiteral("Initial survey inputs changed.")));

        outcome = calculateSurvey(state.snapshot(), Survey::final);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QVERIFY(outcome.cargoWeight);
        QCOMPARE(*outcome.cargoWeight, outcome.results.cargoOnBoard - state.results(Survey::initial).cargoOnBoard);
    }

    // A trial (one evaluation of the uncertainty's many) gives the stored calculation's figures,
    // tanks included, without a signature; its final survey still needs a calculated initial one
    // but does not compare the initial inputs' signature again.
    void trialGivesTheStoredFiguresUnsigned()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        QVERIFY(state
                    .setTanks({test::trimmedTank(QStringLiteral("DB 1")),
                        test::soundedTank(QStringLiteral("FW"), TankKind::freshWater)})
                    .isEmpty());
        for (Survey survey : {Survey::initial, Survey::final}) {
            QVERIFY(state
                        .setTankLines(survey,
                            {test::line(QStringLiteral("DB 1"),
                                 survey == Survey::initial ? QStringLiteral("1.4") : QStringLiteral("0.6")),
                                test::line(QStringLiteral("FW"), QStringLiteral("0.75"), QStringLiteral("1.000"))})
                        .isEmpty());
        }
        SurveyCalculation trial
            = calculateSurvey(state.snapshot(), Survey::final, TrimBeyondTables::refuse, CalculationUse::trial);
        QCOMPARE(trial.failure, QStringLiteral("Calculate the initial survey before the final survey."));

        for (Survey survey : {Survey::initial, Survey::final}) {
            const SurveyCalculation stored = calculateSurvey(state.snapshot(), survey);
            trial = calculateSurvey(state.snapshot(), survey, TrimBeyondTables::refuse, CalculationUse::trial);
            QVERIFY2(trial.succeeded(), qPrintable(trial.failure));
            QVERIFY(!stored.signature.isEmpty());
            QVERIFY(trial.signature.isEmpty());
            QCOMPARE(trial.results.displacement, stored.results.displacement);
            QCOMPARE(trial.results.cargoOnBoard, stored.results.cargoOnBoard);
            QCOMPARE(trial.tanks, stored.tanks);
            QCOMPARE(trial.tanks.lines.size(), std::size_t(2));
            QCOMPARE(trial.cargoWeight, stored.cargoWeight);
            calculateAsTheButtonDoes(state, survey);
        }

        SurveySnapshot changed = state.snapshot();
        changed.inputs[0][0] = QStringLiteral("6.31");
        QVERIFY(
            calculateSurvey(changed, Survey::final).failure.contains(QStringLiteral("Initial survey inputs changed.")));
        QVERIFY2(calculateSurvey(changed, Survey::final, TrimBeyondTables::refuse, CalculationUse::trial).succeeded(),
            qPrintable(
                calculateSurvey(changed, Survey::final, TrimBeyondTables::refuse, CalculationUse::trial).failure));
    }
};

KELTORA_TEST(SurveySnapshotTest)
#include "tst_survey_snapshot.moc"
