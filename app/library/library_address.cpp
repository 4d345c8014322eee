#include "library_address.h"

#include "common/errors.h"
#include "common/preferences_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace keltora {

QString LibraryAddress::shown() const
{
    if (kind == Kind::sqliteFile)
        return QDir::toNativeSeparators(path);
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

QString LibraryAddress::keychainKey() const
{
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

LibraryAddress parseLibraryAddress(const QString& text)
{
    LibraryAddress address;
    if (!text.startsWith(QLatin1String("postgresql://")) && !text.startsWith(QLatin1String("postgres://"))) {
        if (text.trimmed().isEmpty())
            throw OperationError(QStringLiteral("No library file is named."));
        address.path = text;
        return address;
    }
    const QUrl url(text, QUrl::StrictMode);
    // A password typed into the address is never repeated, on the screen or in a log.
    const QString shown = url.isValid() ? url.toString(QUrl::RemovePassword) : QStringLiteral("The address");
    const auto refuse = [&shown](const QString& reason) {
        return OperationError(QStringLiteral("%1 is not a library address: %2").arg(shown, reason));
    };
    if (!url.isValid())
        throw refuse(url.errorString());
    if (!url.password().isEmpty())
        throw refuse(QStringLiteral("a password is never written in the address; it is kept in the system\u2019s "
                                    "keychain, or given to the server\u2019s client as PGPASSWORD or in ~/.pgpass."));
    address.kind = LibraryAddress::Kind::postgresql;
    address.user = url.userName();
    address.host = url.host();
    address.port = url.port(5432);
    address.database = url.path().mid(1);
    if (address.user.isEmpty())
        throw refuse(QStringLiteral("it names no user (postgresql://user@host:port/database)."));
    if (address.host.isEmpty())
        throw refuse(QStringLiteral("it names no server (postgresql://user@host:port/database)."));
    if (address.database.isEmpty() || address.database.contains(u'/'))
        throw refuse(QStringLiteral("it names no database (postgresql://user@host:port/database)."));
    if (url.hasQuery()) {
        const QString query = url.query();
        if (query == QLatin1String("sslmode=require"))
            address.requireTls = true;
        else if (query != QLatin1String("sslmode=prefer"))
            throw refuse(QStringLiteral("the only setting it takes is sslmode=prefer or sslmode=require."));
    }
    return address;
}

QString defaultLibraryPath()
{
    // keltora-cli has a name of its own; the library is the window's, in the window's folder (on
    // Windows under the organisation the window's preferences use).
    const QString name = QCoreApplication::applicationName();
    const QString organisation = QCoreApplication::organizationName();
    QCoreApplication::setApplicationName(QStringLiteral("keltora"));
    setPreferencesScope();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organisation);
    return QDir(folder).filePath(QStringLiteral("library.sqlite"));
}

} // namespace keltora
