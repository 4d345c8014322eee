#pragma once

#include "pdf_glyph.h"

#include <QString>

#include <vector>

namespace keltora::pdf {

// A page's text from its glyphs, laid out for hydroPdfRows: the lines top to bottom, each line's
// glyphs left to right, a tab between cells and a space between words. The page is read in the
// direction most of its text runs, so a page turned by /Rotate or by its text matrices reads the
// right way up; text at another angle (a diagonal stamp) is left out. A gap wider than a space
// and a half of the font at its size separates cells, a gap over half a space separates words:
// the cells are what the document spaced apart, whether or not it wrote space characters.
QString layoutPageText(const std::vector<Glyph>& glyphs);

} // namespace keltora::pdf
