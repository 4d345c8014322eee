// hydroNumber and the decimal parse on any text. A cell's number is always finite; the two
// conventions mirror each other (swapping "." and "," in the text and the convention gives the
// same number); a cell that is only a plain decimal reads as parseFiniteDecimal reads it; and a
// number cell (marker first) reads as parseFiniteDecimal reads the rest, and any plain decimal
// that is a normal double is read.
#include "fuzz_support.h"

#include "common/decimal_parse.h"
#include "formats/hydro_vocabulary.h"

#include <cmath>
#include <cstring>

using namespace keltora;
using namespace keltora::fuzz;

namespace {

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0; // tells -0.0 from 0.0
}

QString describe(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'g', 17) : QStringLiteral("none");
}

bool sameNumber(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || sameDouble(*a, *b));
}

QString swappedSeparators(const QString& text)
{
    QString swapped = text;
    for (QChar& c : swapped) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return swapped;
}

bool onlySignsDigitsAndPoints(const QString& text)
{
    for (QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('+')
            && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = textOf(data, size);

    const std::optional<double> point = hydroNumber(text, false);
    const std::optional<double> comma = hydroNumber(text, true);
    check(!point || std::isfinite(*point), "a cell's number is finite", text);
    check(!comma || std::isfinite(*comma), "a cell's number is finite (decimal comma)", text);

    if (text.startsWith(hydroNumericMarker)) {
        const QString stored = text.mid(1);
        check(sameNumber(point, comma), "a number cell reads the same in both conventions", text);
        const std::optional<double> plain = parseFiniteDecimal(stored);
        if (point)
            check(sameNumber(point, plain), "a number cell reads as the decimal parse reads it",
                stored + QStringLiteral(" -> ") + describe(point) + QStringLiteral(" / ") + describe(plain));
        const bool leadingPlus = stored.trimmed().startsWith(QLatin1Char('+'));
        if (plain && std::fpclassify(*plain) == FP_NORMAL && stored.trimmed().size() < 127 && !leadingPlus)
            check(point.has_value(), "a number cell with a plain decimal is read", stored);
        return 0;
    }

    check(sameNumber(hydroNumber(swappedSeparators(text), true), point), "the conventions mirror each other", text);
    if (onlySignsDigitsAndPoints(text.trimmed()) && point)
        check(sameNumber(point, parseFiniteDecimal(text)), "a plain cell reads as the decimal parse reads it",
            text + QStringLiteral(" -> ") + describe(point));
    return 0;
}
