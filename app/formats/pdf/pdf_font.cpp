/*
 * Turns a PDF font dictionary into tables that give each character code its text and width, then
 * uses them to split shown strings into glyphs. The constructor fills the width and encoding
 * tables first, then reads the /ToUnicode CMap, and picks the space width last, because a
 * composite font finds its space through those mappings. After that the tables are only read, so
 * one const font can serve many strings. A code's text comes from the CMap first, and a simple
 * font falls back to its encoding. Widths stay in the font's own glyph units until codeWidth
 * scales them.
 */
#include "pdf_font.h"

#include "pdf_encodings.h"
#include "pdf_standard_widths.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace keltora::pdf {

namespace {

// qpdf gives a null object for a missing key, and null is no number, so absent and mistyped
// entries both take the fallback.
double numberOf(QPDFObjectHandle object, double fallback = 0)
{
    return object.isNumber() ? object.getNumericValue() : fallback;
}

// A ligature character ("ﬁ") as its letters, as a reader searching the text types them.
QString plainLetters(QString text)
{
    // Only a text that is exactly one character in U+FB00 to U+FB06 is expanded: U+FB01 becomes
    // "fi". Longer texts pass through unchanged.
    if (text.size() == 1 && text.at(0).unicode() >= 0xFB00 && text.at(0).unicode() <= 0xFB06)
        return text.at(0).decomposition();
    return text;
}

// The tokens of a CMap that matter here: hexadecimal strings, brackets and words.
struct CMapToken
{
    // The default kind is end, so the empty token that next returns once the data runs out stops
    // the reading loops.
    enum Kind { hex, open, close, word, end } kind = end;
    std::string text;
};

// Reads forward only, passing over white space, comments, dictionary brackets and literal strings.
// Each branch moves m_at on, so malformed data still comes to an end.
class CMapTokens
{
public:
    explicit CMapTokens(const std::string& data)
        : m_data(data)
    {
    }

    CMapToken next()
    {
        while (m_at < m_data.size()) {
            const char c = m_data[m_at];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_at;
            } else if (c == '%') {
                while (m_at < m_data.size() && m_data[m_at] != '\n' && m_data[m_at] != '\r')
                    ++m_at;
            } else if (c == '<' && m_at + 1 < m_data.size() && m_data[m_at + 1] == '<') {
                // Tested ahead of the single "<" below, which would otherwise swallow a dictionary
                // up to its first ">" as hexadecimal digits.
                m_at += 2;
            } else if (c == '>' && m_at + 1 < m_data.size() && m_data[m_at + 1] == '>') {
                m_at += 2;
            } else if (c == '<') {
                CMapToken token {CMapToken::hex, {}};
                // Keeps the hexadecimal digits and drops what stands between them, so "<00 41>"
                // gives "0041". A string without its ">" runs to the end of the data.
                for (++m_at; m_at < m_data.size() && m_data[m_at] != '>'; ++m_at) {
                    if (std::isxdigit(static_cast<unsigned char>(m_data[m_at])))
                        token.text += m_data[m_at];
                }
                ++m_at;
                return token;
            } else if (c == '[' || c == ']') {
                ++m_at;
                return {c == '[' ? CMapToken::open : CMapToken::close, {}};
            } else if (c == '(') {
                // A literal string (a CMap name or such): skipped whole.
                int depth = 0;
                // Starts on the opening bracket, which raises the depth to 1. In "(a(b)c)" the
                // depth goes 1, 2, 1, 0. A backslash skips the character after it, so an escaped
                // bracket does not count.
                for (; m_at < m_data.size(); ++m_at) {
                    if (m_data[m_at] == '\\')
                        ++m_at;
                    else if (m_data[m_at] == '(')
                        ++depth;
                    else if (m_data[m_at] == ')' && --depth == 0)
                        break;
                }
                ++m_at;
            } else {
                CMapToken token {CMapToken::word, {}};
                while (m_at < m_data.size() && !std::isspace(static_cast<unsigned char>(m_data[m_at]))
                    && std::string_view("<>[]()%").find(m_data[m_at]) == std::string_view::npos)
                    token.text += m_data[m_at++];
                // A stray ">" or ")" gives an empty word. Without this step the next call would
                // stand on the same character again, and the caller's loop would not end.
                if (token.text.empty())
                    ++m_at;
                return token;
            }
        }
        return {};
    }

private:
    // Held by reference: the CMap's data must outlive the tokens.
    const std::string& m_data;
    std::size_t m_at = 0;
};

// Expects hexadecimal digits only, which the tokenizer's filter ensures. The first eight digits
// are used, as many as 32 bits hold. An empty string gives 0, and "20AC" gives 8364.
std::uint32_t hexValue(const std::string& digits)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits.size() && i < 8; ++i)
        value = value * 16
            + std::uint32_t(std::isdigit(static_cast<unsigned char>(digits[i]))
                    ? digits[i] - '0'
                    : std::tolower(static_cast<unsigned char>(digits[i])) - 'a' + 10);
    return value;
}

// The UTF-16BE text of a destination string.
QString hexText(const std::string& digits)
{
    QString text;
    // Each four digits are one UTF-16 unit, so a character beyond U+FFFF arrives as its two
    // surrogates and needs no special case. An incomplete last group is dropped.
    for (std::size_t i = 0; i + 4 <= digits.size(); i += 4)
        text += QChar(char16_t(hexValue(digits.substr(i, 4))));
    // A lone two-digit string is taken as one character: "41" gives "A".
    if (digits.size() == 2)
        text += QChar(char16_t(hexValue(digits)));
    return text;
}

} // namespace

Font::Font(QPDFObjectHandle dictionary, Work& work)
{
    // Without a dictionary the tables stay empty and the default width stays 0: decode then gives
    // each byte a glyph with no text and no width.
    if (!dictionary.isDictionary())
        return;
    const std::string subtype = dictionary.getKey("/Subtype").isName() ? dictionary.getKey("/Subtype").getName() : "";
    if (subtype == "/Type0")
        readComposite(dictionary);
    else
        readSimple(dictionary);
    QPDFObjectHandle toUnicode = dictionary.getKey("/ToUnicode");
    if (toUnicode.isStream())
        readToUnicode(*work.streamData(toUnicode, false));
    // The width of a space, when the font has one.
    if (!m_composite) {
        // Only a width the font really gives for code 32 counts. The default width would say
        // nothing about its space.
        if (m_widths.count(32))
            m_spaceWidth = codeWidth(32);
    } else {
        // A composite font's codes have no fixed meaning, so its space is a code that is mapped to
        // " " and has a width of its own.
        for (const auto& [code, text] : m_unicode) {
            if (text == QLatin1String(" ") && m_widths.count(code)) {
                m_spaceWidth = codeWidth(code);
                break;
            }
        }
    }
    // Written as a negation so that NaN is replaced along with zero and negative widths.
    if (!(m_spaceWidth > 0))
        m_spaceWidth = 0.25;
}

// The order matters: the default width is settled before /Widths falls back to it, and the
// encoding is complete before the standard widths are looked up by character.
void Font::readSimple(QPDFObjectHandle dictionary)
{
    const bool type3 = dictionary.getKey("/Subtype").isNameAndEquals("/Type3");
    if (type3) {
        QPDFObjectHandle matrix = dictionary.getKey("/FontMatrix");
        if (matrix.isArray() && matrix.getArrayNItems() == 6) {
            // Type 3 widths are in the font's own glyph space, so the matrix replaces the usual
            // 0.001: a width of 50 under a scale of 0.01 is half the font size.
            m_widthScale = numberOf(matrix.getArrayItem(0), 0.001);
            // Its glyphs are as tall as its bounding box in text space, whatever units the
            // matrix gives them; kept near an em, as a writer's own font is.
            QPDFObjectHandle box = dictionary.getKey("/FontBBox");
            if (box.isArray() && box.getArrayNItems() == 4) {
                const double height = std::abs(
                    (numberOf(box.getArrayItem(3)) - numberOf(box.getArrayItem(1))) * numberOf(matrix.getArrayItem(3)));
                // A box from 0 to 750 with a vertical scale of 0.001 gives 0.75. An empty box
                // leaves the height scale at 1.
                if (height > 0)
                    m_heightScale = std::clamp(height, 0.25, 4.0);
            }
        }
    }
    const std::string baseFont
        = dictionary.getKey("/BaseFont").isName() ? dictionary.getKey("/BaseFont").getName() : "";
    QPDFObjectHandle descriptor = dictionary.getKey("/FontDescriptor");
    // Without /Widths (the standard fonts may come without), a monospaced Courier is exact and
    // half the size is near the mean of the others.
    m_defaultWidth = baseFont.find("Courier") != std::string::npos ? 600 : 500;
    // A stated /MissingWidth replaces the estimate above, and also stands in for entries of
    // /Widths that are not numbers.
    if (descriptor.isDictionary() && descriptor.getKey("/MissingWidth").isNumber())
        m_defaultWidth = descriptor.getKey("/MissingWidth").getNumericValue();
    QPDFObjectHandle widths = dictionary.getKey("/Widths");
    const int firstChar = int(numberOf(dictionary.getKey("/FirstChar")));
    if (widths.isArray()) {
        const int count = std::min(widths.getArrayNItems(), 256);
        for (int i = 0; i < count; ++i) {
            // Entry i belongs to code /FirstChar + i: with /FirstChar 32, entry 33 is the width of
            // code 65. Codes outside one byte are dropped.
            const int code = firstChar + i;
            if (code >= 0 && code < 256)
                m_widths[std::uint32_t(code)] = numberOf(widths.getArrayItem(i), m_defaultWidth);
        }
    }

    // The standard encoding stays in force when no encoding is given or its name is not a known
    // one.
    const Encoding* base = &standardEncoding();
    QPDFObjectHandle encoding = dictionary.getKey("/Encoding");
    QPDFObjectHandle differences;
    if (encoding.isName()) {
        if (const Encoding* named = namedEncoding(encoding.getName()))
            base = named;
    } else if (encoding.isDictionary()) {
        if (encoding.getKey("/BaseEncoding").isName()) {
            if (const Encoding* named = namedEncoding(encoding.getKey("/BaseEncoding").getName()))
                base = named;
        }
        differences = encoding.getKey("/Differences");
    }
    // All 256 entries exist even where a code has no character, so decode can index with any byte.
    m_encoded.resize(256);
    for (int code = 0; code < 256; ++code) {
        if ((*base)[std::size_t(code)] != 0)
            m_encoded[std::size_t(code)] = QString(QChar((*base)[std::size_t(code)]));
    }
    if (differences.isArray()) {
        // A number sets the code and each name after it takes the next one: in [65 /eacute /B], 65
        // becomes "é" and 66 becomes "B".
        int code = 0;
        const int count = std::min(differences.getArrayNItems(), 4096);
        for (int i = 0; i < count; ++i) {
            QPDFObjectHandle item = differences.getArrayItem(i);
            if (item.isNumber()) {
                code = int(item.getNumericValue());
            } else if (item.isName()) {
                // The substr drops the slash of the name. A name that gives no text still replaces
                // the base character, leaving the code empty here. The code advances below even
                // when it is out of range, so later names keep their places.
                if (code >= 0 && code < 256)
                    m_encoded[std::size_t(code)] = plainLetters(glyphNameText(item.getName().substr(1)));
                ++code;
            }
        }
    }
    // A standard font named without its widths: the widths are its published metrics.
    if (!widths.isArray()) {
        for (std::uint32_t code = 0; code < 256; ++code) {
            // The metrics are looked up by a single character, so codes without text or with
            // several letters keep the default width.
            if (m_encoded[code].size() != 1)
                continue;
            const double width = standardFontWidth(baseFont, m_encoded[code].at(0));
            // A negative answer is not stored, so codeWidth falls back to the default width for
            // that code.
            if (width >= 0)
                m_widths[code] = width;
        }
    }
}

void Font::readComposite(QPDFObjectHandle dictionary)
{
    // Set before the early returns below, so that decode reads two bytes a code even when the
    // descendant font is missing.
    m_composite = true;
    // With the scale of 0.001 this is one full font size.
    m_defaultWidth = 1000;
    QPDFObjectHandle descendants = dictionary.getKey("/DescendantFonts");
    QPDFObjectHandle descendant = descendants.isArray() && descendants.getArrayNItems() > 0
        ? descendants.getArrayItem(0)
        : QPDFObjectHandle::newNull();
    if (!descendant.isDictionary())
        return;
    m_defaultWidth = numberOf(descendant.getKey("/DW"), 1000);
    // /W: "c [w1 w2 ...]" gives widths from c on, "c1 c2 w" one width for c1 to c2.
    QPDFObjectHandle widths = descendant.getKey("/W");
    if (!widths.isArray())
        return;
    const int count = widths.getArrayNItems();
    std::size_t assigned = 0;
    // 131,072 is twice the number of two-byte codes. Each width written counts, repeated codes
    // too, so overlapping entries cannot make the work grow without end.
    constexpr std::size_t maximumWidths = 1 << 17;
    for (int i = 0; i < count && assigned < maximumWidths;) {
        QPDFObjectHandle first = widths.getArrayItem(i);
        // Each group has to begin with a number. Once one does not, the grouping is lost, so
        // reading stops and the widths stored so far stay.
        if (!first.isNumber())
            break;
        const std::int64_t start = std::int64_t(first.getNumericValue());
        if (i + 1 < count && widths.getArrayItem(i + 1).isArray()) {
            QPDFObjectHandle list = widths.getArrayItem(i + 1);
            const int n = list.getArrayNItems();
            // "3 [500 600]" gives code 3 the width 500 and code 4 the width 600.
            for (int k = 0; k < n && assigned < maximumWidths; ++k, ++assigned)
                m_widths[std::uint32_t(start + k)] = numberOf(list.getArrayItem(k), m_defaultWidth);
            i += 2;
        } else if (i + 2 < count) {
            const std::int64_t last = std::int64_t(numberOf(widths.getArrayItem(i + 1)));
            const double width = numberOf(widths.getArrayItem(i + 2), m_defaultWidth);
            // "10 12 500" gives codes 10, 11 and 12 the width 500. The range is cut at 0xFFFF, the
            // highest code two bytes can form, however large its stated end is.
            for (std::int64_t c = start; c <= last && c <= 0xFFFF && assigned < maximumWidths; ++c, ++assigned)
                m_widths[std::uint32_t(c)] = width;
            i += 3;
        } else {
            break;
        }
    }
}

void Font::readToUnicode(const std::string& cmap)
{
    readMappings(cmap);
    // Sorted by their first code for a binary search; where ranges overlap, the one that starts
    // nearest before a code gives its text.
    std::stable_sort(
        m_ranges.begin(), m_ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
}

// Looks only for the two mapping sections and passes over all other tokens. A section ends at the
// first token of an unexpected kind, normally its closing word.
void Font::readMappings(const std::string& cmap)
{
    CMapTokens tokens(cmap);
    // More mappings than any font has codes: a CMap past this is hostile, the rest is not read.
    constexpr std::size_t maximumMappings = 1 << 17;
    std::size_t mappings = 0;
    for (CMapToken token = tokens.next(); token.kind != CMapToken::end; token = tokens.next()) {
        if (token.kind == CMapToken::word && token.text == "beginbfchar") {
            for (;;) {
                const CMapToken source = tokens.next();
                if (source.kind != CMapToken::hex)
                    break;
                const CMapToken target = tokens.next();
                if (target.kind != CMapToken::hex)
                    break;
                // A code mapped again takes the later text. Past the limit the pairs are still
                // read through but no longer stored.
                if (++mappings < maximumMappings)
                    m_unicode[hexValue(source.text)] = plainLetters(hexText(target.text));
            }
        } else if (token.kind == CMapToken::word && token.text == "beginbfrange") {
            for (;;) {
                const CMapToken low = tokens.next();
                if (low.kind != CMapToken::hex)
                    break;
                const CMapToken high = tokens.next();
                if (high.kind != CMapToken::hex)
                    break;
                Range range;
                range.first = hexValue(low.text);
                range.last = hexValue(high.text);
                CMapToken target = tokens.next();
                if (target.kind == CMapToken::hex) {
                    // Kept without expanding a ligature, because mappedText still has to count up
                    // from this character.
                    range.start = hexText(target.text);
                } else if (target.kind == CMapToken::open) {
                    // The bracketed form lists one text for each code from the first on. The loop
                    // normally ends at the closing bracket, and each text counts towards the
                    // limit.
                    for (target = tokens.next(); target.kind == CMapToken::hex && ++mappings < maximumMappings;
                         target = tokens.next())
                        range.texts.push_back(plainLetters(hexText(target.text)));
                } else {
                    break;
                }
                // A range that ends before it starts is dropped.
                if (range.last >= range.first && ++mappings < maximumMappings)
                    m_ranges.push_back(std::move(range));
            }
        }
    }
}

QString Font::mappedText(std::uint32_t code) const
{
    // A single mapping goes before any range that covers the same code.
    const auto found = m_unicode.find(code);
    if (found != m_unicode.end())
        return found->second;
    // The last range starting at or before the code.
    auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), code,
        [](std::uint32_t value, const Range& range) { return value < range.first; });
    // Relies on the sorting done in readToUnicode. At begin() no range starts early enough to hold
    // the code.
    if (after != m_ranges.begin()) {
        const Range& range = *(after - 1);
        if (code > range.last)
            return {};
        const std::uint32_t offset = code - range.first;
        // With a list of texts, a code beyond the list's end has no text, even inside the range.
        if (!range.texts.empty())
            return offset < range.texts.size() ? range.texts[offset] : QString();
        if (range.start.isEmpty())
            return {};
        // With first 0x41 and start "a", code 0x43 has offset 2 and gives "c". The ligature is
        // expanded after counting: U+FB00 plus 1 is U+FB01, "fi", whereas counting up from the
        // expanded "ff" would give "fg".
        QString text = range.start;
        text[text.size() - 1] = QChar(char16_t(text.at(text.size() - 1).unicode() + offset));
        return plainLetters(text);
    }
    return {};
}

// Gives the width per unit of font size: 600 at the usual scale of 0.001 is 0.6.
double Font::codeWidth(std::uint32_t code) const
{
    const auto found = m_widths.find(code);
    return (found != m_widths.end() ? found->second : m_defaultWidth) * m_widthScale;
}

// Appends to the list without clearing it, so the caller empties a reused one.
void Font::decode(const std::string& bytes, std::vector<FontGlyph>& glyphs) const
{
    const bool mapped = !m_unicode.empty() || !m_ranges.empty();
    if (m_composite) {
        // Two bytes form a code, high byte first. An odd byte at the end is ignored. Word spacing
        // belongs to the single-byte code 32, so no glyph here carries it.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const std::uint32_t code
                = (std::uint32_t(static_cast<unsigned char>(bytes[i])) << 8) | static_cast<unsigned char>(bytes[i + 1]);
            glyphs.push_back({mapped ? mappedText(code) : QString(), codeWidth(code), false});
        }
        return;
    }
    for (const char byte : bytes) {
        // The cast keeps bytes from 0x80 up at 128 to 255, where a signed char would turn negative
        // and index outside the table.
        const std::uint32_t code = static_cast<unsigned char>(byte);
        QString text = mapped ? mappedText(code) : QString();
        // A simple font whose CMap gives no text for a code falls back to its encoding. The table
        // is empty only when the font was no dictionary.
        if (text.isEmpty() && !m_encoded.empty())
            text = m_encoded[code];
        glyphs.push_back({std::move(text), codeWidth(code), code == 32});
    }
}

} // namespace keltora::pdf
