#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace keltora::test {

// A throw-away PostgreSQL server in a temporary folder, listening on 127.0.0.1 only at a free
// port, with trust authentication for its one user; stopped and removed with the object. The
// superuser runs it as the postgres user (initdb and pg_ctl refuse root).
class PostgresServer
{
public:
    // The running server, or nothing with the reason it could not start.
    static std::unique_ptr<PostgresServer> start(QString& whyNot);
    ~PostgresServer();

    // A new, empty database of the server, as a library address.
    QString freshDatabase(QString& whyNot);

private:
    PostgresServer() = default;
    QStringList asServerUser(const QString& program, const QStringList& arguments) const;

    QTemporaryDir m_folder;
    QString m_bin;
    bool m_asPostgres = false;
    int m_port = 0;
    int m_databases = 0;
};

} // namespace keltora::test
