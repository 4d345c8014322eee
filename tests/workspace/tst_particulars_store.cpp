/*
 * Checks the particulars store byte by byte: the layout of its frames, compaction, repair of
 * damaged files, the lock and the refusal of unsuitable files. The helpers build and split frames
 * with their own little-endian and checksum code, so the store is compared with a second
 * implementation and not with itself. The tests fill a temporary folder by hand or through put,
 * open the store on it and compare the bytes, entries and messages. An open store holds the lock
 * of its folder, so it has to be destroyed before the folder can be opened again. The Unix tests
 * lower the file size limit of the whole process and must restore it before they go on.
 */
#include "support/file_bytes.h"
#include "support/test_registry.h"
#include "support/unreadable_paths.h"
#include "workspace/particulars_store.h"
#include "workspace/store_record_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#endif

using namespace keltora;
using keltora::test::readFileBytes;
using keltora::test::writeFileBytes;

namespace {

using test::sixteenKeys;

// Writes the lowest byte first whatever the byte order of the machine: 31 becomes 1f 00 00 00, and
// 4000, which is 0x0fa0, becomes a0 0f 00 00.
QByteArray le32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
    return b;
}

// Starts at the highest byte, at + 3, and shifts the others in below it. The caller makes sure
// that four bytes are there. The cast to quint8 matters where char is signed, since a byte from
// 0x80 up would otherwise set all the higher bits.
quint32 readLe32(const QByteArray& b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// Bitwise CRC-32 (IEEE 802.3, reflected 0xEDB88320), written here so the store's checksums are
// checked against something other than the library call they were made with.
quint32 referenceCrc(const QByteArray& bytes)
{
    // The register starts with all bits set and is inverted at the end, as this checksum requires;
    // leaving out either step gives other values than zlib does.
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        // Without the cast a negative char would be sign-extended and change the upper 24 bits
        // too.
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) ? 0xedb88320u : 0u);
    }
    return ~crc;
}

// A frame around `body` (everything between the length field and the checksum).
QByteArray frameAround(const QByteArray& body)
{
    // The length counts the whole frame: the body, its own four bytes and the four of the
    // checksum. An empty body therefore gives 8, the smallest length a frame can have.
    QByteArray frame = le32(quint32(body.size() + 8)) + body;
    // The checksum covers the length field as well as the body, so a damaged length is noticed
    // even when it still fits the file.
    return frame + le32(referenceCrc(frame));
}

// The body is the key type 1, the key length in one byte, the key, the value type 4, the value
// length in four bytes and the value. Both lengths count UTF-8 bytes and not characters. The key
// length is cut to one byte, so a key must not exceed 255 bytes.
QByteArray textBody(const QByteArray& key, const QByteArray& value)
{
    return QByteArray(1, '\x01') + char(key.size()) + key + '\x04' + le32(quint32(value.size())) + value;
}

QByteArray textFrameBytes(const QString& key, const QString& value)
{
    return frameAround(textBody(key.toUtf8(), value.toUtf8()));
}

// A deletion is a text key with nothing after it, which makes 10 bytes plus the key. It differs
// from an empty value, whose frame still has the value type and a length of 0.
QByteArray deletionFrame(const QByteArray& key)
{
    return frameAround(QByteArray(1, '\x01') + char(key.size()) + key);
}

// An integer key has type 0 and takes four bytes with no length before it; the value part is the
// same as for a text key.
QByteArray integerKeyFrame(quint32 key, const QByteArray& value)
{
    return frameAround(QByteArray(1, '\x00') + le32(key) + '\x04' + le32(quint32(value.size())) + value);
}

// Splits a data file into its frames by their length fields; an empty list when they do not tile it.
QList<QByteArray> framesOf(const QByteArray& file)
{
    // Only the lengths are checked here and not the checksums, so tests that care about content
    // compare whole frames as well. An empty file also gives an empty list.
    QList<QByteArray> frames;
    qsizetype pos = 0;
    while (pos < file.size()) {
        // Fewer than four bytes cannot hold a length field, and reading one would run past the
        // end.
        if (file.size() - pos < 4)
            return {};
        const qsizetype length = readLe32(file, pos);
        // A length below 8 cannot hold its own length field and checksum, and a length of 0 would
        // keep the loop at the same place for ever.
        if (length < 8 || length > file.size() - pos)
            return {};
        frames.append(file.mid(pos, length));
        pos += length;
    }
    return frames;
}

QString valueOf(const QString& key, int save)
{
    // The number of the save is part of the value, so a value left over from an earlier save is
    // recognised.
    return QStringLiteral("%1-%2").arg(key).arg(save);
}

void saveSixteen(ParticularsStore& store, int save)
{
    // The order of sixteenKeys decides the order of the frames in the file, which the tests rely
    // on. A failed check returns from this helper only, and the calling test runs on although it
    // is marked as failed.
    for (const QString& key : sixteenKeys)
        QVERIFY(store.put(key, valueOf(key, save)));
}

} // namespace

// The last two tests need setrlimit, so their declarations and definitions are both under
// Q_OS_UNIX. The two conditions have to stay the same, or a declared slot would lack its body.
class ParticularsStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lbpFrameBytes();
    void frameLengths_data();
    void frameLengths();
    void oneSaveGivesSixteenFrames();
    void fifthSaveCompacts();
    void compactionThreshold_data();
    void compactionThreshold();
    void staleFramesFromOpeningCount();
    void damagedFileIsCut_data();
    void damagedFileIsCut();
    void deletionFrames();
    void integerKeysAreKept();
    void leftOverCompactionFile_data();
    void leftOverCompactionFile();
    void unreadableFrameIsSetAside_data();
    void unreadableFrameIsSetAside();
    void bitFlipKeepsTheDamagedFile();
    void lock();
    void lockOfAGoneProcessIsTakenOver();
    void lockNoInstanceHereHolds_data();
    void lockNoInstanceHereHolds();
    void lockThatCannotBeCreated();
    void folderThatCannotBeCreated();
    void dataFilesThatAreNotAStore_data();
    void dataFilesThatAreNotAStore();
#if defined(Q_OS_UNIX)
    void failedWriteKeepsPreviousEntry();
    void damagedFileIsCutOnlyAfterAWholeCopy();
#endif
};

void ParticularsStoreTest::lbpFrameBytes()
{
    // The reference CRC itself: the standard check value of CRC-32.
    QCOMPARE(referenceCrc("123456789"), 0xcbf43926u);

    const QByteArray frame = ParticularsStore::textFrame("lbpController", "180");
    // The sum is 4 for the length, 1 for the key type, 1 for the key length, 13 for the key, 1 for
    // the value type, 4 for the value length, 3 for the value and 4 for the checksum.
    QCOMPARE(frame.size(), 31);
    QCOMPARE(frame.left(4), QByteArray("\x1f\x00\x00\x00", 4)); // L = 31, little-endian
    QCOMPARE(quint8(frame.at(4)), quint8(1)); // text key
    QCOMPARE(quint8(frame.at(5)), quint8(13)); // n
    QCOMPARE(frame.mid(6, 13), QByteArray("lbpController"));
    QCOMPARE(quint8(frame.at(19)), quint8(4)); // text value
    QCOMPARE(frame.mid(20, 4), QByteArray("\x03\x00\x00\x00", 4)); // m = 3
    QCOMPARE(frame.mid(24, 3), QByteArray("180"));

    // The sizes are given because the literals contain zero bytes, where a plain conversion would
    // stop. The value "180" is a literal of its own because a hex escape takes in every hex digit
    // that follows it.
    const QByteArray expectedHead
        = QByteArray("\x1f\x00\x00\x00\x01\x0d", 6) + "lbpController" + QByteArray("\x04\x03\x00\x00\x00", 5) + "180";
    QCOMPARE(frame.left(27), expectedHead);
    const quint32 expectedCrc = referenceCrc(expectedHead);
    // zlib has to agree with the reference on the same 27 bytes, so an error in the reference
    // cannot pass unnoticed.
    QCOMPARE(quint32(crc32(0L, reinterpret_cast<const Bytef*>(expectedHead.constData()), uInt(expectedHead.size()))),
        expectedCrc);
    // The checksum starts at 31 - 4 = 27, right after the bytes it covers.
    QCOMPARE(readLe32(frame, 27), expectedCrc);

    // What a put writes to a fresh store is exactly that frame.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        auto store = ParticularsStore::open(dir.path());
        QVERIFY(store->put("lbpController", "180"));
        // The file is read while the store is still open, so put must have handed the frame over
        // before it returned.
        QCOMPARE(readFileBytes(store->dataFilePath()), frame);
    }
}

void ParticularsStoreTest::frameLengths_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("valueBytes");

    QTest::newRow("empty value") << "portController" << QString() << 0;
    // Three bytes for the apostrophe and two for the last letter make 34 bytes from 31 characters,
    // so a length counted in characters would fail.
    QTest::newRow("accented port") << "portController" << QStringLiteral("Saint-Nazaire Quai d’Armement É") << 34;
    QTest::newRow("comma density") << "densityController" << QStringLiteral("1,025 t/m³") << 11;
    QTest::newRow("non-ASCII key") << QStringLiteral("größe") << QStringLiteral("ü") << 2;
}

void ParticularsStoreTest::frameLengths()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, valueBytes);

    const QByteArray keyUtf8 = key.toUtf8();
    // This checks the byte count written in the table before the frame is measured against it.
    QCOMPARE(value.toUtf8().size(), valueBytes);
    const QByteArray frame = ParticularsStore::textFrame(key, value);
    QCOMPARE(frame, textFrameBytes(key, value));
    // The 15 fixed bytes are 4 for the length, 1 for the key type, 1 for the key length, 1 for the
    // value type, 4 for the value length and 4 for the checksum. The last row gives 15 + 7 + 2 =
    // 24.
    QCOMPARE(frame.size(), 15 + keyUtf8.size() + valueBytes);
    QCOMPARE(readLe32(frame, 0), quint32(frame.size()));
    QCOMPARE(quint8(frame.at(5)), quint8(keyUtf8.size()));
    // The value length follows 4 + 1 + 1 bytes, the key and the value type, hence 7 plus the key.
    QCOMPARE(readLe32(frame, 7 + keyUtf8.size()), quint32(valueBytes));

    // It reads back as the same text, and an empty text stays an entry (not a deletion).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        auto store = ParticularsStore::open(dir.path());
        QVERIFY(store->put(key, value));
        QCOMPARE(readFileBytes(store->dataFilePath()), frame);
    }
    auto reopened = ParticularsStore::open(dir.path());
    // value() gives an empty text for a missing key too, so only contains() can tell an empty
    // entry from none.
    QVERIFY(reopened->contains(key));
    QCOMPARE(reopened->value(key), value);
    QCOMPARE(reopened->entryCount(), 1);
}

void ParticularsStoreTest::oneSaveGivesSixteenFrames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither of the two folders exists yet, so opening the store has to create the whole path.
    const QString folder = dir.filePath("Documents/nested");
    auto store = ParticularsStore::open(folder);
    QCOMPARE(store->dataFilePath(), QDir(folder).filePath("surveys.store"));
    QCOMPARE(store->lockFilePath(), QDir(folder).filePath("surveys.lock"));
    QCOMPARE(store->compactionFilePath(), QDir(folder).filePath("surveys.compact"));
    QVERIFY(QFileInfo::exists(store->dataFilePath()));
    // Opening creates the data file at once and leaves it empty: the format has no header, so the
    // first frame starts at byte 0.
    QCOMPARE(QFileInfo(store->dataFilePath()).size(), 0);

    saveSixteen(*store, 1);
    const QList<QByteArray> frames = framesOf(readFileBytes(store->dataFilePath()));
    QCOMPARE(frames.size(), 16);
    // The frames must stand in the order of the puts, each equal to the last byte to the one built
    // here.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(frames.at(i), textFrameBytes(sixteenKeys.at(i), valueOf(sixteenKeys.at(i), 1)));
    QCOMPARE(store->entryCount(), 16);
}

void ParticularsStoreTest::fifthSaveCompacts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto store = ParticularsStore::open(dir.path());
    const QString dataPath = store->dataFilePath();
    for (int save = 1; save <= 4; ++save)
        saveSixteen(*store, save);
    // Four saves of 16 make 64 frames, 48 of them stale, which is still below the limit.
    QCOMPARE(framesOf(readFileBytes(dataPath)).size(), 64);

    // The fifth save: the 13th put makes 61 frames stale and compacts.
    for (int i = 0; i < 12; ++i)
        QVERIFY(store->put(sixteenKeys.at(i), valueOf(sixteenKeys.at(i), 5)));
    // Now 76 frames stand for 16 entries, so exactly 60 are stale, and 60 does not compact yet.
    QCOMPARE(framesOf(readFileBytes(dataPath)).size(), 76);
    QVERIFY(store->put(sixteenKeys.at(12), valueOf(sixteenKeys.at(12), 5)));

    // The current frames in the order of their place in the file: the last three keys from the
    // fourth save, then the thirteen of the fifth.
    QByteArray expected;
    for (int i = 13; i < 16; ++i)
        expected += textFrameBytes(sixteenKeys.at(i), valueOf(sixteenKeys.at(i), 4));
    for (int i = 0; i <= 12; ++i)
        expected += textFrameBytes(sixteenKeys.at(i), valueOf(sixteenKeys.at(i), 5));
    // The frame whose put set off the compaction is itself part of the outcome, as the last of the
    // sixteen.
    QCOMPARE(readFileBytes(dataPath), expected);
    // The compaction file must not outlast the compaction, since the next opening would take it
    // for an unfinished one.
    QVERIFY(!QFileInfo::exists(store->compactionFilePath()));

    for (int i = 13; i < 16; ++i)
        QVERIFY(store->put(sixteenKeys.at(i), valueOf(sixteenKeys.at(i), 5)));
    for (int i = 13; i < 16; ++i)
        expected += textFrameBytes(sixteenKeys.at(i), valueOf(sixteenKeys.at(i), 5));
    // After the compaction left 16 frames, three replacements add three stale ones, and these stay
    // in the file.
    QCOMPARE(framesOf(readFileBytes(dataPath)).size(), 19);
    QCOMPARE(readFileBytes(dataPath), expected);
    for (const QString& key : sixteenKeys)
        QCOMPARE(store->value(key), valueOf(key, 5));

    // Saves six to ten: the file never holds more than five saves' worth of frames.
    for (int save = 6; save <= 10; ++save) {
        saveSixteen(*store, save);
        // With 16 entries at most 60 stale frames can stand after a put, which makes 76, so the
        // bound of 80 holds at every point.
        QVERIFY(framesOf(readFileBytes(dataPath)).size() <= 80);
    }

    // The store has to go first, or its lock would make the next opening fail.
    store.reset();
    auto reopened = ParticularsStore::open(dir.path());
    QCOMPARE(reopened->entryCount(), 16);
    for (const QString& key : sixteenKeys)
        QCOMPARE(reopened->value(key), valueOf(key, 10));
}

// The rows fit a rule in which the stale frames must exceed both 60 and 0.15 times the entries.
// With 16 or 400 entries the 60 decides, so the 61st stale frame compacts. With 420 entries the
// share is 63, so 61 to 63 stale frames stay and the 64th compacts.
void ParticularsStoreTest::compactionThreshold_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("staleAtCompaction");

    QTest::newRow("16 entries: more than 60 stale") << 16 << 61;
    QTest::newRow("400 entries: 0.15 x 400 = 60") << 400 << 61;
    QTest::newRow("420 entries: 0.15 x 420 = 63") << 420 << 64;
}

void ParticularsStoreTest::compactionThreshold()
{
    QFETCH(int, entries);
    QFETCH(int, staleAtCompaction);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto store = ParticularsStore::open(dir.path());
    // The keys are all different, so filling the store makes no stale frame and the count below
    // starts at zero.
    for (int i = 0; i < entries; ++i)
        QVERIFY(store->put(QStringLiteral("k%1").arg(i), "first"));

    for (int stale = 1; stale <= staleAtCompaction; ++stale) {
        // The remainder keeps the key among those already written, even with 16 entries and 61
        // rounds, so each put makes exactly one frame stale.
        QVERIFY(store->put(QStringLiteral("k%1").arg(stale % entries), QStringLiteral("v%1").arg(stale)));
        // Counting after each put shows that the compaction comes at the expected put and not
        // earlier.
        const qsizetype frames = framesOf(readFileBytes(store->dataFilePath())).size();
        if (stale < staleAtCompaction)
            QCOMPARE(frames, entries + stale);
        else
            QCOMPARE(frames, entries);
    }
    QCOMPARE(store->entryCount(), entries);
}

void ParticularsStoreTest::staleFramesFromOpeningCount()
{
    // 60 stale frames found at opening: 30 replaced values and 30 deletions of a key never written.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    QByteArray file;
    // The thirty values here become stale through the later "last", so the file starts with 61
    // frames for one entry.
    for (int i = 0; i < 30; ++i)
        file += textFrameBytes("portController", QStringLiteral("p%1").arg(i));
    for (int i = 0; i < 30; ++i)
        file += deletionFrame("nothing");
    file += textFrameBytes("portController", "last");
    QVERIFY(writeFileBytes(dataPath, file));

    auto store = ParticularsStore::open(dir.path());
    QCOMPARE(store->entryCount(), 1);
    QCOMPARE(store->value("portController"), QStringLiteral("last"));

    // A new key adds no stale frame; the next replacement makes 61 and compacts.
    QVERIFY(store->put("masterController", "Capt. Ö"));
    // The 61 frames from opening and the new one make 62, so opening had not compacted the file by
    // itself at 60 stale frames.
    QCOMPARE(framesOf(readFileBytes(dataPath)).size(), 62);
    QVERIFY(store->put("portController", "Gdańsk"));
    // The port comes second although its key was in the file first, because entries are ordered by
    // the place of their newest frame.
    QCOMPARE(readFileBytes(dataPath),
        textFrameBytes("masterController", "Capt. Ö") + textFrameBytes("portController", "Gdańsk"));
}

void ParticularsStoreTest::damagedFileIsCut_data()
{
    QTest::addColumn<QByteArray>("damage"); // how the tail after two good frames is damaged
    QTest::addColumn<bool>("corruptThird"); // a third frame with one byte flipped, then a fourth good one

    // A complete frame of 34 bytes, from which the rows below make their damage.
    const QByteArray torn = textFrameBytes("loaController", "199.98");
    // The length field still says 34 while only 29 bytes are left, as after a write that was cut
    // off.
    QTest::newRow("torn frame") << torn.left(torn.size() - 5) << false;
    QTest::newRow("torn length field") << torn.left(3) << false;
    QTest::newRow("garbage bytes") << QByteArray("\xde\xad\xbe\xef garbage, not a frame \x00\x01", 28) << false;
    // A reader that trusted a length of 0 would never move on.
    QTest::newRow("zero length") << QByteArray(12, '\0') << false;
    QTest::newRow("length beyond the end") << (le32(4000) + torn.mid(4)) << false;
    // The frame after the bad one is sound, but it is lost too: everything from the first bad
    // frame on is cut.
    QTest::newRow("bad checksum in the middle") << QByteArray() << true;
}

void ParticularsStoreTest::damagedFileIsCut()
{
    QFETCH(QByteArray, damage);
    QFETCH(bool, corruptThird);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    // The second entry has an empty value, so the test also shows that a repair does not take it
    // for a deletion.
    const QByteArray good = textFrameBytes("vesselController", "MV Nordic Ørn") + textFrameBytes("portController", "");
    QByteArray file = good + damage;
    if (corruptThird) {
        QByteArray third = textFrameBytes("lbpController", "180");
        // The value starts at 4 + 1 + 1 + 13 + 1 + 4 = 24, so index 26 is its third digit. The
        // length stays right, and only the checksum can reveal the change.
        third[26] = '1'; // "181": the checksum no longer matches
        file += third + textFrameBytes("tpcController", "52.3");
    }
    QVERIFY(writeFileBytes(dataPath, file));

    // This has to be set up before the opening, and the test fails if the warning does not come.
    // The reported byte is where the good frames end.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged at byte %1;").arg(good.size())));
    {
        auto store = ParticularsStore::open(dir.path());
        // The cut happens during the opening itself and does not wait for the first write.
        QCOMPARE(readFileBytes(dataPath), good);
        QCOMPARE(store->entryCount(), 2);
        QCOMPARE(store->value("vesselController"), QStringLiteral("MV Nordic Ørn"));
        QVERIFY(store->contains("portController"));
        QVERIFY(!store->contains("lbpController"));
        QVERIFY(!store->contains("tpcController"));
        // New frames go right after the last good one.
        QVERIFY(store->put("lbpController", "180"));
        QCOMPARE(readFileBytes(dataPath), good + textFrameBytes("lbpController", "180"));
    }
    // The third opening expects no warning and finds the new frame, so the repaired file is sound
    // from end to end.
    auto reopened = ParticularsStore::open(dir.path());
    QCOMPARE(reopened->entryCount(), 3);
    QCOMPARE(reopened->value("lbpController"), QStringLiteral("180"));
}

void ParticularsStoreTest::deletionFrames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    // The last frame of a key decides: the master is written and then deleted, while the LBP is
    // written, deleted and written again. That leaves two entries in six frames.
    const QByteArray file = textFrameBytes("masterController", "A. Smith")
        + textFrameBytes("portController", "Rotterdam") + deletionFrame("masterController")
        + textFrameBytes("lbpController", "180") + deletionFrame("lbpController")
        + textFrameBytes("lbpController", "181");
    QCOMPARE(deletionFrame("masterController").size(), 10 + 16);
    QVERIFY(writeFileBytes(dataPath, file));

    auto store = ParticularsStore::open(dir.path());
    QVERIFY(!store->contains("masterController"));
    QCOMPARE(store->value("masterController"), QString());
    QCOMPARE(store->value("portController"), QStringLiteral("Rotterdam"));
    QCOMPARE(store->value("lbpController"), QStringLiteral("181"));
    QCOMPARE(store->entryCount(), 2);
    QCOMPARE(readFileBytes(dataPath), file); // nothing was cut

    // A deleted key can be written again.
    QVERIFY(store->put("masterController", "B. Jones"));
    QCOMPARE(store->value("masterController"), QStringLiteral("B. Jones"));
    // Three entries now, the master among them, so the earlier deletion has no lasting effect on
    // its key.
    QCOMPARE(store->entryCount(), 3);
}

void ParticularsStoreTest::integerKeysAreKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    const QByteArray integerFrame = integerKeyFrame(7, "seven");
    // Key 9 is written and later deleted, and key 7 stays. The deletion of an integer key is again
    // the key with nothing after it.
    QByteArray file = integerKeyFrame(9, "nine") + integerFrame + frameAround(QByteArray(1, '\x00') + le32(9));
    for (int i = 0; i < 62; ++i)
        file += textFrameBytes("portController", QStringLiteral("p%1").arg(i));
    QVERIFY(writeFileBytes(dataPath, file));

    auto store = ParticularsStore::open(dir.path());
    QCOMPARE(store->entryCount(), 2); // integer key 7 and portController; key 9 was deleted
    QCOMPARE(store->value("portController"), QStringLiteral("p61"));

    // 63 stale frames: the next write compacts, and the integer entry survives byte for byte.
    QVERIFY(store->put("portController", "Antwerpen"));
    // The compaction keeps the integer frame in its place before the port, although the store is
    // only read and written by text key here.
    QCOMPARE(readFileBytes(dataPath), integerFrame + textFrameBytes("portController", "Antwerpen"));
    store.reset();
    // The temporary store is opened, counted and closed within this one statement.
    QCOMPARE(ParticularsStore::open(dir.path())->entryCount(), 2);
}

void ParticularsStoreTest::leftOverCompactionFile_data()
{
    QTest::addColumn<bool>("withDataFile");
    QTest::newRow("data file present: the compaction file is dropped") << true;
    QTest::newRow("no data file: the compaction file becomes it") << false;
}

void ParticularsStoreTest::leftOverCompactionFile()
{
    QFETCH(bool, withDataFile);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    const QString compactPath = QDir(dir.path()).filePath("surveys.compact");
    // The same key has a different value in each file, so the value read later tells which file
    // was used.
    const QByteArray dataBytes = textFrameBytes("portController", "from data") + textFrameBytes("loaController", "190");
    const QByteArray compactBytes = textFrameBytes("portController", "from compaction");
    if (withDataFile)
        QVERIFY(writeFileBytes(dataPath, dataBytes));
    QVERIFY(writeFileBytes(compactPath, compactBytes));

    // The two cases are told apart by their message, which is information and not a warning, since
    // no entry is lost in either.
    QTest::ignoreMessage(
        QtInfoMsg, QRegularExpression(withDataFile ? "removed the unfinished compaction file" : "restored it from"));
    auto store = ParticularsStore::open(dir.path());
    // The file is gone in both cases, once by removal and once because it took the name of the
    // data file.
    QVERIFY(!QFileInfo::exists(compactPath));
    if (withDataFile) {
        QCOMPARE(readFileBytes(dataPath), dataBytes);
        QCOMPARE(store->value("portController"), QStringLiteral("from data"));
        QCOMPARE(store->entryCount(), 2);
    } else {
        QCOMPARE(readFileBytes(dataPath), compactBytes);
        QCOMPARE(store->value("portController"), QStringLiteral("from compaction"));
        QCOMPARE(store->entryCount(), 1);
    }
    // A write shows that the store is fully usable after either way of tidying up.
    QVERIFY(store->put("lbpController", "180"));
    QCOMPARE(store->value("lbpController"), QStringLiteral("180"));
}

void ParticularsStoreTest::unreadableFrameIsSetAside_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("reason");

    // The rest of the body is laid out like a text entry, so only the type byte can be the reason
    // for the refusal.
    QTest::newRow("key type 2") << frameAround(QByteArray("\x02\x03key\x04\x01\x00\x00\x00x", 11))
                                << "unknown key type 2";
    QTest::newRow("key type 255") << frameAround(QByteArray("\xff", 1)) << "unknown key type 255";
    // An empty body gives a frame of 8 bytes with a sound length and checksum but not even a key
    // type.
    QTest::newRow("no key at all") << frameAround(QByteArray()) << "it has no key";
    // The key length says 32, while only three bytes follow.
    QTest::newRow("key longer than the frame") << frameAround(QByteArray("\x01\x20key", 5)) << "key is longer";
    // The value length is 5 in both rows, but 4 bytes follow here and 6 in the next. The value has
    // to end exactly where the checksum begins.
    QTest::newRow("value longer than the frame") << frameAround(textBody("k", "value").chopped(1)) << "does not fill";
    QTest::newRow("value shorter than the frame") << frameAround(textBody("k", "value") + "!") << "does not fill";
}

void ParticularsStoreTest::unreadableFrameIsSetAside()
{
    // A frame with a sound checksum that cannot be read never keeps the store from opening: the
    // whole file is kept aside, and the store goes on with the entries before the frame.
    QFETCH(QByteArray, frame);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    const QByteArray good = textFrameBytes("portController", "Hamburg");
    // The last frame is sound, but it stands after the unreadable one, so it survives only in the
    // copy.
    const QByteArray file = good + frame + textFrameBytes("lbpController", "180");
    QVERIFY(writeFileBytes(dataPath, file));

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("cannot be read at byte %1: .*%2").arg(good.size()).arg(reason)));
    auto store = ParticularsStore::open(dir.path());
    QCOMPARE(store->entryCount(), 1);
    QCOMPARE(store->value("portController"), QStringLiteral("Hamburg"));
    QCOMPARE(readFileBytes(dataPath), good);
    QCOMPARE(store->damagedFilePath(), QDir(dir.path()).filePath("surveys.damaged.store"));
    QCOMPARE(readFileBytes(store->damagedFilePath()), file);
    QVERIFY2(
        store->openingNotice().contains(QStringLiteral("surveys.damaged.store")), qPrintable(store->openingNotice()));
    QVERIFY(store->put("lbpController", "181"));
    // The lock has to be released before the folder is opened again.
    store.reset();

    // The repaired store opens quietly, and the copy stays until the next damage.
    auto again = ParticularsStore::open(dir.path());
    QCOMPARE(again->value("lbpController"), QStringLiteral("181"));
    QCOMPARE(again->openingNotice(), QString());
    QCOMPARE(readFileBytes(again->damagedFilePath()), file);
}

void ParticularsStoreTest::bitFlipKeepsTheDamagedFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray file;
    for (int i = 0; i < 16; ++i)
        file += textFrameBytes(QStringLiteral("key%1").arg(i), QStringLiteral("value %1").arg(i));
    const QString dataPath = QDir(dir.path()).filePath("surveys.store");
    const QString damagedPath = QDir(dir.path()).filePath("surveys.damaged.store");
    // An older copy is already there, so making the new one has to replace it and must not fail or
    // add to it.
    QVERIFY(writeFileBytes(damagedPath, "an older damaged copy"));
    QByteArray flipped = file;
    // One bit of the middle byte is flipped. CRC-32 detects every single-bit change in the bytes
    // it covers, so the damage cannot go unnoticed wherever in the frame it falls.
    flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x08);
    QVERIFY(writeFileBytes(dataPath, flipped));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged at byte")));
    auto store = ParticularsStore::open(dir.path());
    QVERIFY(store->entryCount() < 16);
    // The newest damaged file replaces the older copy, byte for byte, and the cut is reported.
    QCOMPARE(readFileBytes(damagedPath), flipped);
    QVERIFY(!store->openingNotice().isEmpty());
    // What is left must be the beginning of the undamaged file, that is, the frames before the
    // flipped bit with nothing altered.
    QVERIFY(file.startsWith(readFileBytes(dataPath)));
}

void ParticularsStoreTest::lock()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto first = ParticularsStore::open(dir.path());
    QVERIFY(first->put("portController", "Santos"));
    const QString lockPath = first->lockFilePath();
    QVERIFY(QFileInfo::exists(lockPath));

    // A second instance must not touch the files of the running one, such as its compaction file.
    QVERIFY(writeFileBytes(first->compactionFilePath(), "in progress"));
    // The second attempt shows that the first refusal did not remove or weaken the lock.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ParticularsStore::open(dir.path());
            QFAIL("a second open of a locked store succeeded");
        } catch (const StoreOpenError& error) {
            QVERIFY(error.lockedByAnother());
            QCOMPARE(error.message(), QStringLiteral("Keltora is already running."));
            QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("Keltora is already running."));
        }
    }
    // An ordinary opening drops a left-over compaction file, so the lock has to be taken before
    // any such tidying.
    QCOMPARE(readFileBytes(first->compactionFilePath()), QByteArray("in progress"));
    QVERIFY(QFileInfo::exists(lockPath));
    QVERIFY(first->put("lbpController", "180")); // the first instance goes on working
    // Removed by hand, so that the opening at the end does not find it and treat it as left over.
    QFile::remove(first->compactionFilePath());

    first.reset();
    // Closing the store removes its lock file and does not merely release it.
    QVERIFY(!QFileInfo::exists(lockPath));

    auto again = ParticularsStore::open(dir.path());
    QVERIFY(QFileInfo::exists(lockPath));
    QCOMPARE(again->value("portController"), QStringLiteral("Santos"));
    QCOMPARE(again->value("lbpController"), QStringLiteral("180"));
}

void ParticularsStoreTest::lockOfAGoneProcessIsTakenOver()
{
    // A process that has ended: its lock file, left behind by a crash, must not block the store.
    QProcess process;
    process.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    if (!process.waitForStarted())
        QSKIP("cannot start a helper process");
    // Read this while the process is still known to QProcess: after it has finished, processId()
    // gives 0.
    const qint64 pid = process.processId();
    // The wait also collects the ended process, so that its number no longer belongs to a process
    // the system still lists.
    QVERIFY(process.waitForFinished());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString lockPath = QDir(dir.path()).filePath("surveys.lock");
    // The lines are the process number, the program name and the host name, which is left blank
    // here.
    QVERIFY(writeFileBytes(lockPath, QByteArray::number(pid) + "\nkeltora\n\n"));
    auto store = ParticularsStore::open(dir.path());
    QVERIFY(store->put("portController", "Durban"));
    // The first line must now be the number of this process, which shows that the lock was taken
    // over and not just ignored.
    QVERIFY(
        readFileBytes(lockPath).startsWith(QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\n")));
}

void ParticularsStoreTest::lockNoInstanceHereHolds_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::newRow("empty, cut short by a power cut") << QByteArray();
    QTest::newRow("garbled") << QByteArray("\x01\x02garbage\xff");
    // The process is this test itself, alive, but on another machine by the host name.
    QTest::newRow("written on another machine")
        << QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\nkeltora\nsome-other-host\n");
}

void ParticularsStoreTest::lockNoInstanceHereHolds()
{
    QFETCH(QByteArray, lock);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString lockPath = QDir(dir.path()).filePath("surveys.lock");
    QVERIFY(writeFileBytes(lockPath, lock));
    auto store = ParticularsStore::open(dir.path());
    QVERIFY(store->put("portController", "Durban"));
    QVERIFY(
        readFileBytes(lockPath).startsWith(QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\n")));
    // Taking over such a lock loses no data, so the user is not told about it.
    QCOMPARE(store->openingNotice(), QString());

    // Now it is held by a running instance here: a second one is refused.
    try {
        ParticularsStore::open(dir.path());
        QFAIL("a second open of a locked store succeeded");
    } catch (const StoreOpenError& error) {
        QVERIFY(error.lockedByAnother());
    }
}

void ParticularsStoreTest::lockThatCannotBeCreated()
{
    // Something that is no lock file stands in its place (as when the disk is full, the lock
    // cannot be written): the opening fails without claiming another instance.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder stands under the name of the lock, and because it is not empty it cannot simply be
    // removed as a stale lock would be.
    QVERIFY(QDir(dir.path()).mkpath("surveys.lock/inside"));
    try {
        ParticularsStore::open(dir.path());
        QFAIL("the store opened without its lock");
    } catch (const StoreOpenError& error) {
        // The user must not be told that the program is already running when the real cause is the
        // file system.
        QVERIFY(!error.lockedByAnother());
        QVERIFY2(error.message().contains(QStringLiteral("surveys.lock")), qPrintable(error.message()));
    }
}

void ParticularsStoreTest::folderThatCannotBeCreated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString blocker = dir.filePath("Documents");
    QVERIFY(writeFileBytes(blocker, "a file where the folder should be"));
    try {
        // A folder cannot be made below a plain file, so creating the path fails whatever rights
        // the user has.
        ParticularsStore::open(blocker + "/sub");
        QFAIL("the store opened");
    } catch (const StoreOpenError& error) {
        QVERIFY(!error.lockedByAnother());
        QVERIFY2(error.message().contains("could not be created"), qPrintable(error.message()));
    }
}

void ParticularsStoreTest::dataFilesThatAreNotAStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // The two long endings are shared between rows. The test puts the path of the data file before
    // them and compares the whole message.
    const QString notRegular
        = QStringLiteral(" is not a regular file (a device, a pipe or a socket cannot hold the store).");
    const QString leftAsItIs = QStringLiteral(", far more than the particulars store ever holds; it is left as it is.");
    QTest::newRow("a link to a device") << "device" << notRegular;
    QTest::newRow("a pipe") << "pipe" << notRegular;
    QTest::newRow("a folder") << "folder" << QStringLiteral(" is a folder, not a file.");
    QTest::newRow("over 16 MB") << "large" << QStringLiteral(" is larger than 16 MB") + leftAsItIs;
    QTest::newRow("200,001 frames") << "frames" << QStringLiteral(" holds more than 200,000 entries") + leftAsItIs;
}

// What stands in the place of the data file is refused at once, neither read for ever nor held
// whole in memory, and nothing of it is changed or copied.
void ParticularsStoreTest::dataFilesThatAreNotAStore()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = dir.filePath("surveys.store");
    if (kind == QLatin1String("frames")) {
        const QByteArray frame = textFrameBytes("k", "v");
        // Each frame takes 15 + 1 + 1 = 17 bytes, so the file has about 3.4 million bytes and
        // stays far below the size limit. The key is the same throughout, so it is the frames that
        // are counted and not the different keys.
        QVERIFY(writeFileBytes(dataPath, frame.repeated(200'001)));
    } else {
        QString skip;
        // One byte above the limit is the smallest size that has to be refused. The last argument
        // receives a reason when this kind of path cannot be made here, and the row is then
        // skipped.
        const QString made = test::makeSpecialPath(kind, dir.filePath("thing"), maxStoreBytes + 1, skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY(!made.isEmpty());
        // The large file and the folder can be moved into place. The device and the pipe are
        // reached through a link with the name of the data file.
        if (kind == QLatin1String("large") || kind == QLatin1String("folder"))
            QVERIFY(QFile::rename(made, dataPath));
        else
            QVERIFY(QFile::link(made, dataPath));
    }
    const QFileInfo before(dataPath);
    try {
        ParticularsStore::open(dir.path());
        QFAIL("the store opened");
    } catch (const StoreOpenError& error) {
        QVERIFY(!error.lockedByAnother());
        QCOMPARE(error.message(), QStringLiteral("The data file ") + QDir::toNativeSeparators(dataPath) + reason);
    }
    // A new QFileInfo is needed because the first one keeps the values it has read.
    const QFileInfo after(dataPath);
    QCOMPARE(after.size(), before.size());
    QVERIFY(!QFileInfo::exists(dir.filePath("surveys.damaged.store")));
}

#if defined(Q_OS_UNIX)
void ParticularsStoreTest::failedWriteKeepsPreviousEntry()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto store = ParticularsStore::open(dir.path());
    QVERIFY(store->put("portController", "Valparaíso"));
    QVERIFY(store->put("lbpController", "180"));
    const QByteArray before = readFileBytes(store->dataFilePath());

    // Let the file grow by 20 bytes at most: a frame of 60 bytes is written in part, then fails.
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Twenty more bytes hold the start of the frame but not its value of 40 characters, so the
    // write stops partway.
    limited.rlim_cur = rlim_t(before.size() + 20);
    // Writing past the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the store can handle.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("writing portController to .* failed"));
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked later: a failing check here would leave the function with the
    // limit still in force for the tests after it.
    const bool written = store->put("portController", QString(40, QChar('x')));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    // The part that was written has to be taken back, or the next frame would follow a torn one
    // and be lost at the next opening.
    QCOMPARE(readFileBytes(store->dataFilePath()), before);
    // The entry in the open store must not change either, so that it still agrees with the file.
    QCOMPARE(store->value("portController"), QStringLiteral("Valparaíso"));
    QCOMPARE(store->entryCount(), 2);

    QVERIFY(store->put("tpcController", "52.3"));
    QCOMPARE(readFileBytes(store->dataFilePath()), before + textFrameBytes("tpcController", "52.3"));
    store.reset();
    auto reopened = ParticularsStore::open(dir.path());
    QCOMPARE(reopened->value("portController"), QStringLiteral("Valparaíso"));
    QCOMPARE(reopened->entryCount(), 3);
}
#endif

#if defined(Q_OS_UNIX)
// The copy of a damaged data file goes through the checked writer: when it cannot be written
// whole (here a file size limit, as a full disk would), nothing is cut and the opening says why.
void ParticularsStoreTest::damagedFileIsCutOnlyAfterAWholeCopy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataPath = dir.filePath("surveys.store");
    // Each sound frame has 15 + 14 + 4000 = 4029 bytes. Two of them and the 87 bytes of damage
    // make 8145, about twice the limit of 4096 set below, so the copy cannot be completed.
    const QByteArray sound = textFrameBytes("portController", QString(4000, QChar('p')));
    const QByteArray damaged = sound + sound + QByteArray(87, '\x5a');
    QVERIFY(writeFileBytes(dataPath, damaged));

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString refusal;
    try {
        ParticularsStore::open(dir.path());
    } catch (const StoreOpenError& error) {
        // The text is only stored here, so the limit and the signal handler are restored before
        // any check can end the test.
        refusal = error.message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(refusal,
        QStringLiteral("The data file %1 is damaged and could not be copied to %2 before its repair (the file would "
                       "be larger than this system lets Keltora write (a file size limit)), so it was left as it is.")
            .arg(QDir::toNativeSeparators(dataPath), QDir::toNativeSeparators(dir.filePath("surveys.damaged.store"))));
    QCOMPARE(readFileBytes(dataPath), damaged);
    // Neither a partial copy nor the lock file may be left behind by the refused opening.
    QCOMPARE(QDir(dir.path()).entryList({"surveys.*"}, QDir::Files), QStringList {"surveys.store"});

    // With room for the copy, the copy is whole and only then is the store cut.
    auto store = ParticularsStore::open(dir.path());
    QCOMPARE(readFileBytes(dir.filePath("surveys.damaged.store")), damaged);
    // Both sound frames are kept, and only the 87 bytes after them are cut.
    QCOMPARE(readFileBytes(dataPath), sound + sound);
    QVERIFY2(store->openingNotice().contains("A copy of the damaged file is kept"), qPrintable(store->openingNotice()));
}
#endif

// The meta-object code included below needs the full class declaration, so it stays at the end.
KELTORA_TEST(ParticularsStoreTest)
#include "tst_particulars_store.moc"
