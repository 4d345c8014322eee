#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <zlib.h>

#include <cstddef>
#include <vector>

namespace keltora {

// Why an archive or one of its entries cannot be read; the caller words it for the user.
struct ZipFailure
{
    enum class Kind {
        notAnArchive, // no end record, or a directory that does not fit the file
        splitArchive, // the archive is one of several files (a spanned archive)
        tooManyEntries, // more entries than ZipArchive::maxEntries
        encrypted, // the entry is encrypted
        unreadable, // a compression other than stored or deflate, or a damaged local header
        damagedData, // the data does not inflate to what the directory states (size or checksum)
    } kind;
};

struct ZipEntry
{
    QString name;
    quint64 compressedSize = 0;
    quint64 size = 0; // the inflated size the directory states
    quint64 localHeaderOffset = 0;
    quint32 crc32 = 0;
    quint16 method = 0;
    quint16 flags = 0;

    bool encrypted() const { return flags & 0x0001; }
};

// The central directory of a zip archive held in memory: stored and deflated entries, data
// descriptors, ZIP64 sizes and offsets, UTF-8 names. Throws ZipFailure for bytes that are not
// one whole archive.
class ZipArchive
{
public:
    // Far more entries than any workbook has; a directory of more is refused before it is read.
    static constexpr quint64 maxEntries = 50'000;

    explicit ZipArchive(const QByteArray& bytes);

    const QByteArray& bytes() const { return m_bytes; }
    const std::vector<ZipEntry>& entries() const { return m_entries; }
    // The first entry of that name, compared without case as package part names are; nullptr if none.
    const ZipEntry* find(const QString& name) const;

private:
    QByteArray m_bytes; // shared with the caller's array, never copied
    std::vector<ZipEntry> m_entries;
    QHash<QString, std::size_t> m_byName; // case-folded name → first entry
};

// One entry's data, inflated piece by piece straight from the archive's bytes. Throws ZipFailure
// when the entry cannot be read or its data is damaged: it inflates to more or less than the
// directory states, or its checksum differs. Readers of different entries may run on different
// threads.
class ZipEntryReader
{
public:
    ZipEntryReader(const ZipArchive& archive, const ZipEntry& entry);
    ~ZipEntryReader();

    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Up to `size` inflated bytes; 0 once the whole entry is read and checked.
    std::size_t read(char* buffer, std::size_t size);

private:
    std::size_t readStored(char* buffer, std::size_t size);
    std::size_t readDeflated(char* buffer, std::size_t size);
    void account(const char* buffer, std::size_t produced);
    void finish();

    const unsigned char* m_input = nullptr; // the compressed data not yet handed to zlib
    quint64 m_inputLeft = 0;
    quint64 m_expectedSize = 0;
    quint32 m_expectedCrc = 0;
    quint64 m_produced = 0;
    uLong m_crc = 0;
    bool m_deflated = false;
    bool m_streamOpen = false;
    bool m_finished = false;
    z_stream m_stream {};
};

} // namespace keltora
