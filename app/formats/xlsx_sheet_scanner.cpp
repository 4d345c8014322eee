/*
 * Reads the XML of one worksheet from chunks cut at arbitrary places and writes the cell texts
 * into the sheet's rows. feed() hands the bytes to scan(), which takes one text or tag after
 * another through item() and keeps an unfinished end for the next chunk. Usual cells are matched
 * whole by plainCell(); other forms pass through tag() and text(), which drive a small state
 * machine of row, cell, value and inline text. Both ways end in placeCell(), where the limits are
 * applied. finish() must follow the last feed() to detect a part that was cut off.
 */
#include "xlsx_sheet_scanner.h"

#include "common/errors.h"
#include "formats/hydro_vocabulary.h"

#include <QDateTime>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>

namespace keltora {

namespace {

// Bounds the unfinished item carried from one chunk to the next. Without it a tag, comment or text
// that never ends would be collected in memory for as long as the part goes on.
constexpr std::size_t maxItem = 1 << 20;

[[noreturn]] void fail(const QString& reason)
{
    throw OperationError(reason);
}

inline bool isXmlSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first c in [from, to), or to. The items of a sheet are a few bytes long, where a plain loop
// is quicker than memchr.
inline const char* findByte(const char* from, const char* to, char c)
{
    while (from < to && *from != c)
        ++from;
    return from;
}

// Whether the text holds a control character other than tab and line breaks, which XML text cannot.
bool holdsControlCharacter(std::string_view text)
{
    for (const char c : text) {
        // The cast matters: where char is signed, the bytes of non-ASCII characters are negative
        // and would pass for control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return true;
    }
    return false;
}

// The two overloads let the number checks below run on UTF-16 and on raw UTF-8 alike. The one for
// char goes through unsigned char so that a byte above 0x7F does not turn into a negative value.
inline char16_t codeUnit(QChar c)
{
    return c.unicode();
}

inline char16_t codeUnit(char c)
{
    return static_cast<unsigned char>(c);
}

// Plain notation: optional sign, digits with an optional point, optional exponent.
template<typename Text>
bool isPlainNumber(Text text)
{
    // Accepts "1.", ".5" and "-3e+4"; refuses an empty text, "." and "1e", which lack digits, and
    // " 1", "inf" or "0x10", where something other than number characters is met. It neither trims
    // nor looks at the size of the number.
    const std::size_t n = static_cast<std::size_t>(text.size());
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return codeUnit(text[static_cast<decltype(text.size())>(k)]); };
    auto digit = [&](std::size_t k) { return k < n && at(k) >= u'0' && at(k) <= u'9'; };
    if (i < n && (at(i) == u'-' || at(i) == u'+'))
        ++i;
    std::size_t digits = 0;
    while (digit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && at(i) == u'.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        ++i;
        if (i < n && (at(i) == u'-' || at(i) == u'+'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

// Plain notation that is also a finite number: "-1e328" is plain, but no number a cell can hold
// (it would read as minus infinity), so it is kept as the text it is.
template<typename Text>
bool isFinitePlainNumber(Text text)
{
    if (!isPlainNumber(text))
        return false;
    char ascii[64];
    const std::size_t n = static_cast<std::size_t>(text.size());
    // A number of 64 characters or more does not fit the buffer and counts as text. Narrowing to
    // char below loses nothing, since isPlainNumber has already shown that each character is
    // ASCII.
    if (n >= sizeof ascii)
        return false;
    std::size_t start = 0;
    for (std::size_t k = 0; k < n; ++k)
        ascii[k] = static_cast<char>(codeUnit(text[static_cast<decltype(text.size())>(k)]));
    // from_chars takes no plus sign.
    if (n > 0 && ascii[0] == '+')
        start = 1;
    double value = 0.0;
    const auto result = std::from_chars(ascii + start, ascii + n, value);
    // The error code catches an exponent out of range, and the pointer test makes sure that the
    // whole text was used and not just its beginning.
    return result.ec == std::errc() && result.ptr == ascii + n && std::isfinite(value);
}

// The serial counts days from the base date, its fraction being the time of day. 45292.5 becomes
// "2024-01-01 12:00:00", 45292 becomes "2024-01-01" and 0.25, having no day, becomes "06:00:00".
// With `date1904` the same serial lies about four years later.
QString dateText(double serial, bool date1904)
{
    // A serial that is no number or lies outside the range is given as number text instead of
    // being forced into a date.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return QString::number(serial, 'g', 17);
    // The base is 30 December 1899 because spreadsheets count a 29 February 1900 that did not
    // exist; serial 61 thus falls on 1 March 1900. UTC keeps daylight saving changes out of the
    // result.
    const QDateTime base(date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Rounding absorbs the error of the binary fraction: a third of a day stored a little too
    // small would be cut to 07:59:59 by truncation, but gives 08:00:00 here.
    const qint64 milliseconds = std::llround(serial * 86400000.0);
    const QDateTime moment = base.addMSecs(milliseconds);
    if (milliseconds % 86400000 == 0)
        return moment.toString(QStringLiteral("yyyy-MM-dd"));
    if (serial < 1.0)
        return moment.toString(QStringLiteral("HH:mm:ss"));
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// "BC12" as column 54 and row 11 (from 0); false for a reference that is not one.

bool parseReference(std::string_view reference, int& column, int& row)
{
    // `column` and `row` are written only on success, so a caller's values survive a refused
    // reference.
    std::size_t i = 0;
    qint64 c = 0;
    while (i < reference.size()
        && ((reference[i] >= 'A' && reference[i] <= 'Z') || (reference[i] >= 'a' && reference[i] <= 'z'))) {
        const char u = reference[i] >= 'a' ? char(reference[i] - 'a' + 'A') : reference[i];
        // The letters are digits from 1 to 26, without a zero: Z is 26 and becomes column 25, AA
        // is 1 * 26 + 1 = 27 and becomes column 26. The bound is tested at each letter, so a long
        // run of letters stops before the number can overflow; the digits of the row are handled
        // in the same way.
        c = c * 26 + (u - 'A' + 1);
        if (c > (1 << 20))
            return false;
        ++i;
    }
    qint64 r = 0;
    const std::size_t digitsStart = i;
    while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9') {
        r = r * 10 + (reference[i] - '0');
        if (r > (1 << 21))
            return false;
        ++i;
    }
    if (c == 0 || i == digitsStart || i != reference.size() || r == 0)
        return false;
    column = static_cast<int>(c - 1);
    row = static_cast<int>(r - 1);
    return true;
}

// Turns the raw content of a cell into its text and kind, as the type attribute directs. This is
// the general way, needed for strings, dates, booleans, errors and numbers not already checked by
// XlsxSheetScanner::text. A cell that yields no text must not come out as text or number, because
// placeCell drops only empty ones.
XlsxCell makeCell(std::string_view type, const QString& value, const QString& inlineText, int style,
    const XlsxWorkbookContext& context)
{
    XlsxCell cell;
    if (type == "s") {
        bool ok = false;
        // The value is an index into the shared strings. An index that is missing, malformed or
        // out of range fails the reading, since no text can be shown for the cell.
        const qlonglong index = value.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= static_cast<qlonglong>(context.sharedStrings.size()))
            fail(QStringLiteral("The workbook is damaged: a cell refers to a missing shared string."));
        cell.text = context.sharedStrings[static_cast<std::size_t>(index)];
        cell.kind = cell.text.isEmpty() ? XlsxCell::Kind::empty : XlsxCell::Kind::text;
    } else if (type == "inlineStr") {
        // An inline string without text in its own element falls back on the plain value.
        cell.text = inlineText.isEmpty() ? value : inlineText;
        cell.kind = cell.text.isEmpty() ? XlsxCell::Kind::empty : XlsxCell::Kind::text;
    } else if (type == "b") {
        const QString v = value.trimmed();
        if (!v.isEmpty()) {
            cell.kind = XlsxCell::Kind::text;
            cell.text = (v == QLatin1StringView("1") || v == QLatin1StringView("true")) ? QStringLiteral("TRUE")
                                                                                        : QStringLiteral("FALSE");
        }
    } else if (type == "str" || type == "e") {
        cell.text = value;
        cell.kind = cell.text.isEmpty() ? XlsxCell::Kind::empty : XlsxCell::Kind::text;
    } else {
        // A number ("n" or no type; "d" holds an ISO date text).
        const QString v = value.trimmed();
        if (v.isEmpty())
            return cell;
        if (type == "d") {
            cell.kind = XlsxCell::Kind::text;
            cell.text = v;
            return cell;
        }
        const QChar prefix = context.limits.numberPrefix;
        // The value can arrive with the prefix already in front: text() writes checked numbers
        // that way, and placeCell still sends those with a date style here. The prefix is taken
        // off for the tests and the date, and is not put on a second time below.
        const bool prefixed = !prefix.isNull() && v.startsWith(prefix);
        const QStringView number = prefixed ? QStringView(v).mid(1) : QStringView(v);
        if (!isFinitePlainNumber(number)) {
            cell.kind = XlsxCell::Kind::text;
            // Something that is no finite number, "1e999" for example, stays as text and without
            // the prefix, so that the prefix marks numbers only.
            cell.text = number.toString();
        } else if (style >= 0 && style < static_cast<int>(context.dateStyles.size())
            && context.dateStyles[static_cast<std::size_t>(style)]) {
            cell.kind = XlsxCell::Kind::text;
            cell.text = dateText(hydroPlainNumber(number).value_or(qQNaN()), context.date1904);
        } else {
            cell.kind = XlsxCell::Kind::number;
            cell.text = prefixed || prefix.isNull() ? v : prefix + v;
        }
    }
    return cell;
}

// The local name of the element at the start of a tag's inside.
std::string_view localName(std::string_view inside)
{
    // Cuts at the first space, slash or closing bracket and then drops a namespace prefix: "x:c
    // r=..." and "c/" both give "c". Elements are thus recognised whatever prefix the writer uses.
    std::size_t length = 0;
    while (length < inside.size() && !isXmlSpace(inside[length]) && inside[length] != '/' && inside[length] != '>')
        ++length;
    const std::string_view name = inside.substr(0, length);
    const char* colon = findByte(name.data(), name.data() + name.size(), ':');
    return colon == name.data() + name.size() ? name : name.substr(static_cast<std::size_t>(colon - name.data()) + 1);
}

// The raw values of the unprefixed attributes r, s and t of a start tag, in one pass; the first
// of a repeated name counts, and reading stops at an attribute without a quoted value.
XlsxCellAttributes cellAttributes(std::string_view inside)
{
    XlsxCellAttributes found;
    std::size_t i = 0;
    const std::size_t n = inside.size();
    while (i < n && !isXmlSpace(inside[i]))
        ++i;
    while (i < n) {
        while (i < n && isXmlSpace(inside[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < n && inside[i] != '=' && !isXmlSpace(inside[i]))
            ++i;
        const std::size_t nameLength = i - nameStart;
        // Only names of one character can be r, s or t. A longer one, such as "x:r" or "spans", is
        // passed on as 0, which keep() ignores, but its value is still skipped properly.
        const char first = nameLength == 1 ? inside[nameStart] : 0;
        while (i < n && (inside[i] == '=' || isXmlSpace(inside[i])))
            ++i;
        if (i >= n || (inside[i] != '"' && inside[i] != '\''))
            return found;
        const char quote = inside[i++];
        const std::size_t valueStart = i;
        i = static_cast<std::size_t>(findByte(inside.data() + i, inside.data() + n, quote) - inside.data());
        const std::string_view value = inside.substr(valueStart, i - valueStart);
        found.keep(first, value);
        ++i;
    }
    return found;
}

} // namespace

QString xlsxCellTooLong(qsizetype maxCharacters)
{
    return QStringLiteral("The workbook holds a text of more than %1 characters, longer than a spreadsheet cell "
                          "can hold.")
        .arg(QLocale(QLocale::English).toString(maxCharacters));
}

QString xlsxSheetTextTooLong(const QString& sheet, qint64 maxCharacters)
{
    return QStringLiteral("The worksheet \"%1\" holds more than %2 characters of text, far more than a hydrostatic "
                          "table.")
        .arg(sheet, QLocale(QLocale::English).toString(maxCharacters));
}

QString xlsxTooManyCells(qint64 maxCells)
{
    return QStringLiteral("The workbook holds more than %1 cells over all its sheets, far more than any table.")
        .arg(QLocale(QLocale::English).toString(maxCells));
}

QString xlsxTooManyElements(const QString& part, qint64 maxElements)
{
    return QStringLiteral("The workbook part %1 holds more than %2 XML elements, far more than any table.")
        .arg(part, QLocale(QLocale::English).toString(maxElements));
}

QString xlsxNestedTooDeep(const QString& part, int maxDepth)
{
    return QStringLiteral("The workbook part %1 nests its XML deeper than %2 levels.").arg(part).arg(maxDepth);
}

// Whether an attribute was seen is kept apart from its value, so an empty first t="" still wins
// over a later t="s". The views point into the scanned bytes and must be used or copied before the
// next chunk replaces them.
void XlsxCellAttributes::keep(char name, std::string_view value)
{
    std::string_view* const slot = name == 'r' ? &r : name == 's' ? &s : name == 't' ? &t : nullptr;
    bool* const seen = name == 'r' ? &haveR : name == 's' ? &haveS : name == 't' ? &haveT : nullptr;
    if (slot && !*seen) {
        *slot = value;
        *seen = true;
    }
}

// Cuts the texts of number cells out of large shared blocks, which spares an allocation for each
// cell. Prefix and digits are written at the next unused place, and the returned text refers to
// that stretch. When the rest of a block is too short a new one is begun; the old one lives on as
// long as a text still refers to it.
QString XlsxNumberTexts::add(QChar prefix, std::string_view ascii)
{
    const qsizetype length = static_cast<qsizetype>(ascii.size()) + 1;
    if (m_used + length > m_block.size()) {
        m_block = QString(std::max(blockSize, length), Qt::Uninitialized);
        m_used = 0;
    }
    // The stretch is written before any text sees it and never again, so writing into the
    // block while texts share it changes none of them.
    QString::DataPointer& block = m_block.data_ptr();
    char16_t* const text = block.data() + m_used;
    // The place for the prefix is why the length is one more than the digits: "12.5" takes five
    // characters.
    text[0] = prefix.unicode();
    for (std::size_t i = 0; i < ascii.size(); ++i)
        text[i + 1] = static_cast<char16_t>(static_cast<unsigned char>(ascii[i]));
    m_used += length;
    // The text built from the raw pointer takes over a reference without adding one. Without this
    // line the count would be one short for each text, and the block would be freed while others
    // still use it.
    block.d_ptr()->ref(); // the new text's reference
    return QString(QString::DataPointer(block.d_ptr(), text, length));
}

XlsxSheetScanner::XlsxSheetScanner(const QString& partName, const XlsxWorkbookContext& context, XlsxSheet& sheet)
    : m_partName(partName)
    , m_context(context)
    , m_sheet(sheet)
{
}

void XlsxSheetScanner::feed(const char* data, std::size_t size)
{
    // With nothing carried over, the chunk is scanned in place and only its unfinished end is
    // copied. Otherwise the chunk is joined to the carried bytes first: after <c r="A the next
    // chunk may begin with 1">, and the tag is then scanned again from its '<'.
    if (m_carry.empty()) {
        const std::size_t used = scan(data, size);
        m_carry.assign(data + used, size - used);
    } else {
        m_carry.append(data, size);
        const std::size_t used = scan(m_carry.data(), m_carry.size());
        m_carry.erase(0, used);
    }
    if (m_carry.size() > maxItem)
        damaged(QStringLiteral("a single item is longer than 1 MB"));
}

void XlsxSheetScanner::finish() const
{
    // Whatever is still carried at this point is not scanned; what counts is that the end tag of
    // the root was seen.
    if (!m_ended)
        damaged(QStringLiteral("Premature end of document"));
}

// plainCell() calls this with 2 and startElement() with 1, so a cell costs the same count
// whichever way it is read.
void XlsxSheetScanner::countElements(qint64 elements)
{
    m_elements += elements;
    if (m_elements > m_context.limits.maxPartElements)
        fail(xlsxTooManyElements(m_partName, m_context.limits.maxPartElements));
}

void XlsxSheetScanner::damaged(const QString& reason) const
{
    fail(QStringLiteral("The workbook part %1 is damaged: %2.").arg(m_partName, reason));
}

std::size_t XlsxSheetScanner::scan(const char* data, std::size_t size)
{
    std::size_t position = 0;
    while (position < size) {
        // item() either consumes a whole item or reports it unfinished, so the position returned
        // here is always the start of an item and can serve as the start of the carried bytes.
        const std::size_t next = item(data, size, position);
        if (next == std::string_view::npos)
            break;
        position = next;
    }
    return position;
}

// Scans the text or tag at position; gives the position after it, or npos when it is unfinished.
std::size_t XlsxSheetScanner::item(const char* data, std::size_t size, std::size_t position)
{
    const std::string_view b(data, size);
    if (b[position] != '<') {
        const std::size_t end = static_cast<std::size_t>(findByte(data + position, data + size, '<') - data);
        // A text is held back until the '<' after it has arrived. text() therefore gets each
        // stretch between two pieces of markup whole, and neither an entity nor a character of
        // several bytes can be split by a chunk boundary.
        if (end == size)
            return std::string_view::npos;
        text(b.substr(position, end - position));
        return end;
    }
    if (position + 1 >= size)
        return std::string_view::npos;
    // Tried first because nearly all of a table consists of such cells. When the cell is
    // unfinished the general way continues from the same position: it may take the start tag now
    // and find the value in the next chunk.
    if (b[position + 1] == 'c' && m_inSheetData && !m_inCell && !m_ended) {
        const std::size_t next = plainCell(data, size, position);
        if (next != std::string_view::npos)
            return next;
    }
    if (b[position + 1] == '!') {
        if (b.compare(position, 4, "<!--") == 0) {
            const std::size_t close = b.find("-->", position + 4);
            return close == std::string_view::npos ? std::string_view::npos : close + 3;
        }
        if (b.compare(position, 9, "<![CDATA[") == 0) {
            const std::size_t close = b.find("]]>", position + 9);
            if (close == std::string_view::npos)
                return std::string_view::npos;
            if (m_collect) {
                // The content is taken as it stands, as entities have no meaning in a CDATA
                // section.
                const std::string_view content = b.substr(position + 9, close - position - 9);
                if (holdsControlCharacter(content))
                    damaged(QStringLiteral("Invalid XML character"));
                m_text += QString::fromUtf8(content.data(), static_cast<qsizetype>(content.size()));
                checkCellLength(m_text.size());
                // The value no longer consists only of the number that was checked, so placeCell
                // must have it examined again by makeCell.
                m_checkedNumber = false;
            }
            return close + 3;
        }
        // Fewer than nine bytes may still be the beginning of a comment or of <![CDATA[, which is
        // nine bytes long, so the decision waits for more. Anything else beginning with <! is
        // refused.
        if (size - position < 9)
            return std::string_view::npos;
        fail(QStringLiteral("The workbook part %1 declares a document type, which is not accepted.").arg(m_partName));
    }
    // A tag: up to the '>' outside quoted attribute values. Most tags hold no '>' inside a value,
    // so the first '>' ends the tag when the quotes before it are balanced.
    std::size_t end = static_cast<std::size_t>(findByte(data + position + 1, data + size, '>') - data);
    if (end == size)
        return std::string_view::npos;
    int doubleQuotes = 0;
    int singleQuotes = 0;
    for (std::size_t i = position + 1; i < end; ++i) {
        doubleQuotes += b[i] == '"';
        singleQuotes += b[i] == '\'';
    }
    // Without single quotes, an even number of double quotes means that the '>' lies outside a
    // value. In <c t="a>b"> one quote stands before the first '>', so the tag is walked again with
    // the quotes followed. A single quote always leads here, since it may enclose double quotes
    // and make their number meaningless.
    if (singleQuotes != 0 || doubleQuotes % 2 != 0) {
        char quote = 0;
        for (end = position + 1; end < size; ++end) {
            const char c = b[end];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (end >= size)
            return std::string_view::npos;
    }
    // Processing instructions and the XML declaration are skipped; they affect neither the depth
    // nor the element count.
    if (b[position + 1] != '?')
        tag(b.substr(position + 1, end - position - 1));
    return end + 1;
}

// The usual cell, <c ...><v>value</v></c> with a value free of markup and entities, in one pass;
// npos (nothing read) for any other form or an unfinished one, which the general path then reads.
std::size_t XlsxSheetScanner::plainCell(const char* data, std::size_t size, std::size_t position)
{
    // Nothing in the scanner is changed until the whole cell has matched, so giving npos at any
    // point before that lets the general way read the same bytes from the start.
    const char* const end = data + size;
    const char* p = data + position + 2;
    // The character after the "c" keeps out longer names such as "col". The empty form <c/> is
    // left to the general way too.
    if (p >= end || (*p != ' ' && *p != '>'))
        return std::string_view::npos;
    // The start tag: attributes with quoted values, nothing else.
    XlsxCellAttributes attributes;
    while (p < end && *p != '>') {
        if (isXmlSpace(*p)) {
            ++p;
            continue;
        }
        const char* const name = p;
        while (p < end && *p != '=' && *p != '>' && *p != '/' && *p != '"' && *p != '\'' && !isXmlSpace(*p))
            ++p;
        // Anything but a name followed directly by = and a quote is left to the general way, which
        // covers spaces around the equals sign and the slash of an empty cell.
        if (p + 1 >= end || *p != '=' || (p[1] != '"' && p[1] != '\''))
            return std::string_view::npos;
        const char first = p - name == 1 ? *name : 0;
        const char quote = p[1];
        const char* const value = p + 2;
        p = findByte(value, end, quote);
        if (p == end)
            return std::string_view::npos;
        const std::string_view text(value, static_cast<std::size_t>(p - value));
        attributes.keep(first, text);
        ++p;
    }
    if (p == end)
        return std::string_view::npos;
    ++p;
    if (end - p < 3 || std::memcmp(p, "<v>", 3) != 0)
        return std::string_view::npos;
    const char* const valueStart = p + 3;
    const char* valueEnd = valueStart;
    // Stopping at '&' as well means that a value with an entity fails the comparison below and is
    // decoded by the general way. A formula in front of the value fails the earlier comparison
    // with <v>.
    while (valueEnd < end && *valueEnd != '<' && *valueEnd != '&')
        ++valueEnd;
    if (end - valueEnd < 8 || std::memcmp(valueEnd, "</v></c>", 8) != 0)
        return std::string_view::npos;

    // From here on the cell is certain and the steps of startElement, text and endElement are
    // carried out in one go. For <c r="B2"><v>12.5</v></c> in row 2, startCell sets column 1,
    // text() takes "12.5" and placeCell() stores it. The depth is not touched, as both elements
    // open and close here.
    countElements(2); // the cell and its value
    startCell(attributes);
    // Has to follow startCell, which sets the cell type this depends on and resets the flag.
    m_numberValue = m_cellType.empty() || m_cellType == "n";
    m_collect = true;
    m_text.clear();
    if (valueEnd > valueStart)
        text(std::string_view(valueStart, static_cast<std::size_t>(valueEnd - valueStart)));
    m_cellValue = std::move(m_text);
    m_text.clear();
    m_collect = false;
    m_inCell = false;
    placeCell();
    return static_cast<std::size_t>(valueEnd - data) + 8;
}

void XlsxSheetScanner::tag(std::string_view inside)
{
    const bool closing = !inside.empty() && inside.front() == '/';
    if (closing)
        inside.remove_prefix(1);
    // An empty element is run through start and end alike, so <v/> gives an empty value and the
    // depth stays balanced.
    const bool empty = !inside.empty() && inside.back() == '/';
    const std::string_view name = localName(inside);
    if (closing) {
        endElement(name);
    } else {
        startElement(name, inside);
        if (empty)
            endElement(name);
    }
}

void XlsxSheetScanner::startElement(std::string_view name, std::string_view inside)
{
    if (m_ended)
        damaged(QStringLiteral("Extra content at end of document"));
    // Only the depth is kept, not the open elements, so nesting costs the scanner nothing.
    countElements(1);
    if (m_depth++ == 0)
        m_rootName = std::string(name);
    // Outside the sheet data nothing is looked at but the element that opens it, so elements
    // elsewhere that share the names "c" or "row" cannot be taken for cells.
    if (!m_inSheetData) {
        m_inSheetData = name == "sheetData";
    } else if (name == "c") {
        startCell(cellAttributes(inside));
    } else if (name == "v") {
        if (m_inCell) {
            m_collect = true;
            m_text.clear();
            m_checkedNumber = false;
            // Tells text() whether the value may be a number; for other types "12" can be an index
            // or a literal text.
            m_numberValue = m_cellType.empty() || m_cellType == "n";
        }
    } else if (name == "row") {
        int number = 0;
        const std::string_view r = cellAttributes(inside).r;
        const auto result = std::from_chars(r.data(), r.data() + r.size(), number);
        // <row r="7"> gives row 6. A missing or unusable number means the row after the previous
        // one. Resetting the column to -1 puts a first cell without a reference into column 0.
        m_row = result.ec == std::errc() && number > 0 ? number - 1 : m_row + 1;
        m_column = -1;
    } else if (m_inCell && name == "is") {
        m_inInline = true;
    } else if (m_inInline && name == "rPh") {
        ++m_phonetic;
    } else if (m_inInline && name == "t" && m_phonetic == 0) {
        // Each "t" is collected by itself and joined to the cell's inline text at its end tag;
        // inside a phonetic run nothing is collected.
        m_collect = true;
        m_text.clear();
        m_checkedNumber = false;
    }
}

void XlsxSheetScanner::startCell(const XlsxCellAttributes& attributes)
{
    int column = 0;
    int row = 0;
    // The reference decides the column, but its row is used only while no row is known yet;
    // otherwise the enclosing "row" element holds. A cell without a usable reference stands right
    // of the one before it: after C1 it is put into column 3.
    if (!attributes.r.empty() && parseReference(attributes.r, column, row)) {
        m_cellColumn = column;
        if (m_row < 0)
            m_row = row;
    } else {
        m_cellColumn = m_column + 1;
    }
    if (m_row < 0)
        m_row = 0;
    m_column = m_cellColumn;
    // Copied, because the view points into the chunk or the carried bytes, and the end of the cell
    // may come only with a later chunk.
    m_cellType.assign(attributes.t.data(), attributes.t.size());
    int styleIndex = -1;
    // A missing or malformed style becomes -1, which isDateStyle() and makeCell() both treat as no
    // date.
    if (std::from_chars(attributes.s.data(), attributes.s.data() + attributes.s.size(), styleIndex).ec != std::errc())
        styleIndex = -1;
    m_cellStyle = styleIndex;
    m_cellValue.clear();
    m_cellInline.clear();
    m_numberValue = false;
    m_checkedNumber = false;
    m_inCell = true;
}

void XlsxSheetScanner::endElement(std::string_view name)
{
    if (--m_depth < 0)
        damaged(QStringLiteral("Unexpected end tag"));
    // The depth returns to 0 only when the root closes. Its name is the one that can be compared,
    // since no other open name is kept. After m_ended is set, a further element or text other than
    // white space is refused.
    if (m_depth == 0) {
        if (name != m_rootName)
            damaged(QStringLiteral("Opening and ending tag mismatch"));
        m_ended = true;
    }
    if (!m_inSheetData)
        return;
    if (name == "v") {
        if (m_collect) {
            m_cellValue = std::move(m_text);
            m_text.clear();
            m_collect = false;
        }
    } else if (name == "c") {
        if (m_inCell) {
            m_inCell = false;
            placeCell();
        }
    } else if (name == "sheetData") {
        m_inSheetData = false;
    } else if (name == "t" && m_inInline && m_collect) {
        m_cellInline += m_text;
        // The joined length is tested here, as several runs that each fit can exceed the limit
        // together.
        checkCellLength(m_cellInline.size());
        m_collect = false;
    } else if (name == "rPh" && m_phonetic > 0) {
        --m_phonetic;
    } else if (name == "is") {
        m_inInline = false;
    }
}

void XlsxSheetScanner::checkCellLength(qsizetype characters) const
{
    if (characters > m_context.limits.maxCellCharacters)
        fail(xlsxCellTooLong(m_context.limits.maxCellCharacters));
}

bool XlsxSheetScanner::isDateStyle(int style) const
{
    return style >= 0 && style < static_cast<int>(m_context.dateStyles.size())
        && m_context.dateStyles[static_cast<std::size_t>(style)];
}

void XlsxSheetScanner::placeCell()
{
    XlsxCell cell;
    // Taken when text() found the whole value to be a finite number and wrote it behind the
    // prefix. With a date style the serial still has to become a date, which makeCell does.
    if (m_numberValue && m_checkedNumber && !isDateStyle(m_cellStyle)) {
        // The usual number cell, already written behind the prefix.
        cell.kind = XlsxCell::Kind::number;
        cell.text = std::move(m_cellValue);
    } else {
        cell = makeCell(m_cellType, m_cellValue, m_cellInline, m_cellStyle, m_context);
    }
    m_cellValue.clear();
    m_checkedNumber = false;
    // Comes before the limits on purpose: a cell that carries only formatting neither trips the
    // row or column limit nor makes the sheet larger.
    if (cell.kind == XlsxCell::Kind::empty)
        return;
    // Compared is the position counted from 0, so blank rows above count as well. With the default
    // of 5,000 a value in row 5000 has index 4999 and passes, and one in row 5001 stops the
    // reading.
    if (m_row >= m_context.limits.maxRows)
        throw XlsxLimitError {XlsxLimitError::Kind::rows};
    if (m_cellColumn >= m_context.limits.maxColumns)
        throw XlsxLimitError {XlsxLimitError::Kind::columns};
    if (cell.kind == XlsxCell::Kind::text) {
        // A shared string costs no memory per cell, but everything after the reading goes through
        // every character of every cell.
        m_sheetText += cell.text.size();
        if (m_sheetText > m_context.limits.maxSheetTextCharacters)
            fail(xlsxSheetTextTooLong(m_sheet.name, m_context.limits.maxSheetTextCharacters));
    }
    auto& rows = m_sheet.rows;
    const std::size_t row = static_cast<std::size_t>(m_row);
    const qsizetype column = m_cellColumn;
    // Rows that were passed over become empty lists, so an index in `rows` is always the row
    // number in the sheet.
    if (rows.size() <= row)
        rows.resize(row + 1);
    QStringList& cells = rows[row];
    if (cells.size() <= column) {
        // Every cell laid out costs its memory, a missing one before it too.
        m_context.cellsLaidOut += column + 1 - cells.size();
        if (m_context.cellsLaidOut > m_context.limits.maxWorkbookCells)
            fail(xlsxTooManyCells(m_context.limits.maxWorkbookCells));
        // Neighbouring rows tend to be equally wide, so the width of the last row filled is
        // reserved at once and the list need not grow cell by cell.
        if (cells.isEmpty())
            cells.reserve(std::max(m_rowWidth, column + 1));
        cells.resize(column + 1);
    }
    m_rowWidth = cells.size();
    // A second cell for the same place replaces the text of the first.
    cells[column] = std::move(cell.text);
}

// Text between tags; kept only inside a value or an inline string's text.
void XlsxSheetScanner::text(std::string_view raw)
{
    if (!m_collect) {
        // White space may surround the root element, but other text there is damage. Inside the
        // root, text that belongs to no value is ignored.
        if (m_depth == 0 || m_ended) {
            for (const char c : raw) {
                if (!isXmlSpace(c))
                    damaged(QStringLiteral("Start tag expected"));
            }
        }
        return;
    }
    const QChar prefix = m_context.limits.numberPrefix;
    // The short way asks that the number be the whole value so far and that there be a prefix to
    // write. A text of 64 characters or more could not pass the number check anyway. " 5" fails it
    // because of the space and is trimmed later by makeCell.
    if (m_numberValue && m_text.isEmpty() && !prefix.isNull() && raw.size() < 64 && isFinitePlainNumber(raw)) {
        // A number's text is plain ASCII: written once, behind the prefix, into the sheet's blocks.
        m_text = m_numberTexts.add(prefix, raw);
        m_checkedNumber = true;
        return;
    }
    // Reached also when a value comes in pieces, as in <v>1<!-- x -->2</v>: the first piece was
    // accepted as a number, the second is appended to it, and makeCell then checks "12" as a
    // whole.
    m_checkedNumber = false;
    appendDecoded(raw);
}

// Appends text with its entities and character references resolved. Control characters other
// than tab and line breaks are no XML text, raw or by reference (so no text can pass for a number
// behind the prefix).
void XlsxSheetScanner::appendDecoded(std::string_view raw)
{
    if (holdsControlCharacter(raw))
        damaged(QStringLiteral("Invalid XML character"));
    if (raw.find('&') == std::string_view::npos) {
        m_text += QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        checkCellLength(m_text.size());
        return;
    }
    // Decoded in a single pass, so the result of one entity is never read as the beginning of
    // another: &amp;lt; gives the text &lt; and not a '<'.
    std::string decoded;
    decoded.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            decoded += raw[i];
            continue;
        }
        const std::size_t semicolon = raw.find(';', i);
        if (semicolon == std::string_view::npos)
            damaged(QStringLiteral("Unterminated entity reference"));
        const std::string_view entity = raw.substr(i + 1, semicolon - i - 1);
        if (entity == "lt")
            decoded += '<';
        else if (entity == "gt")
            decoded += '>';
        else if (entity == "amp")
            decoded += '&';
        else if (entity == "quot")
            decoded += '"';
        else if (entity == "apos")
            decoded += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t number = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number, hex ? 16 : 10);
            const char32_t code = number;
            const bool control = code < 0x20 && code != 0x9 && code != 0xA && code != 0xD;
            // The digits must be used up entirely, which refuses "&#12x;" and an empty "&#x;".
            // Surrogates and values beyond Unicode are no characters of their own and are refused
            // too. The reference &#x41; passes and gives "A".
            if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || control || code == 0xFFFE
                || code == 0xFFFF || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                damaged(QStringLiteral("Invalid character reference"));
            decoded += QString::fromUcs4(&code, 1).toStdString();
        } else {
            fail(QStringLiteral("The workbook part %1 uses an entity, which is not accepted.").arg(m_partName));
        }
        // Continues behind the semicolon, as the loop itself adds one more.
        i = semicolon;
    }
    m_text += QString::fromStdString(decoded);
    // Measured after decoding, because the limit is meant for the characters of the cell and a
    // reference takes several bytes for one of them.
    checkCellLength(m_text.size());
}

} // namespace keltora
