#pragma once

#include <QString>

namespace keltora::pdf {

// One drawn character on a page, in the page's default user space (points, y up).
struct Glyph
{
    QString text;
    double x = 0; // where its baseline starts
    double y = 0;
    double directionX = 1; // the unit direction the text runs in
    double directionY = 0;
    double advance = 0; // its width along the direction
    double size = 0; // the font's size on the page
    double space = 0; // the advance a space of its font would have here
};

} // namespace keltora::pdf
