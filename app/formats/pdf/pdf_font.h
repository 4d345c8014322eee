#pragma once

#include "pdf_reading.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace keltora::pdf {

// One character code of a shown string: its text, and its width in text space per unit of font
// size (the glyph's advance before character and word spacing).
struct FontGlyph
{
    QString text;
    double width = 0;
    bool wordSpace = false; // the single-byte code 32, which word spacing widens
};

// A font of a page's resources, as far as the text needs it: how a string splits into codes,
// the text of each code and its width. Simple fonts (Type 1, TrueType, Type 3) take one byte
// a code, their text from /ToUnicode or else /Encoding with /Differences; composite (Type 0) fonts
// take two bytes a code (Identity-H), their widths from the descendant's /W and their text from
// /ToUnicode.
class Font
{
public:
    Font(QPDFObjectHandle dictionary, Work& work);

    void decode(const std::string& bytes, std::vector<FontGlyph>& glyphs) const;

    // The width of a space in text space per unit of font size; a quarter of the size when the
    // font has no space.
    double spaceWidth() const { return m_spaceWidth; }
    // The height of the glyphs per unit of font size: 1, but a Type 3 font's is its bounding box's.
    double heightScale() const { return m_heightScale; }

private:
    struct Range
    {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        QString start; // the text of `first`; each next code increments its last character
        std::vector<QString> texts; // or one text a code
    };

    void readSimple(QPDFObjectHandle dictionary);
    void readComposite(QPDFObjectHandle dictionary);
    void readToUnicode(const std::string& cmap);
    void readMappings(const std::string& cmap);
    QString mappedText(std::uint32_t code) const;
    double codeWidth(std::uint32_t code) const;

    bool m_composite = false;
    double m_widthScale = 0.001;
    double m_heightScale = 1.0;
    double m_defaultWidth = 0;
    double m_spaceWidth = 0.25;
    std::unordered_map<std::uint32_t, double> m_widths;
    std::vector<QString> m_encoded; // simple fonts: the text of each of the 256 codes
    std::unordered_map<std::uint32_t, QString> m_unicode;
    std::vector<Range> m_ranges;
};

} // namespace keltora::pdf
