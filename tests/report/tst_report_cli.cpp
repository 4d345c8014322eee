/*
 * Drives the report command of keltora-cli from the outside and judges it by its exit code, its
 * two text streams and the PDF it leaves behind. The tests build an argument list, hand it to
 * cliRun and compare the returned Run with what they expect. Exit code 0 goes with a written PDF,
 * 1 with a failed export and 2 with unusable arguments or input. Tests that write files do so in a
 * temporary directory of their own, so they share no state and depend only on initTestCase having
 * passed.
 */
#include "report_test_support.h"
#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace keltora;
using namespace keltora::test;

namespace {

// keltora-cli's run, its two streams as texts.
struct Run
{
    // No test expects -1, so a Run that was never filled in can't pass for a result.
    int exitCode = -1;
    QString out;
    QString err;
};

Run cliRun(const QStringList& arguments)
{
    const ProcessRun process = keltora::test::runCli(arguments);
    return {process.exitCode, QString::fromUtf8(process.out), QString::fromUtf8(process.err)};
}

// The worked example with one input changed, written as a survey file.
QString variant(const QTemporaryDir& dir, const char* key, const char* value)
{
    // The value is stored as a JSON string even when it is a number: "0" goes in with its quotes.
    // A key the survey lacks would be added and leave the existing inputs unchanged, so it must be
    // spelled as in the file.
    QJsonObject survey = QJsonDocument::fromJson(readFileBytes(workedExamplePath())).object();
    survey[QLatin1String(key)] = QLatin1String(value);
    const QString path = dir.filePath(QStringLiteral("variant.klt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(survey).toJson(QJsonDocument::Compact));
    // The QFile is closed as it goes out of scope here, which flushes the text before the caller
    // starts the program. The path is valid only while the caller's dir lives, and a second call
    // with the same dir overwrites the file.
    return path;
}

} // namespace

class ReportCliTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first and skips the others when it fails, so an unbuilt program is
    // reported once and not by every test.
    void initTestCase()
    {
#ifdef Q_OS_WIN
        const QString program = QStringLiteral(KELTORA_BUILD_DIR "/keltora-cli.exe");
#else
        const QString program = QStringLiteral(KELTORA_BUILD_DIR "/keltora-cli");
#endif
        QVERIFY2(QFileInfo::exists(program), "keltora-cli must be built before these tests");
    }

    void writesTheReportOfTheWorkedExample()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("report.pdf"));
        const Run run = cliRun({QStringLiteral("report"), workedExamplePath(), QStringLiteral("-o"), output});
        QCOMPARE(run.exitCode, 0);
        // The path is escaped because its dots, and other special characters, would act as pattern
        // syntax. Only the shape of the report number is checked: KT-00000001-000002 would match.
        QVERIFY2(
            QRegularExpression(
                QStringLiteral("^%1 written \\(report KT-\\d{8}-\\d{6}\\)\\n$").arg(QRegularExpression::escape(output)))
                .match(run.out)
                .hasMatch(),
            qPrintable(run.out));
        QVERIFY(run.err.contains("Final Disp = ")); // the diagnostic lines go to standard error
        const QByteArray pdf = readFileBytes(output);
        QCOMPARE(pdfPageCount(pdf), 4);
        const QString first = pdfText(pdf, 1);
        QVERIFY(first.contains("Cargo loaded 4479.64 t"));
        QVERIFY(pdfText(pdf, 2).contains("FWD port / starboard 6.30 m / 6.34 m 8.10 m / 8.14 m"));
        // The last page: the cargo with its interval and the budget.
        const QString last = pdfText(pdf, 4);
        // The multiline option lets ^ match at a line start inside the page. The cargo is the
        // 4479.64 t of the first page with one decimal, while the interval is held only to its
        // form.
        QVERIFY2(QRegularExpression(QStringLiteral("^Cargo uncertainty\\n4,479\\.6 t ± \\d+\\.\\d t \\(95 %\\)"),
                     QRegularExpression::MultilineOption)
                     .match(last)
                     .hasMatch(),
            qPrintable(last));
        QVERIFY(last.contains(QStringLiteral("Uncertainty budget")));
        QVERIFY(last.contains(QStringLiteral("Monte Carlo trials (JCGM 101:2008)")));
        QCOMPARE(tableLine(first, "Quarter mean draft"), QStringLiteral("Quarter mean draft 7.1150 m 8.2870 m"));
        QVERIFY(popplerTool(QStringLiteral("pdfinfo"), {}, pdf).contains("Author:          Keltora / Corvanta"));
    }

    // A survey that can't be calculated is not a failed command: the PDF is still written, with
    // the initial draft kept and a dash in the final column.
    void aSurveyThatFailsPrintsAsPending()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("report.pdf"));
        const Run run = cliRun(
            {QStringLiteral("report"), variant(dir, "finalDensityController", "0"), QStringLiteral("-o"), output});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("Final survey calculation failed: Final water density "
                                                 "must be greater than zero.\n")),
            qPrintable(run.err));
        const QString first = pdfText(readFileBytes(output), 1);
        QCOMPARE(tableLine(first, "Forward draft"), QStringLiteral("Forward draft 6.277 m —"));
        QVERIFY(first.contains("Survey calculation pending"));
    }

    void aLogoThatIsNotAnImageFails()
    {
        QTemporaryDir dir;
        const QString logo = dir.filePath(QStringLiteral("logo.png"));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text");
        // Closing flushes the buffered text, so the other process reads the whole file.
        file.close();
        const QString output = dir.filePath(QStringLiteral("report.pdf"));
        const Run run = cliRun({QStringLiteral("report"), workedExamplePath(), QStringLiteral("-o"), output,
            QStringLiteral("--logo"), logo});
        QCOMPARE(run.exitCode, 1);
        // Only the end is compared, as standard error also carries the diagnostic lines.
        QVERIFY(run.err.endsWith(QStringLiteral("PDF export failed: The logo is not a readable image.\n")));
        QVERIFY(!QFileInfo::exists(output));
    }

    void aChosenLogoGoesIntoTheHeader()
    {
        QTemporaryDir dir;
        // Unequal sides make width and height distinguishable in the listing below.
        QImage image(30, 12, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString logo = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(image.save(logo));
        const QString output = dir.filePath(QStringLiteral("report.pdf"));
        const Run run = cliRun({QStringLiteral("report"), workedExamplePath(), QStringLiteral("-o"), output,
            QStringLiteral("--logo"), logo});
        QCOMPARE(run.exitCode, 0);
        const QString images
            = popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, readFileBytes(output));
        // Looks for 30 and 12 as neighbouring columns, so the logo must be embedded at its own
        // pixel size. The word boundaries reject pairs such as 130 12 or 30 120.
        QVERIFY2(images.contains(QRegularExpression(QStringLiteral("\\b30\\s+12\\b"))), qPrintable(images));
    }

    // Qt Test runs badArguments once for each row; the column names must equal the names given to
    // QFETCH. The messages are fragments, searched for within standard error.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList {"report", workedExamplePath()} << "usage: keltora-cli report";
        QTest::newRow("no input") << QStringList {"report", "-o", "x.pdf"} << "usage: keltora-cli report";
        QTest::newRow("unknown option") << QStringList {"report", workedExamplePath(), "-o", "x.pdf", "--fast"}
                                        << "unexpected argument --fast";
        // The expected path takes the platform's separators, so on Windows it reads
        // \nonexistent\survey.klt.
        QTest::newRow("missing file") << QStringList {"report", "/nonexistent/survey.klt", "-o", "x.pdf"}
                                      << QDir::toNativeSeparators("/nonexistent/survey.klt") + " could not be read";
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = cliRun(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    void notASurveyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.klt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Valid JSON, but an array and not an object, so the refusal has to come from the
        // content's structure and not from a syntax error.
        file.write("[1, 2]");
        file.close();
        const Run run = cliRun({QStringLiteral("report"), path, QStringLiteral("-o"), dir.filePath("x.pdf")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("is not a survey file")));
        QVERIFY(!QFileInfo::exists(dir.filePath("x.pdf")));
    }
};

KELTORA_TEST(ReportCliTest)
#include "tst_report_cli.moc"
