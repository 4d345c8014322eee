// The PDF reader (data/pdf_text.so) and keltora-cli's report writer (data/cli_report.so) are
// loaded only when they are needed: keltora-cli links neither qpdf nor Qt Gui (the modules are
// there for that alone), nothing links Qt PDF, and a program without a usable module beside it
// says so plainly.
#include "support/process_run.h"
#include "support/test_registry.h"

#include "hydro/hydro_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using keltora::test::ProcessRun;
using keltora::test::runProgram;

class TestProgramModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void librariesOnlyInTheModules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("links");
        const QString cli = QStringLiteral(KELTORA_BUILD_DIR "/keltora-cli");
        const QString reader = QStringLiteral(KELTORA_BUILD_DIR "/data/pdf_text.so");
        const QString app = QStringLiteral(KELTORA_BUILD_DIR "/data/app.so");
        QTest::newRow("keltora-cli without qpdf") << cli << QStringLiteral("libqpdf") << false;
        QTest::newRow("keltora-cli without Qt Gui") << cli << QStringLiteral("libQt6Gui") << false;
        QTest::newRow("data/pdf_text.so with qpdf") << reader << QStringLiteral("libqpdf.so") << true;
        QTest::newRow("data/cli_report.so with Qt Gui")
            << QStringLiteral(KELTORA_BUILD_DIR "/data/cli_report.so") << QStringLiteral("libQt6Gui.so") << true;
        // The window loads the reader as the command line does; it prints with its own painting.
        QTest::newRow("data/app.so without qpdf") << app << QStringLiteral("libqpdf") << false;
        // No program or module maps Qt PDF.
        for (const QString& file : {cli, reader, app})
            QTest::newRow(qPrintable(QFileInfo(file).fileName() + QStringLiteral(" without Qt PDF")))
                << file << QStringLiteral("libQt6Pdf") << false;
    }

    void librariesOnlyInTheModules()
    {
        QFETCH(QString, file);
        QFETCH(QString, library);
        QFETCH(bool, links);
        const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
        if (ldd.isEmpty())
            QSKIP("ldd is not on the PATH");
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        const ProcessRun listing = runProgram(ldd, {file});
        QVERIFY2(listing.finished && listing.exitCode == 0, listing.err.constData());
        // The listing is the real one: each links Qt's core library.
        QVERIFY2(listing.out.contains("libQt6Core.so"), listing.out.constData());
        QStringList found;
        for (const QString& line : QString::fromLocal8Bit(listing.out).split(QLatin1Char('\n'))) {
            if (line.contains(library, Qt::CaseInsensitive))
                found.append(line.trimmed());
        }
        QVERIFY2(found.isEmpty() != links, listing.out.constData());
    }

    void readerMissingOrBroken_data()
    {
        // What lies at data/pdf_text.so beside the program: nothing (no data folder at all), a file
        // that is not a library, or a library without the reader's entry.
        QTest::addColumn<QString>("library");
        // The reason's end when it is ours; empty where it is the loader's own words.
        QTest::addColumn<QString>("reason");
        QTest::newRow("no data folder") << QString() << QString();
        QTest::newRow("not a library") << QStringLiteral("text") << QString();
        QTest::newRow("library without the entry")
            << QStringLiteral(KELTORA_BUILD_DIR "/tests/host_probe/no_entry/app.so")
            << QStringLiteral("it does not export keltora_pdf_page_texts.");
    }

    void readerMissingOrBroken()
    {
        QFETCH(QString, library);
        QFETCH(QString, reason);
        const QString pdf = keltora::test::hydroFixture("layout.pdf");
        QVERIFY2(QFileInfo(pdf).isFile(), "the fixture generator failed");

        // A copy of keltora-cli in a folder of its own, with only what the row puts beside it.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir home(QFileInfo(folder.path()).canonicalFilePath());
        const QString cli = home.filePath(QStringLiteral("keltora-cli"));
        QVERIFY(QFile::copy(QStringLiteral(KELTORA_BUILD_DIR "/keltora-cli"), cli));
        const QString readerPath = home.filePath(QStringLiteral("data/pdf_text.so"));
        if (library == QLatin1String("text")) {
            QVERIFY(home.mkpath(QStringLiteral("data")));
            QFile text(readerPath);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a shared library\n");
        } else if (!library.isEmpty()) {
            QVERIFY2(QFileInfo(library).isFile(), qPrintable(library));
            QVERIFY(home.mkpath(QStringLiteral("data")));
            QVERIFY(QFile::copy(library, readerPath));
        }

        const ProcessRun import = runProgram(cli, {QStringLiteral("import-hydro"), pdf});
        QVERIFY(import.finished);
        QCOMPARE(import.exitCode, 2);
        QCOMPARE(import.out, QByteArray());
        const QString err = QString::fromUtf8(import.err);
        const QString start
            = QStringLiteral("PDF import failed: The PDF reader of Keltora (data/pdf_text.so) could not be loaded: ");
        if (!reason.isEmpty()) {
            QCOMPARE(err, start + reason + QLatin1Char('\n'));
        } else {
            QVERIFY2(err.startsWith(start), qPrintable(err));
            // The loader's words name the file it looked for, beside the program's real path.
            QVERIFY2(err.contains(readerPath), qPrintable(err));
            QVERIFY2(err.endsWith(QLatin1String(".\n")) && err.count(QLatin1Char('\n')) == 1, qPrintable(err));
        }
    }

    void reportWriterMissing()
    {
        // A copy of keltora-cli without data/cli_report.so beside it: the report says why it
        // cannot run, and the commands that do not need the module still work.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir home(QFileInfo(folder.path()).canonicalFilePath());
        const QString cli = home.filePath(QStringLiteral("keltora-cli"));
        QVERIFY(QFile::copy(QStringLiteral(KELTORA_BUILD_DIR "/keltora-cli"), cli));
        const QString example = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

        const ProcessRun report = runProgram(cli,
            {QStringLiteral("report"), example, QStringLiteral("-o"), home.filePath(QStringLiteral("report.pdf"))});
        QVERIFY(report.finished);
        QCOMPARE(report.exitCode, 1);
        const QString err = QString::fromUtf8(report.err);
        QVERIFY2(err.startsWith(QStringLiteral(
                     "keltora-cli: the report writer of Keltora (data/cli_report.so) could not be loaded: ")),
            qPrintable(err));
        QVERIFY2(err.contains(home.filePath(QStringLiteral("data/cli_report.so"))), qPrintable(err));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("report.pdf"))));

        const ProcessRun calculate = runProgram(cli, {QStringLiteral("calculate"), example});
        QVERIFY(calculate.finished);
        QVERIFY2(calculate.exitCode == 0, calculate.err.constData());
    }
};

KELTORA_TEST(TestProgramModules)
#include "tst_program_modules.moc"
