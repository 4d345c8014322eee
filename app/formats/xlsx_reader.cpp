/*
 * Turns the bytes of an xlsx package into the cell texts of its worksheets. readXlsx opens the zip
 * archive over the caller's buffer, follows the relationship parts to the workbook, and loads the
 * sheet list, the shared strings and the date styles before the first worksheet, because cells are
 * resolved against them while they are scanned. Those parts go through PartReader, which feeds a
 * pull parser; worksheets go from PartStream to XlsxSheetScanner, large ones by way of a second
 * thread. One ReadProgress is shared by all parts, and archive handles are released by their
 * owners when an exception passes.
 */
#include "xlsx_reader.h"

#include "formats/xlsx_sheet_scanner.h"

#include "common/errors.h"

#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace keltora {

namespace {

[[noreturn]] void fail(const QString& reason)
{
    throw OperationError(reason);
}

constexpr qsizetype maxRelationships = 10'000;
constexpr qsizetype maxCellFormats = 65'536;

// Discards rather than closes: the archive is only read, so there is nothing to write back. The
// source given to the archive is released with it.
struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

using Archive = std::unique_ptr<zip_t, ZipCloser>;

// The archive reads straight from the caller's buffer: the 0 passed to zip_source_buffer_create
// leaves the buffer with the caller, so `bytes` must outlive the returned Archive and everything
// opened from it.
Archive openArchive(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source
        = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        fail(QStringLiteral("The file could not be read."));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // The code is taken before zip_error_fini clears the error. A failed open does not take
        // over the source, so it is freed here; after a successful open the archive owns it and
        // freeing it would be a double release.
        const int code = zip_error_code_zip(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            fail(QStringLiteral("The file is not an xlsx workbook (it is not a zip archive)."));
        fail(QStringLiteral("The xlsx file is damaged (its zip archive could not be opened)."));
    }
    zip_error_fini(&error);
    return Archive(archive);
}

// How far the reading has come over all parts of the package, for XlsxLimits::progress.
class ReadProgress
{
public:
    // Keeps a pointer to the callback inside `limits`, so the limits must outlive this object.
    // Without a callback the entries are not walked and the total stays 0, which check() then
    // never looks at.
    ReadProgress(zip_t* archive, const XlsxLimits& limits)
        : m_report(limits.progress ? &limits.progress : nullptr)
    {
        if (!m_report)
            return;
        const zip_int64_t entries = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < entries; ++i) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            // Entries that state no size add nothing to the total. Each size is capped at 2^40
            // bytes before it is added, so one absurd figure cannot turn negative in the
            // conversion to a signed number or overflow the sum.
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
                m_total += static_cast<qint64>(std::min<zip_uint64_t>(stat.size, zip_uint64_t(1) << 40));
        }
    }

    // Inflated bytes; may be called from the inflating thread.
    void add(qint64 bytes) { m_done.fetch_add(bytes, std::memory_order_relaxed); }

    // Reports the progress; throws XlsxCancelled when the reading is to stop.
    void check() const
    {
        // Called on the thread that called readXlsx, so the callback never runs on the inflating
        // thread. The count is clamped to the total because parts without a stated size can push
        // it beyond: 900 bytes done of a stated 800 are reported as 800 of 800.
        if (m_report && !(*m_report)(std::min(m_done.load(std::memory_order_relaxed), m_total), m_total))
            throw XlsxCancelled {};
    }

private:
    const std::function<bool(qint64, qint64)>* m_report;
    // Atomic because the inflating thread adds while the scanning thread reports. Relaxed order is
    // enough: no other data is published through this counter.
    std::atomic<qint64> m_done {0};
    qint64 m_total = 0;
};

// One part of the package, inflated chunk by chunk; refused once it inflates past the bound.
class PartStream
{
public:
    // Finds the part without regard to letter case and opens it, failing with a reason when it is
    // missing, encrypted or cannot be opened. The file handle is opened last, so the refusals
    // before it leave nothing to close, which matters because the destructor does not run for a
    // constructor that throws.
    PartStream(zip_t* archive, const QString& name, qint64 maxBytes, ReadProgress& progress)
        : m_name(name)
        , m_maxBytes(maxBytes)
        , m_progress(progress)
    {
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t index = zip_name_locate(archive, utf8.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            fail(QStringLiteral("The workbook is incomplete: its part %1 is missing.").arg(name));
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            // An early refusal for a size that is already stated as too large; read() still counts
            // the real bytes, since the stated size may be too small or absent.
            if (stat.size > static_cast<zip_uint64_t>(maxBytes))
                refuseSize();
            m_declaredSize = stat.size;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            fail(QStringLiteral("The workbook is encrypted."));
        m_file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (!m_file)
            fail(QStringLiteral("The workbook part %1 could not be read: the archive is damaged or uses a "
                                "compression Keltora cannot read.")
                     .arg(name));
    }

    ~PartStream()
    {
        if (m_file)
            zip_fclose(m_file);
    }

    PartStream(const PartStream&) = delete;
    PartStream& operator=(const PartStream&) = delete;

    // The inflated size the archive states (not trusted for the bound); 0 when it states none.
    zip_uint64_t declaredSize() const { return m_declaredSize; }

    // Up to size inflated bytes; 0 at the end of the part.
    std::size_t read(char* buffer, std::size_t size)
    {
        const zip_int64_t read = zip_fread(m_file, buffer, size);
        if (read < 0)
            fail(QStringLiteral("The workbook part %1 could not be inflated: its compressed data is damaged.")
                     .arg(m_name));
        m_total += read;
        m_progress.add(read);
        // Checked after each read, so at most one buffer beyond the bound is ever inflated. With
        // the default bound of 128 << 20 bytes the message says 128 MB.
        if (m_total > m_maxBytes)
            refuseSize();
        return static_cast<std::size_t>(read);
    }

private:
    [[noreturn]] void refuseSize()
    {
        fail(QStringLiteral("The workbook part %1 inflates to more than %2 MB; the file is refused.")
                 .arg(m_name)
                 .arg(m_maxBytes >> 20));
    }

    QString m_name;
    qint64 m_maxBytes;
    ReadProgress& m_progress;
    zip_file_t* m_file = nullptr;
    qint64 m_total = 0;
    zip_uint64_t m_declaredSize = 0;
};

// Reads one XML part of the package as it inflates, never holding more than a chunk of it. The
// XML reader hands a text over only once it has all of it, so a text longer than any cell holds is
// refused as its bytes arrive: `maxTextBytes` bytes without a tag between them.
class PartReader
{
public:
    // The members are built in the order of their declaration, so the part is located and opened
    // before the first token is asked for. With the default 32,767 characters the text bound is 10
    // * 32,767 + 64 = 327,734 bytes.
    PartReader(zip_t* archive, const QString& name, const XlsxLimits& limits, ReadProgress& progress)
        : m_name(name)
        , m_progress(progress)
        , m_stream(archive, name, limits.maxPartBytes, progress)
        , m_maxCellCharacters(limits.maxCellCharacters)
        , m_maxElements(limits.maxPartElements)
        , m_maxDepth(limits.maxXmlDepth)
        // A character takes at most ten bytes in XML (a character reference such as &#1114111;).
        , m_maxTextBytes(10 * qint64(limits.maxCellCharacters) + 64)
    {
    }

    // For looking at the current token only. Advancing has to go through next(), which refills the
    // data and keeps the element and depth counts; calling readNext() on this reader would bypass
    // both.
    QXmlStreamReader& xml() { return m_xml; }

    // The next token; the part is inflated further when the reader runs out of data.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                // Running out of data is reported as a premature end of document, an error the XML
                // reader recovers from once more data is added. The very first call takes this way
                // too, as nothing has been inflated yet. After the part has ended, m_atEnd lets
                // the same error through, so a truncated part is reported as damaged and the loop
                // cannot spin.
                if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_atEnd) {
                    refill();
                    continue;
                }
                QString reason = m_xml.errorString();
                // The message below adds its own full stop, so one at the end of the reader's
                // reason is dropped.
                if (reason.endsWith(QLatin1Char('.')))
                    reason.chop(1);
                fail(QStringLiteral("The workbook part %1 is damaged: %2.").arg(m_name, reason));
            }
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("The workbook part %1 declares a document type, which is not accepted.")
                         .arg(m_name));
            if (token == QXmlStreamReader::EntityReference)
                fail(QStringLiteral("The workbook part %1 uses an entity, which is not accepted.").arg(m_name));
            // The XML reader keeps every open element: a part nested without end would fill the memory.
            if (token == QXmlStreamReader::StartElement) {
                if (++m_elements > m_maxElements)
                    fail(xlsxTooManyElements(m_name, m_maxElements));
                // The root element is level 1: with the default limit 64 nested levels pass and
                // the 65th is refused. An empty element comes as a start and an end token, so it
                // leaves the depth as it was.
                if (++m_depth > m_maxDepth)
                    fail(xlsxNestedTooDeep(m_name, m_maxDepth));
            } else if (token == QXmlStreamReader::EndElement) {
                --m_depth;
            }
            return token;
        }
    }

private:
    void refill()
    {
        char buffer[1 << 16];
        const std::size_t read = m_stream.read(buffer, sizeof buffer);
        // Asked once per chunk, at the end of the part too, which is how a cancellation gets out
        // of the middle of a long part.
        m_progress.check();
        if (read == 0) {
            m_atEnd = true;
            return;
        }
        // The count restarts at '<' and lives in a member, so a text spread over many chunks is
        // still measured as one. The bytes of a tag itself count as well, until the next '<'. The
        // chunk is checked before it is handed over, so an overlong text is not buffered beyond
        // the bound.
        for (std::size_t i = 0; i < read; ++i) {
            if (buffer[i] == '<') {
                m_textBytes = 0;
            } else if (++m_textBytes > m_maxTextBytes) {
                fail(xlsxCellTooLong(m_maxCellCharacters));
            }
        }
        m_xml.addData(QByteArray(buffer, static_cast<qsizetype>(read)));
    }

    QString m_name;
    ReadProgress& m_progress;
    PartStream m_stream;
    QXmlStreamReader m_xml;
    qsizetype m_maxCellCharacters;
    qint64 m_maxElements;
    int m_maxDepth;
    qint64 m_maxTextBytes;
    qint64 m_elements = 0;
    int m_depth = 0;
    qint64 m_textBytes = 0; // bytes since the last '<'
    bool m_atEnd = false;
};

bool partExists(zip_t* archive, const QString& name)
{
    return zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

// "xl/" + "worksheets/sheet1.xml", "/xl/..." absolute, "../" resolved.
QString resolveTarget(const QString& baseFolder, const QString& target)
{
    // With the base "xl/" the target "../../a.xml" gives "a.xml": the first ".." removes "xl" and
    // the second finds nothing left to remove and is ignored. The result has no leading slash,
    // matching the names inside the archive.
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target;
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1StringView(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (part != QLatin1StringView("."))
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

struct Relationship
{
    QString type;
    QString target;
};

// Gives the internal relationships of one part by their Id, with targets resolved to archive
// names. A missing part gives an empty table and is no failure here, so the caller can fall back
// to a usual path or report the sheet it cannot find. Of two relationships with the same Id the
// later one stays.
QHash<QString, Relationship> readRelationships(
    zip_t* archive, const QString& name, const QString& baseFolder, const XlsxLimits& limits, ReadProgress& progress)
{
    QHash<QString, Relationship> relationships;
    if (!partExists(archive, name))
        return relationships;
    PartReader reader(archive, name, limits, progress);
    QXmlStreamReader& xml = reader.xml();
    while (reader.next() != QXmlStreamReader::EndDocument) {
        if (xml.isStartElement() && xml.name() == QLatin1StringView("Relationship")) {
            const auto attributes = xml.attributes();
            // An external target lies outside the package, so it could not be found in the
            // archive.
            if (attributes.value(QLatin1StringView("TargetMode")) == QLatin1StringView("External"))
                continue;
            // A workbook relates its sheets and a handful of other parts.
            if (relationships.size() >= maxRelationships) {
                fail(QStringLiteral("The workbook part %1 holds more than %2 relationships, far more than any "
                                    "workbook.")
                         .arg(name, QLocale(QLocale::English).toString(maxRelationships)));
            }
            relationships.insert(attributes.value(QLatin1StringView("Id")).toString(),
                {attributes.value(QLatin1StringView("Type")).toString(),
                    resolveTarget(baseFolder, attributes.value(QLatin1StringView("Target")).toString())});
        }
    }
    return relationships;
}

// Keeps the trailing slash, so the result can be put straight before a relative name:
// "xl/workbook.xml" gives "xl/", and a path without a slash gives an empty folder.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// Matches the local name together with the namespace, since the prefix is the writer's choice and
// other attributes of the element must not be taken for the reference. Without such an attribute
// the empty result normally finds no relationship, and readXlsx reports the sheet's part as
// missing.
QString relationshipId(const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == QLatin1StringView("id") && attribute.namespaceUri().contains(u"relationships"))
            return attribute.value().toString();
    }
    return QString();
}

// Text of <t> elements below the current element, leaving out phonetic runs; ends at its end tag.
// A text longer than `maxCharacters` stops the reading there.
QString readRichText(PartReader& reader, QStringView endElement, qsizetype maxCharacters)
{
    // The reader must stand on the start tag of the element named by `endElement`. The texts of
    // several runs are joined: runs "ab" and "c" give "abc". Phonetic runs are counted, not
    // flagged, so the text around them is taken up again only after the last one closes.
    QXmlStreamReader& xml = reader.xml();
    QString text;
    int phonetic = 0;
    bool inText = false;
    for (;;) {
        const auto token = reader.next();
        if (token == QXmlStreamReader::EndDocument)
            fail(QStringLiteral("A workbook part ends inside a text."));
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1StringView("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1StringView("t"))
                inText = true;
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == endElement)
                return text;
            if (xml.name() == QLatin1StringView("rPh"))
                --phonetic;
            else if (xml.name() == QLatin1StringView("t"))
                inText = false;
        } else if (token == QXmlStreamReader::Characters && inText && phonetic == 0) {
            text += xml.text();
            // Checked after each piece, as the pieces of many short runs can add up to an overlong
            // text that the byte bound of PartReader, which restarts at each tag, does not see.
            if (text.size() > maxCharacters)
                fail(xlsxCellTooLong(maxCharacters));
        }
    }
}

// Cells name a shared string by its position, so each "si" element must add exactly one entry, an
// empty one included; skipping one would shift the strings of all cells that refer to later
// entries. A workbook without this part gives an empty table.
std::vector<QString> readSharedStrings(
    zip_t* archive, const QString& name, const XlsxLimits& limits, ReadProgress& progress)
{
    const qsizetype maxCharacters = limits.maxCellCharacters;
    std::vector<QString> strings;
    if (name.isEmpty() || !partExists(archive, name))
        return strings;
    PartReader reader(archive, name, limits, progress);
    QXmlStreamReader& xml = reader.xml();
    while (reader.next() != QXmlStreamReader::EndDocument) {
        if (xml.isStartElement() && xml.name() == QLatin1StringView("si"))
            strings.push_back(readRichText(reader, u"si", maxCharacters));
    }
    return strings;
}

// Looks for a date or time letter that is really part of the pattern. Quoted text, the character
// after a backslash and anything in square brackets are passed over: yyyy-mm is a date at its
// first letter, while [Red]0.00 and 0 "days" are not, though both contain a "d".
bool isDateFormatCode(const QString& code)
{
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char(']'))
            bracket = false;
        else if (!bracket && QStringView(u"dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

// For each cell style index, whether its number format shows a date or time.
std::vector<bool> readDateStyles(zip_t* archive, const QString& name, const XlsxLimits& limits, ReadProgress& progress)
{
    std::vector<bool> dateStyles;
    if (name.isEmpty() || !partExists(archive, name))
        return dateStyles;
    PartReader reader(archive, name, limits, progress);
    QXmlStreamReader& xml = reader.xml();
    QHash<int, bool> customDates;
    // "xf" elements also appear in other lists of the styles part, such as "cellStyleXfs". Taking
    // those in would shift the indexes, hence the flag.
    bool inCellFormats = false;
    while (reader.next() != QXmlStreamReader::EndDocument) {
        if (xml.isStartElement()) {
            // A spreadsheet holds at most 64,000 cell formats.
            if (customDates.size() >= maxCellFormats || qsizetype(dateStyles.size()) >= maxCellFormats) {
                fail(QStringLiteral("The workbook part %1 holds more than %2 cell formats, more than a spreadsheet "
                                    "holds.")
                         .arg(name, QLocale(QLocale::English).toString(maxCellFormats)));
            }
            if (xml.name() == QLatin1StringView("numFmt")) {
                const int id = xml.attributes().value(QLatin1StringView("numFmtId")).toInt();
                customDates.insert(
                    id, isDateFormatCode(xml.attributes().value(QLatin1StringView("formatCode")).toString()));
            } else if (xml.name() == QLatin1StringView("cellXfs")) {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == QLatin1StringView("xf")) {
                const int id = xml.attributes().value(QLatin1StringView("numFmtId")).toInt();
                const bool builtInDate = (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
                // A format defined in the workbook wins over the built-in meaning of its number:
                // number 14 counts as a date unless a "numFmt" with that number says otherwise.
                // The lookup is made as each "xf" is read, so it relies on the number formats
                // standing before the cell formats, as the schema orders them.
                dateStyles.push_back(customDates.contains(id) ? customDates.value(id) : builtInDate);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1StringView("cellXfs")) {
            inCellFormats = false;
        }
    }
    return dateStyles;
}

// Inflates a part on a thread of its own while the caller scans what is already inflated, so the
// two overlap; at most a few chunks are held at once.
class InflatingPipe
{
public:
    static constexpr std::size_t chunkSize = 1 << 18;

    // The stream must outlive the pipe, and while the pipe lives only its thread may read from the
    // stream.
    explicit InflatingPipe(PartStream& stream)
        : m_stream(stream)
        , m_thread([this] { run(); })
    {
    }

    // Stops the thread even when the caller leaves early because scanning failed or was cancelled.
    // The flag is set under the lock so that a thread about to wait cannot miss it; a read already
    // under way is finished before the join returns.
    ~InflatingPipe()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    InflatingPipe(const InflatingPipe&) = delete;
    InflatingPipe& operator=(const InflatingPipe&) = delete;

    // The next inflated chunk in place of the one given back; false at the end of the part.
    // Rethrows what stopped the inflating.
    bool next(std::vector<char>& chunk)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Giving the buffer back lets run() reuse its memory instead of allocating 256 KB for each
        // chunk. An empty vector, as on the first call, has nothing to give.
        if (chunk.capacity() > 0)
            m_spare.push_back(std::move(chunk));
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
        // Chunks that are ready go out before the end or a failure is looked at, so everything
        // inflated before a damaged spot is scanned first, and an error the scanner finds there is
        // the one reported.
        if (!m_ready.empty()) {
            chunk = std::move(m_ready.front());
            m_ready.pop_front();
            lock.unlock();
            m_changed.notify_all();
            return true;
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        return false;
    }

private:
    // Four chunks of 256 KB may wait; with one at the scanner and one being filled, about 1.5 MB
    // are held at a time.
    static constexpr std::size_t maxReady = 4;

    void run()
    {
        try {
            for (;;) {
                std::vector<char> chunk;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    // Holds the thread back while the scanner is slower than the inflating; m_stop
                    // is part of the condition so that a full queue cannot keep the destructor
                    // waiting.
                    m_changed.wait(lock, [this] { return m_ready.size() < maxReady || m_stop; });
                    if (m_stop)
                        break;
                    if (!m_spare.empty()) {
                        chunk = std::move(m_spare.back());
                        m_spare.pop_back();
                    }
                }
                chunk.resize(chunkSize);
                // Inflates without holding the lock; otherwise the scanner could not fetch a chunk
                // meanwhile and the two would run in turns.
                const std::size_t read = m_stream.read(chunk.data(), chunk.size());
                if (read == 0)
                    break;
                chunk.resize(read);
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    m_ready.push_back(std::move(chunk));
                }
                m_changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // An exception must not leave the thread function, which would end the program. It is
            // kept here and thrown again by next() on the caller's thread.
            m_failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Set on each way out, whether by end, stop or failure, and only after m_failure is
            // stored, so a caller that wakes on it sees the failure as well.
            m_finished = true;
        }
        m_changed.notify_all();
    }

    PartStream& m_stream;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_ready;
    std::vector<std::vector<char>> m_spare;
    std::exception_ptr m_failure;
    bool m_finished = false;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once everything above is built
};

void readWorksheet(
    zip_t* archive, const QString& name, const XlsxWorkbookContext& context, XlsxSheet& sheet, ReadProgress& progress)
{
    // The order matters: the stream is built before the pipe and therefore destroyed after it,
    // when the pipe's thread has been joined.
    PartStream stream(archive, name, context.limits.maxPartBytes, progress);
    XlsxSheetScanner scanner(name, context, sheet);
    // A part without a stated size reports 0 and is read here too, whatever it inflates to; only
    // the speed differs, not the result.
    if (stream.declaredSize() <= InflatingPipe::chunkSize) {
        // A small part is not worth a thread.
        std::vector<char> chunk(InflatingPipe::chunkSize);
        for (;;) {
            const std::size_t read = stream.read(chunk.data(), chunk.size());
            if (read == 0)
                break;
            scanner.feed(chunk.data(), read);
            progress.check();
        }
    } else {
        InflatingPipe pipe(stream);
        std::vector<char> chunk;
        while (pipe.next(chunk)) {
            scanner.feed(chunk.data(), chunk.size());
            progress.check();
        }
    }
    // Reached only when the whole part was read; it turns a part that stops before its root
    // element closes into a failure instead of a shorter sheet.
    scanner.finish();
}

} // namespace

std::vector<XlsxSheet> readXlsx(const QByteArray& bytes, const XlsxLimits& limits)
{
    // An encrypted workbook is wrapped in the same container as the old binary format, which is no
    // zip archive, so this is asked before openArchive to give the more helpful reason.
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        fail(QStringLiteral("The workbook is encrypted or in the old binary Excel format; save it as an unprotected "
                            ".xlsx workbook."));
    // Declared before everything that reads from it, so it is destroyed last, also when an
    // exception unwinds the function.
    const Archive archive = openArchive(bytes);
    zip_t* zip = archive.get();
    ReadProgress progress(zip, limits);
    progress.check();

    // The workbook part named by the package relationships, else the usual place.
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    const auto packageRelationships
        = readRelationships(zip, QStringLiteral("_rels/.rels"), QString(), limits, progress);
    for (const Relationship& relationship : packageRelationships) {
        if (relationship.type.endsWith(u"/officeDocument")) {
            workbookPath = relationship.target;
            break;
        }
    }
    const QString workbookFolder = folderOf(workbookPath);
    // Relationships of a part lie in a "_rels" folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const QString workbookRelsPath
        = workbookFolder + QStringLiteral("_rels/") + workbookPath.mid(workbookFolder.size()) + QStringLiteral(".rels");
    const auto relationships = readRelationships(zip, workbookRelsPath, workbookFolder, limits, progress);

    struct SheetEntry
    {
        QString name;
        QString relationship;
    };
    // Keeps the order of the "sheet" elements. The relationships are a hash without any order, so
    // the result is built from this list and not from them.
    std::vector<SheetEntry> entries;
    XlsxWorkbookContext context;
    context.limits = limits;
    {
        PartReader reader(zip, workbookPath, limits, progress);
        QXmlStreamReader& xml = reader.xml();
        while (reader.next() != QXmlStreamReader::EndDocument) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1StringView("sheet")) {
                if (entries.size() >= std::size_t(limits.maxSheets)) {
                    fail(QStringLiteral("The workbook has more than %1 sheets, far more than any table.")
                             .arg(QLocale(QLocale::English).toString(limits.maxSheets)));
                }
                entries.push_back(
                    {xml.attributes().value(QLatin1StringView("name")).toString(), relationshipId(xml.attributes())});
            } else if (xml.name() == QLatin1StringView("workbookPr")) {
                const QStringView date1904 = xml.attributes().value(QLatin1StringView("date1904"));
                context.date1904 = date1904 == QLatin1StringView("1") || date1904 == QLatin1StringView("true");
            }
        }
    }

    QString sharedStringsPath;
    QString stylesPath;
    for (const Relationship& relationship : relationships) {
        // Only the end of the type is compared, as the beginning of these identifiers differs
        // between the variants of the format.
        if (relationship.type.endsWith(u"/sharedStrings"))
            sharedStringsPath = relationship.target;
        else if (relationship.type.endsWith(u"/styles"))
            stylesPath = relationship.target;
    }
    if (sharedStringsPath.isEmpty() && partExists(zip, workbookFolder + QStringLiteral("sharedStrings.xml")))
        sharedStringsPath = workbookFolder + QStringLiteral("sharedStrings.xml");
    // Both tables have to be filled before the first worksheet is scanned: a cell of type "s"
    // whose index is not in the table fails the reading. Without a styles part the table stays
    // empty and date cells come out as plain numbers.
    context.sharedStrings = readSharedStrings(zip, sharedStringsPath, limits, progress);
    context.dateStyles = readDateStyles(zip, stylesPath, limits, progress);

    std::vector<XlsxSheet> sheets;
    std::map<QString, QString> sheetOfPart; // the part (as the archive matches names) and its sheet
    for (const SheetEntry& entry : entries) {
        const auto found = relationships.constFind(entry.relationship);
        if (found == relationships.constEnd())
            fail(QStringLiteral("The workbook is incomplete: the part of sheet \"%1\" is missing.").arg(entry.name));
        // Chart sheets and dialog sheets hold no cells.
        if (!found->type.endsWith(u"/worksheet"))
            continue;
        // A part is read once: many sheets naming one part would read it again and again.
        const auto [reader, firstTime] = sheetOfPart.try_emplace(found->target.toLower(), entry.name);
        if (!firstTime) {
            fail(QStringLiteral("The workbook is damaged: its sheets \"%1\" and \"%2\" name one part, %3.")
                     .arg(reader->second, entry.name, found->target));
        }
        XlsxSheet sheet;
        sheet.name = entry.name;
        progress.check();
        readWorksheet(zip, found->target, context, sheet, progress);
        // XlsxLimitError and XlsxCancelled are not caught on the way, so a failure in a later
        // sheet also drops the sheets already read.
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace keltora
