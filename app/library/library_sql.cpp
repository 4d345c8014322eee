/*
 * Runs the library's SQL: runSql turns a failed prepare or execute into an exception, and
 * SqlTransaction uses it to begin and commit. The statements of one change run between its
 * construction and commit(), on the same connection.
 */
#include "library_sql.h"

#include <QSqlError>

namespace keltora {

QSqlQuery runSql(QSqlDatabase& database, const QString& sql, const QVariantList& values, const char* what)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    const auto fail = [&] {
        return LibraryQueryFailed(
            QStringLiteral("Could not %1: %2").arg(QLatin1String(what), query.lastError().text()), query.lastError());
    };
    // A statement without values runs as it is: PostgreSQL prepares only queries and changes of
    // rows, not the tables' definitions or the transactions.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw fail();
        return query;
    }
    if (!query.prepare(sql))
        throw fail();
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw fail();
    return query;
}

SqlTransaction::SqlTransaction(QSqlDatabase& database, SqlDialect dialect)
    : m_database(database)
{
    runSql(database, dialect == SqlDialect::sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {},
        "start a change of the vessel library");
    // Set only once BEGIN has succeeded, since the destructor rolls back when it is set.
    m_open = true;
}

SqlTransaction::~SqlTransaction()
{
    if (m_open) {
        QSqlQuery query(m_database);
        query.exec(QStringLiteral("ROLLBACK"));
    }
}

void SqlTransaction::commit()
{
    runSql(m_database, QStringLiteral("COMMIT"), {}, "keep the change in the vessel library");
    // Reached only when COMMIT succeeded; if it throws, the flag stays set and the destructor
    // rolls back.
    m_open = false;
}

} // namespace keltora
