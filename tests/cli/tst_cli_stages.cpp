/*
 * Runs keltora-cli's calculate on the staged example and checks the "stages" array of its JSON and
 * the rows of its plain table. For a swell or a faulty draft, withSecondStage writes a changed
 * copy into the test's temporary folder, and the path it returns goes to runCli. The initial
 * survey takes index 0 of "stages", so the survey changed at index 1 of "intermediateSurveys"
 * comes back as stages[2]. The tests compare stages[2] and its neighbours, showing which figures a
 * change reaches and which it leaves alone.
 */
#include "support/process_run.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// KELTORA_SOURCE_DIR has to be a string literal, because the compiler joins it to the text after
// it.
const QString stagedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/staged-loading.klt");

// The staged example with one member of its second intermediate survey changed.
QString withSecondStage(const QTemporaryDir& folder, const char* key, const char* text)
{
    QFile source(stagedExample);
    // An example that cannot be opened gives an empty path, as does a variant that cannot be
    // written.
    if (!source.open(QIODevice::ReadOnly))
        return {};
    Json file = Json::parse(source.readAll().toStdString());
    file["intermediateSurveys"][1][key] = text;
    // The name is fixed, so a second call with the same folder overwrites the first variant. The
    // folder must outlive the run that reads the file.
    const QString path = folder.filePath(QStringLiteral("variant.klt"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    // The bytes reach the disk when `out` is destroyed on return, before the caller starts the
    // program.
    out.write(QByteArray::fromStdString(file.dump()));
    return path;
}

} // namespace

// keltora-cli calculate lists every survey of a loading in stages, in order.
class CliStagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stagesInOrderAddingUpToTheCargo()
    {
        const keltora::test::ProcessRun run
            = keltora::test::runCli({QStringLiteral("calculate"), stagedExample, QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        const Json result = Json::parse(run.out.toStdString());
        const Json& stages = result.at("stages");
        // The count comes before the indexing: QCOMPARE leaves the test on a mismatch, and the
        // const operator[] used below does not check its range.
        QCOMPARE(stages.size(), std::size_t(5));
        QCOMPARE(stages[0].at("name").get<std::string>(), std::string("Initial Survey"));
        QCOMPARE(stages[1].at("name").get<std::string>(), std::string("After hold 3"));
        QCOMPARE(stages[1].at("time").get<std::string>(), std::string("06:40"));
        QCOMPARE(stages[4].at("name").get<std::string>(), std::string("Final Survey"));
        double sum = 0.0;
        for (const Json& stage : stages) {
            QVERIFY(stage.at("calculated").get<bool>());
            sum += stage.at("sincePrevious").get<double>();
        }
        // Compared with == on purpose: the steps, added in stage order, must give the cargo weight
        // to the last bit, not just to the printed decimals.
        QVERIFY(sum == result.at("cargoWeight").get<double>());
        QVERIFY(stages[4].at("total").get<double>() == result.at("cargoWeight").get<double>());
        QVERIFY(run.err.contains("FINAL CALCULATED"));

        // Each survey after the initial one has its uncertainty; the final survey's total is the
        // cargo's own interval, and a stage read in a swell has a wider one.
        QVERIFY(!stages[0].contains("uncertainty"));
        for (std::size_t i = 1; i < stages.size(); ++i) {
            const Json& uncertainty = stages[i].at("uncertainty");
            QVERIFY(uncertainty.at("sincePrevious").at("expanded").get<double>() > 0.0);
            QVERIFY(uncertainty.at("total").at("expanded").get<double>() > 0.0);
        }
        QVERIFY(stages[4].at("uncertainty").at("total").at("interval") == result.at("uncertainty").at("interval"));
        // For the first stage after the initial survey, the previous survey is the initial one, so
        // both uncertainties cover the same span.
        QVERIFY(stages[1].at("uncertainty").at("sincePrevious") == stages[1].at("uncertainty").at("total"));
        QTemporaryDir folder;
        const keltora::test::ProcessRun swell = keltora::test::runCli({QStringLiteral("calculate"),
            withSecondStage(folder, "readingCondition", "swell"), QStringLiteral("--json")});
        QCOMPARE(swell.exitCode, 0);
        const Json swellStages = Json::parse(swell.out.toStdString()).at("stages");
        QVERIFY(swellStages[2].at("uncertainty").at("total").at("expanded").get<double>()
            > 1.2 * stages[2].at("uncertainty").at("total").at("expanded").get<double>());
        // The swell belongs to the survey after this one, so stage 1 keeps its uncertainty
        // unchanged.
        QVERIFY(swellStages[1].at("uncertainty") == stages[1].at("uncertainty"));

        // The spaces in the expected row are part of the check, as they hold the columns. The
        // figures are rounded one by one: 1166.620 of stage 1 plus 1434.258 makes 2600.878, while
        // the row shows 2600.877.
        const keltora::test::ProcessRun table = keltora::test::runCli({QStringLiteral("calculate"), stagedExample});
        QCOMPARE(table.exitCode, 0);
        QVERIFY2(table.out.contains(
                     "Shipper B complete        11:15              14890.315        1434.258        2600.877"),
            table.out.constData());
    }

    // A stage that fails is null in its place with its error (and the run fails); the others keep
    // their figures and the next one counts from the last calculated stage.
    void failedStageInItsPlace()
    {
        QTemporaryDir folder;
        // The decimal comma makes the draft unreadable as a number, which fails this stage only.
        const QString path = withSecondStage(folder, "midPort", "7,83");
        const keltora::test::ProcessRun run
            = keltora::test::runCli({QStringLiteral("calculate"), path, QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 1);
        const Json stages = Json::parse(run.out.toStdString()).at("stages");
        const Json& failed = stages[2];
        QVERIFY(!failed.at("calculated").get<bool>());
        QVERIFY(failed.at("cargoOnBoard").is_null() && failed.at("sincePrevious").is_null()
            && failed.at("total").is_null());
        QCOMPARE(QString::fromStdString(failed.at("error").get<std::string>()),
            QStringLiteral("Enter a valid numeric value for \u201CShipper B complete\u201D midship "
                           "port draft. Use a decimal point (7.83)."));
        // 5e-4 is half a unit of the third decimal, so the total must round to 1166.620.
        QVERIFY(qAbs(stages[1].at("total").get<double>() - 1166.620) < 5e-4);
        // With stage 2 null, the step of stage 3 is its total less that of stage 1, and so covers
        // the cargo of both intervals.
        QVERIFY(qAbs(stages[3].at("sincePrevious").get<double>()
                    - (stages[3].at("total").get<double>() - stages[1].at("total").get<double>()))
            < 1e-9);

        const keltora::test::ProcessRun table = keltora::test::runCli({QStringLiteral("calculate"), path});
        QVERIFY2(table.out.contains("Shipper B complete calculation failed: "), table.out.constData());
    }
};

KELTORA_TEST(CliStagesTest)
#include "tst_cli_stages.moc"
