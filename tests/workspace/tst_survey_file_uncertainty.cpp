#include "calculation/uncertainty.h"
#include "support/test_registry.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace keltora;
using Json = nlohmann::ordered_json;

namespace {

QByteArray workedExampleBytes()
{
    QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double cargoOf(SurveyModel& state)
{
    state.calculate(Survey::initial);
    state.calculate(Survey::final);
    return state.cargoWeight();
}

UncertaintySettings changedSettings()
{
    UncertaintySettings settings;
    settings.readingConditions = {ReadingCondition::moderate, ReadingCondition::swell};
    settings.hydrometer = 0.0004;
    settings.typedDeductiblePercent = 2.5;
    settings.tableTolerance = 12.0;
    return settings;
}

} // namespace

class SurveyFileUncertaintyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A file written before the settings existed opens with the defaults and gives the cargo it
    // always gave; one whose settings were changed before opens puts the defaults back.
    void anOlderFileOpensWithTheDefaults()
    {
        const QByteArray bytes = workedExampleBytes();
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!Json::parse(bytes.toStdString()).contains("uncertainty"));
        SurveyModel state;
        state.setUncertaintySettings(changedSettings());
        applySurveyFile(state, parseSurveyFile(bytes));
        QVERIFY(state.uncertaintySettings() == UncertaintySettings());
        // The cargo the worked example gave before the settings existed.
        QCOMPARE(cargoOf(state), 4479.643646851979);
    }

    // Saved and opened again, the settings come back as they were; the defaults are not written.
    void settingsSurviveASaveAndOpen()
    {
        SurveyModel state;
        applySurveyFile(state, parseSurveyFile(workedExampleBytes()));
        QVERIFY(!Json::parse(surveyFileBytes(state).toStdString()).contains("uncertainty"));
        QSignalSpy changes(&state, &SurveyModel::changed);
        state.setUncertaintySettings(changedSettings());
        QCOMPARE(changes.count(), 1);
        QVERIFY(changes.at(0).at(0).value<SurveyChanges>().testFlag(SurveyChange::uncertainty));
        const QByteArray saved = surveyFileBytes(state);
        const Json member = Json::parse(saved.toStdString()).at("uncertainty");
        QCOMPARE(member.at("readingConditions").at("final").get<std::string>(), std::string("swell"));

        SurveyModel reopened;
        applySurveyFile(reopened, parseSurveyFile(saved));
        QVERIFY(reopened.uncertaintySettings() == changedSettings());
        QCOMPARE(cargoOf(reopened), cargoOf(state));
    }

    void badSettingsRefuseTheFile_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not an object") << QByteArray(R"("calm")") << QStringLiteral("is not an object");
        QTest::newRow("unknown condition") << QByteArray(R"({"readingConditions": {"initial": "stormy"}})")
                                           << QStringLiteral("initial that is not a reading condition");
        QTest::newRow("negative") << QByteArray(R"({"sounding": -0.01})")
                                  << QStringLiteral("sounding that is not a figure of zero or more");
        QTest::newRow("text") << QByteArray(R"({"tableTolerance": "5"})")
                              << QStringLiteral("tableTolerance that is not a number");
    }
    void badSettingsRefuseTheFile()
    {
        QFETCH(QByteArray, member);
        QFETCH(QString, reason);
        Json file = Json::parse(workedExampleBytes().toStdString());
        file["uncertainty"] = Json::parse(member.toStdString());
        try {
            parseSurveyFile(QByteArray::fromStdString(file.dump()));
            QFAIL("the file was accepted");
        } catch (const OperationError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    // A version that does not know a member of the file opens it all the same: the reader takes
    // the members it knows by name, so a file from a later version opens here, and ours there.
    void aMemberTheReaderDoesNotKnowIsLeftAlone()
    {
        Json file = Json::parse(workedExampleBytes().toStdString());
        file["aLaterMember"] = Json::parse(R"({"readingConditions": {"initial": "swell"}})");
        SurveyModel state;
        applySurveyFile(state, parseSurveyFile(QByteArray::fromStdString(file.dump())));
        QVERIFY(state.uncertaintySettings() == UncertaintySettings());
        QCOMPARE(state.text(Particular::lbp), QStringLiteral("180"));
    }

    // Members the settings do not know and nulls are left alone: a later version's file opens.
    void unknownMembersAndNullsKeepTheDefaults()
    {
        Json file = Json::parse(workedExampleBytes().toStdString());
        file["uncertainty"] = Json::parse(R"({"later": 1, "hydrometer": null, "sounding": 0.02})");
        const SurveyFileContent content = parseSurveyFile(QByteArray::fromStdString(file.dump()));
        UncertaintySettings expected;
        expected.sounding = 0.02;
        QVERIFY(content.uncertainty == expected);
    }
};

KELTORA_TEST(SurveyFileUncertaintyTest)
#include "tst_survey_file_uncertainty.moc"
