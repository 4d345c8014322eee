#pragma once

#include "pdf_glyph.h"
#include "pdf_reading.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

namespace keltora::pdf {

class FontCache;

// The glyphs a page draws: its content streams interpreted for their text (BT/ET, Tf, Tm, Td,
// TD, T*, TL, Tc, Tw, Tz, Ts, TJ, Tj, ', ", q/Q, cm and the Form XObjects it draws with Do), each
// character placed with its advance. Everything else a page draws is skipped.
std::vector<Glyph> pageGlyphs(QPDFObjectHandle page, QPDFObjectHandle resources, Work& work, FontCache& fonts);

} // namespace keltora::pdf
