// Keltora starts whatever state its particulars store is in, unless another Keltora on this
// machine holds it; what it could not use or had to repair is said once in the message bar.
#include "common/ui/message_bar.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <zlib.h>

using namespace keltora;
using keltora::test::readFileBytes;
using keltora::test::writeFileBytes;

namespace {

QByteArray le32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// A frame with a sound checksum around any body.
QByteArray frameAround(const QByteArray& body)
{
    QByteArray frame = le32(quint32(body.size() + 8)) + body;
    return frame + le32(quint32(crc32(0L, reinterpret_cast<const Bytef*>(frame.constData()), uInt(frame.size()))));
}

} // namespace

class StoreAtStartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { clean(); }
    void cleanup() { clean(); }

    void startsWithTheStore_data()
    {
        QTest::addColumn<QString>("file"); // in the Documents folder
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // the start of the message bar's text
        QTest::newRow("empty lock file") << "surveys.lock" << QByteArray() << QString();
        QTest::newRow("lock written on another machine")
            << "surveys.lock"
            << QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\nkeltora\nanother-host\n")
            << QString();
        QTest::newRow("frame with an unknown key type")
            << "surveys.store"
            << ParticularsStore::textFrame("portController", "Hamburg")
                + frameAround(QByteArray("\x07\x03key\x04\x01\x00\x00\x00x", 11))
            << "The particulars store was damaged: the part after the last sound entry was removed. A copy of the "
               "damaged file is kept as ";
    }

    void startsWithTheStore()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(QDir().mkpath(documents()));
        QVERIFY(writeFileBytes(QDir(documents()).filePath(file), bytes));
        if (!message.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read at byte")));

        QWidget window;
        QCOMPARE(KeltoraApp::start(&window, {}), 0);
        window.show(); // as the host does once the application is built; the bar shows on a shown window
        auto* app = window.findChild<KeltoraApp*>();
        QVERIFY(app);
        const QString shown = app->home()->messageBar()->text();
        if (message.isEmpty())
            QCOMPARE(shown, QString());
        else
            QVERIFY2(shown.startsWith(message), qPrintable(shown));
        // The store is this instance's now.
        QVERIFY(readFileBytes(QDir(documents()).filePath("surveys.lock"))
                    .startsWith(QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\n")));
        if (!message.isEmpty())
            QCOMPARE(readFileBytes(QDir(documents()).filePath("surveys.damaged.store")), bytes);
        delete app;
    }

    void startsWithoutAStoreThatCannotBeOpened()
    {
        // In place of the lock stands a folder, as good as a disk on which no lock can be written.
        QVERIFY(QDir().mkpath(QDir(documents()).filePath("surveys.lock/inside")));
        QWidget window;
        QCOMPARE(KeltoraApp::start(&window, {}), 0);
        window.show(); // as the host does once the application is built; the bar shows on a shown window
        auto* app = window.findChild<KeltoraApp*>();
        QVERIFY(app);
        QCOMPARE(app->home()->messageBar()->text(),
            QStringLiteral("Keltora works without its particulars store this time: The lock file ")
                + QDir::toNativeSeparators(QDir(documents()).filePath("surveys.lock"))
                + QStringLiteral(" could not be replaced."));
        delete app;
    }

private:
    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    static void clean()
    {
        const QDir folder(documents());
        for (const char* name : {"surveys.store", "surveys.lock", "surveys.compact", "surveys.damaged.store"})
            QFile::remove(folder.filePath(QLatin1String(name)));
        QDir(folder.filePath("surveys.lock")).removeRecursively();
    }
};

KELTORA_TEST(StoreAtStartTest)
#include "tst_store_at_start.moc"
