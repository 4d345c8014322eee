// The zip reader under the xlsx reader: the forms of entries real writers make are read back
// byte for byte, and archives that are damaged, split, encrypted or over the bounds are refused
// with the reason the workbook import words for the user.
#include "support/test_registry.h"

#include "hydro/xlsx_package.h"

#include "common/errors.h"
#include "formats/xlsx_reader.h"
#include "formats/zip_archive.h"

#include <QTest>

#include <zlib.h>

using namespace keltora;
using test::appendLittleEndian;

namespace {

// One entry of a generated archive, with the ways writers (and damage) vary it.
struct TestEntry
{
    // The default is also the name the tests below look for, so most cases need not set it.
    QByteArray name = "xl/part.xml";
    QByteArray content;
    // 8 is deflate and 0 is stored. With another number archiveOf writes the content as it is, so
    // just the header claims that compression.
    quint16 method = 8;
    quint16 flags = 0x0800; // UTF-8 name
    bool descriptor = false; // sizes and checksum after the data, zero in the local header
    bool zip64 = false; // sizes and offset in ZIP64 extra fields, all ones in the headers
    // Negative means not set, because 0 is a size an entry can really have. The stated value also
    // goes into the local header and the data descriptor.
    qint64 statedSize = -1; // the inflated size the directory states, when not the content's
    // Changes the checksum in the two headers; the data descriptor keeps the true one.
    quint32 crcChange = 0; // xored into the checksum the directory states
    quint16 disk = 0; // the disk numbers of the end record
};

// Builds the archive in one pass: local headers and data go into one buffer, the directory into
// another, which is appended at the end with the end record. A disk other than 0 is written to the
// end record alone.
QByteArray archiveOf(const std::vector<TestEntry>& entries, quint16 disk = 0)
{
    QByteArray archive;
    QByteArray directory;
    bool anyZip64 = false;
    for (const TestEntry& entry : entries) {
        const QByteArray data = entry.method == 8 ? test::rawDeflated(entry.content) : entry.content;
        // Zip checksums cover the content before compression, so this is taken from the content
        // and not from the data written.
        const quint32 crc
            = quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.content.constData()), uInt(entry.content.size())));
        const quint64 size = entry.statedSize >= 0 ? quint64(entry.statedSize) : quint64(entry.content.size());
        // Must be taken before the local header is appended: the directory points at the header's
        // first byte, not at the data.
        const quint64 offset = quint64(archive.size());
        // Bit 3 tells a reader that the checksum and sizes follow the data; setting it here keeps
        // it in step with the descriptor.
        const quint16 flags = quint16(entry.flags | (entry.descriptor ? 0x0008 : 0));
        // One ZIP64 entry is enough to give the whole archive a ZIP64 end record.
        anyZip64 |= entry.zip64;
        // Writes the run of fields that the local header and the directory entry share, from the
        // version needed to the length of the name. Their order is fixed by the format, with the
        // compressed size before the inflated one.
        auto common = [&](QByteArray& out, bool local) {
            appendLittleEndian(out, entry.zip64 ? 45 : 20, 2);
            appendLittleEndian(out, flags, 2);
            appendLittleEndian(out, entry.method, 2);
            appendLittleEndian(out, 0, 4);
            // Zeros go into the local header alone; the directory states the sizes even for an
            // entry with a descriptor.
            const bool zero = local && entry.descriptor;
            appendLittleEndian(out, zero ? 0 : crc ^ entry.crcChange, 4);
            appendLittleEndian(out, zero ? 0 : entry.zip64 ? 0xFFFFFFFF : quint64(data.size()), 4);
            appendLittleEndian(out, zero ? 0 : entry.zip64 ? 0xFFFFFFFF : size, 4);
            appendLittleEndian(out, quint64(entry.name.size()), 2);
        };
        QByteArray extra;
        // The tag is followed by the length, 24, for three values of eight bytes. The inflated
        // size comes first here, the reverse of the order in the headers.
        if (entry.zip64) {
            appendLittleEndian(extra, 0x0001, 2);
            appendLittleEndian(extra, 24, 2);
            appendLittleEndian(extra, size, 8);
            appendLittleEndian(extra, quint64(data.size()), 8);
            appendLittleEndian(extra, offset, 8);
        }
        appendLittleEndian(archive, 0x04034b50, 4);
        common(archive, true);
        // For a ZIP64 entry this leaves the real sizes in the directory's extra field alone.
        appendLittleEndian(archive, 0, 2); // no extra field in the local header
        archive += entry.name + data;
        if (entry.descriptor) {
            appendLittleEndian(archive, 0x08074b50, 4);
            appendLittleEndian(archive, crc, 4);
            appendLittleEndian(archive, quint64(data.size()), 4);
            appendLittleEndian(archive, size, 4);
        }
        appendLittleEndian(directory, 0x02014b50, 4);
        appendLittleEndian(directory, 45, 2);
        common(directory, false);
        appendLittleEndian(directory, quint64(extra.size()), 2);
        // Ten zero bytes: the comment length, the disk number, and the internal and external
        // attributes.
        appendLittleEndian(directory, 0, 2 + 2 + 2 + 4);
        appendLittleEndian(directory, entry.zip64 ? 0xFFFFFFFF : offset, 4);
        directory += entry.name + extra;
    }
    // Taken before the directory is appended, so that it points at the directory's first byte.
    const quint64 directoryOffset = quint64(archive.size());
    archive += directory;
    if (anyZip64) {
        const quint64 recordOffset = quint64(archive.size());
        appendLittleEndian(archive, 0x06064b50, 4);
        // The record's length without its signature and this field: 2 + 2 + 8 + 8 + 8 + 8 + 8 =
        // 44.
        appendLittleEndian(archive, 44, 8);
        appendLittleEndian(archive, 45, 2);
        appendLittleEndian(archive, 45, 2);
        appendLittleEndian(archive, 0, 8); // disks
        appendLittleEndian(archive, entries.size(), 8);
        appendLittleEndian(archive, entries.size(), 8);
        appendLittleEndian(archive, quint64(directory.size()), 8);
        appendLittleEndian(archive, directoryOffset, 8);
        // The locator, which must stand directly before the end record: a reader finds it from
        // there and follows its offset to the ZIP64 record.
        appendLittleEndian(archive, 0x07064b50, 4);
        appendLittleEndian(archive, 0, 4);
        appendLittleEndian(archive, recordOffset, 8);
        appendLittleEndian(archive, 1, 4);
    }
    appendLittleEndian(archive, 0x06054b50, 4);
    appendLittleEndian(archive, disk, 2);
    appendLittleEndian(archive, disk, 2);
    // All ones in these fields send the reader to the ZIP64 record for the real values.
    appendLittleEndian(archive, anyZip64 ? 0xFFFF : entries.size(), 2);
    appendLittleEndian(archive, anyZip64 ? 0xFFFF : entries.size(), 2);
    appendLittleEndian(archive, anyZip64 ? 0xFFFFFFFF : quint64(directory.size()), 4);
    appendLittleEndian(archive, anyZip64 ? 0xFFFFFFFF : directoryOffset, 4);
    // No archive comment, so the end record is the last 22 bytes of the file. The case that moves
    // the directory's offset counts back from the end and relies on this.
    appendLittleEndian(archive, 0, 2);
    return archive;
}

// The whole content of the named entry, read in small pieces so that chunks cut through it.
QByteArray contentOf(const QByteArray& archiveBytes, const QString& name)
{
    // A bad archive may be refused here or later while the entry is read; callers that expect a
    // failure wrap the whole function.
    const ZipArchive archive(archiveBytes);
    const ZipEntry* entry = archive.find(name);
    if (!entry)
        throw OperationError(QStringLiteral("no entry ") + name);
    ZipEntryReader reader(archive, *entry);
    QByteArray content;
    char buffer[1000];
    // A read of 0 bytes ends the loop. With a buffer of 1000 bytes, a part of 40,000 takes at
    // least 40 reads.
    while (const std::size_t read = reader.read(buffer, sizeof buffer))
        content.append(buffer, qsizetype(read));
    return content;
}

// Gives exactly the number of bytes asked for, the same on every call, by adding rows until there
// are enough and cutting off the rest. The cut may fall inside a tag, so the result suits the zip
// reader but not an XML parser. The cases that state a size one byte off depend on the exact
// length.
QByteArray xmlOfSize(int bytes)
{
    QByteArray xml;
    for (int row = 0; xml.size() < bytes; ++row)
        xml += "<row r=\"" + QByteArray::number(row) + "\"><c><v>" + QByteArray::number(row * 7.25) + "</v></c></row>";
    return xml.left(bytes);
}

} // namespace

// Lets the enum travel through the test's data table, whose columns hold values by their
// meta-type.
Q_DECLARE_METATYPE(ZipFailure::Kind)

class ZipArchiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesAreReadBack_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        const QByteArray xml = xmlOfSize(40'000);
        TestEntry deflated {.content = xml};
        QTest::newRow("deflated") << archiveOf({deflated}) << "xl/part.xml" << xml;
        TestEntry stored {.content = xml, .method = 0};
        QTest::newRow("stored") << archiveOf({stored}) << "xl/part.xml" << xml;
        TestEntry described {.content = xml, .descriptor = true};
        QTest::newRow("data descriptor") << archiveOf({described}) << "xl/part.xml" << xml;
        TestEntry large {.content = xml, .zip64 = true};
        // The small entry in front gives the ZIP64 entry an offset other than zero.
        QTest::newRow("ZIP64 sizes, offset and end record")
            << archiveOf({TestEntry {.name = "a"}, large}) << "xl/part.xml" << xml;
        QTest::newRow("empty part") << archiveOf({TestEntry {}}) << "xl/part.xml" << QByteArray();
        // The name looked up differs in the case of the Ü as well, so folding ASCII letters alone
        // would not find it.
        TestEntry named {.name = QStringLiteral("xl/Tabelle_Übersicht.xml").toUtf8(), .content = "ü"};
        QTest::newRow("UTF-8 name, found without case")
            << archiveOf({named}) << "XL/tabelle_übersicht.XML" << QByteArray("ü");
        QTest::newRow("the first of two entries of one name")
            << archiveOf({TestEntry {.content = "first"}, TestEntry {.content = "second"}}) << "xl/part.xml"
            << QByteArray("first");
        // An archive as the tests' own package writer makes it (and as most writers do).
        QTest::newRow("a package part") << test::zipPackage({{"[Content_Types].xml", "<Types/>"}, {"xl/a.xml", xml}})
                                        << "xl/a.xml" << xml;
    }

    void entriesAreReadBack()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QCOMPARE(contentOf(archive, name), content);
    }

    void damagedArchivesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<ZipFailure::Kind>("kind");
        using Kind = ZipFailure::Kind;
        const QByteArray xml = xmlOfSize(20'000);
        const QByteArray whole = archiveOf({TestEntry {.content = xml}});
        QTest::newRow("text") << QByteArray("Draft,Displacement\n2.0,5000\n") << Kind::notAnArchive;
        QTest::newRow("empty") << QByteArray() << Kind::notAnArchive;
        // The end record stands at the end of the file, so cutting off the second half removes it.
        QTest::newRow("cut in half") << whole.left(whole.size() / 2) << Kind::notAnArchive;
        QByteArray farDirectory = whole;
        // The file ends with the four bytes of the offset and two of comment length, so this is
        // the offset's highest byte: the directory is now said to start at 0x7F000000 or later,
        // about 2 GB in.
        farDirectory[farDirectory.size() - 3] = char(0x7F); // the directory's offset, beyond the file
        QTest::newRow("directory beyond the file") << farDirectory << Kind::notAnArchive;
        QTest::newRow("one disk of several") << archiveOf({TestEntry {.content = xml}}, 1) << Kind::splitArchive;
        // Bit 0 is the encryption flag. The data are plain, so the refusal has to come from the
        // flag.
        QTest::newRow("encrypted") << archiveOf({TestEntry {.content = xml, .flags = 0x0801}}) << Kind::encrypted;
        QTest::newRow("bzip2 compression") << archiveOf({TestEntry {.content = xml, .method = 12}}) << Kind::unreadable;
        // The stream inflates without error to the right size; the difference shows when the
        // checksum is compared.
        QTest::newRow("wrong checksum") << archiveOf({TestEntry {.content = xml, .crcChange = 1}}) << Kind::damagedData;
        QTest::newRow("inflates to more than stated")
            << archiveOf({TestEntry {.content = xml, .statedSize = 19'999}}) << Kind::damagedData;
        QTest::newRow("inflates to less than stated")
            << archiveOf({TestEntry {.content = xml, .statedSize = 20'001}}) << Kind::damagedData;
        // A stored entry has nothing to inflate, so its two sizes must agree; here they are 20,000
        // and 20,001.
        QTest::newRow("stored, sizes differ")
            << archiveOf({TestEntry {.content = xml, .method = 0, .statedSize = 20'001}}) << Kind::damagedData;
        QByteArray damagedStream = whole;
        // Flips bits in bytes 90 to 129 of the file. The data start at byte 41, after 30 bytes of
        // header and 11 of name, so the headers stay whole and the fault lies in the stream.
        for (int i = 40; i < 80; ++i)
            damagedStream[50 + i] = char(damagedStream[50 + i] ^ 0x5A);
        QTest::newRow("damaged deflate stream") << damagedStream << Kind::damagedData;
        QByteArray noLocalHeader = whole;
        // Breaks the signature of the local header while the directory still lists the entry and
        // points at it.
        noLocalHeader[0] = 'Q';
        QTest::newRow("local header overwritten") << noLocalHeader << Kind::unreadable;
        // One entry over the bound, all empty and stored to keep the archive small. None has the
        // name contentOf looks for, so the refusal must come before the lookup.
        std::vector<TestEntry> many(ZipArchive::maxEntries + 1, TestEntry {.name = "p", .method = 0});
        QTest::newRow("50,001 entries") << archiveOf(many) << Kind::tooManyEntries;
    }

    void damagedArchivesAreRefused()
    {
        QFETCH(QByteArray, archive);
        QFETCH(ZipFailure::Kind, kind);
        try {
            contentOf(archive, QStringLiteral("xl/part.xml"));
            // Without this an archive read without complaint would pass.
            QFAIL("the archive was read");
        } catch (const ZipFailure& failure) {
            QCOMPARE(failure.kind, kind);
        }
    }

    // What the workbook import says about the archive and about the bound on all its parts.
    void workbookMessages_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("message");
        std::vector<TestEntry> many(ZipArchive::maxEntries + 1, TestEntry {.name = "p", .method = 0});
        QTest::newRow("too many parts") << archiveOf(many)
                                        << "The workbook's zip archive holds more than 50,000 parts, far more than "
                                           "any workbook.";
        QTest::newRow("split archive") << archiveOf({TestEntry {}}, 1)
                                       << "The xlsx file is damaged (its zip archive is split over several files).";
        // The padding is 716,800 spaces, so one sheet stays below the 1,048,576 bytes allowed and
        // the two together, over 1,433,600, do not. Spaces after the root element keep the XML
        // well formed.
        const QByteArray sheet = test::xlsxSheetXml({test::XlsxTestRow {1.0}}) + QByteArray(700 << 10, ' ');
        QTest::newRow("two sheets over 1 MB together")
            << test::xlsxPackage({{QStringLiteral("A"), sheet}, {QStringLiteral("B"), sheet}})
            << "The workbook's parts inflate to more than 1 MB together; the file is refused.";
    }

    void workbookMessages()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, message);
        XlsxLimits limits;
        // Lowers the bound to 1 MB so that small sheets can pass it; the message in the last case
        // names this figure.
        limits.maxWorkbookBytes = 1 << 20;
        try {
            readXlsx(package, limits);
            QFAIL("the workbook was read");
        } catch (const OperationError& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

KELTORA_TEST(ZipArchiveTest)
#include "tst_zip_archive.moc"
