/*
 * Runs the vessel library against SQLite and PostgreSQL: saving and finding a vessel, refusing a
 * stale save, upgrading the tables, and refusing a library that must not be opened. Every test
 * first takes the address of a new library from FRESH_LIBRARY, which skips the test when there is
 * none. readForLibrary then turns a survey file into a vessel and a survey, which go in through
 * handles opened under user names and are read back. A vessel is saved before its survey is
 * recorded, because the survey carries the vessel's id.
 */
#include "library/survey_for_library.h"
#include "library/vessel_library.h"
#include "library_fixtures.h"
#include "support/test_registry.h"
#include "workspace/survey_file.h"

#include <QTest>

#include <array>
#include <thread>

using namespace keltora;
using keltora::test::fileBytes;
using Json = nlohmann::ordered_json;

// The library over both servers: a vessel kept whole, two writers on one vessel, the tables
// brought up from nothing and from the version before.
class VesselLibraryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the slot ending in _data first; its rows must define the column "kind", which
    // the test fetches by that name.
    void vesselRoundTripWithTrimmedSetAndTanks_data() { test::addLibraryKindRows(); }
    void vesselRoundTripWithTrimmedSetAndTanks();
    void secondWriterIsRefusedAndKeepsItsChanges_data() { test::addLibraryKindRows(); }
    void secondWriterIsRefusedAndKeepsItsChanges();
    void tablesAreBroughtUpToDate_data();
    void tablesAreBroughtUpToDate();
    void severalMakeOneLibraryAtOnce_data() { test::addLibraryKindRows(); }
    void severalMakeOneLibraryAtOnce();
    void libraryOfANewerVersionIsRefused_data() { test::addLibraryKindRows(); }
    void libraryOfANewerVersionIsRefused();
    void requiredTlsIsNeverLeftOut();

private:
    test::LibraryPlaces m_places;
};

// A macro and not a function, because QSKIP returns from the function it stands in: inside a
// helper it would end only the helper and the test would go on with an empty address. It declares
// whyNot and the address in the caller's scope, so use it once per scope and never as the body of
// an unbraced if.
#define FRESH_LIBRARY(kind, address)                                                                                   \
    QString whyNot;                                                                                                    \
    const QString address = m_places.freshLibrary(kind, whyNot);                                                       \
    if (address.isEmpty())                                                                                             \
        QSKIP(qPrintable(whyNot));

namespace {

// The IMO number and call sign come from the details given here. The date passed below does not
// override the one a survey file carries: tablesAreBroughtUpToDate reads back 2026-03-01 from its
// file. 9074729 has a valid check digit: 9·7 + 0·6 + 7·5 + 4·4 + 7·3 + 2·2 = 139, which ends in 9.
SurveyForLibrary readForLibrary(const Json& file, const QString& imo = QStringLiteral("9074729"))
{
    SurveyDetails details;
    details.imoNumber = imo;
    details.callSign = QStringLiteral("LXKE7");
    return surveyForLibrary(fileBytes(file), details, QDate(2026, 5, 1));
}

} // namespace

void VesselLibraryTest::vesselRoundTripWithTrimmedSetAndTanks()
{
    QFETCH(QString, kind);
    FRESH_LIBRARY(kind, address);
    const Json file = test::surveyWithTrimmedSetAndTanks();
    const SurveyForLibrary read = readForLibrary(file);
    const auto library = m_places.open(address, QStringLiteral("alice"));
    const VesselSave save = library->saveVessel(read.vessel);
    QVERIFY(!save.conflict);
    QCOMPARE(save.stored.revision, 1);

    // Found by its IMO number and by its name in any case, and the same as it was saved.
    const std::optional<LibraryVessel> byImo = library->findVessel(QStringLiteral("IMO 9074729"));
    // Differs from the stored name in case and in its two spaces before EXAMPLE, so the lookup has
    // to even out both.
    const std::optional<LibraryVessel> byName = library->findVessel(QStringLiteral("mv keltora  EXAMPLE"));
    // QVERIFY leaves the test on failure, so the dereferences below never meet an empty optional.
    QVERIFY(byImo && byName);
    QCOMPARE(byName->id, byImo->id);
    QCOMPARE(byImo->name, QStringLiteral("MV Keltora Example"));
    QCOMPARE(byImo->imoNumber, QStringLiteral("9074729"));
    QCOMPARE(byImo->callSign, QStringLiteral("LXKE7"));
    // Compared as text: a store that reordered the keys or changed the spacing would fail here,
    // though the JSON meant the same.
    QCOMPARE(byImo->members, read.vessel.members);
    QCOMPARE(byImo->editedBy, QStringLiteral("alice"));
    QCOMPARE(byImo->editedAt, save.stored.editedAt);
    // Also a well-formed number (its sum is 123, check digit 3), so it is not found because it is
    // absent, not because it is malformed.
    QVERIFY(!library->findVessel(QStringLiteral("9321483")));

    // A survey started from it has the vessel's members as the file gave them, and no readings.
    const Json started = Json::parse(surveyFileForVessel(*byImo).toStdString());
    const Json members = Json::parse(byImo->members.toStdString());
    // Without this check an empty set of members would pass the loop below, which compares only
    // the keys it finds.
    QVERIFY(members.contains("trimmedHydrostatics") && members.contains("tanks") && members.contains("lcas"));
    for (const auto& [key, value] : members.items())
        QVERIFY2(started.at(key) == file.at(key), key.c_str());
    QCOMPARE(started.at("imoNumber").get<std::string>(), std::string("9074729"));
    QCOMPARE(started.at("callSign").get<std::string>(), std::string("LXKE7"));
    for (const char* reading : {"initialFpPort", "finalAftStbd", "initialFoController", "voyageNoController",
             "chiefOfficerController", "initialDensityController"}) {
        // The source file must hold a value here, or the empty one in the started survey would
        // prove nothing.
        QVERIFY2(!file.at(reading).get<std::string>().empty(), reading);
        QVERIFY2(started.at(reading).get<std::string>().empty(), reading);
    }
    const SurveyFileContent content = parseSurveyFile(surveyFileForVessel(*byImo));
    QCOMPARE(content.trimmedTables.size(), std::size_t(2));
    QCOMPARE(content.tanks.size(), file.at("tanks").size());
    QVERIFY(content.tankLines[0].empty() && content.tankLines[1].empty());
}

// A copy carries the revision it was read at, and a save is accepted only while the library still
// holds that revision. Here revision 1 is read twice, Alice's save makes it 2, Bob's copy of 1 is
// refused, and his merge onto 2 becomes 3.
void VesselLibraryTest::secondWriterIsRefusedAndKeepsItsChanges()
{
    QFETCH(QString, kind);
    FRESH_LIBRARY(kind, address);
    const SurveyForLibrary read = readForLibrary(test::exampleSurvey("worked-example.klt"));
    const auto alice = m_places.open(address, QStringLiteral("alice"));
    const auto bob = m_places.open(address, QStringLiteral("bob"));
    QVERIFY(!alice->saveVessel(read.vessel).conflict);

    // Both open the vessel; Alice saves first.
    LibraryVessel aliceCopy = *alice->findVessel(QStringLiteral("9074729"));
    // Has to be read before Alice saves: read afterwards it would carry revision 2, and there
    // would be no conflict to test.
    LibraryVessel bobCopy = *bob->findVessel(QStringLiteral("9074729"));
    aliceCopy.callSign = QStringLiteral("LXAL1");
    const VesselSave aliceSave = alice->saveVessel(aliceCopy);
    QVERIFY(!aliceSave.conflict);
    QCOMPARE(aliceSave.stored.revision, 2);

    // Bob changes the name and the members, Alice changed only the call sign. The save is still
    // refused whole, as revisions are compared and not fields.
    bobCopy.name = QStringLiteral("MV Keltora Renamed");
    Json members = Json::parse(bobCopy.members.toStdString());
    members["lightshipController"] = "8120";
    bobCopy.members = fileBytes(members);
    const VesselSave bobSave = bob->saveVessel(bobCopy);
    QVERIFY(bobSave.conflict);
    QCOMPARE(bobSave.conflict->editedBy, QStringLiteral("alice"));
    QCOMPARE(bobSave.conflict->editedAt, aliceSave.stored.editedAt);
    QCOMPARE(bobSave.conflict->revision, 2);
    // Bob's changes come back whole.
    QCOMPARE(bobSave.conflict->yours.name, bobCopy.name);
    QCOMPARE(bobSave.conflict->yours.members, bobCopy.members);
    // His copy keeps the revision it was opened at, so saving it again unmerged would be refused
    // again.
    QCOMPARE(bobSave.conflict->yours.revision, 1);
    // The message names the vessel as Bob renamed it. The format prints UTC as quoted letters and
    // converts nothing, so editedAt has to be in UTC already.
    QCOMPARE(bobSave.conflict->message(),
        QStringLiteral("MV Keltora Renamed was changed in the library by alice on %1 since it was opened. Your "
                       "changes are not saved there; they are kept here, to merge them or to save them as a copy.")
            .arg(aliceSave.stored.editedAt.toString(QStringLiteral("yyyy-MM-dd 'at' HH:mm 'UTC'"))));

    // The library holds Alice's save, nothing of Bob's.
    const LibraryVessel now = *bob->vessel(aliceCopy.id);
    QCOMPARE(now.callSign, QStringLiteral("LXAL1"));
    QCOMPARE(now.name, QStringLiteral("MV Keltora Example"));
    QCOMPARE(now.members, read.vessel.members);
    QCOMPARE(now.revision, 2);

    // Merged onto Alice's revision, Bob's save goes through.
    LibraryVessel merged = now;
    // The merge starts from the stored vessel, so it carries revision 2 and Alice's call sign.
    // Starting from bobCopy would bring back revision 1 and lose LXAL1.
    merged.name = bobCopy.name;
    merged.members = bobCopy.members;
    const VesselSave mergedSave = bob->saveVessel(merged);
    QVERIFY(!mergedSave.conflict);
    QCOMPARE(mergedSave.stored.revision, 3);
    const LibraryVessel last = *alice->vessel(aliceCopy.id);
    QCOMPARE(last.editedBy, QStringLiteral("bob"));
    QCOMPARE(last.callSign, QStringLiteral("LXAL1"));
    QCOMPARE(last.name, bobCopy.name);
}

void VesselLibraryTest::tablesAreBroughtUpToDate_data()
{
    // Two kinds by two starting points make four rows; "from" is the version of the tables before
    // the test opens them, 0 meaning none.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("from");
    for (const char* kind : {"sqlite", "postgresql"}) {
        QTest::addRow("%s from empty", kind) << QString::fromLatin1(kind) << 0;
        QTest::addRow("%s from version 1", kind) << QString::fromLatin1(kind) << 1;
    }
}

void VesselLibraryTest::tablesAreBroughtUpToDate()
{
    QFETCH(QString, kind);
    QFETCH(int, from);
    FRESH_LIBRARY(kind, address);
    const SurveyForLibrary first = readForLibrary(test::surveyWithInitialFuelOil(480, QStringLiteral("2026-03-01")));
    qint64 vesselId = 0;
    if (from == 1) {
        // A library as version 1 left it: a vessel and a survey, no digests of survey files.
        const auto old = m_places.open(address, QStringLiteral("alice"), 1);
        QCOMPARE(old->schemaVersion(), 1);
        // The id exists only once the vessel is saved, and the survey has to be given it before it
        // is recorded.
        vesselId = old->saveVessel(first.vessel).stored.id;
        LibrarySurvey survey = first.survey;
        survey.vesselId = vesselId;
        QVERIFY(!old->recordSurvey(survey).alreadyRecorded);
    }
    // Opening is what creates or upgrades the tables; no separate call is made. The version 1
    // handle has ended with the block above.
    const auto library = m_places.open(address, QStringLiteral("bob"));
    QCOMPARE(library->schemaVersion(), 2);
    if (from == 0) {
        QVERIFY(library->vessels().empty());
        vesselId = library->saveVessel(first.vessel).stored.id;
        LibrarySurvey survey = first.survey;
        survey.vesselId = vesselId;
        QVERIFY(!library->recordSurvey(survey).alreadyRecorded);
    }
    // What was there is kept, and the survey recorded before is known again by its file.
    const std::vector<LibrarySurvey> kept = library->surveys(vesselId);
    QCOMPARE(kept.size(), std::size_t(1));
    QCOMPARE(kept[0].file, first.survey.file);
    QCOMPARE(kept[0].date, QDate(2026, 3, 1));
    QCOMPARE(kept[0].constant.has_value(), true);
    QCOMPARE(*kept[0].constant, *first.survey.constant);
    LibrarySurvey again = first.survey;
    again.vesselId = vesselId;
    const SurveyRecorded repeated = library->recordSurvey(again);
    // Recognising the file after an upgrade needs a digest that version 1 did not store, so the
    // upgrade has to make it from the kept file. Otherwise a second row would appear here.
    QVERIFY(repeated.alreadyRecorded);
    QCOMPARE(repeated.surveyId, kept[0].id);
    LibrarySurvey other = readForLibrary(test::surveyWithInitialFuelOil(470, QStringLiteral("2026-04-01"))).survey;
    other.vesselId = vesselId;
    QVERIFY(!library->recordSurvey(other).alreadyRecorded);
    QCOMPARE(library->surveys(vesselId).size(), std::size_t(2));
    const std::vector<VesselSummary> vessels = library->vessels();
    QCOMPARE(vessels.size(), std::size_t(1));
    // Three calls recorded surveys but only two files differ, so the repeated one must not be
    // counted.
    QCOMPARE(vessels[0].surveys, 2);
    QCOMPARE(*vessels[0].lastConstant, *other.constant);
    QCOMPARE(*vessels[0].lastSurvey, QDate(2026, 4, 1));
}

// Four programs open a new library at the same moment: one makes the tables, the others wait
// for it and find them made.
void VesselLibraryTest::severalMakeOneLibraryAtOnce()
{
    QFETCH(QString, kind);
    FRESH_LIBRARY(kind, address);
    constexpr int count = 4;
    std::array<QString, count> outcomes;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        // The loop index is copied because it changes while the threads run. Each thread writes
        // only its own element of outcomes, so no lock is needed.
        threads.emplace_back([&, i] {
            // An exception leaving a thread's function would end the whole program; as text it
            // becomes a failed comparison after the join.
            try {
                const auto library = VesselLibrary::open(parseLibraryAddress(address));
                outcomes[std::size_t(i)] = QStringLiteral("version %1").arg(library->schemaVersion());
            } catch (const std::exception& error) {
                outcomes[std::size_t(i)] = errorDescription(error);
            }
        });
    }
    // All threads are joined before the first comparison: a failing QCOMPARE returns, and
    // destroying the array or a joinable thread then would be fatal.
    for (std::thread& thread : threads)
        thread.join();
    for (const QString& outcome : outcomes)
        QCOMPARE(outcome, QStringLiteral("version 2"));
    QVERIFY(m_places.open(address)->vessels().empty());
}

void VesselLibraryTest::libraryOfANewerVersionIsRefused()
{
    QFETCH(QString, kind);
    FRESH_LIBRARY(kind, address);
    // Opening once makes the tables; the handle is then dropped, and the version is changed from
    // outside the library.
    m_places.open(address).reset();
    {
        test::RawLibraryConnection raw(address);
        // 3 is one above the 2 this code knows, the smallest version it must refuse.
        QVERIFY2(raw.exec(QStringLiteral("UPDATE schema_version SET version = 3")), qPrintable(raw.lastError()));
    }
    try {
        m_places.open(address);
        QFAIL("a library of a newer version was opened");
    } catch (const LibraryUnavailable& error) {
        QCOMPARE(error.message(),
            QStringLiteral("The vessel library %1 was written by a newer version of Keltora (its tables are of "
                           "version 3; this Keltora knows up to 2). Keltora carries on without it; update Keltora to "
                           "use it.")
                .arg(parseLibraryAddress(address).shown()));
    }
}

// The test's server offers no TLS: a library that requires it is not opened without.
void VesselLibraryTest::requiredTlsIsNeverLeftOut()
{
    FRESH_LIBRARY(QStringLiteral("postgresql"), address);
    QVERIFY(m_places.open(address)); // TLS preferred: used when offered, here not
    try {
        // Appending with a question mark relies on the fresh address having no query part of its
        // own. The open above has shown that the server answers, so a failure here comes from the
        // added requirement.
        m_places.open(address + QStringLiteral("?sslmode=require"));
        QFAIL("a library that requires TLS was opened without it");
    } catch (const LibraryUnavailable& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("The vessel library %1 could not be opened: ")
                                                .arg(parseLibraryAddress(address).shown())),
            qPrintable(error.message()));
        // The prefix fits a failure of any sort; the word SSL ties it to encryption.
        QVERIFY2(error.message().contains(QStringLiteral("SSL")), qPrintable(error.message()));
    }
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp; without
// it the class's meta-object code would be missing at link time.
KELTORA_TEST(VesselLibraryTest)
#include "tst_vessel_library.moc"
