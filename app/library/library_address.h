#pragma once

#include <QString>

namespace keltora {

// Where a vessel library lives: an SQLite file, or a team's PostgreSQL database.
struct LibraryAddress
{
    enum class Kind { sqliteFile, postgresql };
    Kind kind = Kind::sqliteFile;
    QString path; // the SQLite file
    // The server: postgresql://user@host:port/db (the port 5432 when not given).
    QString user;
    QString host;
    int port = 5432;
    QString database;
    // TLS to the server: used when the server offers it ("prefer"), or required ("require").
    bool requireTls = false;

    // How messages name the library: the file's path, or the address without a password.
    QString shown() const;
    // The keychain's name of the server's password: "user@host:port/db".
    QString keychainKey() const;
};

// Reads an SQLite path or a postgresql:// address. A password in the address is refused (it
// belongs in the system's keychain, never in a command line or a file), and so are addresses
// that name no user, host or database. Throws OperationError with the reason.
LibraryAddress parseLibraryAddress(const QString& text);

// The user's default library: library.sqlite in the folder where the window keeps its own files
// (on Linux ~/.local/share/keltora), whichever program asks.
QString defaultLibraryPath();

} // namespace keltora
