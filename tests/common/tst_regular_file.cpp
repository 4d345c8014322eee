// Only regular files are read: what a path names is judged after it is opened, without waiting
// on a pipe or reading from a device, and a file over the reader's bound is refused unread.
#include "common/regular_file.h"
#include "support/test_registry.h"
#include "support/unreadable_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;

namespace {

// In bytes. It is less than one megabyte, which is why the refusal of a larger file speaks of 0
// MB.
constexpr qint64 bound = 1000;

} // namespace

class RegularFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The problem is held as an int, so the enum needs no meta-type of its own. Devices and pipes
    // come twice, since a link must be judged by what it leads to and refused just like its
    // target.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("refusal");
        const QString notRegular
            = QStringLiteral("The file is not a regular file (a device, a pipe or a socket cannot hold a test table).");
        QTest::newRow("folder") << "folder" << false << int(RegularFileProblem::folder)
                                << "The file is a folder, not a test table.";
        QTest::newRow("device") << "device" << false << int(RegularFileProblem::notRegular) << notRegular;
        QTest::newRow("link to a device") << "device" << true << int(RegularFileProblem::notRegular) << notRegular;
        QTest::newRow("pipe") << "pipe" << false << int(RegularFileProblem::notRegular) << notRegular;
        QTest::newRow("link to a pipe") << "pipe" << true << int(RegularFileProblem::notRegular) << notRegular;
        QTest::newRow("over the bound") << "large" << false << int(RegularFileProblem::tooLarge)
                                        << "The file is larger than 0 MB, far more than any test table.";
        QTest::newRow("missing") << "missing" << false << int(RegularFileProblem::cannotOpen)
                                 << "The file could not be read: " + test::missingFileReason();
    }

    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughLink);
        QFETCH(int, problem);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        QString skip;
        // 1001 bytes is the first size over the limit; 1000 is still accepted, as the "at the
        // bound" row further down shows. A text in skip means this kind of path cannot be made
        // here, and the row is skipped instead of failed.
        QString path = test::makeSpecialPath(kind, folder.filePath(QStringLiteral("thing")), bound + 1, skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY(!path.isEmpty());
        if (throughLink) {
            const QString link = folder.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(path, link));
            path = link;
        }
        // Nothing is read and nothing waits: a pipe without a writer, or /dev/zero, would never end.
        QByteArray bytes("left over");
        // The buffer goes in with text in it, so finding it empty afterwards proves that a refusal
        // clears it.
        const RegularFileCheck read = readRegularFile(path, bound, bytes);
        QCOMPARE(int(read.problem), problem);
        QVERIFY(bytes.isEmpty());
        QCOMPARE(regularFileRefusal(read, bound, QStringLiteral("test table")), refusal);
        // Opening without reading must refuse the same paths, and must not leave the caller with
        // an open handle on a device or a pipe.
        QFile file;
        QVERIFY(!openRegularFile(path, bound, file).ok());
        QVERIFY(!file.isOpen());
    }

    void readsARegularFileWhole_data()
    {
        QTest::addColumn<qint64>("size");
        // An empty file is a valid regular file: the read succeeds with no bytes and is not taken
        // for a failure.
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("at the bound") << bound;
    }

    void readsARegularFileWhole()
    {
        QFETCH(qint64, size);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("file"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly));
        const QByteArray content(size, 'k');
        QCOMPARE(written.write(content), size);
        // Closing flushes QFile's buffer. Without it the reader could find a shorter file than the
        // one written.
        written.close();
        QByteArray bytes;
        const RegularFileCheck read = readRegularFile(path, bound, bytes);
        QVERIFY(read.ok());
        QCOMPARE(bytes, content);
        QCOMPARE(regularFileRefusal(read, bound, QStringLiteral("test table")), QString());
    }

    void createsAFileForWriting()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("store"));
        QFile file;
        // The path does not exist yet. The default access would report cannotOpen, as in the
        // "missing" row; readWriteCreate makes the file.
        QVERIFY(openRegularFile(path, bound, file, RegularFileAccess::readWriteCreate, QIODevice::Unbuffered).ok());
        QCOMPARE(file.write("frame"), qint64(5));
        file.close();
        QByteArray bytes;
        QVERIFY(readRegularFile(path, bound, bytes).ok());
        QCOMPARE(bytes, QByteArray("frame"));
    }

    // The file has 10 bytes when it is opened, within the bound of 1000, and 1010 when it is read.
    // The size found at opening is therefore not enough: readOpenedFile has to hold to the bound
    // itself.
    void aFileThatGrowsPastTheBoundIsRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("growing"));
        QFile writer(path);
        // Unbuffered, so that the bytes are in the file as soon as write() returns. Otherwise they
        // could still sit in the writer, and the reader would see no growth.
        QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        writer.write(QByteArray(10, 'a'));
        QFile file;
        QVERIFY(openRegularFile(path, bound, file).ok());
        // It grows after the check of its size and before it is read.
        writer.write(QByteArray(bound, 'b'));
        QByteArray bytes;
        QCOMPARE(int(readOpenedFile(file, bound, bytes).problem), int(RegularFileProblem::tooLarge));
        QVERIFY(bytes.isEmpty());
    }
};

KELTORA_TEST(RegularFileTest)
#include "tst_regular_file.moc"
