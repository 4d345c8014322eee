/*
 * Reads a ZIP archive held in memory: one class builds a directory of entries, the other streams
 * out the data of one entry. The constructor of ZipArchive finds the end record, follows it (or
 * its ZIP64 counterpart) to the central directory and turns each header into a ZipEntry, which
 * find() then looks up by name. A ZipEntryReader starts at an entry's local header and hands out
 * stored or inflated bytes through read(), adding them to a running size and CRC that are compared
 * with the directory's when the data ends. Offsets and lengths from the archive are checked
 * against its bounds before use, and a failed check throws a ZipFailure with its kind.
 */
#include "zip_archive.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace keltora {

namespace {

constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 zip64EndSignature = 0x06064b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;
// The sizes are those of the fixed parts only; names, extra fields and comments follow them and
// are measured by length fields inside the fixed part.
constexpr qsizetype endRecordSize = 22;
constexpr qsizetype zip64LocatorSize = 20;
constexpr qsizetype zip64EndRecordSize = 56;
constexpr qsizetype centralHeaderSize = 46;
constexpr qsizetype localHeaderSize = 30;
constexpr quint16 zip64ExtraId = 0x0001;

[[noreturn]] void refuse(ZipFailure::Kind kind)
{
    throw ZipFailure {kind};
}

// Little-endian fields of the archive; every caller has checked that they lie inside it.
quint16 u16(const unsigned char* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 u32(const unsigned char* p)
{
    // Each byte is widened before its shift: as a plain int, a byte of 0x80 or more shifted by 24
    // would not fit.
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint64 u64(const unsigned char* p)
{
    return quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
}

// Whether [offset, offset + length) lies inside a file of `size` bytes, without overflow.
bool inside(quint64 offset, quint64 length, quint64 size)
{
    // Subtracting after the first test cannot wrap, while a sum could: offset 10 with a length of
    // 2^64 - 1 would add up to 9 and seem to fit.
    return offset <= size && length <= size - offset;
}

// The end of central directory record: the last signature that leaves room for its comment.
qsizetype findEndRecord(const unsigned char* data, qsizetype size)
{
    // A comment's 16-bit length allows at most 65535 bytes, so the record of a 100000-byte file
    // cannot start before 100000 - 22 - 65535 = 34443. The caller has made sure that the file
    // holds at least one record.
    const qsizetype lowest = std::max<qsizetype>(0, size - endRecordSize - 0xFFFF);
    for (qsizetype at = size - endRecordSize; at >= lowest; --at) {
        // The stated comment must end exactly at the end of the file, so a signature that merely
        // occurs inside a comment is normally passed over. With a 5-byte comment in a 100-byte
        // file the record is at 73, as 73 + 22 + 5 = 100.
        if (u32(data + at) == endSignature && at + endRecordSize + u16(data + at + 20) == size)
            return at;
    }
    for (qsizetype at = size - endRecordSize; at >= lowest; --at) {
        // Some writers leave bytes after the comment; the record is still the archive's end.
        if (u32(data + at) == endSignature)
            return at;
    }
    return -1;
}

struct Directory
{
    quint64 entries = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

// Takes the directory's place from the end record at `end`, or from the ZIP64 record when a
// locator stands directly before it. The result is still unchecked against the file; the
// constructor does that.
Directory readDirectoryPosition(const unsigned char* data, qsizetype end)
{
    const unsigned char* record = data + end;
    if (u16(record + 4) != 0 || u16(record + 6) != 0 || u16(record + 8) != u16(record + 10))
        refuse(ZipFailure::Kind::splitArchive);
    Directory directory {u16(record + 10), u32(record + 16), u32(record + 12)};
    // A field of all ones says that the real value is in the ZIP64 record, so without a locator
    // the archive can't be read. A locator that is present is followed even when no field is all
    // ones.
    const bool zip64 = directory.entries == 0xFFFF || directory.offset == 0xFFFFFFFF || directory.size == 0xFFFFFFFF;
    const qsizetype locator = end - zip64LocatorSize;
    if (locator < 0 || u32(data + locator) != zip64LocatorSignature) {
        if (zip64)
            refuse(ZipFailure::Kind::notAnArchive);
        return directory;
    }
    if (u32(data + locator + 4) != 0 || u32(data + locator + 16) > 1)
        refuse(ZipFailure::Kind::splitArchive);
    const quint64 recordOffset = u64(data + locator + 8);
    // The ZIP64 record must end at or before the locator, which also keeps the reads below inside
    // the file.
    if (!inside(recordOffset, zip64EndRecordSize, quint64(locator)) || u32(data + recordOffset) != zip64EndSignature)
        refuse(ZipFailure::Kind::notAnArchive);
    const unsigned char* record64 = data + recordOffset;
    if (u32(record64 + 16) != 0 || u32(record64 + 20) != 0 || u64(record64 + 24) != u64(record64 + 32))
        refuse(ZipFailure::Kind::splitArchive);
    return {u64(record64 + 32), u64(record64 + 48), u64(record64 + 40)};
}

// The sizes and offset a ZIP64 extra field gives for the fields of the header that are all ones.
void readZip64Extra(const unsigned char* extra, quint16 length, ZipEntry& entry, bool sizeMissing,
    bool compressedMissing, bool offsetMissing)
{
    const unsigned char* end = extra + length;
    // Walks the id and length pairs up to the ZIP64 field; one to three bytes left at the end are
    // too few for a pair and are ignored.
    while (end - extra >= 4) {
        const quint16 id = u16(extra);
        const quint16 fieldLength = u16(extra + 2);
        const unsigned char* field = extra + 4;
        if (fieldLength > end - field)
            refuse(ZipFailure::Kind::notAnArchive);
        if (id == zip64ExtraId) {
            const unsigned char* value = field;
            const unsigned char* fieldEnd = field + fieldLength;
            // The field holds only the missing values, in the fixed order size, compressed size,
            // offset, so the calls below must keep that order. If just the compressed size and the
            // offset are missing, they are bytes 0 to 7 and 8 to 15.
            auto take = [&](quint64& target) {
                if (fieldEnd - value < 8)
                    refuse(ZipFailure::Kind::notAnArchive);
                target = u64(value);
                value += 8;
            };
            if (sizeMissing)
                take(entry.size);
            if (compressedMissing)
                take(entry.compressedSize);
            if (offsetMissing)
                take(entry.localHeaderOffset);
            return;
        }
        extra = field + fieldLength;
    }
    if (sizeMissing || compressedMissing || offsetMissing)
        refuse(ZipFailure::Kind::notAnArchive);
}

} // namespace

ZipArchive::ZipArchive(const QByteArray& bytes)
    : m_bytes(bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const qsizetype size = m_bytes.size();
    if (size < endRecordSize)
        refuse(ZipFailure::Kind::notAnArchive);
    const qsizetype end = findEndRecord(data, size);
    if (end < 0)
        refuse(ZipFailure::Kind::notAnArchive);
    const Directory directory = readDirectoryPosition(data, end);
    // The directory lies before its end record; each entry takes at least a fixed header.
    if (!inside(directory.offset, directory.size, quint64(end))
        || directory.entries > directory.size / centralHeaderSize)
        refuse(ZipFailure::Kind::notAnArchive);
    if (directory.entries > maxEntries)
        refuse(ZipFailure::Kind::tooManyEntries);

    // Reserving comes after the checks on the count, so a false count cannot ask for huge memory:
    // a directory of 100 bytes passes with at most 100 / 46 = 2 entries.
    m_entries.reserve(std::size_t(directory.entries));
    m_byName.reserve(qsizetype(directory.entries));
    const unsigned char* at = data + directory.offset;
    const unsigned char* directoryEnd = at + directory.size;
    for (quint64 i = 0; i < directory.entries; ++i) {
        if (directoryEnd - at < centralHeaderSize || u32(at) != centralSignature)
            refuse(ZipFailure::Kind::notAnArchive);
        const quint16 nameLength = u16(at + 28);
        const quint16 extraLength = u16(at + 30);
        const quint16 commentLength = u16(at + 32);
        // The fixed header is known to fit here; this makes sure that the three variable parts do
        // too before the name and extra field are read.
        if (directoryEnd - at - centralHeaderSize < qsizetype(nameLength) + extraLength + commentLength)
            refuse(ZipFailure::Kind::notAnArchive);
        ZipEntry entry;
        entry.flags = u16(at + 8);
        entry.method = u16(at + 10);
        entry.crc32 = u32(at + 16);
        entry.compressedSize = u32(at + 20);
        entry.size = u32(at + 24);
        entry.localHeaderOffset = u32(at + 42);
        const char* name = reinterpret_cast<const char*>(at + centralHeaderSize);
        // Package writers use UTF-8 names (ASCII in practice), with the UTF-8 flag or without.
        entry.name = QString::fromUtf8(name, nameLength);
        readZip64Extra(at + centralHeaderSize + nameLength, extraLength, entry, entry.size == 0xFFFFFFFF,
            entry.compressedSize == 0xFFFFFFFF, entry.localHeaderOffset == 0xFFFFFFFF);
        // An entry's local header and data lie before the directory.
        if (!inside(entry.localHeaderOffset, localHeaderSize, directory.offset))
            refuse(ZipFailure::Kind::notAnArchive);
        const QString key = entry.name.toCaseFolded();
        // Of names that differ only in case, or not at all, the first entry is the one find()
        // returns; later ones stay in m_entries.
        if (!m_byName.contains(key))
            m_byName.insert(key, m_entries.size());
        m_entries.push_back(std::move(entry));
        at += centralHeaderSize + nameLength + extraLength + commentLength;
    }
}

// Ignores case by folding the name as the constructor did. The result points into m_entries, so it
// must not outlive the archive; it is null when no entry has the name.
const ZipEntry* ZipArchive::find(const QString& name) const
{
    const auto found = m_byName.constFind(name.toCaseFolded());
    return found == m_byName.constEnd() ? nullptr : &m_entries[*found];
}

// Keeps a pointer into the archive's bytes instead of copying them, so they must stay in place
// while the reader is used.
ZipEntryReader::ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry)
    : m_expectedSize(entry.size)
    , m_expectedCrc(entry.crc32)
    , m_crc(crc32(0, nullptr, 0))
    , m_deflated(entry.method == 8)
{
    if (entry.encrypted())
        refuse(ZipFailure::Kind::encrypted);
    if (entry.method != 0 && entry.method != 8)
        refuse(ZipFailure::Kind::unreadable);
    const auto* data = reinterpret_cast<const unsigned char*>(archive.bytes().constData());
    const quint64 size = quint64(archive.bytes().size());
    const quint64 header = entry.localHeaderOffset;
    if (!inside(header, localHeaderSize, size) || u32(data + header) != localSignature)
        refuse(ZipFailure::Kind::unreadable);
    // The local header's sizes may be zero (a data descriptor follows the data): the directory's count.
    const quint64 start = header + localHeaderSize + u16(data + header + 26) + u16(data + header + 28);
    if (!inside(start, entry.compressedSize, size))
        refuse(ZipFailure::Kind::unreadable);
    m_input = data + start;
    m_inputLeft = entry.compressedSize;
    if (!m_deflated) {
        if (entry.compressedSize != entry.size)
            refuse(ZipFailure::Kind::damagedData);
        return;
    }
    // Negative window bits select raw deflate, without zlib's header and checksum, which is why
    // the reader keeps its own CRC.
    if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    m_streamOpen = true;
}

ZipEntryReader::~ZipEntryReader()
{
    if (m_streamOpen)
        inflateEnd(&m_stream);
}

// May return fewer bytes than asked for. With a nonzero size, 0 means that the end was reached and
// the checks passed; call until then, as inflated data may be complete before its end block has
// been met and checked.
std::size_t ZipEntryReader::read(char* buffer, std::size_t size)
{
    if (m_finished || size == 0)
        return 0;
    return m_deflated ? readDeflated(buffer, size) : readStored(buffer, size);
}

std::size_t ZipEntryReader::readStored(char* buffer, std::size_t size)
{
    const std::size_t count = std::size_t(std::min<quint64>(size, m_inputLeft));
    std::memcpy(buffer, m_input, count);
    m_input += count;
    m_inputLeft -= count;
    account(buffer, count);
    if (m_inputLeft == 0)
        finish();
    return count;
}

std::size_t ZipEntryReader::readDeflated(char* buffer, std::size_t size)
{
    // zlib counts in uInt, so larger buffers and inputs are handed over in pieces.
    const uInt room = uInt(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
    m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
    m_stream.avail_out = room;
    for (;;) {
        if (m_stream.avail_in == 0 && m_inputLeft > 0) {
            const uInt piece = uInt(std::min<quint64>(m_inputLeft, std::numeric_limits<uInt>::max()));
            m_stream.next_in = const_cast<Bytef*>(m_input);
            m_stream.avail_in = piece;
            m_input += piece;
            m_inputLeft -= piece;
        }
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        const std::size_t produced = room - m_stream.avail_out;
        if (status == Z_STREAM_END) {
            account(buffer, produced);
            finish();
            return produced;
        }
        // Z_BUF_ERROR only means that inflate could not go on with what it had; the loop then
        // gives more input or finds that none is left.
        if (status != Z_OK && status != Z_BUF_ERROR)
            refuse(ZipFailure::Kind::damagedData);
        if (produced > 0) {
            account(buffer, produced);
            return produced;
        }
        // No output and nothing left to give: the stream ends before its end block.
        if (m_stream.avail_in == 0 && m_inputLeft == 0)
            refuse(ZipFailure::Kind::damagedData);
    }
}

// Runs before the bytes are returned, so a call that goes past the stated size throws instead of
// delivering them.
void ZipEntryReader::account(const char* buffer, std::size_t produced)
{
    m_produced += produced;
    // More than the directory states is damage, and bounds the work of a part that lies about its size.
    if (m_produced > m_expectedSize)
        refuse(ZipFailure::Kind::damagedData);
    m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(buffer), produced);
}

void ZipEntryReader::finish()
{
    // Set before the comparison, so a read after a failed check returns 0 and does not go back to
    // the stream.
    m_finished = true;
    if (m_produced != m_expectedSize || m_crc != m_expectedCrc)
        refuse(ZipFailure::Kind::damagedData);
}

} // namespace keltora
