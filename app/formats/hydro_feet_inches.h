#pragma once

#include <QString>

#include <optional>

namespace keltora {

// A draught written in feet and inches, in feet: "24' 6\"", "24'-6\"", "24 ft 6 in", "24' 6½\"",
// "24' 6 1/2\"", "24-06", or "24.06" (feet, point, two digits of inches, as booklets print it), and
// whole feet ("24", "24'"). None for another text or inches of 12 or more, so that "24.5" (half a
// foot or five inches?) is never guessed.
std::optional<double> hydroFeetAndInches(const QString& text);

} // namespace keltora
