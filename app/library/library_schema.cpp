/*
 * Finds which version of the tables a library database holds and brings it up to a wanted one. The
 * number from readSchemaVersion, 0 for an empty database, is the index of the first step
 * migrateSchema has to run. After each step the new version is written to schema_version, so the
 * next opening knows where to go on. The steps share their SQL between SQLite and PostgreSQL,
 * apart from the id and bytes columns. No transaction is begun here; that is left to the caller.
 */
#include "library_schema.h"

#include "library/library_sql.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <utility>
#include <vector>

namespace keltora {

namespace {

// SQLite numbers the rows itself only for a column declared exactly INTEGER PRIMARY KEY, so BIGINT
// would not do there.
QString idColumn(SqlDialect dialect)
{
    return dialect == SqlDialect::sqlite ? QStringLiteral("INTEGER PRIMARY KEY")
                                         : QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
}

QString bytesColumn(SqlDialect dialect)
{
    return dialect == SqlDialect::sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
}

void run(QSqlDatabase& database, const QString& sql)
{
    runSql(database, sql, {}, "update the tables of the vessel library");
}

// Version 1: the vessels and their surveys. Dates and times are ISO 8601 texts (UTC times), which
// sort as they read on both servers.
void createVersion1(QSqlDatabase& database, SqlDialect dialect)
{
    run(database, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
    // migrateSchema only updates this row and never inserts one. Without it the version would not
    // be kept, and readSchemaVersion would refuse the table as empty.
    run(database, QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"));
    // UNIQUE allows many vessels with a NULL number but not two with an empty text, so an unknown
    // number has to be stored as NULL.
    run(database,
        QStringLiteral("CREATE TABLE vessels ("
                       "id %1, "
                       "name TEXT NOT NULL, "
                       "name_key TEXT NOT NULL, " // the name trimmed and lower-cased, to find it by
                       "imo_number TEXT UNIQUE, " // NULL when not known
                       "call_sign TEXT NOT NULL, "
                       "members TEXT NOT NULL, " // the vessel's members of a survey file, a JSON object
                       "model_name TEXT NOT NULL, "
                       "model_file %2, "
                       "revision BIGINT NOT NULL, "
                       "edited_by TEXT NOT NULL, "
                       "edited_at TEXT NOT NULL)")
            .arg(idColumn(dialect), bytesColumn(dialect)));
    run(database, QStringLiteral("CREATE INDEX vessels_by_name ON vessels (name_key)"));
    run(database,
        QStringLiteral("CREATE TABLE surveys ("
                       "id %1, "
                       "vessel_id BIGINT NOT NULL REFERENCES vessels (id) ON DELETE CASCADE, "
                       "survey_date TEXT NOT NULL, "
                       "port TEXT NOT NULL, "
                       "voyage TEXT NOT NULL, "
                       "operation TEXT NOT NULL, "
                       "initial_figures TEXT NOT NULL, "
                       "final_figures TEXT NOT NULL, "
                       "cargo DOUBLE PRECISION NOT NULL, "
                       "constant_weight DOUBLE PRECISION, " // NULL without a lightship
                       "file %2 NOT NULL, "
                       "recorded_by TEXT NOT NULL, "
                       "recorded_at TEXT NOT NULL)")
            .arg(idColumn(dialect), bytesColumn(dialect)));
    // Gives one vessel's surveys in date order, with the id settling equal dates.
    run(database, QStringLiteral("CREATE INDEX surveys_by_vessel ON surveys (vessel_id, survey_date, id)"));
}

// Version 2: every survey file known by its SHA-256, so that recording the same survey again
// finds the one recorded before. The surveys of version 1 get theirs from their bytes.
void addFileDigests(QSqlDatabase& database, SqlDialect)
{
    // Allows NULL, because the rows already stored have no digest until the loop below fills it
    // in.
    run(database, QStringLiteral("ALTER TABLE surveys ADD COLUMN file_sha256 TEXT"));
    std::vector<std::pair<qint64, QString>> digests;
    {
        // The digests are gathered first and the query ends with this block, so no SELECT is still
        // open on the table while its rows are updated.
        QSqlQuery query = runSql(
            database, QStringLiteral("SELECT id, file FROM surveys"), {}, "update the tables of the vessel library");
        while (query.next()) {
            digests.emplace_back(query.value(0).toLongLong(),
                QString::fromLatin1(
                    QCryptographicHash::hash(query.value(1).toByteArray(), QCryptographicHash::Sha256).toHex()));
        }
    }
    for (const auto& [id, digest] : digests) {
        runSql(database, QStringLiteral("UPDATE surveys SET file_sha256 = ? WHERE id = ?"), {digest, id},
            "update the tables of the vessel library");
    }
    // Not UNIQUE: version 1 did not stop the same file being recorded twice for a vessel, and such
    // rows would make the step fail.
    run(database, QStringLiteral("CREATE INDEX surveys_by_file ON surveys (vessel_id, file_sha256)"));
}

using Step = void (*)(QSqlDatabase&, SqlDialect);
// steps[n] brings version n to version n + 1.
constexpr Step steps[] = {createVersion1, addFileDigests};
// Adding a step without raising librarySchemaVersion, or the reverse, stops the build here.
static_assert(std::size(steps) == librarySchemaVersion);

} // namespace

int readSchemaVersion(QSqlDatabase& database, SqlDialect dialect)
{
    const QString tables = dialect == SqlDialect::sqlite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
        : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()");
    QSqlQuery query = runSql(database, tables);
    bool hasVersion = false;
    bool hasOthers = false;
    while (query.next()) {
        if (query.value(0).toString() == QLatin1String("schema_version"))
            hasVersion = true;
        else
            hasOthers = true;
    }
    // Only a database without tables counts as version 0. One with other tables is refused, so
    // that the library's tables are not created among those of another program.
    if (!hasVersion) {
        if (hasOthers)
            throw OperationError(QStringLiteral("it holds tables, but not those of a vessel library."));
        return 0;
    }
    QSqlQuery version = runSql(database, QStringLiteral("SELECT version FROM schema_version"));
    if (!version.next())
        throw OperationError(QStringLiteral("its table of versions is empty."));
    return version.value(0).toInt();
}

// From 0 to 2 it runs steps[0] and writes 1, then runs steps[1] and writes 2. A from at or above
// target does nothing, and a target beyond librarySchemaVersion stops at the last step. The order
// matters: the first step creates the schema_version table that the update needs.
void migrateSchema(QSqlDatabase& database, SqlDialect dialect, int from, int target)
{
    for (int version = from; version < target && version < librarySchemaVersion; ++version) {
        steps[version](database, dialect);
        runSql(database, QStringLiteral("UPDATE schema_version SET version = ?"), {version + 1},
            "update the tables of the vessel library");
    }
}

} // namespace keltora
