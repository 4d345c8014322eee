#include "common/errors.h"
#include "library/library_address.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTest>

using namespace keltora;

class LibraryAddressTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addresses_data();
    void addresses();
};

void LibraryAddressTest::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // empty when refused
    QTest::addColumn<bool>("requireTls");
    QTest::addColumn<QString>("refusal"); // a part of the reason
    QTest::newRow("a file") << "/data/fleet.sqlite"
                            << "/data/fleet.sqlite" << false << "";
    QTest::newRow("a server") << "postgresql://anna@db.example:6543/fleet"
                              << "postgresql://anna@db.example:6543/fleet" << false << "";
    QTest::newRow("the default port") << "postgresql://anna@db.example/fleet"
                                      << "postgresql://anna@db.example:5432/fleet" << false << "";
    QTest::newRow("TLS preferred") << "postgresql://anna@db.example/fleet?sslmode=prefer"
                                   << "postgresql://anna@db.example:5432/fleet" << false << "";
    QTest::newRow("TLS required") << "postgresql://anna@db.example/fleet?sslmode=require"
                                  << "postgresql://anna@db.example:5432/fleet" << true << "";
    QTest::newRow("a password") << "postgresql://anna:secret@db.example/fleet"
                                << "" << false << "a password is never written in the address";
    QTest::newRow("no user") << "postgresql://db.example/fleet"
                             << "" << false << "it names no user";
    QTest::newRow("no database") << "postgresql://anna@db.example/"
                                 << "" << false << "it names no database";
    QTest::newRow("TLS switched off") << "postgresql://anna@db.example/fleet?sslmode=disable"
                                      << "" << false
                                      << "the only setting it takes is sslmode=prefer or sslmode=require";
    QTest::newRow("another setting") << "postgresql://anna@db.example/fleet?host=elsewhere"
                                     << "" << false << "the only setting it takes";
    QTest::newRow("nothing") << ""
                             << "" << false << "No library file is named.";
}

void LibraryAddressTest::addresses()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, requireTls);
    QFETCH(QString, refusal);
    try {
        const LibraryAddress address = parseLibraryAddress(text);
        QVERIFY2(refusal.isEmpty(), "an address that should be refused was read");
        // A file is shown in the system's own form, a server's address as it is.
        const bool server = shown.startsWith(QStringLiteral("postgresql:"));
        QCOMPARE(address.shown(), server ? shown : QDir::toNativeSeparators(shown));
        QCOMPARE(address.requireTls, requireTls);
    } catch (const OperationError& error) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(error.message()));
        QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
        // The password never shows in the message.
        QVERIFY(!error.message().contains(QStringLiteral("secret")));
    }
}

KELTORA_TEST(LibraryAddressTest)
#include "tst_library_address.moc"
