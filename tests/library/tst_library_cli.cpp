#include "library_fixtures.h"
#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/test_registry.h"
#include "support/worked_example_variant.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using keltora::test::runCli;
using Json = nlohmann::json;
using Run = keltora::test::ProcessRun;

namespace {

const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

QStringList on(const QString& library, QStringList arguments)
{
    return QStringList {QStringLiteral("library"), QStringLiteral("--library"), library} + arguments;
}

} // namespace

// keltora-cli library from end to end, as a script would run it.
class LibraryCliTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addListShowNew_data() { keltora::test::addLibraryKindRows(); }
    void addListShowNew();
    void constantOutsideTheHistoryIsWarned();
    void knownVesselIsKeptUnlessUpdated();
    void userLibraryWithoutTheOption();
    void refusals_data();
    void refusals();

private:
    keltora::test::LibraryPlaces m_places;
};

void LibraryCliTest::addListShowNew()
{
    QFETCH(QString, kind);
    QString whyNot;
    const QString library = m_places.freshLibrary(kind, whyNot);
    if (library.isEmpty())
        QSKIP(qPrintable(whyNot));
    const QString shown = keltora::parseLibraryAddress(library).shown();

    const Run add = runCli(on(library,
        {"add", workedExample, "--imo", "9074729", "--call-sign", "LXKE7", "--date", "2026-02-01", "--operation",
            "loading"}));
    QCOMPARE(add.exitCode, 0);
    QCOMPARE(text(add.out).section(u'\n', 0, 2),
        QStringLiteral("Added the vessel MV Keltora Example (IMO 9074729) to %1.\n"
                       "Recorded the survey of 2026-02-01: loading, Rotterdam, voyage V-2024-01.\n"
                       "Cargo: 4479.644 t")
            .arg(shown));
    const Run again = runCli(on(library, {"add", workedExample, "--imo", "9074729"}));
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(text(again.out),
        QStringLiteral("The vessel MV Keltora Example (IMO 9074729) is in %1.\n"
                       "This survey was recorded before; it is kept once.\n")
            .arg(shown));

    // The figures are those the calculation gives.
    const Run calculated = runCli({"calculate", workedExample, "--json"});
    QCOMPARE(calculated.exitCode, 0);
    const Json figures = Json::parse(calculated.out.toStdString());
    const double constant = figures["initial"]["netDisplacement"].get<double>() - 8000.0;

    const Run list = runCli(on(library, {"list", "--json"}));
    QCOMPARE(list.exitCode, 0);
    const Json vessels = Json::parse(list.out.toStdString()).at("vessels");
    QCOMPARE(vessels.size(), std::size_t(1));
    QCOMPARE(vessels[0]["imoNumber"].get<std::string>(), std::string("9074729"));
    QCOMPARE(vessels[0]["name"].get<std::string>(), std::string("MV Keltora Example"));
    QCOMPARE(vessels[0]["surveys"].get<int>(), 1);
    QCOMPARE(vessels[0]["lastConstant"].get<double>(), constant);
    QCOMPARE(vessels[0]["lastSurvey"].get<std::string>(), std::string("2026-02-01"));
    const Run table = runCli(on(library, {"list"}));
    QCOMPARE(table.exitCode, 0);
    QVERIFY2(text(table.out).contains(QStringLiteral("9074729  MV Keltora Example")), table.out.constData());

    const Run show = runCli(on(library, {"show", "mv keltora example", "--json"}));
    QCOMPARE(show.exitCode, 0);
    const Json vessel = Json::parse(show.out.toStdString());
    QCOMPARE(vessel["callSign"].get<std::string>(), std::string("LXKE7"));
    QCOMPARE(vessel["particulars"]["lbpController"].get<std::string>(), std::string("180"));
    QCOMPARE(vessel["tableRows"].get<int>(), 4);
    QCOMPARE(vessel["surveys"].size(), std::size_t(1));
    const Json& survey = vessel["surveys"][0];
    QCOMPARE(survey["port"].get<std::string>(), std::string("Rotterdam"));
    QCOMPARE(survey["operation"].get<std::string>(), std::string("loading"));
    QCOMPARE(survey["cargo"].get<double>(), figures["cargoWeight"].get<double>());
    QCOMPARE(survey["constant"].get<double>(), constant);
    QCOMPARE(survey["final"]["displacement"].get<double>(), figures["final"]["displacement"].get<double>());

    QTemporaryDir folder;
    const QString started = folder.filePath(QStringLiteral("new.klt"));
    const Run made = runCli(on(library, {"new", "9074729", "-o", started}));
    QCOMPARE(made.exitCode, 0);
    QCOMPARE(text(made.out),
        QStringLiteral("Wrote %1: a new survey of MV Keltora Example (IMO 9074729).\n")
            .arg(QDir::toNativeSeparators(started)));
    const Json file = Json::parse(keltora::test::readFileBytes(started).toStdString());
    const Json example = Json::parse(keltora::test::readFileBytes(workedExample).toStdString());
    for (const char* key : {"lightshipController", "lbpController", "initialAftDistanceController", "drafts",
             "displacements", "finalVesselController"})
        QVERIFY2(file.at(key) == example.at(key), key);
    QCOMPARE(file["imoNumber"].get<std::string>(), std::string("9074729"));
    QCOMPARE(file["initialFpPort"].get<std::string>(), std::string());
    QCOMPARE(file["portController"].get<std::string>(), std::string());
    // Its readings are empty, so it is not a survey to record yet.
    const Run early = runCli(on(library, {"add", started}));
    QCOMPARE(early.exitCode, 1);
    QVERIFY2(text(early.err).contains(QStringLiteral("is not recorded: the initial survey cannot be calculated")),
        early.err.constData());
}

void LibraryCliTest::constantOutsideTheHistoryIsWarned()
{
    QTemporaryDir folder;
    const QString library = folder.filePath(QStringLiteral("library.sqlite"));
    const auto add = [&](double fuelOil, int month) {
        const QString path = folder.filePath(QStringLiteral("survey-%1.klt").arg(month));
        keltora::test::writeFileBytes(path,
            keltora::test::fileBytes(
                keltora::test::surveyWithInitialFuelOil(fuelOil, QDate(2026, month, 1).toString(Qt::ISODate))));
        return runCli(on(library, {"add", path}));
    };
    const double fuel[] = {490, 510, 500, 520, 480};
    for (int month = 1; month <= 5; ++month) {
        const Run run = add(fuel[month - 1], month);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(text(run.err), QString());
    }
    const Run usual = add(505, 6);
    QCOMPARE(usual.exitCode, 0);
    QVERIFY2(text(usual.out).contains(QStringLiteral(" earlier surveys)")), usual.out.constData());
    QCOMPARE(text(usual.err), QString());
    // 50 t typed for the 500 t on board: 450 t more constant than usual.
    const Run wrong = add(50, 7);
    QCOMPARE(wrong.exitCode, 0);
    QVERIFY2(text(wrong.err).startsWith(QStringLiteral("warning: The constant ")), wrong.err.constData());
    QVERIFY(text(wrong.err).contains(QStringLiteral("(median ")));
    QVERIFY(text(wrong.err).contains(QStringLiteral(" of 6 earlier surveys)")));
}

// A later survey of a known vessel leaves the vessel's record as it is, unless asked to replace it.
void LibraryCliTest::knownVesselIsKeptUnlessUpdated()
{
    QTemporaryDir folder;
    const QString library = folder.filePath(QStringLiteral("library.sqlite"));
    QCOMPARE(runCli(on(library, {"add", workedExample})).exitCode, 0);
    const auto later = [&](const char* voyage) {
        return keltora::test::workedExampleVariant(
            folder, nlohmann::ordered_json {{"lightshipController", "8100"}, {"voyageNoController", voyage}});
    };
    const auto show = [&] {
        return Json::parse(runCli(on(library, {"show", "MV Keltora Example", "--json"})).out.toStdString());
    };
    // Recorded first without its IMO number, the vessel takes the number a later survey gives.
    QCOMPARE(runCli(on(library, {"add", later("V-2"), "--imo", "9074729"})).exitCode, 0);
    Json vessel = show();
    QCOMPARE(vessel["imoNumber"].get<std::string>(), std::string("9074729"));
    QCOMPARE(vessel["particulars"]["lightshipController"].get<std::string>(), std::string("8000"));
    QCOMPARE(vessel["revision"].get<int>(), 2);
    QCOMPARE(Json::parse(runCli(on(library, {"list", "--json"})).out.toStdString())["vessels"].size(), std::size_t(1));
    QCOMPARE(vessel["surveys"].size(), std::size_t(2));

    const QString model = folder.filePath(QStringLiteral("hull.obj"));
    QVERIFY(keltora::test::writeFileBytes(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    const Run updated = runCli(on(library, {"add", later("V-3"), "--update-vessel", "--model", model}));
    QCOMPARE(updated.exitCode, 0);
    vessel = show();
    QCOMPARE(vessel["particulars"]["lightshipController"].get<std::string>(), std::string("8100"));
    QCOMPARE(vessel["modelFile"].get<std::string>(), std::string("hull.obj"));
    QCOMPARE(vessel["imoNumber"].get<std::string>(), std::string("9074729"));
    QCOMPARE(vessel["revision"].get<int>(), 3);
    QCOMPARE(vessel["surveys"].size(), std::size_t(3));
    // The survey's constant is worked out with its own lightship.
    QCOMPARE(vessel["surveys"][2]["constant"].get<double>(),
        vessel["surveys"][2]["initial"]["netDisplacement"].get<double>() - 8100.0);
}

void LibraryCliTest::userLibraryWithoutTheOption()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the data folder is the shell's, not one under a home the tests set: the library "
          "there would be the user's own");
#endif
    // The tests' home is a folder of their own; the window's data folder is keltora's.
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/keltora/library.sqlite");
    QFile::remove(expected);
    const Run add = runCli({"library", "add", workedExample});
    QCOMPARE(add.exitCode, 0);
    QVERIFY2(text(add.out).contains(QDir::toNativeSeparators(expected)), add.out.constData());
    QVERIFY(QFile::exists(expected));
    const Run list = runCli({"library", "list", "--json"});
    QCOMPARE(Json::parse(list.out.toStdString())["vessels"].size(), std::size_t(1));
}

void LibraryCliTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // LIB is the library, FOLDER a temporary folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // a part of what standard error says
    QTest::newRow("no such vessel") << QStringList {"--library", "LIB", "show", "MV Nobody"} << 1
                                    << "the library has no vessel MV Nobody.";
    QTest::newRow("a password in the address")
        << QStringList {"--library", "postgresql://anna:secret@127.0.0.1:5432/fleet", "list"} << 2
        << "a password is never written in the address";
    QTest::newRow("an address without a database")
        << QStringList {"--library", "postgresql://anna@127.0.0.1:5432", "list"} << 2 << "it names no database";
    QTest::newRow("a damaged library") << QStringList {"--library", "FOLDER/damaged.sqlite", "list"} << 2
                                       << "is damaged (file is not a database). Keltora carries on without it";
    QTest::newRow("a bad IMO number") << QStringList {"--library", "LIB", "add", workedExample, "--imo", "9074728"} << 1
                                      << "its check digit would be 9, not 8.";
    QTest::newRow("an operation that is neither") << QStringList {"--library", "LIB", "add", workedExample,
        "--operation", "bunkering"} << 2 << "--operation is loading or discharging";
    QTest::newRow("no survey file") << QStringList {"--library", "LIB", "add", "FOLDER/missing.klt"} << 2
                                    << "missing.klt could not be read";
    QTest::newRow("a new survey over a file") << QStringList {"--library", "LIB", "new", "MV X", "-o", workedExample}
                                              << 2 << "exists already; a new survey is never written over a file.";
    QTest::newRow("an unknown command") << QStringList {"--library", "LIB", "delete"} << 2 << "unknown command delete";
}

void LibraryCliTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir folder;
    keltora::test::writeFileBytes(folder.filePath(QStringLiteral("damaged.sqlite")), QByteArray(4096, 'x'));
    for (QString& argument : arguments) {
        if (argument == QLatin1String("LIB"))
            argument = folder.filePath(QStringLiteral("library.sqlite"));
        argument.replace(QStringLiteral("FOLDER"), folder.path());
    }
    const Run run = runCli(QStringList {QStringLiteral("library")} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(text(run.err).contains(message), run.err.constData());
    QCOMPARE(run.out, QByteArray());
}

KELTORA_TEST(LibraryCliTest)
#include "tst_library_cli.moc"
