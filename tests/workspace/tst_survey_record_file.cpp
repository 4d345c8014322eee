/*
 * Checks how five date, time and place texts travel between a SurveyModel and the bytes of a
 * survey file. surveyFileBytes writes the model out; parseSurveyFile and applySurveyFile bring
 * bytes back in, in that order. The recordMembers table drives the first two tests by tying each
 * JSON key to the Particular its text is stored under. The last test feeds small handwritten JSON
 * to the parser alone and expects an exception with an exact wording.
 */
#include "common/errors.h"
#include "support/test_registry.h"
#include "workspace/survey_file.h"
#include "workspace/survey_inputs.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace keltora;
using Json = nlohmann::ordered_json;

namespace {

// A file that cannot be opened gives an empty array, not a test failure, so a test whose checks
// would pass on no bytes has to rule that out itself.
QByteArray workedExampleBytes()
{
    QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct RecordMember
{
    const char* key;
    Particular particular;
    const char* text;
};

// Typed with characters a survey file must carry as they are.
const RecordMember recordMembers[] = {
    {"initialSurveyDate", Particular::initialSurveyDate, "2026-05-01"},
    {"initialSurveyTime", Particular::initialSurveyTime, "06:30 LT"},
    {"finalSurveyDate", Particular::finalSurveyDate, "2 May 2026"},
    {"finalSurveyTime", Particular::finalSurveyTime, "18:45"},
    {"surveyPlace", Particular::surveyPlace, "İskenderun – berth “7”"},
};

} // namespace

// When and where the surveys were read travel in the survey file as members of their own.
class SurveyRecordFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateTimeAndPlaceRoundTrip()
    {
        // Starting from the worked example gives the final byte comparison a filled survey to work
        // on, so a member lost or reordered outside the five would show up too.
        SurveyModel saved;
        applySurveyFile(saved, parseSurveyFile(workedExampleBytes()));
        for (const RecordMember& member : recordMembers)
            saved.field(member.particular)->setText(QString::fromUtf8(member.text));
        const QByteArray bytes = surveyFileBytes(saved);

        // Read with the JSON library alone: a key misspelt in the same way by the writer and the
        // reader would survive a round trip but not this lookup, since at() throws for a missing
        // key.
        const Json file = Json::parse(bytes.toStdString());
        for (const RecordMember& member : recordMembers)
            QCOMPARE(QString::fromStdString(file.at(member.key).get<std::string>()), QString::fromUtf8(member.text));

        SurveyModel opened;
        applySurveyFile(opened, parseSurveyFile(bytes));
        for (const RecordMember& member : recordMembers)
            QCOMPARE(opened.text(member.particular), QString::fromUtf8(member.text));
        // The rest of the survey is as it was.
        QCOMPARE(surveyFileBytes(opened), bytes);
    }

    // A file written before these members opens with them empty, and one that leaves them empty
    // is saved without them: its bytes are the ones it always had.
    void olderFileOpensWithThemEmpty()
    {
        const QByteArray older = workedExampleBytes();
        // An empty array contains no key at all, so without this check the loop would pass when
        // the example could not be read.
        QVERIFY(!older.isEmpty());
        for (const RecordMember& member : recordMembers)
            QVERIFY2(!older.contains(member.key), member.key);
        // The fields are filled first because a new model's texts could be empty anyway; only a
        // load that clears them passes the check afterwards.
        SurveyModel state;
        for (const RecordMember& member : recordMembers)
            state.field(member.particular)->setText(QStringLiteral("left from the survey before"));
        applySurveyFile(state, parseSurveyFile(older));
        for (const RecordMember& member : recordMembers)
            QCOMPARE(state.text(member.particular), QString());
        const Json saved = Json::parse(surveyFileBytes(state).toStdString());
        for (const RecordMember& member : recordMembers)
            QVERIFY2(!saved.contains(member.key), member.key);
    }

    void memberThatIsNotATextIsRefused_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("number") << QByteArray("20260501");
        QTest::newRow("list") << QByteArray("[\"2026-05-01\"]");
        QTest::newRow("object") << QByteArray("{}");
    }
    void memberThatIsNotATextIsRefused()
    {
        QFETCH(QByteArray, value);
        // Each value is raw JSON, so the "number" row becomes {"initialSurveyDate":20260501}:
        // well-formed, but of the wrong type.
        const QByteArray bytes = QByteArray("{\"initialSurveyDate\":") + value + '}';
        try {
            parseSurveyFile(bytes);
            // Reached only when parsing returned normally; without it, an accepted value would let
            // the row pass.
            QFAIL("the file was read");
        } catch (const std::exception& error) {
            QCOMPARE(errorDescription(error),
                QStringLiteral("the member \u201CinitialSurveyDate\u201D does not hold a text."));
        }
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
KELTORA_TEST(SurveyRecordFileTest)
#include "tst_survey_record_file.moc"
