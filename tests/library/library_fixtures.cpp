/*
 * Supplies the library tests with survey files and with places to store them. The surveys start
 * from an example read as JSON, have some fields changed, and become file bytes only at the end.
 * LibraryPlaces hands out a new address per call, which its open() or a RawLibraryConnection then
 * turns into a connection. The PostgreSQL server behind some addresses is shared by all calls on
 * one LibraryPlaces and lives as long as it does.
 */
#include "library_fixtures.h"

#include <QFile>
#include <QTest>

namespace keltora::test {

using Json = nlohmann::ordered_json;

// A file that cannot be opened gives an empty object rather than an error, so a wrong name shows
// up only later, as missing fields. Text that is not JSON makes the parser throw.
Json exampleSurvey(const char* name)
{
    QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/examples/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    return Json::parse(file.readAll().toStdString());
}

Json surveyWithTrimmedSetAndTanks()
{
    Json file = exampleSurvey("tank-survey.klt");
    Json set = Json::array();
    for (double trim : {0.0, 2.0}) {
        Json table = {{"trim", trim}};
        for (const char* key : {"drafts", "displacements", "tpcs", "mtcs", "lcfs", "lcbs", "lcas"}) {
            // A copy, so the heavier displacements of the second table do not reach the file's own
            // single table.
            Json cells = file[key];
            if (std::string(key) == "displacements" && trim != 0.0) {
                for (auto& cell : cells) {
                    // Cells are texts. At trim 2 a cell "1000" becomes "1100.000000", as
                    // std::to_string writes six decimals. Blank cells are passed over because
                    // std::stod throws on an empty text.
                    if (const std::string text = cell.get<std::string>(); !text.empty())
                        cell = std::to_string(std::stod(text) + 50.0 * trim);
                }
            }
            table[key] = cells;
        }
        set.push_back(table);
    }
    file["trimmedHydrostatics"] = set;
    return file;
}

QByteArray fileBytes(const Json& file)
{
    return QByteArray::fromStdString(file.dump());
}

Json surveyWithInitialFuelOil(double tonnes, const QString& date)
{
    Json file = exampleSurvey("worked-example.klt");
    // The weight is stored as text with one decimal, so 475 becomes "475.0".
    file["initialFoController"] = QString::number(tonnes, 'f', 1).toStdString();
    file["surveyDate"] = date.toStdString();
    file["operation"] = "loading";
    return file;
}

QString LibraryPlaces::freshLibrary(const QString& kind, QString& whyNot)
{
    // Only a file name not used before is made here; the file itself is left to whoever opens the
    // address.
    if (kind == QLatin1String("sqlite"))
        return m_folder.filePath(QStringLiteral("library%1.sqlite").arg(++m_files));
    // The start is tried once per object. After a failure, later calls return the same reason at
    // once and do not go through initdb again.
    if (!m_serverTried) {
        m_serverTried = true;
        m_server = PostgresServer::start(m_serverWhyNot);
    }
    if (!m_server) {
        whyNot = QStringLiteral("no PostgreSQL server for the test: ") + m_serverWhyNot;
        return {};
    }
    return m_server->freshDatabase(whyNot);
}

std::unique_ptr<VesselLibrary> LibraryPlaces::open(const QString& address, const QString& editor, int version)
{
    LibraryOpenOptions options;
    options.editor = editor;
    options.schemaVersion = version;
    return VesselLibrary::open(parseLibraryAddress(address), options);
}

void addLibraryKindRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

} // namespace keltora::test

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace keltora::test {

RawLibraryConnection::RawLibraryConnection(const QString& address)
{
    // Qt keeps connections by name and replaces one whose name is used again, so each object takes
    // a number of its own.
    static int count = 0;
    m_name = QStringLiteral("keltora-test-raw-%1").arg(++count);
    const LibraryAddress where = parseLibraryAddress(address);
    const bool sqlite = where.kind == LibraryAddress::Kind::sqliteFile;
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
    if (sqlite) {
        db.setDatabaseName(where.path);
    } else {
        db.setHostName(where.host);
        db.setPort(where.port);
        db.setUserName(where.user);
        db.setDatabaseName(where.database);
    }
    // A failed open does not throw; the reason is kept for lastError().
    if (!db.open())
        m_error = db.lastError().text();
}

RawLibraryConnection::~RawLibraryConnection()
{
    // The false keeps Qt from reopening the connection just to close it. The temporary handle is
    // gone before removeDatabase, which warns about a connection still in use.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

bool RawLibraryConnection::exec(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (query.exec(sql))
        return true;
    // A later success does not clear this text, so it is to be read only after a false.
    m_error = query.lastError().text();
    return false;
}

} // namespace keltora::test
