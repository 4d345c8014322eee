#include "pdf_text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace keltora::pdf {

namespace {

// A glyph in the frame of the page's reading direction: `along` the line, `up` across it.
struct Placed
{
    const Glyph* glyph = nullptr;
    double along = 0;
    double up = 0;
};

constexpr double cellGapInSpaces = 1.5;
constexpr double wordGapInSpaces = 0.5;
// A right angle in radians (written out: the fuzz build and mingw's strict mode have no M_PI).
constexpr double rightAngle = 1.57079632679489661923;

// 0 for text running right, 1 up, 2 left, 3 down.
int quarterOf(const Glyph& glyph)
{
    const double angle = std::atan2(glyph.directionY, glyph.directionX);
    return (int(std::lround(angle / rightAngle)) + 4) % 4;
}

bool nearDirection(const Glyph& glyph, double x, double y)
{
    // Within about 15 degrees of the reading direction.
    return glyph.directionX * x + glyph.directionY * y > 0.966;
}

} // namespace

QString layoutPageText(const std::vector<Glyph>& glyphs)
{
    std::array<std::size_t, 4> votes {};
    for (const Glyph& glyph : glyphs)
        votes[std::size_t(quarterOf(glyph))] += std::size_t(glyph.text.size());
    const int quarter = int(std::max_element(votes.begin(), votes.end()) - votes.begin());
    static constexpr double xs[] = {1, 0, -1, 0};
    static constexpr double ys[] = {0, 1, 0, -1};
    const double readX = xs[quarter];
    const double readY = ys[quarter];

    std::vector<Placed> placed;
    placed.reserve(glyphs.size());
    for (const Glyph& glyph : glyphs) {
        if (!nearDirection(glyph, readX, readY))
            continue;
        placed.push_back({&glyph, glyph.x * readX + glyph.y * readY, -glyph.x * readY + glyph.y * readX});
    }
    // Top to bottom, then along the line.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.up > b.up; });

    QString text;
    std::size_t start = 0;
    std::vector<Placed> line;
    while (start < placed.size()) {
        // A line: the glyphs whose baselines lie within half a font size of its first one.
        const double top = placed[start].up;
        const double reach = 0.5 * std::max(placed[start].glyph->size, 1e-3);
        std::size_t end = start + 1;
        while (end < placed.size() && top - placed[end].up <= reach)
            ++end;
        line.assign(placed.begin() + std::ptrdiff_t(start), placed.begin() + std::ptrdiff_t(end));
        start = end;
        std::stable_sort(line.begin(), line.end(), [](const Placed& a, const Placed& b) { return a.along < b.along; });
        QString laidOut;
        const Placed* previous = nullptr;
        for (const Placed& current : line) {
            if (previous) {
                const Glyph& before = *previous->glyph;
                const Glyph& glyph = *current.glyph;
                // The same letter drawn again on itself (a bold made by overprinting) is one letter.
                if (glyph.text == before.text && std::abs(current.along - previous->along) < 0.1 * glyph.size
                    && std::abs(current.up - previous->up) < 0.1 * glyph.size)
                    continue;
                const double gap = current.along - (previous->along + before.advance);
                const double space = std::max(before.space, glyph.space);
                if (gap > cellGapInSpaces * space)
                    laidOut += QLatin1Char('\t');
                else if (gap > wordGapInSpaces * space)
                    laidOut += QLatin1Char(' ');
            }
            laidOut += current.glyph->text;
            previous = &current;
        }
        text += laidOut;
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace keltora::pdf
