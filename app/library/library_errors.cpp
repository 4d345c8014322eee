#include "library_errors.h"

namespace keltora {

SqlTrouble sqlTrouble(const QSqlError& error, SqlDialect dialect)
{
    if (dialect == SqlDialect::postgresql) {
        // SQLSTATE 25006: a write in a read-only transaction (a standby server, a read-only user).
        return error.nativeErrorCode() == QLatin1String("25006") ? SqlTrouble::readOnly : SqlTrouble::other;
    }
    // SQLite's primary result codes (the low byte of an extended one) and its own words.
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    const QString text = error.databaseText();
    if ((isNumber && (code == 5 || code == 6)) || text.contains(QLatin1String("database is locked")))
        return SqlTrouble::busy;
    if ((isNumber && code == 8) || text.contains(QLatin1String("readonly database")))
        return SqlTrouble::readOnly;
    if ((isNumber && (code == 11 || code == 26)) || text.contains(QLatin1String("malformed"))
        || text.contains(QLatin1String("not a database")))
        return SqlTrouble::damaged;
    return SqlTrouble::other;
}

} // namespace keltora
