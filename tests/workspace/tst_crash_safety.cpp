// What a power cut, a damaged disk or a full disk may leave behind: the particulars store opens
// with exactly the frames before the damage, and a survey save that fails half-way leaves the
// previous file whole and says so at the foot of the window.
#include "common/ui/message_bar.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/file_bytes.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"
#include "workspace/store_record_keys.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#endif

using namespace keltora;
using keltora::test::readFileBytes;
using keltora::test::writeFileBytes;

namespace {

using test::sixteenKeys;

// Values of different lengths, some not ASCII, so that frames differ from save to save.
QString valueOf(const QString& key, int save)
{
    if (key == QLatin1String("portController"))
        return QStringLiteral("Gdańsk Nabrzeże %1").arg(save);
    if (key == QLatin1String("masterController"))
        return QString(save, QChar(0x00D8)); // "Ø" repeated
    return QString::number(save * 37.25, 'f', save % 3);
}

quint32 readLe32(const QByteArray& bytes, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

// One text frame of a data file, as the store wrote it.
struct Frame
{
    qsizetype begin = 0;
    qsizetype end = 0;
    QString key;
    QString value;
};

// The frames of a data file the store wrote: text keys and text values only.
QList<Frame> framesOf(const QByteArray& file)
{
    QList<Frame> frames;
    qsizetype pos = 0;
    while (pos < file.size()) {
        Frame frame;
        frame.begin = pos;
        frame.end = pos + readLe32(file, pos);
        const int keyLength = quint8(file.at(pos + 5));
        frame.key = QString::fromUtf8(file.mid(pos + 6, keyLength));
        const qsizetype valueLength = readLe32(file, pos + 7 + keyLength);
        frame.value = QString::fromUtf8(file.mid(pos + 11 + keyLength, valueLength));
        frames.append(frame);
        pos = frame.end;
    }
    return frames;
}

// The entries the frames [0, count) give: a later frame of a key replaces the earlier one.
std::map<QString, QString> entriesOf(const QList<Frame>& frames, qsizetype count)
{
    std::map<QString, QString> entries;
    for (qsizetype i = 0; i < count; ++i)
        entries[frames.at(i).key] = frames.at(i).value;
    return entries;
}

// The data file of a store after `saves` whole saves and `extraPuts` puts of the next one.
QByteArray storeAfter(int saves, int extraPuts)
{
    QTemporaryDir dir;
    auto store = ParticularsStore::open(dir.path());
    for (int save = 1; save <= saves; ++save) {
        for (const QString& key : sixteenKeys)
            store->put(key, valueOf(key, save));
    }
    for (int i = 0; i < extraPuts; ++i)
        store->put(sixteenKeys.at(i), valueOf(sixteenKeys.at(i), saves + 1));
    return readFileBytes(store->dataFilePath());
}

// Opens a store on `damaged` and checks it holds exactly the entries of the first `kept`
// frames of `frames`, that the file was cut right after them, and that it goes on working.
void checkOpensWithFramesBefore(const QByteArray& damaged, const QByteArray& original, const QList<Frame>& frames,
    qsizetype kept, const QString& why)
{
    const qsizetype goodEnd = kept == 0 ? 0 : frames.at(kept - 1).end;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    QVERIFY(writeFileBytes(dataPath, damaged));
    if (damaged.size() != goodEnd)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged at byte %1;").arg(goodEnd)));

    const std::map<QString, QString> expected = entriesOf(frames, kept);
    {
        auto store = ParticularsStore::open(dir.path());
        QVERIFY2(readFileBytes(dataPath) == original.left(goodEnd), qPrintable(why));
        QVERIFY2(store->entryCount() == qsizetype(expected.size()), qPrintable(why));
        for (const auto& [key, value] : expected)
            QVERIFY2(store->value(key) == value, qPrintable(why + QStringLiteral(": value of ") + key));
        for (const QString& key : sixteenKeys)
            QVERIFY2(store->contains(key) == (expected.count(key) == 1), qPrintable(why + QStringLiteral(": ") + key));
        QVERIFY2(store->put("portController", "Antwerpen"), qPrintable(why));
    }
    // The put may have compacted the file; either way it reopens whole, with the new entry.
    const QByteArray written = readFileBytes(dataPath);
    const QByteArray appended = original.left(goodEnd) + ParticularsStore::textFrame("portController", "Antwerpen");
    QVERIFY2(written == appended || written.size() < appended.size(), qPrintable(why));
    auto reopened = ParticularsStore::open(dir.path());
    QVERIFY2(readFileBytes(dataPath) == written, qPrintable(why));
    std::map<QString, QString> after = expected;
    after["portController"] = QStringLiteral("Antwerpen");
    QVERIFY2(reopened->entryCount() == qsizetype(after.size()), qPrintable(why));
    for (const auto& [key, value] : after)
        QVERIFY2(reopened->value(key) == value, qPrintable(why + QStringLiteral(": reopened value of ") + key));
}

// The application in a window, as the host builds it, with its store in a folder of its own.
struct Window
{
    QTemporaryDir folder;
    QWidget window;
    KeltoraApp* app;
    QStringList messages;

    Window()
    {
        window.resize(1280, 720);
        app = new KeltoraApp(ParticularsStore::open(folder.filePath("Documents")), &window);
        QObject::connect(&documentOf(*state()), &SurveyDocument::messageRequested,
            [this](const UserMessage& message) { messages << message.text; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    SurveyModel* state() const { return app->home()->state(); }
    ParticularsStore* store() const { return documentOf(*state()).particularsStore(); }
    MessageBar* messageBar() const { return app->home()->messageBar(); }

    bool save(const QString& path)
    {
        QSignalSpy finished(&documentOf(*state()), &SurveyDocument::surveyFileFinished);
        documentOf(*state()).saveSurveyPath(path);
        return finished.wait(10000);
    }

    // A survey whose file is about `rows` table rows long.
    void fill(const QString& port, int rows)
    {
        state()->field(u"portController")->setText(port);
        state()->field(u"lbpController")->setText("180");
        for (int row = 0; row < rows; ++row) {
            for (HydroColumn column : allHydroColumns)
                state()->table()->setCell(
                    column, row, QStringLiteral("%1.%2").arg(row + 1).arg(int(column) + 1, 16, 10, QChar('0')));
        }
    }
};

// What a failed save must leave: the old file whole, no temporary file beside it, the failure
// at the foot of the window and the store as it was.
void checkFailedSave(Window& w, const QString& path, const QByteArray& old, const QString& reason)
{
    QCOMPARE(readFileBytes(path), old);
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList {QFileInfo(path).fileName()});
    QCOMPARE(w.messages.size(), 2);
    QCOMPARE(w.messages.first(), QStringLiteral("Survey Saved"));
    const QString prefix = QStringLiteral("Survey save failed: ");
    const QString shown = w.messages.last();
    QVERIFY2(shown.startsWith(prefix) && shown.size() > prefix.size(), qPrintable(shown));
    QVERIFY(w.messageBar()->isVisible());
    QCOMPARE(w.messageBar()->text(), shown);
    QCOMPARE(w.store()->value("portController"), QStringLiteral("Rotterdam"));
    // The reason names what stopped the write.
    QCOMPARE(shown, prefix + reason);
}

} // namespace

class CrashSafetyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storeCutAtEveryByte_data();
    void storeCutAtEveryByte();
    void storeWithAByteFlippedInAFrame_data();
    void storeWithAByteFlippedInAFrame();
#if defined(Q_OS_LINUX)
    void surveySaveStoppedByTheFileSizeLimit();
    void surveySaveOnAFullFileSystem();
#endif
};

void CrashSafetyTest::storeCutAtEveryByte_data()
{
    QTest::addColumn<QByteArray>("file");
    // After five saves the fifth has compacted the file: three frames of the fourth save, then
    // the sixteen of the fifth. Just before that compaction it holds four saves and twelve puts.
    QTest::newRow("five saves") << storeAfter(5, 0);
    QTest::newRow("four saves and twelve puts of the fifth") << storeAfter(4, 12);
}

void CrashSafetyTest::storeCutAtEveryByte()
{
    QFETCH(QByteArray, file);
    const QList<Frame> frames = framesOf(file);
    QVERIFY(frames.size() == 19 || frames.size() == 76);
    QCOMPARE(frames.last().end, file.size());

    qsizetype whole = 0; // frames that end at or before the cut
    for (qsizetype cut = 0; cut <= file.size(); ++cut) {
        while (whole < frames.size() && frames.at(whole).end <= cut)
            ++whole;
        checkOpensWithFramesBefore(file.left(cut), file, frames, whole, QStringLiteral("cut at byte %1").arg(cut));
        if (QTest::currentTestFailed())
            return;
    }
}

void CrashSafetyTest::storeWithAByteFlippedInAFrame_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("lowest bit") << 0x01;
    QTest::newRow("highest bit") << 0x80;
    QTest::newRow("every bit") << 0xff;
}

void CrashSafetyTest::storeWithAByteFlippedInAFrame()
{
    QFETCH(int, mask);
    const QByteArray file = storeAfter(5, 0);
    const QList<Frame> frames = framesOf(file);
    QCOMPARE(frames.size(), 19);

    for (qsizetype index = 0; index < frames.size(); ++index) {
        for (qsizetype at = frames.at(index).begin; at < frames.at(index).end; ++at) {
            QByteArray damaged = file;
            damaged[at] = char(quint8(damaged.at(at)) ^ quint8(mask));
            checkOpensWithFramesBefore(damaged, file, frames, index,
                QStringLiteral("frame %1, byte %2 flipped with %3").arg(index).arg(at).arg(mask, 0, 16));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

#if defined(Q_OS_LINUX)
void CrashSafetyTest::surveySaveStoppedByTheFileSizeLimit()
{
    Window w;
    const QString path = w.folder.filePath("survey.klt");
    w.fill("Rotterdam", 10);
    QVERIFY(w.save(path));
    const QByteArray old = readFileBytes(path);
    QVERIFY(old.size() > 4096);

    // The next survey is far longer; the process may not write past 4096 bytes of any file, so
    // the new survey is written in part and then fails, as on a disk that fills up.
    w.fill("Gdańsk", 300);
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool finished = w.save(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(finished);

    checkFailedSave(w, path, old,
        QStringLiteral("the file would be larger than this system lets Keltora write (a file size limit)"));
}

void CrashSafetyTest::surveySaveOnAFullFileSystem()
{
    // A file system of 32 KiB: the old survey fits, the new one does not.
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("keltora-test", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=32k,mode=0700") != 0) {
        const QByteArray reason = std::strerror(errno);
        QSKIP(qPrintable(QStringLiteral("a small tmpfs could not be mounted (%1); mounting needs root with "
                                        "CAP_SYS_ADMIN, which this machine does not give")
                             .arg(QString::fromLocal8Bit(reason))));
    }
    struct Unmount
    {
        QByteArray where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount {where};

    Window w;
    const QString path = QDir(mountPoint.path()).filePath("survey.klt");
    w.fill("Rotterdam", 0);
    QVERIFY(w.save(path));
    const QByteArray old = readFileBytes(path);
    QVERIFY(old.size() > 7000 && old.size() < 12000);

    w.fill("Gdańsk", 300);
    QVERIFY(surveyFileBytes(*w.state()).size() > 40000); // far more than the space left
    QVERIFY(w.save(path));
    checkFailedSave(w, path, old, QStringLiteral("the disk is full"));
}
#endif

KELTORA_TEST(CrashSafetyTest)
#include "tst_crash_safety.moc"
