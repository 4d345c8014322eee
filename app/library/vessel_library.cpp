/*
 * Keeps vessels and their draught surveys in an SQLite file or a PostgreSQL database through one
 * named Qt SQL connection per object. The static open sets up the connection, brings the tables to
 * the wanted version and turns failures there into one readable message; the other methods look
 * the connection up by its name. Each public write refuses a read-only library, starts a
 * transaction, calls writeVessel, writeSurvey or both, and commits only when there is something to
 * keep. Vessels carry a revision number that is compared on saving, so two people editing the same
 * vessel get a conflict instead of one overwriting the other.
 */
#include "vessel_library.h"

#include "library/imo_number.h"
#include "library/library_password.h"
#include "library/library_schema.h"
#include "library/library_sql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <atomic>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace keltora {

namespace {

// The form names are compared in: "  MV  Example " becomes "mv example". writeVessel stores it as
// name_key and findVessel searches by it, so a change here leaves stored keys that no longer match
// until each vessel is saved again.
QString nameKey(const QString& name)
{
    return name.simplified().toLower();
}

// Times are stored as UTC text with milliseconds, such as "2027-01-03T18:10:00.000Z"; timeFromText
// reads the same format back, so the two must change together.
QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeFromText(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

// The words in single quotes are literal; unquoted, letters such as the "a" and "t" of "at" could
// be read as format codes.
QString shownTime(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd 'at' HH:mm 'UTC'"));
}

// An empty text becomes a NULL that still carries the string type. writeVessel uses it for the IMO
// number: in SQL a NULL equals nothing, so vessels without a number never match one another in the
// search for duplicates.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// A text bound as a text, never as NULL: Qt binds a null QString (an empty one never set) as NULL.
QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(value);
}

// A vessel without a model file gets NULL here, which vesselFromRow reads back as an empty array,
// so the round trip loses nothing.
QVariant bytesOrNull(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

// Used by open when the options name no editor. The two variables cover Unix and Windows; with
// neither set, the result still has the form "someone@machine".
QString defaultEditor()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = QStringLiteral("someone");
    return user + u'@' + QSysInfo::machineHostName();
}

// Whether a path can be written by this process (the superuser too is refused by a read-only mount).
bool writable(const QString& path)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

// The order of these columns is the order of the indexes 0 to 9 in vesselFromRow. A column added
// or moved here must be added or moved there too.
const QString vesselColumns = QStringLiteral(
    "id, name, imo_number, call_sign, members, model_name, model_file, revision, edited_by, edited_at");

// The query must already stand on a row, that is, its next() has returned true, and must have
// selected vesselColumns.
LibraryVessel vesselFromRow(const QSqlQuery& row)
{
    LibraryVessel vessel;
    vessel.id = row.value(0).toLongLong();
    vessel.name = row.value(1).toString();
    vessel.imoNumber = row.value(2).toString();
    vessel.callSign = row.value(3).toString();
    vessel.members = row.value(4).toString().toUtf8();
    vessel.modelFileName = row.value(5).toString();
    vessel.modelFile = row.value(6).toByteArray();
    vessel.revision = row.value(7).toLongLong();
    vessel.editedBy = row.value(8).toString();
    vessel.editedAt = timeFromText(row.value(9).toString());
    return vessel;
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Where the damage of a failure is the library's own (damaged, locked, read-only), the message
// says so plainly; the caller carries on without the library.
QString plainTrouble(const LibraryAddress& address, SqlDialect dialect, const LibraryQueryFailed& failure, int busyMs)
{
    // The address and the database's own text go into one arg call with the other values in each
    // message below, so a "%1" inside a path is not taken for a placeholder.
    const QString shown = address.shown();
    switch (sqlTrouble(failure.sqlError(), dialect)) {
    case SqlTrouble::busy:
        // The timeout is given in seconds with up to three significant digits: 5000 ms reads "5",
        // 2500 ms reads "2.5".
        return QStringLiteral("The vessel library %1 is in use by another program: it stayed locked for more than "
                              "%2 s. Nothing was changed; try again when the other program has finished.")
            .arg(shown, QString::number(busyMs / 1000.0, 'g', 3));
    case SqlTrouble::damaged:
        return QStringLiteral("The vessel library %1 is damaged (%2). Keltora carries on without it; restore the "
                              "file from a copy, or move it aside to start a new library.")
            .arg(shown, failure.sqlError().databaseText());
    case SqlTrouble::readOnly:
        return QStringLiteral("The vessel library %1 cannot be written (it is read-only). Nothing was changed.")
            .arg(shown);
    case SqlTrouble::other:
        break;
    }
    return QStringLiteral("The vessel library %1: %2").arg(shown, failure.message());
}

} // namespace

QString VesselConflict::message() const
{
    return QStringLiteral("%1 was changed in the library by %2 on %3 since it was opened. Your changes are not saved "
                          "there; they are kept here, to merge them or to save them as a copy.")
        .arg(yours.name.isEmpty() ? QStringLiteral("The vessel") : yours.name, editedBy, shownTime(editedAt));
}

// Only stores its arguments. The connection of this name does not exist yet; open registers it
// right afterwards.
VesselLibrary::VesselLibrary(LibraryAddress address, QString connectionName, QString editor)
    : m_address(std::move(address))
    , m_connectionName(std::move(connectionName))
    , m_editor(std::move(editor))
{
}

// The inner block makes the local handle go away before removeDatabase, since Qt warns that a
// connection is still in use while a handle to it lives. The argument false keeps the lookup from
// opening a connection that is closed.
VesselLibrary::~VesselLibrary()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

SqlDialect VesselLibrary::dialect() const
{
    return m_address.kind == LibraryAddress::Kind::sqliteFile ? SqlDialect::sqlite : SqlDialect::postgresql;
}

// Returns a handle that shares the one connection. Because of the false it does not try to open a
// closed connection; a query on it would fail instead.
QSqlDatabase VesselLibrary::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Works in order: check the driver, build the object, register and configure the connection, open
// it, then read and if needed update the table version. A throw at any step after the object
// exists destroys it, and its destructor removes the connection again.
std::unique_ptr<VesselLibrary> VesselLibrary::open(const LibraryAddress& address, const LibraryOpenOptions& options)
{
    // Gives each opening its own connection name, also across threads. Qt replaces an existing
    // connection when addDatabase is given its name, which would cut off a library already open.
    static std::atomic<int> connections {0};
    const QString name = QStringLiteral("keltora-library-%1").arg(++connections);
    const QString shown = address.shown();
    const bool sqlite = address.kind == LibraryAddress::Kind::sqliteFile;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw LibraryUnavailable(
            QStringLiteral("The vessel library %1 cannot be opened: Qt\u2019s %2 driver is not installed (%3).")
                .arg(shown, sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                    sqlite ? QStringLiteral("libqt6sql6-sqlite") : QStringLiteral("libqt6sql6-psql")));
    }
    // The constructor is private, so std::make_unique cannot call it. The object is declared
    // before the handle db on purpose of order: locals are destroyed in reverse, so on a throw db
    // is gone before the destructor removes the connection.
    std::unique_ptr<VesselLibrary> library(
        new VesselLibrary(address, name, options.editor.isEmpty() ? defaultEditor() : options.editor));
    library->m_busyTimeoutMs = options.busyTimeoutMs;
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    if (sqlite) {
        const QFileInfo file(address.path);
        if (file.isDir())
            throw LibraryUnavailable(QStringLiteral("The vessel library %1 is a folder, not a file.").arg(shown));
        const QString folder = file.absolutePath();
        // SQLite makes a missing file itself on opening, so only the folder has to exist and be
        // writable. mkpath also succeeds when the folder is already there.
        if (!file.exists()) {
            if (!QDir().mkpath(folder) || !writable(folder)) {
                throw LibraryUnavailable(
                    QStringLiteral("The vessel library %1 cannot be made: its folder cannot be written.").arg(shown));
            }
        } else if (!writable(address.path) || !writable(folder)) {
            // SQLite writes a journal beside the file: both must be writable for a change.
            library->m_readOnly = true;
        }
        db.setDatabaseName(address.path);
        QString connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
        // Read-only is set only for a file that exists, so this mode, which does not create files,
        // never meets a missing one.
        if (library->m_readOnly)
            connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(connectOptions);
    } else {
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        // Without a stored password none is set, and the server decides whether the connection is
        // accepted that way.
        if (const std::optional<QString> password = keychainLibraryPassword(address))
            db.setPassword(*password);
        // With "require" a connection without TLS fails; with "prefer" TLS is tried first and a
        // plain connection is accepted if the server offers none. The limit of 10 seconds is for
        // connecting only and is separate from busyTimeoutMs, which is given to SQLite alone.
        db.setConnectOptions(QStringLiteral("sslmode=%1;connect_timeout=10")
                                 .arg(address.requireTls ? QStringLiteral("require") : QStringLiteral("prefer")));
    }
    // SQLite reads the file only when it is first needed, so a damaged file, or one that is no
    // database, can pass here and fail at the first query inside the try block.
    if (!db.open()) {
        throw LibraryUnavailable(
            QStringLiteral("The vessel library %1 could not be opened: %2").arg(shown, db.lastError().text()));
    }
    const SqlDialect dialect = library->dialect();
    try {
        if (sqlite)
            runSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        int version = readSchemaVersion(db, dialect);
        const int target = options.schemaVersion > 0 ? options.schemaVersion : librarySchemaVersion;
        // Compared with the version this build knows, not with target: opening a version 2 library
        // with a target of 1 is accepted if the build knows version 2, and the tables stay at 2.
        if (version > librarySchemaVersion) {
            throw LibraryUnavailable(QStringLiteral("The vessel library %1 was written by a newer version of Keltora "
                                                    "(its tables are of version %2; this Keltora knows up to %3). "
                                                    "Keltora carries on without it; update Keltora to use it.")
                                         .arg(shown)
                                         .arg(version)
                                         .arg(librarySchemaVersion));
        }
        // A read-only library whose tables are already at the target skips this block and can be
        // read as usual.
        if (version < target) {
            if (library->m_readOnly) {
                throw LibraryUnavailable(QStringLiteral("The vessel library %1 needs its tables updated to version "
                                                        "%2, and its file cannot be written. Keltora carries on "
                                                        "without it.")
                                             .arg(shown)
                                             .arg(target));
            }
            SqlTransaction transaction(db, dialect);
            // The lock belongs to the transaction, so the server releases it at commit or
            // rollback. It shuts out only programs that ask for the same key, so the key must stay
            // the same.
            if (!sqlite) // one Keltora at a time updates a server's tables
                runSql(db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {qint64(0x4b656c746f7261)});
            // The first reading was made before the lock was held. If two programs both saw
            // version 1, the second waits here, then reads the version the first one left and
            // migrates from there.
            version = readSchemaVersion(db, dialect); // another may have updated them meanwhile
            migrateSchema(db, dialect, version, target);
            transaction.commit();
            // The version read again may already be above the target; the larger number is kept
            // because writeSurvey chooses its columns by it.
            version = std::max(version, target);
        }
        library->m_schemaVersion = version;
    } catch (const LibraryQueryFailed& failure) {
        throw LibraryUnavailable(plainTrouble(address, dialect, failure, options.busyTimeoutMs));
    } catch (const LibraryUnavailable&) {
        // These messages are already complete, so they pass unchanged and do not get the wording
        // of the handler below.
        throw;
    } catch (const OperationError& error) {
        throw LibraryUnavailable(
            QStringLiteral("The vessel library %1 cannot be used: %2 Keltora carries on without it.")
                .arg(shown, error.message()));
    }
    return library;
}

// The methods below do not catch a failed query. A caller that catches one can pass it here to get
// the same wording as open gives.
QString VesselLibrary::troubleMessage(const LibraryQueryFailed& failure) const
{
    return plainTrouble(m_address, dialect(), failure, m_busyTimeoutMs);
}

// Called by the public writes before they start a transaction. The text in what finishes the
// sentence after the colon, saying what was not done.
void VesselLibrary::refuseWhenReadOnly(const char* what) const
{
    if (m_readOnly) {
        throw OperationError(QStringLiteral("The vessel library %1 cannot be written (it is read-only): %2.")
                                 .arg(m_address.shown(), QLatin1String(what)));
    }
}

std::vector<VesselSummary> VesselLibrary::vessels()
{
    QSqlDatabase db = database();
    // The last constant comes from the newest survey that has one, which need not be the newest
    // survey. With 120 t in January and no constant in June, the row gives 120 and the June date.
    // Dates are ISO text, so text order is date order, and the higher id wins on the same day.
    QSqlQuery query = runSql(db,
        QStringLiteral("SELECT v.id, v.name, v.imo_number, "
                       "(SELECT COUNT(*) FROM surveys s WHERE s.vessel_id = v.id), "
                       "(SELECT s.constant_weight FROM surveys s WHERE s.vessel_id = v.id "
                       "AND s.constant_weight IS NOT NULL ORDER BY s.survey_date DESC, s.id DESC LIMIT 1), "
                       "(SELECT MAX(s.survey_date) FROM surveys s WHERE s.vessel_id = v.id) "
                       "FROM vessels v ORDER BY v.name_key, v.id"));
    std::vector<VesselSummary> list;
    while (query.next()) {
        VesselSummary summary;
        summary.id = query.value(0).toLongLong();
        summary.name = query.value(1).toString();
        summary.imoNumber = query.value(2).toString();
        summary.surveys = query.value(3).toInt();
        // A NULL would read as 0.0, which is a possible constant, so the field is left unset
        // instead.
        if (!query.value(4).isNull())
            summary.lastConstant = query.value(4).toDouble();
        // The maximum is NULL for a vessel without surveys, and its text does not parse as a date,
        // so lastSurvey stays unset.
        if (const QDate date = QDate::fromString(query.value(5).toString(), Qt::ISODate); date.isValid())
            summary.lastSurvey = date;
        list.push_back(std::move(summary));
    }
    return list;
}

// The revision read here is what saveVessel later compares, so a caller must keep it with the
// vessel while it is edited.
std::optional<LibraryVessel> VesselLibrary::vessel(qint64 id)
{
    QSqlDatabase db = database();
    QSqlQuery query = runSql(db, QStringLiteral("SELECT %1 FROM vessels WHERE id = ?").arg(vesselColumns), {id});
    if (!query.next())
        return std::nullopt;
    return vesselFromRow(query);
}

std::optional<LibraryVessel> VesselLibrary::findVessel(const QString& imoOrName)
{
    QSqlDatabase db = database();
    const ImoCheck imo = checkImoNumber(imoOrName);
    // A valid IMO number that no vessel has does not end the search: the same text is then tried
    // as a name.
    if (imo.valid()) {
        QSqlQuery query = runSql(
            db, QStringLiteral("SELECT %1 FROM vessels WHERE imo_number = ?").arg(vesselColumns), {imo.number});
        if (query.next())
            return vesselFromRow(query);
    }
    QSqlQuery query
        = runSql(db, QStringLiteral("SELECT %1 FROM vessels WHERE name_key = ? ORDER BY id").arg(vesselColumns),
            {nameKey(imoOrName)});
    if (!query.next())
        return std::nullopt;
    LibraryVessel found = vesselFromRow(query);
    // A second row means the name is shared. Refusing keeps the caller from working on whichever
    // vessel happened to be added first.
    if (query.next()) {
        throw OperationError(
            QStringLiteral("More than one vessel in the library is named %1: name it by its IMO number.")
                .arg(found.name));
    }
    return found;
}

// On a conflict the UPDATE in writeVessel matched no row, so the transaction is left without a
// commit and has nothing to keep.
VesselSave VesselLibrary::saveVessel(const LibraryVessel& vessel)
{
    refuseWhenReadOnly("the vessel is not saved");
    QSqlDatabase db = database();
    SqlTransaction transaction(db, dialect());
    VesselSave save = writeVessel(db, vessel);
    if (!save.conflict)
        transaction.commit();
    return save;
}

// Expects an open transaction and leaves the commit to the caller. It checks name and IMO number
// first, then inserts when the id is 0 or updates otherwise; bad input throws, while a newer
// revision in the library is returned as a conflict.
VesselSave VesselLibrary::writeVessel(QSqlDatabase& db, const LibraryVessel& vessel)
{
    if (vessel.name.trimmed().isEmpty())
        throw OperationError(QStringLiteral("A vessel in the library needs a name."));
    if (!vessel.imoNumber.isEmpty()) {
        if (const ImoCheck imo = checkImoNumber(vessel.imoNumber); !imo.valid())
            throw OperationError(imo.failure);
    }
    if (!vessel.imoNumber.isEmpty()) {
        // Leaving out the vessel's own id lets it be saved again with the number it already has.
        QSqlQuery other = runSql(db, QStringLiteral("SELECT name FROM vessels WHERE imo_number = ? AND id <> ?"),
            {vessel.imoNumber, vessel.id});
        if (other.next()) {
            throw OperationError(QStringLiteral("Another vessel in the library has the IMO number %1: %2.")
                                     .arg(vessel.imoNumber, other.value(0).toString()));
        }
    }
    // The copy becomes the result. The editor and time in the caller's vessel are ignored and
    // replaced by this library's editor and the present time.
    LibraryVessel stored = vessel;
    stored.editedBy = m_editor;
    stored.editedAt = QDateTime::currentDateTimeUtc();
    const QVariant members = text(QString::fromUtf8(vessel.members));
    if (vessel.id == 0) {
        QSqlQuery inserted = runSql(db,
            QStringLiteral("INSERT INTO vessels (name, name_key, imo_number, call_sign, members, model_name, "
                           "model_file, revision, edited_by, edited_at) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?) "
                           "RETURNING id"),
            {text(vessel.name), nameKey(vessel.name), textOrNull(vessel.imoNumber), text(vessel.callSign), members,
                text(vessel.modelFileName), bytesOrNull(vessel.modelFile), text(stored.editedBy),
                timeText(stored.editedAt)},
            "add the vessel to the library");
        if (!inserted.next())
            throw OperationError(QStringLiteral("The vessel library did not give the new vessel a number."));
        stored.id = inserted.value(0).toLongLong();
        stored.revision = 1;
        // Ends the statement once the id is read, so that it is no longer active when the caller
        // commits.
        inserted.finish();
    } else {
        // The check of the revision and the write are one statement, so no other save can slip in
        // between. Read at revision 4 and since saved by someone else as 5, the vessel matches no
        // row and nothing is changed.
        QSqlQuery updated = runSql(db,
            QStringLiteral("UPDATE vessels SET name = ?, name_key = ?, imo_number = ?, call_sign = ?, members = ?, "
                           "model_name = ?, model_file = ?, revision = revision + 1, edited_by = ?, edited_at = ? "
                           "WHERE id = ? AND revision = ?"),
            {text(vessel.name), nameKey(vessel.name), textOrNull(vessel.imoNumber), text(vessel.callSign), members,
                text(vessel.modelFileName), bytesOrNull(vessel.modelFile), text(stored.editedBy),
                timeText(stored.editedAt), vessel.id, vessel.revision},
            "save the vessel in the library");
        if (updated.numRowsAffected() != 1) {
            // No row matched either because the vessel is gone or because its revision moved on;
            // this query tells the two apart.
            QSqlQuery now = runSql(
                db, QStringLiteral("SELECT revision, edited_by, edited_at FROM vessels WHERE id = ?"), {vessel.id});
            if (!now.next()) {
                throw OperationError(QStringLiteral("%1 is no longer in the library: someone removed it since it "
                                                    "was opened. Your vessel is kept here; add it again to keep it.")
                                         .arg(vessel.name));
            }
            VesselConflict conflict;
            conflict.revision = now.value(0).toLongLong();
            conflict.editedBy = now.value(1).toString();
            conflict.editedAt = timeFromText(now.value(2).toString());
            // The vessel as the caller gave it, not the stamped copy, so it keeps the revision it
            // was read at.
            conflict.yours = vessel;
            return {std::move(conflict), {}};
        }
        // Matches the revision + 1 of the UPDATE, whose condition proved the old value. The
        // returned vessel can therefore be edited and saved again without reading it anew.
        stored.revision = vessel.revision + 1;
    }
    return {std::nullopt, std::move(stored)};
}

std::vector<LibrarySurvey> VesselLibrary::surveys(qint64 vesselId)
{
    QSqlDatabase db = database();
    QSqlQuery query = runSql(db,
        QStringLiteral("SELECT id, survey_date, port, voyage, operation, initial_figures, final_figures, cargo, "
                       "constant_weight, file, recorded_by, recorded_at FROM surveys WHERE vessel_id = ? "
                       "ORDER BY survey_date, id"),
        {vesselId});
    std::vector<LibrarySurvey> list;
    while (query.next()) {
        LibrarySurvey survey;
        survey.id = query.value(0).toLongLong();
        survey.vesselId = vesselId;
        survey.date = QDate::fromString(query.value(1).toString(), Qt::ISODate);
        survey.port = query.value(2).toString();
        survey.voyage = query.value(3).toString();
        // A key that is not recognised is read as loading, so one odd row does not keep the rest
        // of the list from being read.
        survey.operation = operationFromKey(query.value(4).toString()).value_or(SurveyOperation::loading);
        survey.initialFigures = query.value(5).toString().toUtf8();
        survey.finalFigures = query.value(6).toString().toUtf8();
        survey.cargo = query.value(7).toDouble();
        if (!query.value(8).isNull())
            survey.constant = query.value(8).toDouble();
        survey.file = query.value(9).toByteArray();
        survey.recordedBy = query.value(10).toString();
        survey.recordedAt = timeFromText(query.value(11).toString());
        list.push_back(std::move(survey));
    }
    return list;
}

// An invalid date counts as no date, and the given day itself is included: for 2026-03-05, surveys
// of 2026-01-10 and 2026-03-05 both count. Undated surveys are stored with an empty text, which
// sorts before every date, so they are included too and come first.
std::vector<double> VesselLibrary::constantsBefore(qint64 vesselId, const std::optional<QDate>& date)
{
    QSqlDatabase db = database();
    QSqlQuery query = date && date->isValid()
        ? runSql(db,
            QStringLiteral("SELECT constant_weight FROM surveys WHERE vessel_id = ? AND constant_weight IS NOT NULL "
                           "AND survey_date <= ? ORDER BY survey_date, id"),
            {vesselId, date->toString(Qt::ISODate)})
        : runSql(db,
            QStringLiteral("SELECT constant_weight FROM surveys WHERE vessel_id = ? AND constant_weight IS NOT NULL "
                           "ORDER BY survey_date, id"),
            {vesselId});
    std::vector<double> constants;
    while (query.next())
        constants.push_back(query.value(0).toDouble());
    return constants;
}

SurveyRecorded VesselLibrary::recordSurvey(const LibrarySurvey& survey)
{
    refuseWhenReadOnly("the survey is not recorded");
    QSqlDatabase db = database();
    SqlTransaction transaction(db, dialect());
    const SurveyRecorded recorded = writeSurvey(db, survey);
    // For a file recorded before, writeSurvey only read, so there is nothing to commit; the result
    // carries the id of the earlier survey.
    if (!recorded.alreadyRecorded)
        transaction.commit();
    return recorded;
}

VesselLibrary::VesselAndSurvey VesselLibrary::recordSurveyOfVessel(const LibraryVessel& vessel, LibrarySurvey survey)
{
    refuseWhenReadOnly("the survey is not recorded");
    QSqlDatabase db = database();
    SqlTransaction transaction(db, dialect());
    VesselAndSurvey written;
    written.vessel = writeVessel(db, vessel);
    // Returns before the survey is written; its part of the result keeps the defaults, with
    // surveyId 0.
    if (written.vessel.conflict)
        return written;
    // A new vessel has its id only now, so whatever vesselId the caller set is replaced. The
    // survey is taken by value for this.
    survey.vesselId = written.vessel.stored.id;
    written.survey = writeSurvey(db, survey);
    // Commits even when the survey was already recorded, because the change to the vessel still
    // has to be kept.
    transaction.commit();
    return written;
}

// Expects an open transaction and leaves the commit to the caller. The id, recorder and time in
// the given survey are ignored; the database, m_editor and the clock supply them.
SurveyRecorded VesselLibrary::writeSurvey(QSqlDatabase& db, const LibrarySurvey& survey)
{
    // Tables of version 1 (kept for a library opened at that version) know no file digests.
    const bool digests = m_schemaVersion >= 2;
    const QString digest = sha256(survey.file);
    if (digests) {
        // The search is within one vessel: the same file under another vessel is recorded as a
        // survey of its own.
        QSqlQuery same = runSql(db, QStringLiteral("SELECT id FROM surveys WHERE vessel_id = ? AND file_sha256 = ?"),
            {survey.vesselId, digest});
        if (same.next())
            return {same.value(0).toLongLong(), true};
    }
    // The order must follow the column list of the INSERT below. A missing date is stored as an
    // empty text, a missing constant as NULL so that it differs from a constant of 0.
    QVariantList values {survey.vesselId, text(survey.date.isValid() ? survey.date.toString(Qt::ISODate) : QString()),
        text(survey.port), text(survey.voyage), operationKey(survey.operation),
        text(QString::fromUtf8(survey.initialFigures)), text(QString::fromUtf8(survey.finalFigures)), survey.cargo,
        survey.constant ? QVariant(*survey.constant) : QVariant(QMetaType(QMetaType::Double)), survey.file,
        text(m_editor), timeText(QDateTime::currentDateTimeUtc())};
    if (digests)
        values << digest;
    // The digest column and its placeholder are added at the end together, matching the value
    // appended last: 12 columns and values for version 1 tables, 13 from version 2 on.
    QSqlQuery inserted = runSql(db,
        QStringLiteral("INSERT INTO surveys (vessel_id, survey_date, port, voyage, operation, initial_figures, "
                       "final_figures, cargo, constant_weight, file, recorded_by, recorded_at%1) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2) RETURNING id")
            .arg(digests ? QStringLiteral(", file_sha256") : QString(), digests ? QStringLiteral(", ?") : QString()),
        values, "record the survey in the library");
    if (!inserted.next())
        throw OperationError(QStringLiteral("The vessel library did not give the new survey a number."));
    const qint64 id = inserted.value(0).toLongLong();
    inserted.finish();
    return {id, false};
}

} // namespace keltora
