/*
 * Checks that the tanks of a survey and their lines survive saving and opening, and that faulty
 * ones never get into a survey. A model is filled with a fixed set of tanks, then either written
 * to bytes and read into a second model, or made to open a file through its document and wait for
 * the finished signal. Refusals are tested by comparing the saved bytes, or the tanks and lines,
 * before and after. Several tests rely on the order of the tanks and the number of lines that the
 * filling helper sets up.
 */
#include "support/change_counter.h"
#include "support/tank_fixtures.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace keltora;
using keltora::test::line;
using Json = nlohmann::ordered_json;

namespace {

// KELTORA_SOURCE_DIR has to be a string literal, since it is joined to the rest of the path at
// compile time.
const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

// A file that cannot be opened gives empty bytes. The callers pass them to Json::parse, which
// throws on empty text, so a missing example does not go unnoticed.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A short write counts as a failure. The file closes when the function returns, so its bytes are
// flushed before the caller opens the path.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// True means that the attempt finished within 5 seconds, not that the file was accepted: a refused
// file sends the signal too. The wait counts only signals that arrive after it begins, so the
// document has to finish from the event loop and not inside openSurveyPath.
bool open(SurveyModel& state, const QString& path)
{
    QSignalSpy finished(&documentOf(state), &SurveyDocument::surveyFileFinished);
    documentOf(state).openSurveyPath(path);
    return finished.wait(5000);
}

// A tank of every reading type and table shape, names beyond ASCII, lines on both surveys.
void fillTanks(SurveyModel& state)
{
    state.field(u"lbpController")->setText(QStringLiteral("180"));
    Tank ullage = test::ullageTank(QStringLiteral("FPT \u00C7\u0131kar"), TankKind::freshWater);
    ullage.ullageReference = 2.45;
    // The setters return an empty text on success and the reason otherwise. The tests index these
    // tanks by position: 0 is read by sounding, 1 by ullage and 2 has trim columns. The tanks go
    // in before the lines, because a line for a tank not yet listed is refused.
    QVERIFY(state
                .setTanks({test::soundedTank(QStringLiteral("DB1 P")), ullage,
                    test::trimmedTank(QStringLiteral("FO \"day\" 1"), TankKind::fuelOil),
                    test::makeTank(QStringLiteral("MISC"), TankKind::other, {}, {})})
                .isEmpty());
    // Two initial lines here and one final line below; jobKeepsOnlyTanksItCanSave counts on these
    // numbers.
    QVERIFY(state
                .setTankLines(Survey::initial,
                    {line("DB1 P", "1.25"), line(QStringLiteral("FPT \u00C7\u0131kar"), "0.80", "1,000")})
                .isEmpty());
    QVERIFY(state.setTankLines(Survey::final, {line("FO \"day\" 1", " 0.4 ", "0.95")}).isEmpty());
}

} // namespace

class SurveyFileTanksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The tanks, their tables and both surveys' lines come back exactly, and saving again gives
    // the same bytes; the two members follow every member a file had before.
    void tanksAndLinesRoundTrip()
    {
        SurveyModel state;
        fillTanks(state);
        const QByteArray bytes = surveyFileBytes(state);
        const Json file = Json::parse(bytes.toStdString());
        // These are the 58 members that a survey without tanks writes, plus tanks and tankLines. A
        // new member that is always written changes both this number and the one in
        // fileWithoutTanksOpensAsBefore.
        QCOMPARE(file.size(), std::size_t(60));
        // Stepping back from the end reads the last members first. This works because ordered_json
        // keeps the order of the file, where plain nlohmann::json would sort the names.
        auto member = file.end();
        QCOMPARE(QString::fromStdString((--member).key()), QStringLiteral("tankLines"));
        QCOMPARE(QString::fromStdString((--member).key()), QStringLiteral("tanks"));
        QCOMPARE(QString::fromStdString((--member).key()), QStringLiteral("lcas"));
        QVERIFY(file["tanks"][1]["readingType"] == "ullage");
        QVERIFY(file["tanks"][1]["ullageReference"] == 2.45);
        // A row is a sounding followed by one volume for each trim: sounding 1.0, then 12, 10 and
        // 6 for three trims.
        QVERIFY(file["tanks"][2]["rows"][1] == Json::parse("[1.0,12.0,10.0,6.0]"));
        // Members that do not apply to a tank are left out, not written as null or empty.
        QVERIFY(!file["tanks"][0].contains("trims") && !file["tanks"][0].contains("ullageReference"));

        SurveyModel reopened;
        applySurveyFile(reopened, parseSurveyFile(bytes));
        QCOMPARE(reopened.tanks(), state.tanks());
        QCOMPARE(reopened.tankLines(Survey::initial), state.tankLines(Survey::initial));
        QCOMPARE(reopened.tankLines(Survey::final), state.tankLines(Survey::final));
        // Comparing bytes also covers the order of members and the way numbers are written, which
        // the comparisons of values above do not see.
        QCOMPARE(surveyFileBytes(reopened), bytes);
    }

    // A survey without tanks writes the file it always wrote; a file without them (the worked
    // example, saved before tanks existed) opens with none, clearing those of the survey before.
    void fileWithoutTanksOpensAsBefore()
    {
        SurveyModel plain;
        const Json file = Json::parse(surveyFileBytes(plain).toStdString());
        QCOMPARE(file.size(), std::size_t(58));
        QVERIFY(!file.contains("tanks") && !file.contains("tankLines"));

        SurveyModel state;
        // The survey needs tanks and lines before the open, or the checks for empty lists below
        // would pass without anything having been cleared.
        fillTanks(state);
        ChangeCounter changed(*(&state), SurveyChange::tanks);
        QVERIFY(open(state, workedExample));
        QVERIFY(state.tanks().empty());
        QVERIFY(state.tankLines(Survey::initial).empty());
        QVERIFY(state.tankLines(Survey::final).empty());
        QVERIFY(changed.count() > 0);
        // The expected value is read from the example itself, so editing that file does not break
        // this check.
        QCOMPARE(state.text(u"lbpController"),
            QString::fromStdString(
                Json::parse(readFile(workedExample).toStdString()).at("lbpController").get<std::string>()));
    }

    // A tank member the job could not keep refuses the whole file: nothing of the survey open
    // before changes, its tanks included.
    void badTankMembersRefuseTheFile_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        // The reasons start with the name of the member in curly quotes. A fault within one tank
        // adds its number, counted from 1, while a fault of the list as a whole does not.
        const QString tanks = QStringLiteral("the member \u201Ctanks\u201D");
        QTest::newRow("tanks not a list") << "tanks"
                                          << R"({"name":"DB1"})" << tanks + " is not a list of tanks.";
        QTest::newRow("tank not an object")
            << "tanks"
            << R"(["DB1"])" << tanks + " holds a tank that cannot be read (tank 1: it is not an object).";
        QTest::newRow("tank without a name")
            << "tanks"
            << R"([{"kind":"ballast","rows":[]}])"
            << tanks + " holds a tank that cannot be read (tank 1: it has no \u201Cname\u201D).";
        QTest::newRow("unknown kind") << "tanks"
                                      << R"([{"name":"DB1","kind":"water"}])"
                                      << tanks
                + " holds a tank that cannot be read (tank 1: \u201Ckind\u201D is not a kind of tank).";
        QTest::newRow("unknown reading type") << "tanks"
                                              << R"([{"name":"DB1","kind":"ballast","readingType":"dip"}])"
                                              << tanks
                + " holds a tank that cannot be read (tank 1: \u201CreadingType\u201D is neither sounding nor ullage).";
        // The rows are sound here, so the missing reference is the only fault to report.
        QTest::newRow("ullage without reference")
            << "tanks"
            << R"([{"name":"DB1","kind":"ballast","readingType":"ullage","rows":[[0,0],[1,5]]}])"
            << tanks
                + " holds a tank that cannot be read (tank 1: it is read by ullage without a number "
                  "\u201CullageReference\u201D).";
        QTest::newRow("text in a row") << "tanks"
                                       << R"([{"name":"DB1","kind":"ballast","rows":[[0,0],["1",5]]}])"
                                       << tanks
                + " holds a tank that cannot be read (tank 1: \u201Crows\u201D is not a list of numbers).";
        QTest::newRow("empty row") << "tanks"
                                   << R"([{"name":"DB1","kind":"ballast","rows":[[0,0],[]]}])"
                                   << tanks
                + " holds a tank that cannot be read (tank 1: a row of \u201Crows\u201D is empty).";
        QTest::newRow("number for a row")
            << "tanks"
            << R"([{"name":"DB1","kind":"ballast","rows":[[0,0],5]}])"
            << tanks + " holds a tank that cannot be read (tank 1: \u201Crows\u201D is not a list of numbers).";
        // Two faults in one table: a list where a number belongs, then an empty row. The one that
        // comes first is the one reported.
        QTest::newRow("list in a row, then an empty row")
            << "tanks"
            << R"([{"name":"DB1","kind":"ballast","rows":[[0,[1]],[]]}])"
            << tanks + " holds a tank that cannot be read (tank 1: \u201Crows\u201D is not a list of numbers).";
        QTest::newRow("rows an object") << "tanks"
                                        << R"([{"name":"DB1","kind":"ballast","rows":{"a":1}}])"
                                        << tanks
                + " holds a tank that cannot be read (tank 1: \u201Crows\u201D is not a list of rows).";
        // Both the name and the row are at fault, and the missing name is the reason expected,
        // although the rows are read during parsing.
        QTest::newRow("no name before an empty row")
            << "tanks"
            << R"([{"kind":"ballast","rows":[[]]}])"
            << tanks + " holds a tank that cannot be read (tank 1: it has no \u201Cname\u201D).";
        // The sounding falls from 1 to 0.5. The inner reason is a full sentence with its own full
        // stop, hence the ".)." at the end.
        QTest::newRow("soundings that fall") << "tanks"
                                             << R"([{"name":"DB1","kind":"ballast","rows":[[1,5],[0.5,2]]}])"
                                             << tanks
                + " holds a tank that cannot be read (tank 1: Tank DB1: the soundings of its calibration table "
                  "must be numbers that rise.).";
        // Two trims call for three numbers in a row, a sounding and two volumes. Row 1 has them;
        // row 2, [1,5], has one volume.
        QTest::newRow("row short of a trim column")
            << "tanks"
            << R"([{"name":"DB1","kind":"ballast","trims":[0,1],"rows":[[0,0,0],[1,5]]}])"
            << tanks
                + " holds a tank that cannot be read (tank 1: Tank DB1: row 2 of its calibration table has 1 "
                  "volumes where 2 are needed.).";
        QTest::newRow("negative volume") << "tanks"
                                         << R"([{"name":"DB1","kind":"ballast","rows":[[0,-1],[1,5]]}])"
                                         << tanks
                + " holds a tank that cannot be read (tank 1: Tank DB1: row 1 of its calibration table has a "
                  "volume that is not a number of 0 or more.).";
        // The second name ends in a space and still counts as the same name. Neither tank has
        // rows, and that is not the fault reported.
        QTest::newRow("two tanks of one name")
            << "tanks"
            << R"([{"name":"DB1","kind":"ballast"},{"name":"DB1 ","kind":"fuelOil"}])"
            << tanks + " cannot be read: Two tanks are named DB1: each tank needs a name of its own.";
        const QString lines = QStringLiteral("the member \u201CtankLines\u201D");
        QTest::newRow("lines not an object") << "tankLines"
                                             << R"([])" << lines + " does not hold the tank lines of the surveys.";
        // A reading has to be text, so the number 1.25 is refused even though its tank is in the
        // file.
        QTest::newRow("reading a number") << "tankLines"
                                          << R"({"initial":[{"tank":"DB1 P","reading":1.25}]})"
                                          << lines + " does not hold the tank lines of the surveys.";
        QTest::newRow("line for a tank the file lacks") << "tankLines"
                                                        << R"({"final":[{"tank":"AP","reading":"1.0"}]})"
                                                        << lines
                + " cannot be read: The worksheet has a line for tank AP, which is not in the vessel's list of tanks.";
        QTest::newRow("one tank twice")
            << "tankLines"
            << R"({"initial":[{"tank":"DB1 P","reading":"1.0"},{"tank":"DB1 P","reading":"1.1"}]})"
            << lines + " cannot be read: Tank DB1 P has two lines on the worksheet: give each tank one reading.";
    }
    void badTankMembersRefuseTheFile()
    {
        QFETCH(QString, member);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        Json file = Json::parse(readFile(workedExample).toStdString());
        // Gives the tankLines cases a sound tank, DB1 P, to refer to. The case's own member is set
        // afterwards, so the tanks cases replace this list; in the other order their faulty value
        // would be lost.
        file["tanks"] = Json::parse(R"([{"name":"DB1 P","kind":"ballast","rows":[[0,0],[2,40]]}])");
        file[member.toStdString()] = Json::parse(value.toStdString());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bad.klt"));
        QVERIFY(writeFile(path, QByteArray::fromStdString(file.dump())));

        SurveyModel state;
        fillTanks(state);
        // The saved bytes serve as a snapshot of all that a survey file holds, so a change to any
        // of it by the refused open shows up below.
        const QByteArray before = surveyFileBytes(state);
        QStringList messages;
        QObject::connect(&documentOf(state), &SurveyDocument::messageRequested,
            [&messages](const UserMessage& message) { messages << message.text; });
        QVERIFY(open(state, path));
        // The list must hold exactly this one message, so a second message for the same failure
        // would fail the test too.
        QCOMPARE(messages, QStringList {QStringLiteral("Survey open failed: ") + reason});
        QCOMPARE(surveyFileBytes(state), before);
    }

    // The job keeps sound tanks and lines only, so that every survey it saves opens again;
    // removing a tank removes its lines, and each change marks the survey unsaved.
    void jobKeepsOnlyTanksItCanSave()
    {
        SurveyModel state;
        fillTanks(state);
        // The tracker is made after the survey is filled, so it starts with nothing unsaved and
        // the later checks see only the changes made below.
        SurveyChangeTracker tracker(documentOf(state));
        QVERIFY(!tracker.isDirty());
        // A copy, not a reference: it has to keep the first list for comparison after setTanks
        // replaces the one in the model.
        const std::vector<Tank> tanks = state.tanks();

        std::vector<Tank> twice = tanks;
        twice.push_back(tanks.front());
        QCOMPARE(
            state.setTanks(twice), QStringLiteral("Two tanks are named DB1 P: each tank needs a name of its own."));
        std::vector<Tank> falling = tanks;
        // The fall from 1.0 to 0.5 breaks the rule that soundings rise. The other tanks are sound,
        // so one faulty tank is enough to refuse the whole list.
        falling[0].soundings = {0.0, 1.0, 0.5, 2.0};
        QVERIFY(!state.setTanks(falling).isEmpty());
        QVERIFY(!state.setTankLines(Survey::initial, {line("NOT A TANK", "1.0")}).isEmpty());
        // After three refusals the tanks, the two initial lines and the saved state are as they
        // were, so a refused call neither applies a part of its input nor marks the survey.
        QCOMPARE(state.tanks(), tanks);
        QCOMPARE(state.tankLines(Survey::initial).size(), std::size_t(2));
        QVERIFY(!tracker.isDirty());

        ChangeCounter changed(*(&state), SurveyChange::tanks);
        // Leaves out DB1 P, which has an initial line, and MISC, which has none. The lines that go
        // with a tank are part of the same change, so one notice is expected and not two.
        QVERIFY(state.setTanks({tanks[1], tanks[2]}).isEmpty());
        QCOMPARE(changed.count(), 1);
        // Comparing the list with a list of its own first line holds only when exactly one line is
        // left, and the next check shows that it belongs to the ullage tank.
        QCOMPARE(state.tankLines(Survey::initial), (std::vector {state.tankLines(Survey::initial).front()}));
        QCOMPARE(state.tankLines(Survey::initial).front().tank, tanks[1].name);
        // The final line is for the tank with trim columns, which was kept, so removing other
        // tanks must not touch it.
        QCOMPARE(state.tankLines(Survey::final).size(), std::size_t(1));
        QVERIFY(tracker.isDirty());
    }
};

KELTORA_TEST(SurveyFileTanksTest)
#include "tst_survey_file_tanks.moc"
