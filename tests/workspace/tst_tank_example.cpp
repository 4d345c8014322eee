#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/test_registry.h"
#include "tanks/tank_worksheet.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace keltora;

namespace {

const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");
const QString tankExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/tank-survey.klt");

} // namespace

// The example survey with twelve tanks is made by a program from the worked example; it must be
// what the program writes today and a survey that calculates with every tank line.
class TankExampleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committedExampleIsWhatTheGeneratorWrites()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString written = folder.filePath(QStringLiteral("tank-survey.klt"));
        const test::ProcessRun run = test::runProgram(
            QStringLiteral(KELTORA_BUILD_DIR "/tools/keltora-tank-example"), {workedExample, written});
        QVERIFY2(run.finished && run.exitCode == 0, run.both().constData());
        QVERIFY2(test::readFileBytes(written) == test::readFileBytes(tankExample),
            "examples/tank-survey.klt is not what keltora-tank-example writes: run "
            "build/tools/keltora-tank-example examples/worked-example.klt examples/tank-survey.klt");
    }

    void exampleCalculatesFromItsTanks()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(tankExample));
        QCOMPARE(state.tanks().size(), std::size_t(12));
        QVERIFY(std::any_of(state.tanks().begin(), state.tanks().end(),
            [](const Tank& tank) { return tank.readingType == TankReadingType::ullage; }));
        QVERIFY(std::any_of(
            state.tanks().begin(), state.tanks().end(), [](const Tank& tank) { return tank.trims.size() > 1; }));

        for (Survey survey : {Survey::initial, Survey::final}) {
            QCOMPARE(state.tankLines(survey).size(), std::size_t(12));
            state.calculate(survey);
            QVERIFY(state.isCalculated(survey));
            const TankWorksheet& sheet = state.tankWorksheet(survey);
            QCOMPARE(sheet.lines.size(), std::size_t(12));
            // Every deductible weight comes from the tanks, and together they are the deductions.
            double deductions = 0.0;
            for (SurveyRole role : deductionRoles) {
                const std::optional<double> weight = tankDeduction(sheet, role);
                QVERIFY(weight && *weight > 0.0);
                deductions += *weight;
            }
            QVERIFY(std::abs(deductions - state.results(survey).totalDeductions) < 1e-9);
            QVERIFY(std::abs(sheet.total - deductions) < 1e-9);
        }
        // The vessel loads: far less ballast after than before.
        const TankWorksheet& before = state.tankWorksheet(Survey::initial);
        const TankWorksheet& after = state.tankWorksheet(Survey::final);
        QVERIFY(before.subtotal(TankKind::ballast) > 10.0 * after.subtotal(TankKind::ballast));
        QVERIFY(state.cargoWeight() > 0.0);
    }
};

KELTORA_TEST(TankExampleTest)

#include "tst_tank_example.moc"
