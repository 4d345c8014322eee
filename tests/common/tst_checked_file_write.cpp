// A file written whole or not at all, with the cause of a failure in the user's words, and no
// temporary left beside it for long.
#include "common/checked_file_write.h"
#include "common/system_error_text.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace keltora;
using keltora::test::readFileBytes;
using keltora::test::writeFileBytes;

// The tests write into temporary folders of their own and judge writeFileWhole by its outcome, by
// the bytes then found at the path and, where leftovers matter, by the folder's listing.
class CheckedFileWriteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void causesInPlainWords_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("words");
        QTest::newRow("full disk") << ENOSPC << "the disk is full";
        QTest::newRow("read-only disk") << EROFS << "the disk is read-only";
        QTest::newRow("file size limit")
            << EFBIG << "the file would be larger than this system lets Keltora write (a file size limit)";
        // Error 0 means that no error was recorded, and the system's own text for it can read like
        // success, so it has words of its own.
        QTest::newRow("no reason") << 0 << "the system gave no reason";
        QTest::newRow("a number the system has no words for") << 99999 << "the system gave error 99999";
    }

    void causesInPlainWords()
    {
        QFETCH(int, error);
        QFETCH(QString, words);
        QCOMPARE(systemErrorText(error), words);
    }

    void replacesTheFileKeepingItsPermissions()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("survey.klt"));
        QVERIFY(writeFileBytes(path, "old"));
#ifdef Q_OS_UNIX
        // Read and write for the owner and read for the group (0640) differs from the usual 0600
        // of a temporary and 0644 of a new file, so permissions not carried over would show. The
        // check below masks out ReadUser and WriteUser, which QFile::permissions adds for the
        // current user.
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, permissions));
#endif
        const FileWriteOutcome written = writeFileWhole(path, "new survey");
        QVERIFY2(written.ok(), qPrintable(written.failure));
        QCOMPARE(readFileBytes(path), QByteArray("new survey"));
#ifdef Q_OS_UNIX
        // Windows keeps no such permissions on files.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissions);
#endif
        // Hidden files are listed too, so a temporary with a leading dot would be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"survey.klt"});
    }

    void aLinkKeepsPointingAtTheWrittenFile()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("real.klt"));
        const QString link = folder.filePath(QStringLiteral("link.klt"));
        QVERIFY(writeFileBytes(target, "old"));
#ifndef Q_OS_UNIX
        QSKIP("Windows makes shortcuts, not links, of QFile::link");
#endif
        if (!QFile::link(target, link))
            QSKIP("this system makes no links here");
        // Renaming a new file onto the link's own path would replace the link with a plain file
        // and leave the target old, so the write has to go to the file that the link names.
        QVERIFY(writeFileWhole(link, "new").ok());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFileBytes(target), QByteArray("new"));
    }

    // A write killed before its rename leaves "<name>.XXXXXX": the next write removes it once it
    // is a minute old (a younger one may be another instance's write), and nothing else.
    void leftOverTemporariesAreRemoved()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("survey.klt"));
        // A QVERIFY that fails in here marks the test as failed but returns from the lambda only.
        const auto make = [&](const QString& name, qint64 ageSeconds) {
            const QString file = folder.filePath(name);
            QVERIFY(writeFileBytes(file, "part of a survey"));
            // The time is set last, as writing would renew it, and through an open file, as
            // setFileTime needs one. ReadWrite keeps the content.
            QFile opened(file);
            QVERIFY(opened.open(QIODevice::ReadWrite));
            QVERIFY(opened.setFileTime(
                QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        };
        // Only this one meets all the conditions: the written file's name, six characters after
        // the dot, and an hour of age. Fresh1 is too young, "notours" has seven characters, and
        // the last belongs to another file.
        make(QStringLiteral("survey.klt.Ab3dE9"), 3600);
        make(QStringLiteral("survey.klt.Fresh1"), 0);
        make(QStringLiteral("survey.klt.notours"), 3600);
        make(QStringLiteral("other.klt.Ab3dE9"), 3600);
        QVERIFY(writeFileWhole(path, "survey").ok());
        QStringList left = QDir(folder.path()).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, (QStringList {"other.klt.Ab3dE9", "survey.klt", "survey.klt.Fresh1", "survey.klt.notours"}));
    }

#ifdef Q_OS_UNIX
    void aFailedWriteKeepsTheOldFileAndNamesTheCause()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("survey.klt"));
        QVERIFY(writeFileBytes(path, "old"));
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit limited = saved;
        // Only the soft limit is lowered, so the process may raise it again. The 10000 bytes
        // written below exceed it.
        limited.rlim_cur = 4096;
        // Going over the limit raises SIGXFSZ, which by default ends the process; once ignored,
        // the write fails with EFBIG instead. This must come before the limit is lowered.
        auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const FileWriteOutcome written = writeFileWhole(path, QByteArray(10000, 's'));
        // Limit and handler are restored before the checks, since a failed check leaves the
        // function and would keep the limit for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QCOMPARE(written.failure,
            QStringLiteral("the file would be larger than this system lets Keltora write (a file size limit)"));
        // The failure came during the writing, unlike that of a missing folder, which sets
        // notStarted.
        QVERIFY(!written.notStarted);
        QCOMPARE(readFileBytes(path), QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"survey.klt"});
    }
#endif

    void aFolderThatIsNotThereIsNotStarted()
    {
        QTemporaryDir folder;
        // The folder "gone" is never made, so there is nowhere to put even a temporary. The words
        // of the failure are left open; they just may not be empty.
        const FileWriteOutcome written = writeFileWhole(folder.filePath(QStringLiteral("gone/survey.klt")), "x");
        QVERIFY(written.notStarted);
        QVERIFY(!written.failure.isEmpty());
    }
};

KELTORA_TEST(CheckedFileWriteTest)
#include "tst_checked_file_write.moc"
