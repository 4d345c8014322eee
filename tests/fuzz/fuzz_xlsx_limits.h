#pragma once

#include "formats/hydro_vocabulary.h"
#include "formats/xlsx_reader.h"

namespace keltora::fuzz {

// Small limits, so that the fuzzer reaches them with small inputs as well.
inline XlsxLimits smallXlsxLimits()
{
    XlsxLimits limits;
    limits.maxRows = 400;
    limits.maxColumns = 64;
    limits.maxPartBytes = 4 << 20;
    limits.numberPrefix = hydroNumericMarker;
    return limits;
}

} // namespace keltora::fuzz
