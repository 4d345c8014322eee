#pragma once

#include "library/library_errors.h"

#include <QSqlDatabase>

namespace keltora {

// The version of the library's tables this build writes. Version 1: the vessels and their
// surveys. Version 2: each survey's file is known by its SHA-256, so a survey recorded twice is
// found and kept once.
constexpr int librarySchemaVersion = 2;

// The version of the tables in the database: 0 for an empty one. Throws OperationError for a
// database that holds tables but not a library's, and passes on a query's failure as
// LibraryQueryFailed (library_errors.h).
int readSchemaVersion(QSqlDatabase& database, SqlDialect dialect);

// Brings the tables from their version up to `target` (at most librarySchemaVersion), each step
// in the one transaction the caller holds. Throws LibraryQueryFailed when a step fails.
void migrateSchema(QSqlDatabase& database, SqlDialect dialect, int from, int target);

} // namespace keltora
