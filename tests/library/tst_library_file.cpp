#include "library/vessel_library.h"
#include "library_fixtures.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace keltora;

namespace {

LibraryOpenOptions quickOptions()
{
    LibraryOpenOptions options;
    options.busyTimeoutMs = 200;
    return options;
}

std::unique_ptr<VesselLibrary> openFile(const QString& path)
{
    return VesselLibrary::open(parseLibraryAddress(path), quickOptions());
}

// The message of the refusal to open a library file, or an empty text when it opened.
QString refusal(const QString& path)
{
    try {
        openFile(path);
    } catch (const LibraryUnavailable& error) {
        return error.message();
    }
    return {};
}

// A library with one vessel, closed again.
void makeLibrary(const QString& path)
{
    LibraryVessel vessel;
    vessel.name = QStringLiteral("MV Keltora Example");
    vessel.members = "{}";
    const auto library = openFile(path);
    library->saveVessel(vessel);
}

} // namespace

// An SQLite library file that cannot be used as it is: a plain message, and the caller goes on
// without it (nothing of the file is changed).
class LibraryFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unusableFileGetsAPlainMessage_data();
    void unusableFileGetsAPlainMessage();
    void lockedLibraryGetsAPlainMessage();
    void readOnlyLibraryIsReadButNeverWritten();
};

void LibraryFileTest::unusableFileGetsAPlainMessage_data()
{
    QTest::addColumn<QByteArray>("content"); // what the file holds; "library/2" for the first half of a library
    QTest::addColumn<QString>("expected"); // the message after the path
    QTest::newRow("not a database") << QByteArray("This is a letter, not a library.\n").repeated(200)
                                    << " is damaged (file is not a database). Keltora carries on without it; "
                                       "restore the file from a copy, or move it aside to start a new library.";
    QTest::newRow("cut short") << QByteArray("library/2")
                               << " is damaged (database disk image is malformed). Keltora carries on without it; "
                                  "restore the file from a copy, or move it aside to start a new library.";
    QTest::newRow("another program's database")
        << QByteArray("other")
        << " cannot be used: it holds tables, but not those of a vessel library. Keltora carries on without it.";
}

void LibraryFileTest::unusableFileGetsAPlainMessage()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("library.sqlite"));
    if (content == "library/2") {
        makeLibrary(path);
        const QByteArray whole = test::readFileBytes(path);
        content = whole.left(whole.size() / 2);
    } else if (content == "other") {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE invoices (id INTEGER)")));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        content = test::readFileBytes(path);
    }
    QVERIFY(test::writeFileBytes(path, content));
    QCOMPARE(refusal(path), QStringLiteral("The vessel library ") + QDir::toNativeSeparators(path) + expected);
    QCOMPARE(test::readFileBytes(path), content);
}

void LibraryFileTest::lockedLibraryGetsAPlainMessage()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("library.sqlite"));
    makeLibrary(path);
    const auto writer = openFile(path);
    // Another program writes to it, and goes on holding it past the timeout.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    other.setDatabaseName(path);
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const QString refusalOfLocked
        = QStringLiteral("The vessel library %1 is in use by another program: it stayed locked for more than 0.2 s. "
                         "Nothing was changed; try again when the other program has finished.")
              .arg(QDir::toNativeSeparators(path));
    QCOMPARE(refusal(path), refusalOfLocked);
    // A library opened before waits as long for a write, then gives the same message.
    LibraryVessel second;
    second.name = QStringLiteral("MV Second");
    second.members = "{}";
    try {
        writer->saveVessel(second);
        QFAIL("a locked library was written");
    } catch (const LibraryQueryFailed& failure) {
        QCOMPARE(writer->troubleMessage(failure), refusalOfLocked);
    }
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // Once the other program is done, it opens, and the write goes through.
    QCOMPARE(refusal(path), QString());
    QVERIFY(!writer->saveVessel(second).conflict);
    QCOMPARE(writer->vessels().size(), std::size_t(2));
}

void LibraryFileTest::readOnlyLibraryIsReadButNeverWritten()
{
#ifndef Q_OS_LINUX
    QSKIP("the read-only library is made with Linux permissions or a read-only mount");
#else
    QTemporaryDir folder;
    QString where = folder.path();
    // The superuser writes through permissions; a read-only mount refuses it too.
    struct Unmount
    {
        QByteArray where;
        ~Unmount()
        {
            if (!where.isEmpty())
                ::umount2(where.constData(), MNT_DETACH);
        }
    } unmount;
    if (::geteuid() == 0) {
        where = folder.filePath(QStringLiteral("mount"));
        QVERIFY(QDir().mkpath(where));
        const QByteArray point = QFile::encodeName(where);
        if (::mount("keltora-test", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0) {
            QSKIP(qPrintable(QStringLiteral("a tmpfs could not be mounted (%1): the superuser needs a read-only "
                                            "mount to see a read-only library")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        }
        unmount.where = point;
    }
    const QString path = where + QStringLiteral("/library.sqlite");
    makeLibrary(path);
    {
        // A library of version 1 beside it, which would need its tables updated.
        LibraryOpenOptions options = quickOptions();
        options.schemaVersion = 1;
        VesselLibrary::open(parseLibraryAddress(where + QStringLiteral("/old.sqlite")), options);
    }
    const QByteArray before = test::readFileBytes(path);
    if (::geteuid() == 0) {
        QCOMPARE(::mount(nullptr, QFile::encodeName(where).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(QFile::setPermissions(where + QStringLiteral("/old.sqlite"), QFileDevice::ReadOwner));
    }
    const auto library = openFile(path);
    QVERIFY(library->isReadOnly());
    QCOMPARE(library->vessels().size(), std::size_t(1));
    LibraryVessel vessel = *library->findVessel(QStringLiteral("MV Keltora Example"));
    vessel.callSign = QStringLiteral("LXKE7");
    try {
        library->saveVessel(vessel);
        QFAIL("a read-only library was written");
    } catch (const OperationError& error) {
        QCOMPARE(error.message(),
            QStringLiteral("The vessel library %1 cannot be written (it is read-only): the vessel is not saved.")
                .arg(path));
    }
    QCOMPARE(test::readFileBytes(path), before);
    QCOMPARE(refusal(where + QStringLiteral("/old.sqlite")),
        QStringLiteral("The vessel library %1/old.sqlite needs its tables updated to version 2, and its file cannot be "
                       "written. Keltora carries on without it.")
            .arg(where));
#endif
}

KELTORA_TEST(LibraryFileTest)
#include "tst_library_file.moc"
