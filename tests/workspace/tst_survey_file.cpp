#include "support/change_counter.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/model_actions.h"
#include "support/stored_results.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "support/unreadable_paths.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace keltora;
using keltora::test::readFileBytes;
using keltora::test::writeFileBytes;
using Json = nlohmann::ordered_json;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(writeFileBytes(path, bytes));
}

// Collects the messages the state asks the window to show.
struct Messages
{
    explicit Messages(SurveyModel& state)
    {
        QObject::connect(&documentOf(state), &SurveyDocument::messageRequested,
            [this](const UserMessage& message) { texts << message.text; });
    }
    QStringList texts;
};

bool finish(SurveyModel& state, void (SurveyDocument::*action)(const QString&), const QString& path)
{
    QSignalSpy finished(&documentOf(state), &SurveyDocument::surveyFileFinished);
    (documentOf(state).*action)(path);
    return finished.wait(5000);
}

// A state with something in every kind of input, to tell changed fields from untouched ones.
void fillSample(SurveyModel& state)
{
    state.field(u"portController")->setText(QStringLiteral("İskenderun – Türkiye"));
    state.field(u"lbpController")->setText(QStringLiteral("180"));
    state.field(u"initialDensityController")->setText(QStringLiteral("1,025"));
    state.field(u"finalVesselController")->setText(QStringLiteral("MV \"Ada\" \\ 2\nline"));
    state.field(u"imoNumber")->setText(QStringLiteral("9074729"));
    state.field(u"operation")->setText(QStringLiteral("discharging"));
    state.table()->setCell(HydroColumn::drafts, 0, QStringLiteral("6.0"));
    state.table()->setCell(HydroColumn::lcas, 299, QStringLiteral("last row"));
    state.setFinalTrimming(Json::parse(R"({"midships":"0","target":"0.5","holds":[{"lcg":"-40.5","load":1.25}]})"));
}

// A sample survey whose saves go into a fresh particulars store.
struct SavingState
{
    QTemporaryDir folder;
    std::unique_ptr<ParticularsStore> store = ParticularsStore::open(folder.filePath("documents"));
    SurveyModel state;
    Messages messages {state};

    SavingState()
    {
        documentOf(state).setParticularsStore(store.get());
        fillSample(state);
    }
};

} // namespace

class SurveyFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptySurveyIsFiftyEmptyTextsAndFullColumns();
    void roundTripKeepsEveryText();
    void identityIsWrittenOnlyWhenGivenAndChangesNoFigure();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void openingReplacesTheWholeSurvey();
    void openingAfterACalculationLeavesNothingOfIt();
    void notSurveysAreRefused_data();
    void notSurveysAreRefused();
    void deepestAcceptedNestingOpens();
    void pathsThatAreNotSurveyFiles_data();
    void pathsThatAreNotSurveyFiles();
    void bytesLargerThanTheCapAreRefused();
    void saveUnderAFileSizeLimitFailsAndKeepsTheOldFile();
    void saveReplacesTheFileAndRecordsTheParticulars();
    void failedSaveSaysSoAndLeavesTheStore();
    void saveNamesTheFolderThatRefusesIt_data();
    void saveNamesTheFolderThatRefusesIt();
    void cancelledDialogsDoNothing();
    void dialogsAreAskedWithTheSurveyNames();
};

void SurveyFileTest::emptySurveyIsFiftyEmptyTextsAndFullColumns()
{
    SurveyModel state;
    const QByteArray bytes = surveyFileBytes(state);
    const Json file = Json::parse(bytes.toStdString());
    QCOMPARE(file.size(), std::size_t(58));
    auto member = file.begin();
    QCOMPARE(member.key(), std::string("finalTrimming"));
    QVERIFY(member->is_object() && member->empty());
    for (const InputSpec& entry : inputCatalogue()) {
        // The IMO number, call sign and operation are written only when given.
        if (!entry.writtenWhenEmpty) {
            QVERIFY2(!file.contains(entry.key), entry.key);
            continue;
        }
        ++member;
        QCOMPARE(member.key(), std::string(entry.key));
        QCOMPARE(member->get<std::string>(), std::string());
    }
    for (const char* key : {"drafts", "displacements", "tpcs", "mtcs", "lcfs", "lcbs", "lcas"}) {
        ++member;
        QCOMPARE(member.key(), std::string(key));
        QCOMPARE(member->size(), std::size_t(300));
        QCOMPARE(member->at(299).get<std::string>(), std::string());
    }
    // Compact: no white space between tokens anywhere.
    QVERIFY(bytes.startsWith("{\"finalTrimming\":{},\"vesselController\":\"\",\"chiefOfficerController\":\"\""));
    QVERIFY(!bytes.contains(' '));
    QVERIFY(!bytes.contains('\n'));
}

void SurveyFileTest::identityIsWrittenOnlyWhenGivenAndChangesNoFigure()
{
    SurveyModel state;
    const QByteArray before = surveyFileBytes(state);
    const QString initialSignature = state.surveySignature(Survey::initial);
    const QString finalSignature = state.surveySignature(Survey::final);
    state.field(Particular::imoNumber)->setText(QStringLiteral("9074729"));
    state.field(Particular::operation)->setText(QStringLiteral("loading"));
    const QByteArray bytes = surveyFileBytes(state);
    // Given ones follow the other inputs; the call sign, not given, stays out.
    QVERIFY2(bytes.contains(R"("finalVesselController":"","imoNumber":"9074729","operation":"loading","drafts")"),
        bytes.left(2000).constData());
    QVERIFY(!bytes.contains("callSign"));
    QCOMPARE(state.surveySignature(Survey::initial), initialSignature);
    QCOMPARE(state.surveySignature(Survey::final), finalSignature);

    // A file from before they were known opens with them empty, and one with them gives them back.
    SurveyModel opened;
    opened.field(Particular::callSign)->setText(QStringLiteral("left over"));
    applySurveyFile(opened, parseSurveyFile(before));
    QCOMPARE(opened.text(Particular::callSign), QString());
    applySurveyFile(opened, parseSurveyFile(bytes));
    QCOMPARE(opened.text(Particular::imoNumber), QStringLiteral("9074729"));
    // Members this version does not know (a later version's, the library's survey date) are passed over.
    QByteArray later = bytes;
    later.replace("\"imoNumber\"", "\"surveyDate\":\"2026-05-01\",\"fromALaterVersion\":{\"a\":[1,2]},\"imoNumber\"");
    QCOMPARE(parseSurveyFile(later).texts, parseSurveyFile(bytes).texts);
    QCOMPARE(opened.text(Particular::operation), QStringLiteral("loading"));
    QCOMPARE(surveyFileBytes(opened), bytes);
}

void SurveyFileTest::roundTripKeepsEveryText()
{
    SurveyModel saved;
    fillSample(saved);
    const QByteArray bytes = surveyFileBytes(saved);
    // Non-ASCII text is written as itself, not escaped.
    QVERIFY(bytes.contains(QStringLiteral("İskenderun – Türkiye").toUtf8()));
    QVERIFY(bytes.contains(R"("MV \"Ada\" \\ 2\nline")"));

    SurveyModel opened;
    test::setCalculated(opened, Survey::initial);
    test::setCalculated(opened, Survey::final);
    applySurveyFile(opened, parseSurveyFile(bytes));
    for (const InputSpec& entry : inputCatalogue())
        QCOMPARE(opened.text(QLatin1String(entry.key)), saved.text(QLatin1String(entry.key)));
    for (HydroColumn column : allHydroColumns) {
        for (int row = 0; row < hydroRowCount; ++row)
            QCOMPARE(opened.table()->cell(column, row), saved.table()->cell(column, row));
    }
    QCOMPARE(opened.finalTrimming().dump(), saved.finalTrimming().dump());
    QCOMPARE(opened.trimmingViewGeneration, 1);
    QVERIFY(!opened.isCalculated(Survey::initial));
    QVERIFY(!opened.isCalculated(Survey::final));
    // Saving the opened survey gives the same bytes again.
    QCOMPARE(surveyFileBytes(opened), bytes);
}

void SurveyFileTest::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{\"lbpController\":\"180\"")
                              << "Survey open failed: the file is not valid JSON (error near byte 23).";
    QTest::newRow("not UTF-8") << QByteArray("{\"portController\":\"\xff\xfe\"}")
                               << "Survey open failed: the file is not UTF-8 text.";
    QTest::newRow("array") << QByteArray(
        "[1,2]") << "Survey open failed: the file does not hold a survey (its top level is not a JSON object).";
    QTest::newRow("number where a text belongs")
        << QByteArray(R"({"chiefOfficerController":"A","lbpController":180})")
        << QStringLiteral("Survey open failed: the member \u201ClbpController\u201D does not hold a text.");
    QTest::newRow("column not a list")
        << QByteArray(R"({"drafts":"6.0"})")
        << QStringLiteral("Survey open failed: the member \u201Cdrafts\u201D is not a list of texts.");
    QTest::newRow("number in a column")
        << QByteArray(R"({"lcas":["1.0",2.0]})")
        << QStringLiteral("Survey open failed: the member \u201Clcas\u201D is not a list of texts.");
    QTest::newRow("empty file") << QByteArray()
                                << "Survey open failed: the file is not valid JSON (error near byte 1).";
}

void SurveyFileTest::badFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath("bad.klt");
    writeFile(path, bytes);

    SurveyModel state;
    fillSample(state);
    test::setCalculated(state, Survey::initial);
    const QByteArray before = surveyFileBytes(state);
    Messages messages(state);
    ChangeCounter rebuilt(*(&state), SurveyChange::rebuild);
    QVERIFY(finish(state, &SurveyDocument::openSurveyPath, path));
    QCOMPARE(messages.texts, QStringList {message});
    QCOMPARE(surveyFileBytes(state), before);
    QCOMPARE(state.trimmingViewGeneration, 0);
    QVERIFY(state.isCalculated(Survey::initial));
    QCOMPARE(rebuilt.count(), 0);
}

void SurveyFileTest::openingReplacesTheWholeSurvey()
{
    SurveyModel state;
    fillSample(state);
    for (int row = 0; row < hydroRowCount; ++row) {
        state.table()->setCell(HydroColumn::tpcs, row, QStringLiteral("old"));
        state.table()->setCell(HydroColumn::mtcs, row, QStringLiteral("old"));
    }
    Json file = Json::object();
    file["finalTrimming"] = "not an object";
    file["masterController"] = "Capt. Ömer";
    file["vesselNameController"] = nullptr;
    Json ten = Json::array();
    for (int i = 0; i < 10; ++i)
        ten.push_back(std::to_string(i));
    Json many = Json::array();
    for (int i = 0; i < 400; ++i)
        many.push_back("m" + std::to_string(i));
    file["tpcs"] = ten;
    file["mtcs"] = many;
    file["lcas"] = nullptr;
    // Nothing of the survey open before stays: no "drafts" member, a short "tpcs", a null
    // "lcas" and a missing "portController" all give blanks.
    applySurveyFile(state, parseSurveyFile(QByteArray::fromStdString(file.dump())));

    QCOMPARE(state.text(u"masterController"), QStringLiteral("Capt. Ömer"));
    QCOMPARE(state.text(u"portController"), QString());
    QCOMPARE(state.text(u"lbpController"), QString());
    QCOMPARE(state.table()->cell(HydroColumn::drafts, 0), QString());
    QCOMPARE(state.table()->cell(HydroColumn::lcas, 299), QString());
    QCOMPARE(state.table()->cell(HydroColumn::tpcs, 9), QStringLiteral("9"));
    for (int row = 10; row < hydroRowCount; ++row)
        QCOMPARE(state.table()->cell(HydroColumn::tpcs, row), QString());
    QCOMPARE(state.table()->cell(HydroColumn::mtcs, 299), QStringLiteral("m299"));
    QVERIFY(state.finalTrimming().is_object() && state.finalTrimming().empty());
    // The file holds exactly what was read: saving gives it back whole, blanks included.
    SurveyModel fresh;
    applySurveyFile(fresh, parseSurveyFile(QByteArray::fromStdString(file.dump())));
    QCOMPARE(surveyFileBytes(state), surveyFileBytes(fresh));
}

// Vessel A calculated, then vessel B opened: B's final survey cannot run on A's rows, and A's
// results no longer reach the 3D view or the plan previews.
void SurveyFileTest::openingAfterACalculationLeavesNothingOfIt()
{
    QTemporaryDir folder;
    SurveyModel state;
    QFile example(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    applySurveyFile(state, parseSurveyFile(example.readAll()));
    calculateAsTheButtonDoes(state, Survey::initial);
    calculateAsTheButtonDoes(state, Survey::final);
    QVERIFY(state.isCurrent(Survey::final));
    QVERIFY(state.results(Survey::initial).forwardDraft > 0.0);

    // Vessel B: its readings and particulars, but a table of one row only.
    Json b = Json::parse(surveyFileBytes(state).toStdString());
    b["finalVesselController"] = "MV Bee";
    for (const char* key : {"drafts", "displacements", "tpcs", "mtcs", "lcfs"})
        b[key] = Json::array({b[key][0]});
    b.erase("lcas");
    const QString path = folder.filePath("b.klt");
    writeFile(path, QByteArray::fromStdString(b.dump()));
    QVERIFY(finish(state, &SurveyDocument::openSurveyPath, path));

    QCOMPARE(state.table()->cell(HydroColumn::drafts, 1), QString());
    QCOMPARE(state.table()->cell(HydroColumn::displacements, 3), QString());
    QCOMPARE(state.results(Survey::initial).forwardDraft, 0.0);
    QCOMPARE(state.results(Survey::initial).forwardMarkCorrection, 0.0);
    QCOMPARE(state.results(Survey::final).cargoOnBoard, 0.0);
    QCOMPARE(state.cargoWeight(), 0.0);
    QVERIFY(state.storedSignature(Survey::initial).isEmpty() && state.storedSignature(Survey::final).isEmpty());
    Messages messages(state);
    calculateAsTheButtonDoes(state, Survey::initial);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(
        messages.texts.first().startsWith("Initial survey calculation failed: "), qPrintable(messages.texts.first()));
    QVERIFY(!state.isCalculated(Survey::initial));
}

void SurveyFileTest::notSurveysAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const auto nested = [](int levels) -> QByteArray {
        // The file and "finalTrimming" are two levels; the rest are arrays inside a member.
        return QByteArray(R"({"finalTrimming":{"holds":)") + QByteArray(levels - 2, '[') + QByteArray(levels - 2, ']')
            + "}}";
    };
    const QString tooDeep = QStringLiteral("Survey open failed: the file nests deeper than 64 levels.");
    QTest::newRow("100,000 nested arrays")
        << QByteArray(R"({"finalTrimming":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}" << tooDeep;
    QTest::newRow("65 levels") << nested(65) << tooDeep;
    QTest::newRow("deep and unclosed") << QByteArray(R"({"lbpController":"180","x":)") + QByteArray(70, '[') << tooDeep;
    QTest::newRow("deep objects in a column")
        << QByteArray(R"({"drafts":)") + QByteArray(200, '[').replace("[[", "[{\"a\":[") << tooDeep;
    QTest::newRow("member twice") << QByteArray(R"({"lbpController":"180","portController":"A","lbpController":"18"})")
                                  << QStringLiteral(
                                         "Survey open failed: the member \u201ClbpController\u201D is given twice.");
    QTest::newRow("member twice inside the planner settings")
        << QByteArray(R"({"finalTrimming":{"holds":[{"load":"1","load":"2"}]}})")
        << QStringLiteral("Survey open failed: the member \u201Cload\u201D is given twice.");
    QTest::newRow("escaped name twice")
        << QByteArray(R"({"lbp\u0043ontroller":"1","lbpController":"2"})")
        << QStringLiteral("Survey open failed: the member \u201ClbpController\u201D is given twice.");
}

void SurveyFileTest::notSurveysAreRefused()
{
    badFileChangesNothing();
}

void SurveyFileTest::deepestAcceptedNestingOpens()
{
    const QByteArray bytes
        = QByteArray(R"({"finalTrimming":{"holds":)") + QByteArray(62, '[') + QByteArray(62, ']') + "}}";
    const SurveyFileContent content = parseSurveyFile(bytes);
    QVERIFY(content.finalTrimming.at("holds").is_array());
    // The same member name in two different objects is no duplicate.
    const SurveyFileContent two = parseSurveyFile(R"({"finalTrimming":{"holds":[{"load":"1"},{"load":"2"}]}})");
    QCOMPARE(two.finalTrimming.at("holds").size(), std::size_t(2));
}

void SurveyFileTest::pathsThatAreNotSurveyFiles_data()
{
    keltora::test::addUnreadableSurveyPathRows(true);
}

// Refused at once, without reading from the path or waiting for it, and nothing changes.
void SurveyFileTest::pathsThatAreNotSurveyFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QString skipReason;
    const QString path
        = keltora::test::makeSpecialPath(kind, folder.filePath("survey.klt"), maxSurveyFileBytes + 1, skipReason);
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QVERIFY2(!path.isEmpty(), qPrintable(kind));
    SurveyModel state;
    fillSample(state);
    const QByteArray before = surveyFileBytes(state);
    Messages messages(state);
    QVERIFY(finish(state, &SurveyDocument::openSurveyPath, path));
    QCOMPARE(
        messages.texts, QStringList {QStringLiteral("Survey open failed: ") + QDir::toNativeSeparators(path) + reason});
    QCOMPARE(surveyFileBytes(state), before);
    QCOMPARE(state.trimmingViewGeneration, 0);
    try {
        readSurveyFile(path);
        QFAIL("read");
    } catch (const SurveyFileUnreadable& error) {
        QCOMPARE(error.message(), QDir::toNativeSeparators(path) + reason);
    }
}

// The bytes of a file larger than the cap are refused before they are parsed.
void SurveyFileTest::bytesLargerThanTheCapAreRefused()
{
    QByteArray bytes = R"({"portController":")";
    bytes += QByteArray(maxSurveyFileBytes, 'a');
    bytes += R"("})";
    try {
        parseSurveyFile(bytes);
        QFAIL("parsed");
    } catch (const OperationError& error) {
        QCOMPARE(error.message(), QStringLiteral("the file is larger than 64 MB, far more than any survey file."));
    }
    // Just under the cap, a survey of one very long text opens whole.
    bytes.resize(maxSurveyFileBytes - 2);
    bytes += R"("})";
    QCOMPARE(parseSurveyFile(bytes).texts.at(8).size(), maxSurveyFileBytes - 2 - 19);
}

void SurveyFileTest::saveReplacesTheFileAndRecordsTheParticulars()
{
    SavingState saving;
    auto& [folder, store, state, messages] = saving;
    const QString path = folder.filePath("survey.klt");
    writeFile(path, QByteArray(100000, 'x')); // a longer old file: nothing of it may remain

    QVERIFY(finish(state, &SurveyDocument::saveSurveyPath, path));
    QCOMPARE(readFileBytes(path), surveyFileBytes(state));
    QCOMPARE(messages.texts, QStringList {"Survey Saved"});
    QCOMPARE(store->entryCount(), 16);
    QCOMPARE(store->value("portController"), QStringLiteral("İskenderun – Türkiye"));
    QVERIFY(!store->contains("finalVesselController"));

    state.field(u"portController")->setText(QStringLiteral("Gdańsk"));
    QVERIFY(finish(state, &SurveyDocument::saveSurveyPath, path));
    QCOMPARE(store->value("portController"), QStringLiteral("Gdańsk"));
    QCOMPARE(parseSurveyFile(readFileBytes(path)).texts.at(8), QStringLiteral("Gdańsk"));
    // No temporary file is left beside the survey.
    QCOMPARE(QDir(folder.path()).entryList({"survey.klt*"}, QDir::Files), QStringList {"survey.klt"});
}

void SurveyFileTest::failedSaveSaysSoAndLeavesTheStore()
{
    SavingState saving;
    auto& [folder, store, state, messages] = saving;
    // A plain file where the folder should be: no program can create the survey there.
    writeFile(folder.filePath("not-a-folder"), "x");
    QVERIFY(finish(state, &SurveyDocument::saveSurveyPath, folder.filePath("not-a-folder/survey.klt")));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().startsWith("Survey save failed: "), qPrintable(messages.texts.first()));
    QVERIFY(messages.texts.first().size() > QStringLiteral("Survey save failed: ").size());
    QCOMPARE(store->entryCount(), 0);
}

// A save writes a temporary file beside the target, so it is the folder that must be writable:
// the message names the folder and what is wrong with it.
void SurveyFileTest::saveNamesTheFolderThatRefusesIt_data()
{
    QTest::addColumn<QString>("setup"); // what stands where the folder should be
    QTest::addColumn<QString>("expected"); // the reason after the folder's path
    QTest::newRow("no folder") << "missing"
                               << " does not exist.";
    QTest::newRow("a file in its place") << "file"
                                         << " is a file, not a folder.";
    QTest::newRow("a read-only folder over a writable file")
        << "read-only"
        << " cannot be written. Save the survey in another folder.";
}

void SurveyFileTest::saveNamesTheFolderThatRefusesIt()
{
    QFETCH(QString, setup);
    QFETCH(QString, expected);
#ifdef Q_OS_UNIX
    if (setup == QLatin1String("read-only") && ::geteuid() == 0)
        QSKIP("the superuser writes into read-only folders; run the suite as a user to check this row");
#else
    if (setup == QLatin1String("read-only"))
        QSKIP("Windows keeps no write permission on folders: a read-only folder is still written to");
#endif
    SavingState saving;
    auto& [folder, store, state, messages] = saving;
    const QString target = folder.filePath("target");
    if (setup == QLatin1String("file"))
        writeFile(target, "x");
    if (setup == QLatin1String("read-only")) {
        QVERIFY(QDir(folder.path()).mkdir("target"));
        writeFile(target + "/survey.klt", "old");
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const bool finished = finish(state, &SurveyDocument::saveSurveyPath, target + "/survey.klt");
    if (setup == QLatin1String("read-only"))
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(finished);
    const QString prefix = QStringLiteral("Survey save failed: ");
    const QString shown = QDir::toNativeSeparators(target);
    const QString named = setup == QLatin1String("file") ? shown : QStringLiteral("the folder ") + shown;
    QCOMPARE(messages.texts, QStringList {prefix + named + expected});
    QCOMPARE(store->entryCount(), 0);
    if (setup == QLatin1String("read-only"))
        QCOMPARE(readFileBytes(target + "/survey.klt"), QByteArray("old"));
}

// Under "ulimit -f" the program is not killed: the save says it failed and the file that was
// there stays whole.
void SurveyFileTest::saveUnderAFileSizeLimitFailsAndKeepsTheOldFile()
{
    SavingState saving;
    auto& [folder, store, state, messages] = saving;
    const QString path = folder.filePath("survey.klt");
    const QByteArray old = "an older survey";
    writeFile(path, old);

#ifndef Q_OS_UNIX
    QSKIP("Windows has no per-process file size limit.");
#else
    rlimit previous {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 4096; // the sample survey is larger
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool finished = finish(state, &SurveyDocument::saveSurveyPath, path);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &previous), 0);
    QVERIFY(finished);
    QVERIFY(surveyFileBytes(state).size() > 4096);

    QCOMPARE(messages.texts,
        QStringList {QStringLiteral(
            "Survey save failed: the file would be larger than this system lets Keltora write (a file size limit)")});
    QCOMPARE(readFileBytes(path), old);
    QCOMPARE(store->entryCount(), 0);
    QCOMPARE(QDir(folder.path()).entryList({"survey.klt*"}, QDir::Files), QStringList {"survey.klt"});
#endif
}

void SurveyFileTest::cancelledDialogsDoNothing()
{
    SurveyModel state;
    test::FakeFileDialogs dialogs;
    documentOf(state).setFileDialogs(&dialogs);
    Messages messages(state);
    QSignalSpy finished(&documentOf(state), &SurveyDocument::surveyFileFinished);
    documentOf(state).saveSurvey();
    documentOf(state).openSurvey();
    QTest::qWait(50);
    QCOMPARE(dialogs.saveCalls, 1);
    QCOMPARE(dialogs.openCalls, 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(messages.texts.isEmpty());
}

void SurveyFileTest::dialogsAreAskedWithTheSurveyNames()
{
    QTemporaryDir folder;
    SurveyModel state;
    test::FakeFileDialogs dialogs;
    documentOf(state).setFileDialogs(&dialogs);
    fillSample(state);
    dialogs.saveAnswer = folder.filePath("chosen-name-without-extension");
    QSignalSpy finished(&documentOf(state), &SurveyDocument::surveyFileFinished);
    documentOf(state).saveSurvey();
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialogs.lastSuggestedName, QStringLiteral("survey.klt"));
    // Written to exactly the path chosen: no extension added.
    QVERIFY(QFile::exists(folder.filePath("chosen-name-without-extension")));

    SurveyModel other;
    documentOf(other).setFileDialogs(&dialogs);
    Messages messages(other);
    dialogs.openAnswer = dialogs.saveAnswer;
    QSignalSpy opened(&documentOf(other), &SurveyDocument::surveyFileFinished);
    ChangeCounter rebuilt(*(&other), SurveyChange::rebuild);
    documentOf(other).openSurvey();
    QVERIFY(opened.wait(5000));
    QCOMPARE(dialogs.lastFilterLabel, QStringLiteral("Keltora Survey"));
    QCOMPARE(dialogs.lastExtensions, QStringList {"klt"});
    QCOMPARE(messages.texts, QStringList {"Survey Loaded"});
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(other.text(u"portController"), QStringLiteral("İskenderun – Türkiye"));
}

KELTORA_TEST(SurveyFileTest)
#include "tst_survey_file.moc"
