#pragma once

#include <QChar>

#include <string>

namespace keltora::pdf {

// The width of a character in one of the standard fonts named by /BaseFont ("/Helvetica-Bold",
// "/Times-Italic", "/Courier", "/Arial,Bold"), in thousandths of the font size; -1 when the font or
// the character is not one of them.
double standardFontWidth(const std::string& baseFont, QChar character);

} // namespace keltora::pdf
