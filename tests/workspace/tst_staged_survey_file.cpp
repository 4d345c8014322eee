/*
 * Checks how intermediate surveys, here also called stages, travel between a SurveyModel and the
 * JSON bytes of a survey file. The tests load a committed example into a model, change or
 * calculate it, and compare bytes, stage inputs or figures; refused files go straight to the
 * parser, whose message is compared. One test runs the program that writes the staged example, so
 * that program has to be built before the suite runs.
 */
#include "calculation/survey_stages.h"
#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/test_registry.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace keltora;

namespace {

const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");
const QString stagedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/staged-loading.klt");

// Puts any JSON value under intermediateSurveys in the worked example, so the rest of the file
// stays valid and a refusal can come only from that member.
QByteArray workedExampleWith(const nlohmann::ordered_json& stages)
{
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(test::readFileBytes(workedExample).toStdString());
    file["intermediateSurveys"] = stages;
    return QByteArray::fromStdString(file.dump());
}

// Returns the parser's message, or an empty text when the bytes are accepted. An accepted file
// therefore cannot pass badMembersAreRefused: an empty text matches neither a full message nor the
// expected start. An exception other than OperationError passes through and fails the test.
QString openFailure(const QByteArray& bytes)
{
    try {
        parseSurveyFile(bytes);
    } catch (const OperationError& error) {
        return error.message();
    }
    return {};
}

} // namespace

// The intermediate surveys in the survey file: written in order under the final survey's keys
// without "final", read back as they were, refused plainly when the member cannot be one.
class StagedSurveyFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysAreTheFinalSurveysWithoutFinal()
    {
        QCOMPARE(intermediateSurveyKey(SurveyRole::fpPort), QStringLiteral("fpPort"));
        QCOMPARE(intermediateSurveyKey(SurveyRole::fpDistance), QStringLiteral("fpDistanceController"));
        QCOMPARE(intermediateSurveyKey(SurveyRole::fuelOil), QStringLiteral("foController"));
        QCOMPARE(intermediateSurveyKey(SurveyRole::density), QStringLiteral("densityController"));
        QCOMPARE(intermediateSurveyKey(SurveyRole::keelThickness), QStringLiteral("keelThicknessController"));
    }

    // Written, read and written again: the same stages, the same bytes, and the member as it is
    // documented; a survey without stages writes no member at all.
    void roundTrip()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(workedExample));
        QVERIFY(!surveyFileBytes(state).contains("intermediateSurveys"));
        // Stage numbers start at 0, so the times run 06:30, 07:30, 08:30 and fpPort 6.5, 7.5, 8.5.
        // The names cover plain text, a non-ASCII apostrophe and no name at all.
        for (const char* name : {"After hold 3", "Shipper B \u2019s lot", ""}) {
            const int stage = state.addStage(QString::fromUtf8(name));
            state.setStageTime(stage, QStringLiteral("0%1:30").arg(stage + 6));
            state.setStageInput(stage, SurveyRole::fpPort, QString::number(6.5 + stage));
            state.setStageInput(stage, SurveyRole::others, QStringLiteral("-3"));
        }
        // The unnamed last stage goes to the front, which pushes After hold 3 from index 0 to 1.
        // The list in the file must follow this order and not the order of adding.
        state.moveStage(2, 0);
        const QByteArray bytes = surveyFileBytes(state);
        const auto json = nlohmann::ordered_json::parse(bytes.toStdString());
        const auto& list = json.at("intermediateSurveys");
        QCOMPARE(list.size(), std::size_t(3));
        QCOMPARE(QString::fromStdString(list[1].at("name").get<std::string>()), QStringLiteral("After hold 3"));
        QCOMPARE(QString::fromStdString(list[1].at("fpPort").get<std::string>()), QStringLiteral("6.5"));
        // The loop above never sets this distance, so a new stage has to bring it along.
        QCOMPARE(QString::fromStdString(list[1].at("aftDistanceController").get<std::string>()), QStringLiteral("4.0"));
        // Name, time and one text per role: a further member in the entry, such as tankLines,
        // would change the count.
        QCOMPARE(list[1].size(), std::size_t(2 + surveyRoleCount));

        SurveyModel reopened;
        applySurveyFile(reopened, parseSurveyFile(bytes));
        QCOMPARE(reopened.stages().size(), std::size_t(3));
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(reopened.stages()[i].inputs.name, state.stages()[i].inputs.name);
            QCOMPARE(reopened.stages()[i].inputs.time, state.stages()[i].inputs.time);
            QVERIFY(reopened.stages()[i].inputs.inputs == state.stages()[i].inputs.inputs);
            QVERIFY(!reopened.stages()[i].stored.calculated);
        }
        QCOMPARE(surveyFileBytes(reopened), bytes);
    }

    // A file written before there were stages opens as before: no stages, the same figures.
    void earlierFileOpensAsBefore()
    {
        SurveyModel state;
        // A stage already in the model gives the check for an empty list its meaning: opening has
        // to clear it.
        state.addStage(QStringLiteral("left from the survey before"));
        applySurveyFile(state, readSurveyFile(workedExample));
        QVERIFY(state.stages().empty());
        QVERIFY(state.calculate(Survey::initial).succeeded());
        QVERIFY(state.calculate(Survey::final).succeeded());
        // The tolerance is half a unit in the third decimal, so the figure has to round to
        // 4479.644.
        QVERIFY(qAbs(state.cargoWeight() - 4479.644) < 5e-4);
        QCOMPARE(surveyFileBytes(state), test::readFileBytes(workedExample));
        // The two lines are the initial and the final survey; with no stage between them the whole
        // cargo falls on the final one. The size is checked first because it guards the index
        // after it.
        const std::vector<StageFigures> lines = stageFigures(state.snapshot());
        QCOMPARE(lines.size(), std::size_t(2));
        QVERIFY(*lines[1].sincePrevious == state.cargoWeight());
    }

    void badMembersAreRefused_data()
    {
        using Json = nlohmann::ordered_json;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // One more than the limit. The constant sets the number of entries while the expected
        // message spells out 20, so a changed limit needs a new text here as well.
        Json many = Json::array();
        for (int i = 0; i < maxIntermediateSurveys + 1; ++i)
            many.push_back(Json {{"name", "stage"}});
        QTest::newRow("twenty-one stages")
            << workedExampleWith(many)
            << QStringLiteral("the member \u201CintermediateSurveys\u201D holds more than 20 intermediate surveys; a "
                              "survey holds at most 20.");
        QTest::newRow("not a list") << workedExampleWith(
            Json::object()) << QStringLiteral("the member \u201CintermediateSurveys\u201D is not a list of surveys.");
        // The first entry has only a name and passes, so missing members are no error. The number
        // stands in the second, and the message counts surveys from 1.
        QTest::newRow("a number for a reading")
            << workedExampleWith(Json::array({Json {{"name", "A"}}, Json {{"fpPort", 6.5}}}))
            << QStringLiteral(
                   "the member \u201CintermediateSurveys\u201D holds a survey that cannot be read (survey 2: "
                   "\u201CfpPort\u201D is not a text).");
        // An empty expected message asks for the common start alone; the wording of the reason is
        // left open.
        QTest::newRow("a tank the file does not give")
            << workedExampleWith(Json::array({Json {{"tankLines", Json::array({Json {{"tank", "No 1 DB"}}})}}}))
            << QString();
    }
    void badMembersAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString failure = openFailure(bytes);
        if (message.isEmpty()) {
            QVERIFY2(failure.startsWith(QStringLiteral(
                         "the member \u201CintermediateSurveys\u201D holds a survey that cannot be read (survey 1: ")),
                qPrintable(failure));
        } else {
            QCOMPARE(failure, message);
        }
    }

    // The example of a loading in three stages is what its generator writes, and every stage of
    // it calculates, each loading more, the stages adding up to the cargo weight.
    void committedExampleIsWhatTheGeneratorWrites()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString written = folder.filePath(QStringLiteral("staged-loading.klt"));
        const test::ProcessRun run = test::runProgram(
            QStringLiteral(KELTORA_BUILD_DIR "/tools/keltora-staged-example"), {workedExample, written});
        QVERIFY2(run.finished && run.exitCode == 0, run.both().constData());
        QVERIFY2(test::readFileBytes(written) == test::readFileBytes(stagedExample),
            "examples/staged-loading.klt is not what keltora-staged-example writes: run "
            "build/tools/keltora-staged-example examples/worked-example.klt examples/staged-loading.klt");
    }

    void exampleCalculatesEveryStage()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(stagedExample));
        QCOMPARE(state.stages().size(), std::size_t(3));
        QVERIFY(state.calculate(Survey::initial).succeeded());
        for (int i = 0; i < 3; ++i)
            QVERIFY(state.calculateStage(i).succeeded());
        QVERIFY(state.calculate(Survey::final).succeeded());
        // The final survey is the worked example's.
        QVERIFY(qAbs(state.cargoWeight() - 4479.644) < 5e-4);
        // Five lines: initial, three stages, final. The loop starts at 1 because the initial
        // survey has nothing before it, and it tests calculated before it reads sincePrevious.
        // Index 2 is thus the second stage.
        const std::vector<StageFigures> lines = stageFigures(state.snapshot());
        QCOMPARE(lines.size(), std::size_t(5));
        for (std::size_t i = 1; i < lines.size(); ++i)
            QVERIFY2(lines[i].calculated && *lines[i].sincePrevious > 0.0, qPrintable(lines[i].name));
        QCOMPARE(lines[2].name, QStringLiteral("Shipper B complete"));
        QCOMPARE(lines[2].time, QStringLiteral("11:15"));
        // Exact equality, without the tolerance used for the cargo weight above: the parts have to
        // add up to the very same number.
        QVERIFY(sumOfSincePrevious(lines) == state.cargoWeight());
    }
};

KELTORA_TEST(StagedSurveyFileTest)
#include "tst_staged_survey_file.moc"
