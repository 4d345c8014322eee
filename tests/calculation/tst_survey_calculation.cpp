#include "calculation/survey_calculation.h"
#include "common/decimal_parse.h"
#include "common/diagnostics.h"
#include "common/number_format.h"
#include "stored_calculation.h"
#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "worked_example.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>

using namespace keltora;
using keltora::test::applyEdits;
using keltora::test::loadWorkedExample;
using keltora::test::MessageLog;

#define COMPARE_NEAR(actual, expected, tolerance)                                                                      \
    QVERIFY2(std::fabs((actual) - (expected)) <= (tolerance),                                                          \
        qPrintable(QStringLiteral("%1 is %2, expected %3")                                                             \
                       .arg(QLatin1String(#actual))                                                                    \
                       .arg(actual, 0, 'g', 17)                                                                        \
                       .arg(expected, 0, 'g', 17)))

namespace {

const QString initialFailed = QStringLiteral("Initial survey calculation failed: ");
const QString finalFailed = QStringLiteral("Final survey calculation failed: ");
const QString inputsChanged
    = QStringLiteral("Initial survey inputs changed. Recalculate the initial survey before the final survey.");

// The figures of the worked example, to the four decimals they are known to.
struct Figure
{
    const char* name;
    double SurveyResults::*field;
    double initial;
    double final;
};

const Figure figures[] = {
    {"forwardMarkCorrection", &SurveyResults::forwardMarkCorrection, -0.0233, -0.0052},
    {"midshipMarkCorrection", &SurveyResults::midshipMarkCorrection, -0.0056, -0.0012},
    {"aftMarkCorrection", &SurveyResults::aftMarkCorrection, 0.0373, 0.0083},
    {"forwardDraft", &SurveyResults::forwardDraft, 6.2767, 8.0948},
    {"midshipDraft", &SurveyResults::midshipDraft, 7.1144, 8.2888},
    {"aftDraft", &SurveyResults::aftDraft, 7.9573, 8.4683},
    {"quarterMeanDraft", &SurveyResults::quarterMeanDraft, 7.1150, 8.2870},
    {"trim", &SurveyResults::trim, 1.6807, 0.3735},
    {"deflection", &SurveyResults::deflection, -0.0026, 0.0072},
    {"heel", &SurveyResults::heel, -0.1019, -0.0382},
    {"interpolatedDisplacement", &SurveyResults::interpolatedDisplacement, 22793.3749, 25796.0839},
    {"tpc", &SurveyResults::tpc, 25.5575, 26.1435},
    {"lcf", &SurveyResults::lcf, 0.4310, -0.3009},
    {"mtcDifference", &SurveyResults::mtcDifference, 10.6150, 11.7870},
    {"listCorrection", &SurveyResults::listCorrection, 0.0048, 0.0012},
    {"firstTrimCorrection", &SurveyResults::firstTrimCorrection, 10.2845, -1.6321},
    {"secondTrimCorrection", &SurveyResults::secondTrimCorrection, 8.3291, 0.4567},
    {"correctedDisplacement", &SurveyResults::correctedDisplacement, 22811.9933, 25794.9097},
    {"densityCorrection", &SurveyResults::densityCorrection, 222.5560, 125.8288},
    {"displacement", &SurveyResults::displacement, 22589.4372, 25669.0809},
    {"totalDeductions", &SurveyResults::totalDeductions, 2300.0, 900.0},
    {"netDisplacement", &SurveyResults::netDisplacement, 20289.4372, 24769.0809},
    {"cargoOnBoard", &SurveyResults::cargoOnBoard, 12289.4372, 16769.0809},
};

void compareFigures(const SurveyResults& results, Survey survey)
{
    for (const Figure& figure : figures) {
        const double expected = survey == Survey::initial ? figure.initial : figure.final;
        const double actual = results.*figure.field;
        QVERIFY2(std::fabs(actual - expected) <= 5e-5,
            qPrintable(QStringLiteral("%1 %2 is %3, expected %4")
                           .arg(surveyWord(survey), figure.name)
                           .arg(actual, 0, 'g', 17)
                           .arg(expected, 0, 'g', 17)));
    }
}

// Captures the diagnostic lines while it lives, then silences them again.
class DiagnosticCapture
{
public:
    DiagnosticCapture()
    {
        setDiagnosticSink([this](const QString& line) { lines << line; });
    }
    ~DiagnosticCapture()
    {
        setDiagnosticSink([](const QString&) {});
    }
    QStringList lines;
};

// "Density = 1.015" -> "Density = "; lines without a number stay whole.
QStringList prefixes(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1String(" = "));
        result << (equals < 0 ? line : line.left(equals + 3));
    }
    return result;
}

double lineValue(const QString& line)
{
    return parseDecimal(line.mid(line.indexOf(QLatin1String(" = ")) + 3)).value_or(std::nan(""));
}

void calculateBoth(SurveyModel& state)
{
    calculateAsTheButtonDoes(state, Survey::initial);
    calculateAsTheButtonDoes(state, Survey::final);
}

} // namespace

class SurveyCalculationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setDiagnosticSink([](const QString&) {});
    }
    void cleanupTestCase() { setDiagnosticSink({}); }

    void workedExampleInitial()
    {
        SurveyModel state;
        MessageLog log(state);
        loadWorkedExample(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(log.texts, QStringList());
        QCOMPARE(log.confirmations, QStringList {QStringLiteral("Initial survey calculated.")});
        QCOMPARE(log.updates, 1);
        compareFigures(state.results(Survey::initial), Survey::initial);
        QCOMPARE(state.results(Survey::initial).heelSide, QStringLiteral("TO STARBOARD"));
        QVERIFY(state.isCalculated(Survey::initial));
        QVERIFY(!state.isCalculated(Survey::final));
        QCOMPARE(state.storedSignature(Survey::initial), state.surveySignature(Survey::initial));
        QVERIFY(state.isCurrent(Survey::initial));
        QCOMPARE(state.cargoWeight(), 0.0);
        QCOMPARE(state.results(Survey::final).displacement, 0.0);
    }

    void workedExampleFinal()
    {
        SurveyModel state;
        MessageLog log(state);
        loadWorkedExample(state);
        calculateBoth(state);
        QCOMPARE(log.texts, QStringList());
        QCOMPARE(log.updates, 2);
        compareFigures(state.results(Survey::initial), Survey::initial);
        compareFigures(state.results(Survey::final), Survey::final);
        QCOMPARE(state.results(Survey::final).heelSide, QStringLiteral("TO STARBOARD"));
        COMPARE_NEAR(state.cargoWeight(), 4479.644, 5e-4);
        QCOMPARE(state.cargoWeight(),
            state.results(Survey::final).cargoOnBoard - state.results(Survey::initial).cargoOnBoard);
        QVERIFY(state.isCalculated(Survey::final));
        QCOMPARE(state.storedSignature(Survey::final), state.surveySignature(Survey::final));
        QVERIFY(state.isCurrent(Survey::final));
    }

    // Each row breaks a valid survey and expects the whole failure the calculation gives, which
    // the window shows after its prefix. A row whose edits break two things expects the check
    // that comes first.
    void failureMessages_data()
    {
        QTest::addColumn<QString>("survey");
        QTest::addColumn<bool>("initialFirst");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("expected");

        auto initialRow = [](const char* name, const QStringList& edits, const QString& message) {
            QTest::newRow(name) << "initial" << false << edits << message;
        };
        auto finalRow = [](const char* name, const QStringList& edits, const QString& message) {
            QTest::newRow(name) << "final" << true << edits << message;
        };
        const QString numeric = QStringLiteral("Enter a valid numeric value for ");

        initialRow("fwd port empty", {"initialFpPort="}, numeric + "initial forward port draft.");
        initialRow("fwd stbd comma", {"initialFpStbd=6,34"},
            numeric + "initial forward starboard draft. Use a decimal point (6.34).");
        initialRow("mid port NaN", {"initialMidPort=NaN"}, numeric + "initial midship port draft.");
        initialRow("mid stbd Infinity", {"initialMidStbd=Infinity"}, numeric + "initial midship starboard draft.");
        initialRow("aft port text", {"initialAftPort=abc"}, numeric + "initial aft port draft.");
        initialRow("aft stbd -Infinity", {"initialAftStbd=-Infinity"}, numeric + "initial aft starboard draft.");
        initialRow("keel empty", {"initialKeelThicknessController="}, numeric + "initial keel thickness.");
        initialRow("density empty", {"initialDensityController="}, numeric + "initial water density.");
        initialRow("lightship empty", {"lightshipController="}, numeric + "lightship.");
        initialRow("diesel oil Infinity", {"initialDoController=Infinity"}, numeric + "initial diesel oil.");
        initialRow("fresh water text", {"initialFwController=abc"}, numeric + "initial fresh water.");
        initialRow("ballast water NaN", {"initialBwController=NaN"}, numeric + "initial ballast water.");
        initialRow("others -Infinity", {"initialOthersController=-Infinity"}, numeric + "initial others.");
        initialRow("density zero", {"initialDensityController=0"}, "Initial water density must be greater than zero.");
        initialRow(
            "density negative", {"initialDensityController=-1.0"}, "Initial water density must be greater than zero.");
        initialRow("lbp empty", {"lbpController="}, "LBP must be greater than zero.");
        initialRow("lbp zero", {"lbpController=0"}, "LBP must be greater than zero.");
        initialRow("lbp comma", {"lbpController=180,0"}, "LBP must be greater than zero. Use a decimal point (180.0).");
        initialRow("fwd offset empty", {"initialFpDistanceController="}, "Enter all initial draft mark offsets.");
        initialRow("mid offset text", {"initialMidDistanceController=x"}, "Enter all initial draft mark offsets.");
        initialRow("aft offset empty", {"initialAftDistanceController="}, "Enter all initial draft mark offsets.");
        const QString lbm
            = QStringLiteral("The signed forward/aft offsets produce an invalid distance between draft marks (LBM).");
        initialRow("lbm zero", {"initialFpDistanceController=100", "initialAftDistanceController=80"}, lbm);
        initialRow("lbm negative", {"initialFpDistanceController=150", "initialAftDistanceController=40"}, lbm);
        initialRow("breadth empty", {"breadthController="}, "Breadth must be greater than zero.");
        initialRow("breadth zero", {"breadthController=0"}, "Breadth must be greater than zero.");
        initialRow(
            "lcf underivable", {"lcfs[2]="}, "LCF row 2 needs numeric displacement and LCB values for derivation.");
        initialRow("descending drafts", {"drafts[1]=9", "drafts[2]=8", "drafts[3]=7", "drafts[4]=6"},
            "Mean draft 7.115 m is outside the hydrostatic table range or the draft rows are not in ascending "
            "order.");
        initialRow(
            "displacement missing", {"displacements[3]="}, "Hydrostatic displacement values are missing or invalid.");
        initialRow("tpc missing", {"tpcs[2]="}, "Hydrostatic TPC values are missing or invalid.");
        initialRow("mtc missing", {"mtcs[2]="}, "Hydrostatic MTC values are missing or invalid.");
        const QString mtcInvalid
            = QStringLiteral("MTC values needed for the second trim correction are missing or invalid.");
        initialRow("mtc above not positive", {"mtcs[3]=-321"}, mtcInvalid);
        initialRow("mtc below missing", {"mtcs[1]="}, mtcInvalid);
        initialRow("mtc below not covered", {"drafts[1]=6.9"},
            "Hydrostatic table does not cover the MTC draft 6.615 m needed for the second trim correction.");
        initialRow("port side not covered", {"initialMidPort=10.0"},
            "Hydrostatic table does not cover the midship side draft 9.974 m needed for list correction.");
        initialRow("port side tpc missing", {"initialMidPort=8.5", "initialMidStbd=5.9", "tpcs[4]="},
            "TPC values needed for list correction are missing.");
        initialRow("starboard side not covered", {"initialMidPort=8.5", "initialMidStbd=5.9"},
            "Hydrostatic table does not cover the midship side draft 5.874 m needed for list correction.");

        initialRow(
            "readings before lbp", {"lbpController=", "initialFpPort="}, numeric + "initial forward port draft.");
        initialRow("aft stbd before keel", {"initialKeelThicknessController=", "initialAftStbd=x"},
            numeric + "initial aft starboard draft.");
        initialRow(
            "lightship before deductions", {"initialFoController=x", "lightshipController="}, numeric + "lightship.");
        initialRow("fuel oil before diesel oil", {"initialDoController=x", "initialFoController=y"},
            numeric + "initial fuel oil.");
        initialRow("others before the density check", {"initialDensityController=0", "initialOthersController=1,0"},
            numeric + "initial others. Use a decimal point (1.0).");
        initialRow("density before lbp", {"lbpController=", "initialDensityController=0"},
            "Initial water density must be greater than zero.");
        initialRow("lbp before offsets", {"initialMidDistanceController=", "lbpController=0"},
            "LBP must be greater than zero.");
        initialRow("offsets before lbm", {"initialFpDistanceController=200", "initialAftDistanceController="},
            "Enter all initial draft mark offsets.");
        initialRow("lbm before breadth",
            {"breadthController=", "initialFpDistanceController=100", "initialAftDistanceController=80"}, lbm);
        initialRow(
            "breadth before table", {"displacements[3]=", "breadthController="}, "Breadth must be greater than zero.");
        initialRow("lcf derivation before the bracket",
            {"drafts[1]=9", "drafts[2]=8", "drafts[3]=7", "drafts[4]=6", "lcfs[2]="},
            "LCF row 2 needs numeric displacement and LCB values for derivation.");
        initialRow("displacement before tpc", {"tpcs[2]=", "displacements[3]="},
            "Hydrostatic displacement values are missing or invalid.");
        initialRow("tpc before mtc", {"mtcs[2]=", "tpcs[2]="}, "Hydrostatic TPC values are missing or invalid.");

        // Numbers that are not finite, in every numeric input and in the table.
        initialRow("lbp Infinity", {"lbpController=Infinity"}, numeric + "LBP.");
        initialRow("lbp overflow", {"lbpController=1e400"}, numeric + "LBP.");
        initialRow("breadth NaN", {"breadthController=NaN"}, numeric + "breadth.");
        initialRow("loa Infinity", {"loaController=Infinity"}, numeric + "LOA.");
        initialRow("summer draft overflow", {"summerDraftController=-1e400"}, numeric + "summer draft.");
        initialRow("keel overflow", {"initialKeelThicknessController=1e400"}, numeric + "initial keel thickness.");
        initialRow("density Infinity", {"initialDensityController=Infinity"}, numeric + "initial water density.");
        initialRow("lightship NaN", {"lightshipController=NaN"}, numeric + "lightship.");
        initialRow("fwd offset Infinity", {"initialFpDistanceController=Infinity"},
            numeric + "initial forward draft mark offset.");
        initialRow(
            "aft offset overflow", {"initialAftDistanceController=1e999"}, numeric + "initial aft draft mark offset.");
        initialRow("displacement cell Infinity", {"displacements[3]=Infinity"},
            numeric + "Displacement in hydrostatic row 3.");
        initialRow("draft cell NaN", {"drafts[2]=NaN"}, numeric + "Draft in hydrostatic row 2.");
        initialRow("unused lcb cell overflow", {"lcbs[120]=1e400"}, numeric + "LCB in hydrostatic row 120.");
        initialRow("cells row by row", {"lcas[4]=NaN", "mtcs[7]=Infinity", "tpcs[4]=-Infinity"},
            numeric + "TPC in hydrostatic row 4.");
        initialRow("figure overflows", {"initialFoController=1e308", "initialDoController=1e308"},
            "The inputs give a figure that is not a finite number. Check the readings, the particulars and the "
            "hydrostatic table.");
        // Densities that cannot be in t/m³.
        initialRow("density in kg/m3", {"initialDensityController=1015"},
            "Water density 1015 is not in t/m³: enter a value between 0.990 and 1.040. 1015 kg/m³ is 1.015 t/m³.");
        initialRow("density point slipped", {"initialDensityController=10.25"},
            "Water density 10.25 is not in t/m³: enter a value between 0.990 and 1.040.");
        initialRow("density just below", {"initialDensityController=0.989"},
            "Water density 0.989 is not in t/m³: enter a value between 0.990 and 1.040.");
        initialRow("density just above", {"initialDensityController=1.0401"},
            "Water density 1.0401 is not in t/m³: enter a value between 0.990 and 1.040.");
        finalRow("final density in kg/m3", {"finalDensityController=1020.0"},
            "Water density 1020.0 is not in t/m³: enter a value between 0.990 and 1.040. 1020.0 kg/m³ is 1.020 "
            "t/m³.");
        // Negative readings and deductions.
        initialRow("fwd port negative", {"initialFpPort=-6.30"}, "Initial forward port draft must not be negative.");
        initialRow("aft stbd negative", {"initialAftStbd=-0.01"}, "Initial aft starboard draft must not be negative.");
        initialRow("negative readings in order", {"initialAftPort=-1", "initialMidStbd=-1"},
            "Initial midship starboard draft must not be negative.");
        initialRow(
            "negative reading after lightship", {"initialFpPort=-1", "lightshipController="}, numeric + "lightship.");
        finalRow("final mid port negative", {"finalMidPort=-8.32"}, "Final midship port draft must not be negative.");
        initialRow("fuel oil negative", {"initialFoController=-500"},
            "Initial fuel oil cannot be negative: only Others may hold a negative weight.");
        finalRow("final fresh water negative", {"finalFwController=-0.5"},
            "Final fresh water cannot be negative: only Others may hold a negative weight.");
        // A comma where the point belongs: the message says so.
        initialRow("fwd offset comma", {"initialFpDistanceController=2,5"},
            "Enter all initial draft mark offsets. Use a decimal point (2.5).");
        initialRow("offset comma after a blank one",
            {"initialFpDistanceController=", "initialAftDistanceController=4,0"},
            "Enter all initial draft mark offsets. Use a decimal point (4.0).");
        initialRow("breadth comma", {"breadthController=30,0"},
            "Breadth must be greater than zero. Use a decimal point (30.0).");
        initialRow(
            "lightship comma", {"lightshipController=8000,5"}, numeric + "lightship. Use a decimal point (8000.5).");
        initialRow("density comma", {"initialDensityController=1,015"}, numeric + "initial water density.");
        initialRow("thousands comma gets no hint", {"initialFoController=1,500"}, numeric + "initial fuel oil.");
        initialRow("two commas get no hint", {"lbpController=1,80,0"}, "LBP must be greater than zero.");

        QTest::newRow("final before initial")
            << "final" << false << QStringList {} << QString("Calculate the initial survey before the final survey.");
        finalRow("initial reading changed", {"initialFpPort=6.31"}, inputsChanged);
        finalRow("lightship changed", {"lightshipController="}, inputsChanged);
        finalRow("lcf cell changed", {"lcfs[2]=0.51"}, inputsChanged);
        finalRow("final fwd port empty", {"finalFpPort="}, numeric + "final forward port draft.");
        finalRow("final aft stbd comma", {"finalAftStbd=8,50"},
            numeric + "final aft starboard draft. Use a decimal point (8.50).");
        finalRow("final keel empty", {"finalKeelThicknessController="}, numeric + "final keel thickness.");
        finalRow("final density empty", {"finalDensityController="}, numeric + "final water density.");
        finalRow("final ballast comma", {"finalBwController=1,5"},
            numeric + "final ballast water. Use a decimal point (1.5).");
        finalRow("final others Infinity", {"finalOthersController=Infinity"}, numeric + "final others.");
        finalRow("final density zero", {"finalDensityController=0"}, "Final water density must be greater than zero.");
        finalRow("final mid offset empty", {"finalMidDistanceController="}, "Enter all final draft mark offsets.");
        finalRow("final lbm", {"finalFpDistanceController=100", "finalAftDistanceController=80"}, lbm);
        finalRow("final mtc above not covered", {"finalMidPort=8.9"},
            "Hydrostatic table does not cover the MTC draft 9.004 m needed for the second trim correction.");
    }
    void failureMessages()
    {
        QFETCH(QString, survey);
        QFETCH(bool, initialFirst);
        QFETCH(QStringList, edits);
        QFETCH(QString, expected);

        SurveyModel state;
        loadWorkedExample(state);
        if (initialFirst) {
            calculateAsTheButtonDoes(state, Survey::initial);
            QVERIFY(state.isCalculated(Survey::initial));
        }
        const SurveyResults before
            = state.results(survey == QLatin1String("initial") ? Survey::initial : Survey::final);
        MessageLog log(state);
        applyEdits(state, edits);
        if (survey == QLatin1String("initial"))
            calculateAsTheButtonDoes(state, Survey::initial);
        else
            calculateAsTheButtonDoes(state, Survey::final);

        const QString prefix = survey == QLatin1String("initial")
            ? QStringLiteral("Initial survey calculation failed: ")
            : QStringLiteral("Final survey calculation failed: ");
        QCOMPARE(log.texts, QStringList {prefix + expected});
        QCOMPARE(log.updates, 0);
        QCOMPARE(state.isCalculated(Survey::initial), initialFirst);
        QVERIFY(!state.isCalculated(Survey::final));
        QCOMPARE(state.cargoWeight(), 0.0);
        const SurveyResults& after
            = state.results(survey == QLatin1String("initial") ? Survey::initial : Survey::final);
        QCOMPARE(after.displacement, before.displacement);
        QCOMPARE(after.quarterMeanDraft, before.quarterMeanDraft);
        QCOMPARE(after.cargoOnBoard, before.cargoOnBoard);
    }

    // The same rows through the pure calculation: the failure it returns, no cargo, no signature,
    // no tank lines, and the survey's stored figures kept.
    void failureOfThePureCalculation_data() { failureMessages_data(); }
    void failureOfThePureCalculation()
    {
        QFETCH(QString, survey);
        QFETCH(bool, initialFirst);
        QFETCH(QStringList, edits);
        QFETCH(QString, expected);
        const Survey which = survey == QLatin1String("initial") ? Survey::initial : Survey::final;

        SurveyModel state;
        loadWorkedExample(state);
        std::array<StoredSurvey, 2> stored;
        if (initialFirst) {
            SurveySnapshot first = state.snapshot();
            const SurveyCalculation initial = calculateSurvey(first, Survey::initial);
            QVERIFY2(initial.succeeded(), qPrintable(initial.failure));
            keltora::test::storeCalculation(first, Survey::initial, initial);
            stored = first.stored;
        }
        applyEdits(state, edits);
        SurveySnapshot snapshot = state.snapshot();
        snapshot.stored = stored;

        const SurveyCalculation outcome = calculateSurvey(snapshot, which);
        QCOMPARE(outcome.failure, expected);
        QVERIFY(!outcome.succeeded());
        QVERIFY(!outcome.cargoWeight);
        QVERIFY(outcome.signature.isEmpty());
        QVERIFY(outcome.tanks.empty());
        const SurveyResults& before = snapshot.storedSurvey(which).results;
        QCOMPARE(outcome.results.displacement, before.displacement);
        QCOMPARE(outcome.results.quarterMeanDraft, before.quarterMeanDraft);
        QCOMPARE(outcome.results.cargoOnBoard, before.cargoOnBoard);
    }

    // The signature a calculation returns is the one the job gives the survey once the derived
    // LCF cells are in its table, so the job need not take its inputs again to sign it.
    void signatureOfTheOutcome_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::newRow("every LCF given") << QStringList {};
        QTest::newRow("two LCF cells derived") << QStringList {"lcfs[2]=", "lcas[2]=89.5", "lcfs[3]=", "lcas[3]=90.1"};
    }
    void signatureOfTheOutcome()
    {
        QFETCH(QStringList, edits);
        SurveyModel state;
        loadWorkedExample(state);
        applyEdits(state, edits);
        SurveySnapshot snapshot = state.snapshot();
        for (Survey survey : {Survey::initial, Survey::final}) {
            const SurveyCalculation outcome = calculateSurvey(snapshot, survey);
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
            QCOMPARE(outcome.derivedLcf.size(), survey == Survey::initial ? std::size_t(edits.size() / 2) : 0u);
            keltora::test::storeCalculation(snapshot, survey, outcome);
            QCOMPARE(outcome.signature, snapshot.storedSurvey(survey).signature);
            QVERIFY(surveyIsCurrent(snapshot, survey));
        }
    }

    // The mark corrections are stored at once; a breadth failure comes before heel and deflection.
    void breadthFailureKeepsTheMarkCorrections()
    {
        SurveyModel state;
        MessageLog log(state);
        loadWorkedExample(state);
        applyEdits(state, {"breadthController="});
        calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(log.texts, QStringList {initialFailed + "Breadth must be greater than zero."});
        const SurveyResults& results = state.results(Survey::initial);
        COMPARE_NEAR(results.forwardMarkCorrection, -0.0233, 5e-5);
        COMPARE_NEAR(results.midshipMarkCorrection, -0.0056, 5e-5);
        COMPARE_NEAR(results.aftMarkCorrection, 0.0373, 5e-5);
        QCOMPARE(results.heel, 0.0);
        QCOMPARE(results.heelSide, QString());
        QCOMPARE(results.deflection, 0.0);
        QCOMPARE(results.forwardDraft, 0.0);
        QCOMPARE(results.displacement, 0.0);
        QVERIFY(!state.isCalculated(Survey::initial));
        QVERIFY(state.storedSignature(Survey::initial).isEmpty());
    }

    // A failure in the table lookups keeps heel, heel side and deflection as well, but nothing else.
    void tableFailureKeepsHeelAndDeflection()
    {
        SurveyModel state;
        loadWorkedExample(state);
        calculateBoth(state);
        const SurveyResults stored = state.results(Survey::final);
        applyEdits(state, {"finalFpPort=8.30", "finalMidPort=8.9", "finalMidStbd=8.9"});
        MessageLog log(state);
        calculateAsTheButtonDoes(state, Survey::final);
        QCOMPARE(log.texts.size(), 1);
        QVERIFY2(log.texts.first().startsWith(finalFailed + "Hydrostatic table does not cover the MTC draft "),
            qPrintable(log.texts.first()));
        const SurveyResults& results = state.results(Survey::final);
        // Readings less keel 8.28/8.12, 8.88/8.88, 8.44/8.48: apparent trim 0.26 over LBM 173.5.
        const double trim = (8.44 + 8.48) / 2 - (8.28 + 8.12) / 2;
        COMPARE_NEAR(results.forwardMarkCorrection, -trim * 2.5 / 173.5, 1e-12);
        COMPARE_NEAR(results.aftMarkCorrection, trim * 4.0 / 173.5, 1e-12);
        const double heel = std::atan((0.16 + 0.0 - 0.04) / 3 / 30) * 180 / std::numbers::pi;
        COMPARE_NEAR(results.heel, heel, 1e-9);
        QCOMPARE(results.heelSide, QStringLiteral("TO PORT"));
        const double forward = 8.20 + results.forwardMarkCorrection;
        const double midship = 8.88 + results.midshipMarkCorrection;
        const double aft = 8.46 + results.aftMarkCorrection;
        COMPARE_NEAR(results.deflection, midship - (forward + aft) / 2, 1e-9);
        QCOMPARE(results.forwardDraft, stored.forwardDraft);
        QCOMPARE(results.quarterMeanDraft, stored.quarterMeanDraft);
        QCOMPARE(results.displacement, stored.displacement);
        QCOMPARE(results.cargoOnBoard, stored.cargoOnBoard);
        COMPARE_NEAR(state.cargoWeight(), 4479.644, 5e-4);
    }

    // LCF cells filled from LCA stay after a later failure, feed the next calculation and are part
    // of its signature.
    void derivedLcfCellsSurviveAFailure()
    {
        SurveyModel state;
        loadWorkedExample(state);
        applyEdits(state,
            {"lcfs[1]=", "lcfs[2]=", "lcfs[3]=", "lcfs[4]=", "lcas[1]=89", "lcas[2]=89.5", "lcas[3]=90.1",
                "lcas[4]=90.8", "initialMidPort=10.0"});
        MessageLog log(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(log.texts.size(), 1);
        QStringList lcfs;
        for (int row = 0; row < 5; ++row)
            lcfs << state.table()->cell(HydroColumn::lcfs, row);
        QCOMPARE(lcfs, (QStringList {"1.000", "0.500", "-0.100", "-0.800", ""}));

        applyEdits(state, {"initialMidPort=7.12"});
        calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(log.texts.size(), 1);
        compareFigures(state.results(Survey::initial), Survey::initial);
        QVERIFY(state.isCurrent(Survey::initial));
        QVERIFY(state.storedSignature(Survey::initial).contains(QLatin1String("|1.000|0.500|-0.100|-0.800|")));
    }

    void failedRecalculationKeepsEarlierResults()
    {
        SurveyModel state;
        loadWorkedExample(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        const QString signature = state.storedSignature(Survey::initial);
        applyEdits(state, {"breadthController=0"});
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCalculated(Survey::initial));
        QCOMPARE(state.storedSignature(Survey::initial), signature);
        compareFigures(state.results(Survey::initial), Survey::initial);
        QVERIFY(!state.isCurrent(Survey::initial));
        // Back to the calculated text: current again without a new calculation.
        applyEdits(state, {"breadthController=30"});
        QVERIFY(state.isCurrent(Survey::initial));
    }

    void failureAfterTheReadingsNeverTurnsCurrent()
    {
        SurveyModel state;
        loadWorkedExample(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        const SurveyResults good = state.results(Survey::initial);
        // Far below the table: the heel and deflection are worked out, then the lookup fails.
        applyEdits(state, {"initialMidPort=30", "initialMidStbd=30"});
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCalculated(Survey::initial));
        QVERIFY(state.results(Survey::initial).deflection != good.deflection);
        QCOMPARE(state.results(Survey::initial).displacement, good.displacement);
        // Back to the calculated readings: the deflection kept is not theirs, so still stale.
        applyEdits(state, {"initialMidPort=7.12", "initialMidStbd=7.16"});
        QVERIFY(!state.isCurrent(Survey::initial));
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCurrent(Survey::initial));
        compareFigures(state.results(Survey::initial), Survey::initial);
    }

    void heelSideAndListCorrection_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("heelSign");
        QTest::newRow("starboard deeper") << QStringList {} << "TO STARBOARD" << -1;
        QTest::newRow("port deeper") << QStringList {"initialFpPort=6.50"} << "TO PORT" << 1;
        QTest::newRow("upright") << QStringList {"initialFpStbd=6.30", "initialMidStbd=7.12", "initialAftStbd=7.90"}
                                 << "TO PORT" << 0;
    }
    void heelSideAndListCorrection()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, side);
        QFETCH(int, heelSign);
        SurveyModel state;
        loadWorkedExample(state);
        applyEdits(state, edits);
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCalculated(Survey::initial));
        const SurveyResults& results = state.results(Survey::initial);
        QCOMPARE(results.heelSide, side);
        QCOMPARE((results.heel > 0) - (results.heel < 0), heelSign);
        if (heelSign == 0)
            QVERIFY(results.listCorrection == 0.0);
        else
            QVERIFY(results.listCorrection > 0.0);
    }

    void levelKeelHasNoTrimCorrections()
    {
        SurveyModel state;
        loadWorkedExample(state);
        applyEdits(state,
            {"initialFpPort=7.0", "initialFpStbd=7.0", "initialMidPort=7.0", "initialMidStbd=7.0", "initialAftPort=7.0",
                "initialAftStbd=7.0"});
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCalculated(Survey::initial));
        const SurveyResults& results = state.results(Survey::initial);
        QVERIFY(results.forwardMarkCorrection == 0.0);
        QVERIFY(results.midshipMarkCorrection == 0.0);
        QVERIFY(results.aftMarkCorrection == 0.0);
        QVERIFY(results.trim == 0.0);
        QVERIFY(results.firstTrimCorrection == 0.0);
        QVERIFY(results.secondTrimCorrection == 0.0);
        QVERIFY(results.listCorrection == 0.0);
        COMPARE_NEAR(results.quarterMeanDraft, 6.98, 1e-12);
        COMPARE_NEAR(results.interpolatedDisplacement, 22450.0, 1e-9);
        QCOMPARE(results.correctedDisplacement, results.interpolatedDisplacement);
    }

    void densityCorrection_data()
    {
        QTest::addColumn<QString>("density");
        QTest::addColumn<int>("sign");
        QTest::newRow("table density") << "1.025" << 0;
        QTest::newRow("denser than the table") << "1.030" << -1;
        QTest::newRow("fresh water") << "1.000" << 1;
    }
    void densityCorrection()
    {
        QFETCH(QString, density);
        QFETCH(int, sign);
        SurveyModel state;
        loadWorkedExample(state);
        applyEdits(state, {"initialDensityController=" + density});
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCalculated(Survey::initial));
        const SurveyResults& results = state.results(Survey::initial);
        const double rho = density.toDouble();
        QCOMPARE(results.densityCorrection, results.correctedDisplacement * (1.025 - rho) / 1.025);
        QCOMPARE((results.densityCorrection > 0) - (results.densityCorrection < 0), sign);
        QCOMPARE(results.displacement, results.correctedDisplacement - results.densityCorrection);
        COMPARE_NEAR(results.correctedDisplacement, 22811.9933, 5e-5);
    }

    // A blank deduction is no weight; only a text that is not blank must be a number.
    void blankDeductionsCountAsZero()
    {
        SurveyModel state;
        loadWorkedExample(state);
        applyEdits(state, {"initialFoController=", "initialDoController=   ", "initialOthersController= 12.5 "});
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCalculated(Survey::initial));
        QCOMPARE(state.results(Survey::initial).totalDeductions, 1712.5);
        QCOMPARE(state.results(Survey::initial).netDisplacement, state.results(Survey::initial).displacement - 1712.5);
        COMPARE_NEAR(state.results(Survey::initial).cargoOnBoard, 22589.4372 - 1712.5 - 8000, 5e-5);
    }

    // Others may be negative (a constant can be): it lowers the deductions, never fails.
    void negativeOthersLowersTheDeductions()
    {
        SurveyModel state;
        MessageLog log(state);
        loadWorkedExample(state);
        applyEdits(state, {"initialOthersController=-25.5"});
        calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(log.texts, QStringList());
        QVERIFY(state.isCalculated(Survey::initial));
        QCOMPARE(state.results(Survey::initial).totalDeductions, 2300.0 - 25.5);
        COMPARE_NEAR(state.results(Survey::initial).cargoOnBoard, 12289.4372 + 25.5, 5e-5);
    }

    // Densities inside the accepted range are used as typed, the unusual ones and the limits included.
    void densitiesInsideTheRangeCalculate_data()
    {
        QTest::addColumn<QString>("density");
        QTest::newRow("lowest accepted") << "0.990";
        QTest::newRow("warm fresh water") << "0.995";
        QTest::newRow("usual") << "1.025";
        QTest::newRow("dense") << "1.035";
        QTest::newRow("highest accepted") << "1.040";
    }
    void densitiesInsideTheRangeCalculate()
    {
        QFETCH(QString, density);
        SurveyModel state;
        MessageLog log(state);
        loadWorkedExample(state);
        applyEdits(state, {"initialDensityController=" + density});
        calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(log.texts, QStringList());
        const SurveyResults& results = state.results(Survey::initial);
        QCOMPARE(results.densityCorrection, results.correctedDisplacement * (1.025 - density.toDouble()) / 1.025);
    }

    // A reading of zero is not negative: it is used.
    void zeroReadingIsNotRefused()
    {
        SurveyModel state;
        MessageLog log(state);
        loadWorkedExample(state);
        applyEdits(state, {"initialFpPort=0", "initialFpStbd=0"});
        calculateAsTheButtonDoes(state, Survey::initial);
        // Whatever the table makes of it, the readings themselves are not refused.
        QCOMPARE(log.texts.filter(QStringLiteral("negative")), QStringList());
        QCOMPARE(state.results(Survey::initial).forwardMarkCorrection, -(7.92 + 0.02) * 2.5 / 173.5);
    }

    void signatures_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("initialCurrent");
        QTest::addColumn<bool>("finalCurrent");

        SurveyModel example;
        loadWorkedExample(example);
        // The same text with one more digit: another input, whatever number it gives.
        auto lengthened = [&](const QString& key) { return QStringList {key + u'=' + example.text(key) + u'9'}; };
        auto row = [](const QString& name, const QStringList& edits, bool initialCurrent, bool finalCurrent) {
            QTest::newRow(qPrintable(name)) << edits << initialCurrent << finalCurrent;
        };
        for (int role = 0; role < surveyRoleCount; ++role) {
            const QString key = QString::fromLatin1(surveyInput(Survey::initial, static_cast<SurveyRole>(role)).key);
            row(key, lengthened(key), false, false);
        }
        for (const char* key : {"lightshipController", "lbpController", "breadthController"})
            row(QString::fromLatin1(key), lengthened(QString::fromLatin1(key)), false, false);
        for (int role = 0; role < surveyRoleCount; ++role) {
            const QString key = QString::fromLatin1(surveyInput(Survey::final, static_cast<SurveyRole>(role)).key);
            row(key, lengthened(key), true, false);
        }
        row("loaController", lengthened(QStringLiteral("loaController")), true, false);

        row("draft cell", {"drafts[1]=6.01"}, false, false);
        row("displacement cell", {"displacements[2]=22501"}, false, false);
        row("tpc cell", {"tpcs[3]=26.01"}, false, false);
        row("mtc cell", {"mtcs[4]=334"}, false, false);
        row("lcf cell", {"lcfs[1]=1.01"}, false, false);
        row("draft in an empty row", {"drafts[5]=10"}, false, false);
        row("same number, other text", {"initialFpPort=6.3"}, false, false);
        row("lcb cell", {"lcbs[1]=91"}, true, true);
        row("lca cell", {"lcas[2]=89"}, true, true);
        row("lcb in the last row", {"lcbs[300]=5"}, true, true);

        row("blanks around an initial reading", {"initialFpPort= 6.30  "}, true, true);
        row("blanks after a final reading", {"finalAftStbd=8.50 "}, true, true);
        row("blanks after the LOA", {"loaController=190\t"}, true, true);
        row("blanks around table cells", {"drafts[1]=6.0 ", "lcfs[4]= -0.80"}, true, true);
        row("blanks in an empty row", {"drafts[200]=   "}, true, true);

        row("vessel name", {"finalVesselController=MV Other"}, true, true);
        row("summer draft", {"summerDraftController=13"}, true, true);
        row("port", {"portController=Rotterdam"}, true, true);
        row("hidden particulars", {"vesselNameController=X", "densityController=1.0", "tpcController=25"}, true, true);
    }
    void signatures()
    {
        QFETCH(QStringList, edits);
        QFETCH(bool, initialCurrent);
        QFETCH(bool, finalCurrent);
        SurveyModel state;
        loadWorkedExample(state);
        calculateBoth(state);
        QVERIFY(state.isCurrent(Survey::final));
        const double cargoWeight = state.cargoWeight();

        applyEdits(state, edits);
        QCOMPARE(state.isCurrent(Survey::initial), initialCurrent);
        QCOMPARE(state.isCurrent(Survey::final), finalCurrent);
        QVERIFY(state.isCalculated(Survey::initial));
        QVERIFY(state.isCalculated(Survey::final));

        // The final calculation runs only on a current initial survey.
        MessageLog log(state);
        calculateAsTheButtonDoes(state, Survey::final);
        if (initialCurrent) {
            QCOMPARE(log.texts, QStringList());
            QVERIFY(state.isCurrent(Survey::final));
        } else {
            QCOMPARE(log.texts, QStringList {finalFailed + inputsChanged});
            QVERIFY(!state.isCurrent(Survey::final));
            QCOMPARE(state.cargoWeight(), cargoWeight);
        }
    }

    // The new initial cargo on board is set against the stored final one at once, although the
    // final survey is then no longer current.
    void recalculatingInitialAfterFinalUpdatesCargoWeight()
    {
        SurveyModel state;
        loadWorkedExample(state);
        calculateBoth(state);
        const SurveyResults storedFinal = state.results(Survey::final);
        applyEdits(state, {"initialOthersController=100"});
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCurrent(Survey::initial));
        QVERIFY(state.isCalculated(Survey::final));
        QVERIFY(!state.isCurrent(Survey::final));
        COMPARE_NEAR(state.results(Survey::initial).cargoOnBoard, 12189.4372, 5e-5);
        QCOMPARE(state.results(Survey::final).cargoOnBoard, storedFinal.cargoOnBoard);
        QCOMPARE(state.cargoWeight(), storedFinal.cargoOnBoard - state.results(Survey::initial).cargoOnBoard);
        COMPARE_NEAR(state.cargoWeight(), 4579.644, 5e-4);
    }

    void diagnosticLinesOfTheInitialSurvey()
    {
        SurveyModel state;
        loadWorkedExample(state);
        DiagnosticCapture capture;
        calculateAsTheButtonDoes(state, Survey::initial);
        const QStringList& lines = capture.lines;
        QCOMPARE(prefixes(lines),
            (QStringList {"INITIAL CALCULATED", "Trim Before Correction = ", "Initial FP Corr = ",
                "Initial MID Corr = ", "Initial AFT Corr = ", "Density = ", "Density Correction = ",
                "Trim After Correction = ", "FP Corr = ", "MID Corr = ", "AFT Corr = ", "Initial Disp = "}));

        // Each number as its shortest text, against the formulas worked here from the inputs.
        const double keel = 0.02;
        const double trim = ((7.90 - keel) + (7.98 - keel)) / 2 - ((6.30 - keel) + (6.34 - keel)) / 2;
        const double lbm = 180.0 - 2.5 - 4.0;
        const double forward = -trim * 2.5 / lbm;
        const double midship = -trim * 0.6 / lbm;
        const double aft = trim * 4.0 / lbm;
        const SurveyResults& results = state.results(Survey::initial);
        QCOMPARE(lines[1], "Trim Before Correction = " + shortestDecimal(trim));
        QCOMPARE(lines[1], QStringLiteral("Trim Before Correction = 1.62"));
        QCOMPARE(lines[2], "Initial FP Corr = " + shortestDecimal(forward));
        QCOMPARE(lines[2], QStringLiteral("Initial FP Corr = -0.023342939481268015"));
        QCOMPARE(lines[3], "Initial MID Corr = " + shortestDecimal(midship));
        QCOMPARE(lines[4], "Initial AFT Corr = " + shortestDecimal(aft));
        QCOMPARE(lines[5], QStringLiteral("Density = 1.015"));
        QCOMPARE(lines[6],
            "Density Correction = " + shortestDecimal(results.correctedDisplacement * (1.025 - 1.015) / 1.025));
        QCOMPARE(lines[6], QStringLiteral("Density Correction = 222.55603172141164"));
        COMPARE_NEAR(lineValue(lines[6]), 222.5560, 5e-5);
        QCOMPARE(lines[7], "Trim After Correction = " + shortestDecimal(results.aftDraft - results.forwardDraft));
        QCOMPARE(lines[7], QStringLiteral("Trim After Correction = 1.680691642651297"));
        QCOMPARE(lines[8], "FP Corr = " + shortestDecimal(forward));
        QCOMPARE(lines[9], "MID Corr = " + shortestDecimal(midship));
        QCOMPARE(lines[10], "AFT Corr = " + shortestDecimal(aft));
        QCOMPARE(lines[11], "Initial Disp = " + shortestDecimal(results.displacement));
        QCOMPARE(lines[11], QStringLiteral("Initial Disp = 22589.43721972326"));
        COMPARE_NEAR(lineValue(lines[11]), 22589.4372, 5e-5);
    }

    void diagnosticLinesOfTheFinalSurvey()
    {
        SurveyModel state;
        loadWorkedExample(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        DiagnosticCapture capture;
        calculateAsTheButtonDoes(state, Survey::final);
        const QStringList& lines = capture.lines;
        QCOMPARE(prefixes(lines),
            (QStringList {"FINAL CALCULATED",
                "Density = ", "Density Correction = ", "FP Corr = ", "MID Corr = ", "AFT Corr = ", "Final Disp = "}));
        const SurveyResults& results = state.results(Survey::final);
        QCOMPARE(lines[1], QStringLiteral("Density = 1.02"));
        COMPARE_NEAR(lineValue(lines[2]), 125.8288, 5e-5);
        QCOMPARE(lines[3], "FP Corr = " + shortestDecimal(results.forwardMarkCorrection));
        COMPARE_NEAR(lineValue(lines[3]), -0.0052, 5e-5);
        COMPARE_NEAR(lineValue(lines[4]), -0.0012, 5e-5);
        COMPARE_NEAR(lineValue(lines[5]), 0.0083, 5e-5);
        QCOMPARE(lines[6], "Final Disp = " + shortestDecimal(results.displacement));
        COMPARE_NEAR(lineValue(lines[6]), 25669.0809, 5e-5);
    }

    void diagnosticLinesStopAtTheFailure_data()
    {
        QTest::addColumn<QString>("survey");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("expected");
        const QStringList marks {"INITIAL CALCULATED",
            "Trim Before Correction = ", "Initial FP Corr = ", "Initial MID Corr = ", "Initial AFT Corr = "};
        QTest::newRow("reading") << "initial" << QStringList {"initialFpPort="} << QStringList {};
        QTest::newRow("density") << "initial" << QStringList {"initialDensityController=0"} << QStringList {};
        QTest::newRow("lbp") << "initial" << QStringList {"lbpController="} << QStringList {"INITIAL CALCULATED"};
        QTest::newRow("breadth") << "initial" << QStringList {"breadthController="} << marks;
        QTest::newRow("list correction") << "initial" << QStringList {"initialMidPort=10.0"} << marks;
        QTest::newRow("final density") << "final" << QStringList {"finalDensityController=0"} << QStringList {};
        QTest::newRow("final offsets") << "final" << QStringList {"finalFpDistanceController="}
                                       << QStringList {"FINAL CALCULATED"};
        QTest::newRow("final table") << "final" << QStringList {"finalMidPort=8.9"} << QStringList {"FINAL CALCULATED"};
    }
    void diagnosticLinesStopAtTheFailure()
    {
        QFETCH(QString, survey);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, expected);
        SurveyModel state;
        loadWorkedExample(state);
        if (survey == QLatin1String("final"))
            calculateAsTheButtonDoes(state, Survey::initial);
        applyEdits(state, edits);
        MessageLog log(state);
        DiagnosticCapture capture;
        if (survey == QLatin1String("final"))
            calculateAsTheButtonDoes(state, Survey::final);
        else
            calculateAsTheButtonDoes(state, Survey::initial);
        QCOMPARE(log.texts.size(), 1);
        QCOMPARE(prefixes(capture.lines), expected);
    }

    // The example survey file holds the worked example in the survey file's layout.
    void workedExampleFile()
    {
        QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(json.dump()), bytes);

        QStringList keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys << QString::fromStdString(it.key());
        // A survey made before the IMO number, call sign and operation were known has none of them.
        QStringList expectedKeys {"finalTrimming"};
        for (const InputSpec& entry : inputCatalogue()) {
            if (entry.writtenWhenEmpty)
                expectedKeys << QString::fromLatin1(entry.key);
        }
        for (HydroColumn column : allHydroColumns)
            expectedKeys << hydroColumnKey(column);
        QCOMPARE(keys, expectedKeys);
        QVERIFY(json["finalTrimming"].is_object() && json["finalTrimming"].empty());

        for (const InputSpec& entry : inputCatalogue()) {
            if (entry.writtenWhenEmpty)
                QVERIFY2(json[entry.key].is_string(), entry.key);
        }
        for (HydroColumn column : allHydroColumns) {
            const auto& cells = json[hydroColumnKey(column).toStdString()];
            QVERIFY(cells.is_array());
            QCOMPARE(cells.size(), std::size_t(hydroRowCount));
            for (const auto& cell : cells)
                QVERIFY(cell.is_string());
        }

        // Opened as the "Open" button opens it, it calculates to the worked example's cargo.
        SurveyModel state;
        QSignalSpy finished(&documentOf(state), &SurveyDocument::surveyFileFinished);
        documentOf(state).openSurveyPath(file.fileName());
        QVERIFY(finished.wait(10000));
        QVERIFY(!state.text(u"finalVesselController").isEmpty());
        MessageLog log(state);
        calculateBoth(state);
        QCOMPARE(log.texts, QStringList());
        compareFigures(state.results(Survey::initial), Survey::initial);
        compareFigures(state.results(Survey::final), Survey::final);
        COMPARE_NEAR(state.cargoWeight(), 4479.644, 5e-4);
    }
};

KELTORA_TEST(SurveyCalculationTest)
#include "tst_survey_calculation.moc"
