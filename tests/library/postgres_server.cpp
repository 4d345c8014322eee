/*
 * Runs a private PostgreSQL server for the tests and makes databases in it. start() finds the
 * installed programs, creates a data folder with initdb and brings the server up with pg_ctl;
 * freshDatabase() then connects as its user and returns an address, and the destructor stops the
 * server. asServerUser() builds the command lines, so m_bin and m_asPostgres must be set before
 * the first one. m_port is set only once the server runs, and 0 tells the destructor that there is
 * nothing to stop.
 */
#include "postgres_server.h"

#include "support/process_run.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace keltora::test {

namespace {

// The role that initdb creates; freshDatabase() logs in with it and writes it into the addresses.
const char user[] = "keltora";

#ifdef Q_OS_UNIX
// A port no one listens on now: the system's choice for a socket bound to port 0.
int freePort()
{
    // The port is free only at this moment: the socket is closed before the server starts, and
    // another process may take the number in between. That is why start() asks again on each
    // attempt. A result of 0 means that no port was found.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    int port = 0;
    // getsockname reads back the port the system chose, in network byte order.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString serverBin()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    // Sorted by name and tried from the last, so of "15" and "16" the latter wins. A version
    // folder lacking initdb or pg_ctl is passed over.
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString bin = versions.filePath(*it + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}
#endif

} // namespace

QStringList PostgresServer::asServerUser(const QString& program, const QStringList& arguments) const
{
    // The program first, then its arguments.
    QStringList command;
    // The "--" ends runuser's own options, so that a following "-D" goes to the PostgreSQL
    // program.
    if (m_asPostgres)
        command << QStringLiteral("runuser") << QStringLiteral("-u") << QStringLiteral("postgres")
                << QStringLiteral("--");
    return command << m_bin + u'/' + program << arguments;
}

std::unique_ptr<PostgresServer> PostgresServer::start(QString& whyNot)
{
#ifndef Q_OS_UNIX
    whyNot = QStringLiteral("the throw-away PostgreSQL server is started with Linux's programs and users");
    return nullptr;
#else
    // The constructor is private, so std::make_unique cannot be used. On every early return below
    // the object is destroyed with m_port still 0, which removes the folder and stops nothing.
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    server->m_bin = serverBin();
    if (server->m_bin.isEmpty()) {
        whyNot = QStringLiteral("PostgreSQL's server programs are not installed (Debian's postgresql package)");
        return nullptr;
    }
    // Checked before the slow initdb, since freshDatabase() cannot connect without the driver.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        whyNot = QStringLiteral("Qt's PostgreSQL driver is not installed (libqt6sql6-psql)");
        return nullptr;
    }
    if (!server->m_folder.isValid()) {
        whyNot = QStringLiteral("no temporary folder could be made");
        return nullptr;
    }
    const QString folder = server->m_folder.path();
    // The temporary folder belongs to root and is closed to others, so it must be handed to the
    // postgres user before initdb writes into it.
    if (::geteuid() == 0) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres || ::chown(QFile::encodeName(folder).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            whyNot = QStringLiteral("the superuser needs the postgres user to run the server, and there is none");
            return nullptr;
        }
        server->m_asPostgres = true;
    }
    const auto run = [&](const QString& name, const QStringList& arguments) {
        QStringList command = server->asServerUser(name, arguments);
        const QString first = command.takeFirst();
        return runProgram(first, command, 60'000);
    };
    // With "trust" no password is needed, and none is set on the connections. The encoding is
    // fixed to UTF-8 so that it does not follow the machine's locale.
    const ProcessRun init = run(QStringLiteral("initdb"),
        {QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-A"), QStringLiteral("trust"),
            QStringLiteral("-U"), QLatin1String(user), QStringLiteral("-E"), QStringLiteral("UTF8")});
    if (init.exitCode != 0) {
        whyNot = QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(init.both()).trimmed();
        return nullptr;
    }
    // Up to three ports are tried. The -w makes pg_ctl wait until the server is ready, and -k puts
    // its Unix socket into the temporary folder instead of a system one. A success after a failed
    // attempt leaves the earlier text in whyNot, so the returned pointer is what tells the
    // outcome.
    for (int attempt = 0; attempt < 3 && server->m_port == 0; ++attempt) {
        const int port = freePort();
        const ProcessRun started = run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-o"),
                QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2").arg(port).arg(folder), QStringLiteral("-l"),
                folder + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("start")});
        if (started.exitCode == 0)
            server->m_port = port;
        else
            whyNot = QStringLiteral("pg_ctl could not start the server: ")
                + QString::fromLocal8Bit(started.both()).trimmed();
    }
    if (server->m_port == 0)
        return nullptr;
    return server;
#endif
}

PostgresServer::~PostgresServer()
{
    if (m_port == 0)
        return;
    // An immediate stop skips the orderly shutdown, which is acceptable for data about to be
    // deleted. The wait matters: m_folder is removed after this body, when the server should no
    // longer be using it.
    QStringList command = asServerUser(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_folder.path() + QStringLiteral("/data"), QStringLiteral("-m"),
            QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    const QString first = command.takeFirst();
    runProgram(first, command, 60'000);
}

QString PostgresServer::freshDatabase(QString& whyNot)
{
    // The number grows even when the creation fails, so a name is not tried twice.
    const QString name = QStringLiteral("library_%1").arg(++m_databases);
    const QString connection = QStringLiteral("keltora-test-admin");
    bool made = false;
    {
        // The handle and the query live in this inner block so that both are gone before
        // removeDatabase. CREATE DATABASE has to be sent from an existing database, here the
        // "postgres" one that initdb makes.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        admin.setHostName(QStringLiteral("127.0.0.1"));
        admin.setPort(m_port);
        admin.setUserName(QLatin1String(user));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            whyNot = admin.lastError().text();
        } else {
            QSqlQuery query(admin);
            // A name of our own making: letters, digits and "_" only.
            made = query.exec(QStringLiteral("CREATE DATABASE ") + name);
            if (!made)
                whyNot = query.lastError().text();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!made)
        return {};
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(QLatin1String(user)).arg(m_port).arg(name);
}

} // namespace keltora::test
