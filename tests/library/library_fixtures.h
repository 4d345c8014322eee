#pragma once

#include "library/vessel_library.h"
#include "postgres_server.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>

namespace keltora::test {

// A survey file of the examples folder as JSON ("worked-example.klt", "tank-survey.klt").
nlohmann::ordered_json exampleSurvey(const char* name);

// The tank example with its table also given as a set of trimmed tables, at trims 0 and 2 m by
// the stern (the latter 100 t heavier): a vessel with every kind of member.
nlohmann::ordered_json surveyWithTrimmedSetAndTanks();

QByteArray fileBytes(const nlohmann::ordered_json& file);

// A history of light surveys of one ship: the worked example with its initial fuel oil changed,
// which moves the constant of a loading survey by the same weight the other way.
nlohmann::ordered_json surveyWithInitialFuelOil(double tonnes, const QString& date);

// Where the tests of one class keep their libraries: SQLite files in a temporary folder, and a
// PostgreSQL server started the first time one is asked for (the reason kept when it cannot start).
class LibraryPlaces
{
public:
    // A new, empty library of the kind ("sqlite" or "postgresql"); an empty text with the reason
    // in whyNot when there cannot be one.
    QString freshLibrary(const QString& kind, QString& whyNot);
    std::unique_ptr<VesselLibrary> open(const QString& address, const QString& editor = QString(), int version = 0);

private:
    QTemporaryDir m_folder;
    int m_files = 0;
    bool m_serverTried = false;
    QString m_serverWhyNot;
    std::unique_ptr<PostgresServer> m_server;
};

// The two kinds of library as the rows of a test ("sqlite", "postgresql"), in the column "kind".
void addLibraryKindRows();

} // namespace keltora::test

namespace keltora::test {

// A connection of the test's own to the library at an address (SQLite, or the test server with
// its trusted user), to change its tables as another version of Keltora would; closed and
// removed with the object.
class RawLibraryConnection
{
public:
    explicit RawLibraryConnection(const QString& address);
    ~RawLibraryConnection();
    bool exec(const QString& sql);
    QString lastError() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

} // namespace keltora::test
