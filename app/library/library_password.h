#pragma once

#include "library/library_address.h"

#include <QString>

#include <optional>

namespace keltora {

// The keychain's service under which Keltora keeps the passwords of library servers.
inline constexpr const char* libraryKeychainService = "Keltora vessel library";

// The server's password from the system's keychain (the entry libraryKeychainService, key
// address.keychainKey()), or nothing: no keychain in this build or session, no entry, or no
// answer within a few seconds. Without one, the server's client library reads PGPASSWORD or its
// password file (~/.pgpass) itself; Keltora never keeps a password in a file of its own.
std::optional<QString> keychainLibraryPassword(const LibraryAddress& address);

// Keeps the password in the system's keychain; returns the reason it could not, or an empty text.
QString storeKeychainLibraryPassword(const LibraryAddress& address, const QString& password);

} // namespace keltora
