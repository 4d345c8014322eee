#pragma once

#include <QString>

#include <array>

namespace keltora::pdf {

// The character of each code of a simple font's base encoding; 0 where the code has none.
using Encoding = std::array<char16_t, 256>;

const Encoding& standardEncoding();
const Encoding& winAnsiEncoding();
const Encoding& macRomanEncoding();
// The encoding of a /BaseEncoding or /Encoding name ("/WinAnsiEncoding"); nullptr for another.
const Encoding* namedEncoding(const std::string& name);

// The text of a glyph name ("A", "eacute", "uni20AC", "u1F600", "f_i", "one.sc"); empty when the
// name says nothing about its character ("g17", "cid42").
QString glyphNameText(const std::string& name);

} // namespace keltora::pdf
