#pragma once

#include "library/library_address.h"
#include "library/library_errors.h"
#include "library/library_records.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace keltora {

struct LibraryOpenOptions
{
    // How long a write waits for another program that holds an SQLite library, and a first read
    // for one that is writing it; then the library is reported locked.
    int busyTimeoutMs = 5000;
    // The name kept with every change; empty: the system's user at the machine ("anna@laptop").
    QString editor;
    // The version the tables are brought to (tests make libraries of an earlier version).
    int schemaVersion = 0; // 0: the version of this build
};

// A save of a vessel that someone else saved since it was read: nothing was written; the local
// vessel comes back whole, to merge or keep as a copy.
struct VesselConflict
{
    QString editedBy;
    QDateTime editedAt;
    qint64 revision = 0; // the revision in the library now
    LibraryVessel yours;
    // "MV Example was changed by anna@laptop on 2027-01-03 at 18:10 UTC since it was opened: ..."
    QString message() const;
};

struct VesselSave
{
    std::optional<VesselConflict> conflict;
    LibraryVessel stored; // the vessel as saved (its id, revision, editor and time), when saved
};

// What recording a survey did.
struct SurveyRecorded
{
    qint64 surveyId = 0;
    bool alreadyRecorded = false; // the same survey file was recorded for the vessel before
};

// A vessel library, open: an SQLite file or a PostgreSQL database, its tables at the version of
// this build. Every query binds its values; every write is one transaction. One object is one
// connection, used from one thread.
class VesselLibrary
{
public:
    // Opens (an SQLite file is made when missing) and brings the tables up to date. Throws
    // LibraryUnavailable with a plain message for a library that cannot be used: damaged, locked
    // beyond the timeout, made by a newer version, not a library, a server that refuses.
    static std::unique_ptr<VesselLibrary> open(const LibraryAddress& address, const LibraryOpenOptions& options = {});
    ~VesselLibrary();
    VesselLibrary(const VesselLibrary&) = delete;
    VesselLibrary& operator=(const VesselLibrary&) = delete;

    const LibraryAddress& address() const { return m_address; }
    // An SQLite file that cannot be written is opened for reading: every write is refused.
    bool isReadOnly() const { return m_readOnly; }
    int schemaVersion() const { return m_schemaVersion; }

    // Every vessel by name, with its count of surveys and its last constant.
    std::vector<VesselSummary> vessels();
    // The vessel of an IMO number (a text of seven digits, with or without "IMO") or of a name
    // (any case); nothing when there is none. Throws OperationError when two vessels have the name.
    std::optional<LibraryVessel> findVessel(const QString& imoOrName);
    std::optional<LibraryVessel> vessel(qint64 id);

    // Adds a new vessel (id 0) or saves one read before, when its revision is still the
    // library's; otherwise nothing is written and the conflict says who saved it and when.
    VesselSave saveVessel(const LibraryVessel& vessel);

    // The vessel's surveys, oldest first (by date, then as recorded).
    std::vector<LibrarySurvey> surveys(qint64 vesselId);
    // The constants of the vessel's surveys dated on or before `date` (all of them without one).
    std::vector<double> constantsBefore(qint64 vesselId, const std::optional<QDate>& date);

    // Records a survey of a stored vessel; the same file recorded for it before is not recorded twice.
    SurveyRecorded recordSurvey(const LibrarySurvey& survey);
    // Saves the vessel as saveVessel does and records the survey as its own, in one transaction:
    // both are kept, or neither (a conflict records nothing).
    struct VesselAndSurvey
    {
        VesselSave vessel;
        SurveyRecorded survey;
    };
    VesselAndSurvey recordSurveyOfVessel(const LibraryVessel& vessel, LibrarySurvey survey);

    // A message for an SQL failure of this library ("The vessel library ... is locked ...").
    QString troubleMessage(const LibraryQueryFailed& failure) const;

private:
    VesselLibrary(LibraryAddress address, QString connectionName, QString editor);
    void refuseWhenReadOnly(const char* what) const;
    // The writes of saveVessel and recordSurvey inside a transaction the caller holds.
    VesselSave writeVessel(QSqlDatabase& db, const LibraryVessel& vessel);
    SurveyRecorded writeSurvey(QSqlDatabase& db, const LibrarySurvey& survey);
    SqlDialect dialect() const;
    QSqlDatabase database() const;

    LibraryAddress m_address;
    QString m_connectionName;
    QString m_editor;
    int m_busyTimeoutMs = 5000;
    bool m_readOnly = false;
    int m_schemaVersion = 0;
};

} // namespace keltora
