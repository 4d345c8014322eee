// The host program keltora, run as a process: copies of the built executable are started in
// temporary folders with a broken, missing or probe data/app.so beside them.
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kHostExecutable = QStringLiteral(KELTORA_BUILD_DIR "/keltora");
const QString kProbeLibrary = QStringLiteral(KELTORA_BUILD_DIR "/tests/host_probe/data/app.so");
const QString kNoEntryLibrary = QStringLiteral(KELTORA_BUILD_DIR "/tests/host_probe/no_entry/app.so");
constexpr int kRunTimeoutMs = 30000;

enum class LibrarySetup { None, Garbage, Empty, Directory, NoEntry, Probe };

struct HostRun
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// A folder holding a copy of keltora and, as data/app.so, what the case needs.
class HostFolder
{
public:
    explicit HostFolder(LibrarySetup setup)
    {
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("no temporary folder");
            return;
        }
        if (!QFile::copy(kHostExecutable, executable())) {
            m_error = QStringLiteral("cannot copy ") + kHostExecutable;
            return;
        }
        QFile::setPermissions(executable(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (setup == LibrarySetup::None)
            return;
        QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
        switch (setup) {
        case LibrarySetup::None:
            break;
        case LibrarySetup::Garbage:
            writeLibrary(QByteArray("not a shared library, only text pretending to be one\n").repeated(8));
            break;
        case LibrarySetup::Empty:
            writeLibrary(QByteArray());
            break;
        case LibrarySetup::Directory:
            QDir().mkpath(libraryPath());
            break;
        case LibrarySetup::NoEntry:
            copyLibrary(kNoEntryLibrary);
            break;
        case LibrarySetup::Probe:
            copyLibrary(kProbeLibrary);
            break;
        }
    }

    QString error() const { return m_error; }
    QString executable() const { return m_dir.filePath(QStringLiteral("keltora")); }
    QString libraryPath() const { return m_dir.filePath(QStringLiteral("data/app.so")); }
    QString recordPath() const { return m_dir.filePath(QStringLiteral("record.json")); }

    HostRun run(const QStringList& arguments, const QProcessEnvironment& extra = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KELTORA_PROBE_RECORD"), recordPath());
        environment.insert(extra);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QDir::tempPath());
        process.start(executable(), arguments);
        HostRun result;
        result.finished = process.waitForFinished(kRunTimeoutMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.status = process.exitStatus();
        result.exitCode = process.exitCode();
        result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
        result.standardError = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The probe's record, or an empty object when it wrote none.
    QJsonObject record() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    void writeLibrary(const QByteArray& bytes)
    {
        QFile file(libraryPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            m_error = QStringLiteral("cannot write ") + libraryPath();
    }

    void copyLibrary(const QString& source)
    {
        if (!QFile::copy(source, libraryPath()))
            m_error = QStringLiteral("cannot copy ") + source;
    }

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace

Q_DECLARE_METATYPE(LibrarySetup)

class HostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(kHostExecutable).isExecutable(), qPrintable(kHostExecutable + " is not built"));
        QVERIFY2(QFileInfo::exists(kProbeLibrary), qPrintable(kProbeLibrary + " is not built"));
        QVERIFY2(QFileInfo::exists(kNoEntryLibrary), qPrintable(kNoEntryLibrary + " is not built"));
    }

    void unusableLibraryStopsTheStart_data()
    {
        QTest::addColumn<LibrarySetup>("setup");
        QTest::addColumn<QString>("reason");
        // The reasons the system's loader gives are matched in part, ours in full.
        QTest::addColumn<bool>("wholeReason");

        QTest::newRow("no library") << LibrarySetup::None << QStringLiteral("the file does not exist") << true;
        QTest::newRow("garbage") << LibrarySetup::Garbage << QStringLiteral("invalid ELF header") << false;
        QTest::newRow("empty file") << LibrarySetup::Empty << QStringLiteral("file too short") << false;
        QTest::newRow("folder") << LibrarySetup::Directory << QStringLiteral("it is not a file") << true;
        QTest::newRow("no entry symbol") << LibrarySetup::NoEntry
                                         << QStringLiteral("it does not export keltora_app_entry") << true;
    }

    void unusableLibraryStopsTheStart()
    {
        QFETCH(LibrarySetup, setup);
        QFETCH(QString, reason);
        QFETCH(bool, wholeReason);

        const HostFolder folder(setup);
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const HostRun run = folder.run({QStringLiteral("survey.json")});

        QVERIFY2(run.finished, "keltora did not end");
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        // One line naming the full path of the library and the reason.
        const QString start = QStringLiteral("keltora: cannot load the application library ") + folder.libraryPath()
            + QStringLiteral(": ");
        if (wholeReason) {
            QCOMPARE(run.standardError, start + reason + QLatin1Char('\n'));
        } else {
            QVERIFY2(run.standardError.startsWith(start), qPrintable(run.standardError));
            QVERIFY2(run.standardError.indexOf(reason, start.size()) > 0, qPrintable(run.standardError));
            QVERIFY2(run.standardError.endsWith(QLatin1Char('\n')), qPrintable(run.standardError));
            QCOMPARE(run.standardError.count(QLatin1Char('\n')), 1);
        }
        QCOMPARE(run.standardOutput, QString());
    }

    void applicationRunsInTheWindowUntilItCloses_data()
    {
        QTest::addColumn<bool>("secondWindow");
        QTest::newRow("main window only") << false;
        // Closing the main window ends the program even while another window is open.
        QTest::newRow("with a second window") << true;
    }

    void applicationRunsInTheWindowUntilItCloses()
    {
        QFETCH(bool, secondWindow);

        const HostFolder folder(LibrarySetup::Probe);
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        const QStringList arguments {QStringLiteral("alpha"), QStringLiteral("two words"),
            QStringLiteral("\U0001D11E clef"), QString(), QStringLiteral("Schiff ü–é"), QStringLiteral("--flag=value")};
        QProcessEnvironment extra;
        if (secondWindow)
            extra.insert(QStringLiteral("KELTORA_PROBE_EXTRA_WINDOW"), QStringLiteral("1"));
        const HostRun run = folder.run(arguments, extra);

        QVERIFY2(run.finished, "keltora did not end after its window was closed");
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.standardError.right(3000)));

        const QJsonObject record = folder.record();
        QVERIFY2(!record.isEmpty(), "the application entry was not called");
        QCOMPARE(record.value("title").toString(), QStringLiteral("Keltora"));
        QCOMPARE(record.value("topLevel").toBool(), true);
        const QJsonArray expectedGeometry {10, 10, 1280, 720};
        QCOMPARE(record.value("geometryAtEntry").toArray(), expectedGeometry);
        QCOMPARE(record.value("visibleAtEntry").toBool(true), false);
        QStringList received;
        for (const QJsonValue& value : record.value("arguments").toArray())
            received.append(value.toString());
        QCOMPARE(received, arguments);
        QCOMPARE(record.value("shown").toBool(), true);
        QCOMPARE(record.value("shownAfterEntryReturned").toBool(), true);
        QCOMPARE(record.value("visibleWhenShown").toBool(), true);
        QCOMPARE(record.value("geometryWhenShown").toArray(), expectedGeometry);
        QCOMPARE(record.value("painted").toBool(), true);
    }

    // A read of the application's that never notices its cancel (caught in one long step) does
    // not keep the process alive once the window has closed: it ends with the window's exit code.
    void closingEndsTheProgramDuringAStuckRead()
    {
        const HostFolder folder(LibrarySetup::Probe);
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("KELTORA_PROBE_STUCK_READ"), QStringLiteral("1"));
        const HostRun run = folder.run({}, extra);

        QVERIFY2(run.finished, "keltora did not end after its window was closed during a read");
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.standardError.right(3000)));
        const QJsonObject record = folder.record();
        QCOMPARE(record.value("stuckReadStarted").toBool(), true);
        QCOMPARE(record.value("painted").toBool(), true);
    }

    void entryFailureIsTheExitCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("3") << 3;
        QTest::newRow("1") << 1;
        QTest::newRow("42") << 42;
    }

    void entryFailureIsTheExitCode()
    {
        QFETCH(int, code);

        const HostFolder folder(LibrarySetup::Probe);
        QVERIFY2(folder.error().isEmpty(), qPrintable(folder.error()));
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("KELTORA_PROBE_RETURN"), QString::number(code));
        const HostRun run = folder.run({}, extra);

        QVERIFY2(run.finished, "keltora did not end after its entry failed");
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, code);
        const QJsonObject record = folder.record();
        QVERIFY2(!record.isEmpty(), "the application entry was not called");
        QCOMPARE(record.value("arguments").toArray(), QJsonArray());
        // The window the application could not fill is never shown.
        QVERIFY(!record.contains("shown"));
    }

    // The start-up hook of the benchmarks: with a survey named on the command line, the first
    // frame the host puts up is the one that shows the opened survey (its file name in the
    // title), never the empty form before it; then the program ends by itself.
    void firstFrameShowsTheOpenedSurvey()
    {
        QTemporaryDir home;
        QProcess keltora;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(".config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(".local/share"));
        environment.insert(QStringLiteral("KELTORA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        keltora.setProcessEnvironment(environment);
        keltora.start(kHostExecutable, {QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt")});
        QVERIFY(keltora.waitForFinished(kRunTimeoutMs));
        QCOMPARE(keltora.exitStatus(), QProcess::NormalExit);
        QCOMPARE(keltora.exitCode(), 0);
        const QString out = QString::fromUtf8(keltora.readAllStandardOutput());
        const auto mark = [&out](const QString& name) {
            const QRegularExpressionMatch match = QRegularExpression(
                QStringLiteral("^") + name + QStringLiteral(" (.+)$"), QRegularExpression::MultilineOption)
                                                      .match(out);
            return match.hasMatch() ? match.captured(1) : QString();
        };
        const qint64 built = mark(QStringLiteral("screens-built-epoch-us")).toLongLong();
        const qint64 opened = mark(QStringLiteral("survey-opened-epoch-us")).toLongLong();
        const qint64 frame = mark(QStringLiteral("first-frame-epoch-us")).toLongLong();
        QVERIFY2(built > 0 && opened > 0 && frame > 0, qPrintable(out));
        QVERIFY2(built <= opened && opened <= frame, qPrintable(out));
        QVERIFY2(mark(QStringLiteral("first-frame-title")).startsWith(QStringLiteral("worked-example.klt")),
            qPrintable(out));
    }

    // The real application library in the real host: it loads, opens the particulars store in
    // the Documents folder (its lock file appears) and keeps running until it is closed.
    void realApplicationStarts()
    {
        QTemporaryDir home;
        QProcess keltora;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(".config"));
        keltora.setProcessEnvironment(environment);
        keltora.start(kHostExecutable, {QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt")});
        QVERIFY(keltora.waitForStarted(10000));
        const QString lock = home.filePath("Documents/surveys.lock");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lock), 15000);
        QCOMPARE(keltora.state(), QProcess::Running);
        keltora.terminate();
        QVERIFY(keltora.waitForFinished(10000));
        QVERIFY2(!keltora.readAllStandardError().contains("cannot load"), "the application library did not load");
    }
};

KELTORA_TEST(HostTest)
#include "tst_host.moc"
