/*
 * Keeps the choice of library in one QSettings group and rebuilds a LibraryAddress from it. Only a
 * complete server entry is read back as a server; everything else gives the user's own file, whose
 * path is worked out afresh and not saved.
 */
#include "library_settings.h"

#include <QSettings>

namespace keltora {

namespace {

const QString group = QStringLiteral("vesselLibrary");

} // namespace

LibraryAddress savedLibraryAddress()
{
    QSettings settings;
    settings.beginGroup(group);
    LibraryAddress address;
    // Only the exact text "postgresql" selects a server. A missing kind, as on a first start, or
    // an unknown one means the own file.
    if (settings.value(QStringLiteral("kind")).toString() != QLatin1String("postgresql")) {
        address.path = defaultLibraryPath();
        return address;
    }
    address.kind = LibraryAddress::Kind::postgresql;
    address.host = settings.value(QStringLiteral("host")).toString();
    address.port = settings.value(QStringLiteral("port"), 5432).toInt();
    address.database = settings.value(QStringLiteral("database")).toString();
    address.user = settings.value(QStringLiteral("user")).toString();
    address.requireTls = settings.value(QStringLiteral("requireTls"), false).toBool();
    if (address.host.isEmpty() || address.database.isEmpty() || address.user.isEmpty()) {
        // Settings left half-filled are not a server: the user's own file is used.
        address = {};
        address.path = defaultLibraryPath();
    }
    return address;
}

void saveLibraryAddress(const LibraryAddress& address)
{
    QSettings settings;
    settings.beginGroup(group);
    // An empty key removes the whole group, so going from a server to the own file leaves no old
    // host or user behind.
    settings.remove(QString());
    if (address.kind != LibraryAddress::Kind::postgresql) {
        settings.setValue(QStringLiteral("kind"), QStringLiteral("sqlite"));
        return;
    }
    settings.setValue(QStringLiteral("kind"), QStringLiteral("postgresql"));
    settings.setValue(QStringLiteral("host"), address.host);
    settings.setValue(QStringLiteral("port"), address.port);
    settings.setValue(QStringLiteral("database"), address.database);
    settings.setValue(QStringLiteral("user"), address.user);
    settings.setValue(QStringLiteral("requireTls"), address.requireTls);
}

} // namespace keltora
