#pragma once

#include <QColor>
#include <QFont>

namespace keltora::theme {

// The dark scheme of every screen.
inline const QColor background {0x0B, 0x13, 0x20};
inline const QColor surface {0x12, 0x1C, 0x2B};
inline const QColor card {0x17, 0x24, 0x38};
inline const QColor fieldFill {0x0F, 0x19, 0x28};
inline const QColor border {0x2A, 0x3A, 0x52};
inline const QColor text {0xE6, 0xED, 0xF5};
inline const QColor mutedText {0x9A, 0xA8, 0xBA};
inline const QColor lightBlue {0x7C, 0xC4, 0xFF};
inline const QColor cyan {0x22, 0xD3, 0xEE};
inline const QColor aqua {0x67, 0xE8, 0xF9};
inline const QColor teal {0x14, 0xB8, 0xA6};
inline const QColor amber {0xF5, 0xB0, 0x41};
inline const QColor amberBackground {0x3A, 0x2A, 0x0E};
inline const QColor red {0xF8, 0x71, 0x71};
inline const QColor green {0x4A, 0xDE, 0x80};
inline const QColor orange {0xE0, 0x7B, 0x1A};
inline const QColor success {0x2E, 0x9E, 0x5B};

// The family every text uses; loaded from assets/fonts by the application entry.
inline constexpr const char* fontFamily = "Inter";

// A font of the house family at a pixel size, optionally bold.
QFont font(int pixelSize, bool bold = false);

// "#rrggbb" for style sheets.
QString css(const QColor& color);

} // namespace keltora::theme
