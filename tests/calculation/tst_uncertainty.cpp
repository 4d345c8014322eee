#include "calculation/uncertainty.h"
#include "calculation/uncertainty_evaluation.h"
#include "calculation/uncertainty_fast_path.h"
#include "calculation/uncertainty_monte_carlo.h"
#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "support/test_registry.h"
#include "worked_example.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>

#include <QTest>

#include <cmath>
#include <random>

using namespace keltora;

namespace {

bool closeTo(double actual, double expected, double relative = 1e-9)
{
    return std::fabs(actual - expected) <= relative * std::max(1.0, std::fabs(expected));
}

// A vessel whose displacement is linear in the draught (2,500 t a metre, TPC, MTC and LCF the
// same at every draught, the LCF at midships), in water of the table's density, with the marks
// at the perpendiculars and no trim or heel: every correction is 0, so the cargo is linear in the
// readings, ∂cargo/∂reading = 2500 · (1/16, 1/16, 6/16, 6/16, 1/16, 1/16) with the final
// survey's sign.
void loadLinearSurvey(SurveyModel& state)
{
    test::fillTable(*state.table(),
        {
            {"6.0", "20000", "25.0", "300", "0.00"},
            {"7.0", "22500", "25.0", "300", "0.00"},
            {"8.0", "25000", "25.0", "300", "0.00"},
            {"9.0", "27500", "25.0", "300", "0.00"},
        });
    const std::vector<std::pair<const char*, const char*>> inputs {
        {"lbpController", "180"},
        {"breadthController", "30"},
        {"lightshipController", "8000"},
    };
    for (const auto& [key, value] : inputs)
        state.field(QString::fromLatin1(key))->setText(QString::fromLatin1(value));
    const std::array<const char*, 2> draughts {"7.00", "8.00"};
    for (Survey survey : {Survey::initial, Survey::final}) {
        const QString draught = QString::fromLatin1(draughts[static_cast<std::size_t>(survey)]);
        for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
                 SurveyRole::aftPort, SurveyRole::aftStbd})
            state.field(survey, role)->setText(draught);
        state.field(survey, SurveyRole::keelThickness)->setText(QStringLiteral("0"));
        state.field(survey, SurveyRole::density)->setText(QStringLiteral("1.025"));
        for (SurveyRole role : {SurveyRole::fpDistance, SurveyRole::midDistance, SurveyRole::aftDistance})
            state.field(survey, role)->setText(QStringLiteral("0"));
    }
}

// Only the readings uncertain: every other standard uncertainty 0, the table's displacements
// stated exact.
UncertaintySettings readingsOnly(ReadingCondition initial, ReadingCondition final)
{
    UncertaintySettings settings;
    settings.readingConditions = {initial, final};
    settings.hydrometer = 0.0;
    settings.densitySampling = 0.0;
    settings.keelThickness = 0.0;
    settings.markOffset = 0.0;
    settings.typedDeductiblePercent = 0.0;
    settings.tableTolerance = 0.0;
    return settings;
}

// Moves the quantity a budget line names in the model, read from its key alone: a survey-file
// key moves that input, a common key both surveys' inputs of that name, a table key every
// numeric cell of its column.
void shiftInModel(SurveyModel& state, const QString& key, double delta)
{
    const auto shiftField
        = [delta](TextField* field) { field->setText(shortestDecimal(*parseFiniteDecimal(field->text()) + delta)); };
    if (key.startsWith(QStringLiteral("hydrostaticTable."))) {
        const HydroColumn column = test::columnByKey(key.mid(17));
        for (int row = 0; row < hydroRowCount; ++row) {
            if (const std::optional<double> value = parseFiniteDecimal(state.table()->cell(column, row)))
                state.table()->setCell(column, row, shortestDecimal(*value + delta));
        }
        return;
    }
    if (findInput(key) != nullptr) {
        shiftField(state.field(key));
        return;
    }
    const QString capitalised = key.left(1).toUpper() + key.mid(1);
    shiftField(state.field(QStringLiteral("initial") + capitalised));
    shiftField(state.field(QStringLiteral("final") + capitalised));
}

std::optional<double> modelCargo(SurveyModel& state)
{
    if (!state.calculate(Survey::initial).succeeded())
        return std::nullopt;
    const SurveyCalculation final = state.calculate(Survey::final);
    if (!final.succeeded())
        return std::nullopt;
    return state.cargoWeight();
}

// The worked example's table as a set of trimmed tables: at each trim the displacements shifted
// by 40 t and the TPCs by 0.1 t/cm a metre of trim by the stern, the tables of the positive trims without MTC (the
// method needs none).
TrimmedHydroTables trimmedSetOf(const SurveySnapshot& snapshot)
{
    std::vector<TrimmedHydroTable> tables;
    for (double trim : {-2.0, 0.0, 1.0, 3.0}) {
        TrimmedHydroTable table;
        table.trim = trim;
        table.texts = snapshot.tableTexts;
        for (QString& text : table.texts[static_cast<std::size_t>(HydroColumn::displacements)]) {
            if (const std::optional<double> value = parseFiniteDecimal(text))
                text = shortestDecimal(*value + 40.0 * trim);
        }
        for (QString& text : table.texts[static_cast<std::size_t>(HydroColumn::tpcs)]) {
            if (const std::optional<double> value = parseFiniteDecimal(text))
                text = shortestDecimal(*value + 0.1 * trim);
        }
        if (trim > 0.0)
            table.texts[static_cast<std::size_t>(HydroColumn::mtcs)].fill(QString());
        tables.push_back(std::move(table));
    }
    return makeTrimmedTables(std::move(tables));
}

// "worked example", "tank lines" (the example with twelve tanks), "trimmed tables", or
// "fine table" (the worked example's table interpolated to 121 rows, 2.5 cm apart), or
// "trimmed tables and tank lines"; "even keel beyond the trims": tables for 1 m by the head and
// even keel only, both surveys (trimmed by the stern) worked by the even-keel method.
void loadJob(SurveyModel& state, const QString& job)
{
    if (job.contains(QStringLiteral("tank lines"))) {
        QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/examples/tank-survey.klt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        applySurveyFile(state, parseSurveyFile(file.readAll()));
    } else {
        test::loadWorkedExample(state);
    }
    if (job.contains(QStringLiteral("trimmed")))
        state.setTrimmedTables(trimmedSetOf(state.snapshot()));
    if (job.contains(QStringLiteral("fine table"))) {
        HydroTable& table = *state.table();
        std::vector<std::array<std::optional<double>, 4>> columns;
        for (HydroColumn column : allHydroColumns) {
            std::array<std::optional<double>, 4>& rows = columns.emplace_back();
            for (int row = 0; row < 4; ++row)
                rows[static_cast<std::size_t>(row)] = parseFiniteDecimal(table.cell(column, row));
        }
        for (int fine = 0; fine <= 120; ++fine) {
            const int below = std::min(fine / 40, 2);
            const double fraction = (fine - 40 * below) / 40.0;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const auto& rows = columns[c];
                const auto& a = rows[static_cast<std::size_t>(below)];
                const auto& b = rows[static_cast<std::size_t>(below) + 1];
                table.setCell(
                    allHydroColumns[c], fine, a && b ? shortestDecimal(*a + (*b - *a) * fraction) : QString());
            }
        }
    }
    if (job.contains(QStringLiteral("even keel beyond"))) {
        TrimmedHydroTable evenKeel {0.0, state.snapshot().tableTexts, {}};
        TrimmedHydroTable byTheHead = evenKeel;
        byTheHead.trim = -1.0;
        state.setTrimmedTables(makeTrimmedTables({byTheHead, evenKeel}));
        for (Survey survey : {Survey::initial, Survey::final}) {
            QVERIFY(!state.calculate(survey).succeeded());
            QVERIFY(state.calculate(survey, TrimBeyondTables::useEvenKeel).succeeded());
            QCOMPARE(state.results(survey).method, SurveyResults::Method::evenKeelBeyondTrims);
        }
    }
    // The LCF cells left blank for the calculation to derive: from LCA (forward of the aft
    // perpendicular, the LBP being 180 m), or from LCB, every cell but the first.
    const bool fromLca = job.contains(QStringLiteral("LCA"));
    if (fromLca || job.contains(QStringLiteral("LCB"))) {
        HydroTable& table = *state.table();
        const std::array<const char*, 4> lcbs {"89.10", "89.45", "89.95", "90.60"};
        for (int row = 0; row < 4; ++row) {
            const double lcf = *parseFiniteDecimal(table.cell(HydroColumn::lcfs, row));
            if (fromLca)
                table.setCell(HydroColumn::lcas, row, formatFixed(90.0 - lcf, 2));
            else
                table.setCell(HydroColumn::lcbs, row, QString::fromLatin1(lcbs[static_cast<std::size_t>(row)]));
            if (fromLca || row > 0)
                table.setCell(HydroColumn::lcfs, row, QString());
        }
    }
}

// A fifth row a metre below the worked example's last, without MTC (no draw of the example reads
// it): the numeric path declines the table, the calculation takes it.
void addRowWithoutMtc(SurveySnapshot& snapshot)
{
    for (HydroColumn column : {HydroColumn::drafts, HydroColumn::displacements, HydroColumn::tpcs, HydroColumn::lcfs}) {
        const double last = *snapshot.table.value(column, 3);
        snapshot.table.setValue(column, 4, last + (last - *snapshot.table.value(column, 2)));
    }
}

const BudgetLine* lineOf(const CargoUncertainty& outcome, const QString& input)
{
    for (const BudgetLine& line : outcome.budget) {
        if (line.input == input)
            return &line;
    }
    return nullptr;
}

} // namespace

class UncertaintyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linearSurveyGivesTheAnalyticUncertainty_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("final");
        QTest::newRow("calm, calm") << int(ReadingCondition::calm) << int(ReadingCondition::calm);
        QTest::newRow("calm, swell") << int(ReadingCondition::calm) << int(ReadingCondition::swell);
        QTest::newRow("moderate, calm") << int(ReadingCondition::moderate) << int(ReadingCondition::calm);
    }
    void linearSurveyGivesTheAnalyticUncertainty()
    {
        QFETCH(int, initial);
        QFETCH(int, final);
        SurveyModel state;
        loadLinearSurvey(state);
        const auto initialCondition = static_cast<ReadingCondition>(initial);
        const auto finalCondition = static_cast<ReadingCondition>(final);
        UncertaintyOptions options;
        options.trials = 0;
        const CargoUncertainty outcome
            = calculateUncertainty(state.snapshot(), readingsOnly(initialCondition, finalCondition), options);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QVERIFY(closeTo(outcome.cargo.value, 2500.0));

        // Σ c² over one survey's six readings: 2500² · (4 · (1/16)² + 2 · (6/16)²).
        const double perSurvey = 2500.0 * 2500.0 * (4.0 / 256.0 + 72.0 / 256.0);
        const double ui = readingUncertainty(initialCondition);
        const double uf = readingUncertainty(finalCondition);
        const double expected = std::sqrt(perSurvey * (ui * ui + uf * uf));
        QVERIFY2(
            closeTo(outcome.cargo.standard, expected), qPrintable(QString::number(outcome.cargo.standard, 'g', 17)));
        QVERIFY(closeTo(outcome.cargo.expanded, 2.0 * expected));
        QVERIFY(closeTo(outcome.displacements[1].standard, std::sqrt(perSurvey) * uf));
        const BudgetLine* forward = lineOf(outcome, QStringLiteral("finalFpPort"));
        const BudgetLine* midship = lineOf(outcome, QStringLiteral("initialMidStbd"));
        QVERIFY(forward && midship);
        QVERIFY(closeTo(forward->sensitivity, 2500.0 / 16.0));
        QVERIFY(closeTo(midship->sensitivity, -2500.0 * 6.0 / 16.0));
    }

    // The Monte Carlo run of the worked example (100,000 trials on the numeric path) and the law
    // of propagation give expanded uncertainties within 5 % of each other; the GUM's is shown.
    void monteCarloAgreesWithTheLawOfPropagation()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        const CargoUncertainty outcome = calculateUncertainty(state.snapshot(), UncertaintySettings());
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QVERIFY(outcome.monteCarlo);
        QCOMPARE(outcome.monteCarlo->trials, 100000);
        QVERIFY(outcome.monteCarlo->fastPath);
        const double monteCarloHalfWidth = (outcome.monteCarlo->high - outcome.monteCarlo->low) / 2.0;
        QVERIFY2(std::fabs(monteCarloHalfWidth - outcome.gum.expanded) < 0.05 * outcome.gum.expanded,
            qPrintable(QStringLiteral("%1 against %2").arg(monteCarloHalfWidth).arg(outcome.gum.expanded)));
        QCOMPARE(outcome.method, CargoUncertainty::Method::gum);
        QVERIFY(outcome.monteCarlo->low < outcome.cargo.value && outcome.cargo.value < outcome.monteCarlo->high);
        QVERIFY(outcome.advice.startsWith(QStringLiteral("Most of the uncertainty comes from the ")));
    }

    // An error of every displacement in the table moves both surveys by nearly the same amount:
    // the cargo by the difference of their density factors only.
    void aCommonTableErrorCancelsInTheCargo()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        UncertaintySettings settings;
        settings.tableTolerance = 20.0;
        UncertaintyOptions options;
        options.trials = 0;
        const CargoUncertainty outcome = calculateUncertainty(state.snapshot(), settings, options);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        const BudgetLine* table = lineOf(outcome, QStringLiteral("hydrostaticTable.displacements"));
        QVERIFY(table);
        QVERIFY(closeTo(table->standardUncertainty, 20.0 / std::sqrt(3.0)));
        for (double displacement : table->displacementSensitivity)
            QVERIFY2(displacement > 0.98, qPrintable(QString::number(displacement)));
        QVERIFY2(std::fabs(table->sensitivity) < 0.01, qPrintable(QString::number(table->sensitivity)));
        // Each displacement's uncertainty holds the table's error whole; the cargo's hardly any of it.
        for (const FigureUncertainty& displacement : outcome.displacements)
            QVERIFY(displacement.standard > 0.98 * table->standardUncertainty);
        QVERIFY(table->contribution < 0.01 * table->standardUncertainty);
        QVERIFY(table->share < 0.01);
    }

    // Each sensitivity is the central difference of the cargo the job calculates when the input
    // is typed a step higher and a step lower.
    void everySensitivityIsAFiniteDifferenceOfTheCalculation()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        UncertaintyOptions options;
        options.trials = 0;
        const CargoUncertainty outcome = calculateUncertainty(state.snapshot(), UncertaintySettings(), options);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QVERIFY(outcome.budget.size() >= 24);
        for (const BudgetLine& line : outcome.budget) {
            SurveyModel up;
            test::loadWorkedExample(up);
            shiftInModel(up, line.input, line.step);
            SurveyModel down;
            test::loadWorkedExample(down);
            shiftInModel(down, line.input, -line.step);
            const std::optional<double> high = modelCargo(up);
            const std::optional<double> low = modelCargo(down);
            QVERIFY2(high && low, qPrintable(line.input));
            const double difference = (*high - *low) / (2.0 * line.step);
            QVERIFY2(closeTo(line.sensitivity, difference),
                qPrintable(QStringLiteral("%1: %2 against %3").arg(line.input).arg(line.sensitivity).arg(difference)));
        }
    }

    // The numeric path of the Monte Carlo run gives the very doubles calculateSurvey gives, at
    // the job itself and at random shifts of every input, for the even-keel table, tank lines
    // and a set of trimmed tables; and its central differences are the budget's sensitivities.
    void theNumericPathGivesTheCalculationsFigures_data()
    {
        QTest::addColumn<QString>("job");
        QTest::newRow("worked example") << QStringLiteral("worked example");
        QTest::newRow("fine table") << QStringLiteral("worked example, fine table");
        QTest::newRow("tank lines") << QStringLiteral("tank lines");
        QTest::newRow("trimmed tables") << QStringLiteral("trimmed tables");
        QTest::newRow("trimmed tables and tank lines") << QStringLiteral("trimmed tables and tank lines");
        QTest::newRow("LCF derived from LCA") << QStringLiteral("LCF derived from LCA");
        QTest::newRow("LCF derived from LCB") << QStringLiteral("LCF derived from LCB");
        QTest::newRow("even keel beyond the trims") << QStringLiteral("even keel beyond the trims");
    }
    void theNumericPathGivesTheCalculationsFigures()
    {
        QFETCH(QString, job);
        SurveyModel state;
        loadJob(state, job);
        const SurveySnapshot snapshot = state.snapshot();
        const std::optional<FastJobCalculation> fast = FastJobCalculation::create(snapshot);
        QVERIFY(fast);
        UncertaintySettings settings;
        settings.readingConditions = {ReadingCondition::swell, ReadingCondition::swell};
        const std::vector<UncertainInput> inputs = uncertainInputs(snapshot, settings);
        const auto moved = [&](const UncertainInput& input, double delta, FastJobCalculation::Parameters& parameters) {
            for (const InputTarget& target : input.targets) {
                const int index = fast->parameterIndex(target);
                QVERIFY2(index >= 0, qPrintable(input.key));
                parameters[static_cast<std::size_t>(index)] += delta;
            }
        };
        std::mt19937_64 engine(7);
        int agreed = 0;
        for (int trial = 0; trial < 200; ++trial) {
            SurveySnapshot shifted = snapshot;
            FastJobCalculation::Parameters parameters = fast->nominal();
            for (const UncertainInput& input : inputs) {
                const double delta
                    = trial == 0 ? 0.0 : std::normal_distribution<double>(0.0, 3.0 * input.standardUncertainty)(engine);
                shiftInput(shifted, input, delta);
                moved(input, delta, parameters);
            }
            const JobFigures slow = evaluateJob(shifted);
            const auto figures = fast->evaluate(parameters);
            QCOMPARE(figures.has_value(), slow.succeeded());
            if (trial == 0)
                QVERIFY2(figures, qPrintable(slow.failure));
            if (!figures)
                continue;
            QVERIFY2(figures->cargo == slow.cargo, qPrintable(QString::number(trial)));
            QVERIFY(figures->initialDisplacement == slow.initialDisplacement);
            QVERIFY(figures->finalDisplacement == slow.finalDisplacement);
            ++agreed;
        }
        QVERIFY(agreed > 150);

        UncertaintyOptions options;
        options.trials = 0;
        const CargoUncertainty outcome = calculateUncertainty(snapshot, settings, options);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        for (const UncertainInput& input : inputs) {
            const BudgetLine* line = lineOf(outcome, input.key);
            QVERIFY2(line != nullptr, qPrintable(input.key));
            FastJobCalculation::Parameters up = fast->nominal();
            FastJobCalculation::Parameters down = fast->nominal();
            moved(input, line->step, up);
            moved(input, -line->step, down);
            const auto high = fast->evaluate(up);
            const auto low = fast->evaluate(down);
            QVERIFY2(high && low, qPrintable(input.key));
            QVERIFY2(
                closeTo((high->cargo - low->cargo) / (2.0 * line->step), line->sensitivity), qPrintable(input.key));
            // The budget may itself run on the numeric path: its differences are the calculation's.
            SurveySnapshot shiftedUp = snapshot;
            SurveySnapshot shiftedDown = snapshot;
            shiftInput(shiftedUp, input, line->step);
            shiftInput(shiftedDown, input, -line->step);
            const JobFigures slowHigh = evaluateJob(shiftedUp);
            const JobFigures slowLow = evaluateJob(shiftedDown);
            QVERIFY2(slowHigh.succeeded() && slowLow.succeeded(), qPrintable(input.key));
            QVERIFY2(closeTo((slowHigh.cargo - slowLow.cargo) / (2.0 * line->step), line->sensitivity),
                qPrintable(input.key));
        }
    }

    // Every job of those kinds gets the full run of trials on the numeric path.
    void jobsWithTanksOrTrimmedTablesGetEveryTrial_data() { theNumericPathGivesTheCalculationsFigures_data(); }
    void jobsWithTanksOrTrimmedTablesGetEveryTrial()
    {
        QFETCH(QString, job);
        SurveyModel state;
        loadJob(state, job);
        UncertaintyOptions options;
        options.trials = 20000;
        const CargoUncertainty outcome = calculateUncertainty(state.snapshot(), UncertaintySettings(), options);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QVERIFY(outcome.monteCarlo);
        QVERIFY(outcome.monteCarlo->fastPath);
        QCOMPARE(outcome.monteCarlo->trials + outcome.monteCarlo->failedTrials, options.trials);
    }

    // The trials are shared among threads in fixed chunks, each drawing its own stream: one
    // thread or many give the very same figures, on the numeric path and the full calculation's,
    // for a number of trials that is not a whole number of chunks.
    void theFiguresDoNotDependOnTheThreads_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<int>("fastTrials");
        QTest::addColumn<int>("slowTrials");
        QTest::newRow("numeric path") << QStringLiteral("worked example") << 20001 << 0;
        QTest::newRow("numeric path, tank lines") << QStringLiteral("tank lines") << 13000 << 0;
        QTest::newRow("full calculation") << QStringLiteral("worked example") << 0 << 601;
    }
    void theFiguresDoNotDependOnTheThreads()
    {
        QFETCH(QString, job);
        QFETCH(int, fastTrials);
        QFETCH(int, slowTrials);
        SurveyModel state;
        loadJob(state, job);
        SurveySnapshot snapshot = state.snapshot();
        if (slowTrials > 0) {
            addRowWithoutMtc(snapshot);
            QVERIFY(!FastJobCalculation::create(snapshot));
        }
        const std::vector<UncertainInput> inputs = uncertainInputs(snapshot, UncertaintySettings());
        const MonteCarloCheck one = runMonteCarlo(snapshot, inputs, fastTrials, slowTrials, 5, 1);
        QCOMPARE(one.fastPath, fastTrials > 0);
        QCOMPARE(one.trials + one.failedTrials, std::max(fastTrials, slowTrials));
        QVERIFY(one.low < one.high);
        for (int threads : {2, 3, 16}) {
            const MonteCarloCheck many = runMonteCarlo(snapshot, inputs, fastTrials, slowTrials, 5, threads);
            QCOMPARE(many.trials, one.trials);
            QCOMPARE(many.failedTrials, one.failedTrials);
            QVERIFY2(many.low == one.low && many.high == one.high && many.standard == one.standard,
                qPrintable(QString::number(threads)));
        }
        const MonteCarloCheck otherSeed = runMonteCarlo(snapshot, inputs, fastTrials, slowTrials, 6, 1);
        QVERIFY(otherSeed.low != one.low || otherSeed.high != one.high);
    }

    // The budget's evaluations by the calculation itself run on several threads; its lines, their
    // order and the combined uncertainty are those of one thread.
    void theBudgetDoesNotDependOnTheThreads()
    {
        SurveyModel state;
        loadJob(state, QStringLiteral("tank lines"));
        SurveySnapshot snapshot = state.snapshot();
        addRowWithoutMtc(snapshot);
        QVERIFY(!FastJobCalculation::create(snapshot));
        UncertaintyOptions options;
        options.trials = 0;
        options.threads = 1;
        const CargoUncertainty one = calculateUncertainty(snapshot, UncertaintySettings(), options);
        QVERIFY2(one.succeeded(), qPrintable(one.failure));
        QVERIFY(one.budget.size() > 20);
        options.threads = 8;
        const CargoUncertainty many = calculateUncertainty(snapshot, UncertaintySettings(), options);
        QCOMPARE(many.budget.size(), one.budget.size());
        for (std::size_t i = 0; i < one.budget.size(); ++i) {
            QCOMPARE(many.budget[i].input, one.budget[i].input);
            QVERIFY2(many.budget[i].sensitivity == one.budget[i].sensitivity, qPrintable(one.budget[i].input));
        }
        QVERIFY(many.cargo.standard == one.cargo.standard);
        QVERIFY(many.displacements[1].standard == one.displacements[1].standard);
    }

    // What the numeric path cannot follow it declines: an LCF blank with neither LCA nor LCB to
    // derive it from, a tank line the worksheet refuses.
    void theNumericPathDeclinesWhatItDoesNotFollow()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        SurveySnapshot snapshot = state.snapshot();
        snapshot.table.setValue(HydroColumn::lcfs, 2, std::nullopt);
        QVERIFY(!FastJobCalculation::create(snapshot));
        snapshot = state.snapshot();
        snapshot.tankLines[0].push_back({QStringLiteral("FO1"), QStringLiteral("1.2"), QString()});
        QVERIFY(!FastJobCalculation::create(snapshot));
    }

    void shortestIntervalHoldsTheFraction_data()
    {
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("even") << std::vector<double> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
            19} << 0.0 << 18.0;
        QTest::newRow("skewed") << std::vector<double> {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2,
            1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 50}
                                << 0.0 << 1.8;
        QTest::newRow("long low tail") << std::vector<double> {-50, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1,
            1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8}
                                       << 0.0 << 1.8;
    }
    void shortestIntervalHoldsTheFraction()
    {
        QFETCH(std::vector<double>, values);
        QFETCH(double, low);
        QFETCH(double, high);
        const auto [from, to] = shortestInterval(values, 0.95);
        QCOMPARE(from, low);
        QCOMPARE(to, high);
    }

    // Where the Monte Carlo interval differs from the GUM's by more than 10 % it is the one
    // shown: the final quarter-mean draught half a metre from the table's last row, in a swell,
    // puts half the draws where the table gives no MTC, and the figures left are not normal.
    void aDisagreeingMonteCarloIntervalIsTheOneShown()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
                 SurveyRole::aftPort, SurveyRole::aftStbd})
            state.field(Survey::final, role)->setText(QStringLiteral("8.52"));
        UncertaintySettings settings;
        settings.readingConditions = {ReadingCondition::calm, ReadingCondition::swell};
        const CargoUncertainty outcome = calculateUncertainty(state.snapshot(), settings);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QVERIFY(outcome.monteCarlo);
        QVERIFY(outcome.monteCarlo->failedTrials > 10000);
        QCOMPARE(outcome.method, CargoUncertainty::Method::monteCarlo);
        QCOMPARE(outcome.cargo.low, outcome.monteCarlo->low);
        QCOMPARE(outcome.cargo.high, outcome.monteCarlo->high);
        QVERIFY(outcome.cargo.expanded < 0.9 * outcome.gum.expanded);
    }
};

KELTORA_TEST(UncertaintyTest)
#include "tst_uncertainty.moc"
