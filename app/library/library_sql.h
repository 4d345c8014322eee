#pragma once

#include "library/library_errors.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace keltora {

// Prepares and runs one statement with its values bound in order (never written into the SQL);
// throws LibraryQueryFailed naming `what` when it fails.
QSqlQuery runSql(QSqlDatabase& database, const QString& sql, const QVariantList& values = {},
    const char* what = "read the vessel library");

// One transaction: begun at construction (SQLite takes the write lock at once, so two writers
// wait for each other in turn instead of failing), rolled back unless committed.
class SqlTransaction
{
public:
    SqlTransaction(QSqlDatabase& database, SqlDialect dialect);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void commit();

private:
    QSqlDatabase& m_database;
    bool m_open = false;
};

} // namespace keltora
