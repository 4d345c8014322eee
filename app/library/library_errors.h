#pragma once

#include "common/errors.h"

#include <QSqlError>

namespace keltora {

// The library cannot be used (damaged, locked for too long, from a newer Keltora, a server that
// does not answer...). The message says so plainly; Keltora carries on without the library.
class LibraryUnavailable : public OperationError
{
public:
    using OperationError::OperationError;
};

// One read or write of an open library failed; nothing of it was kept. The message says why.
class LibraryQueryFailed : public OperationError
{
public:
    LibraryQueryFailed(const QString& message, const QSqlError& error)
        : OperationError(message)
        , m_error(error)
    {
    }
    const QSqlError& sqlError() const { return m_error; }

private:
    QSqlError m_error;
};

// The SQL each server speaks where the two differ.
enum class SqlDialect { sqlite, postgresql };

// What kind of trouble an SQL error is, as the message to the user names it.
enum class SqlTrouble { other, busy, readOnly, damaged };
SqlTrouble sqlTrouble(const QSqlError& error, SqlDialect dialect);

} // namespace keltora
