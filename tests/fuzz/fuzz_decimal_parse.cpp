// The decimal parse on any text: it never crashes, accepts exactly the plain decimals (after
// trimming: optional sign, digits with an optional point, an optional exponent; or NaN,
// Infinity, -Infinity) and reads them to the same double as the C library does in the "C" locale.
// parseFiniteDecimal gives the same number when it is finite and nothing otherwise, and the comma
// hint only ever proposes the same text with its one comma made a point, a finite number.
#include "fuzz_support.h"

#include "common/decimal_parse.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

using namespace keltora;
using namespace keltora::fuzz;

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The grammar, read one character at a time: [+-]? (digits [.] digits? | . digits) ([eE] [+-]? digits)?
bool plainDecimal(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

QString trimmedByHand(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    return text.mid(begin, end - begin);
}

std::optional<double> reference(const QString& text)
{
    const QString trimmed = trimmedByHand(text);
    if (trimmed == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (trimmed == QLatin1String("Infinity"))
        return std::numeric_limits<double>::infinity();
    if (trimmed == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    if (!plainDecimal(trimmed))
        return std::nullopt;
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const QByteArray ascii = trimmed.toLatin1();
    char* stop = nullptr;
    const double value = strtod_l(ascii.constData(), &stop, c);
    check(stop == ascii.constData() + ascii.size(), "strtod reads the whole text", trimmed);
    return value;
}

bool sameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0; // tells -0.0 from 0.0
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = textOf(data, size);

    const std::optional<double> parsed = parseDecimal(text);
    const std::optional<double> expected = reference(text);
    check(parsed.has_value() == expected.has_value(),
        parsed ? "accepted a text that is no plain decimal:" : "refused a plain decimal:", text);
    if (parsed)
        check(sameDouble(*parsed, *expected), "read to another number:", text);

    const std::optional<double> finite = parseFiniteDecimal(text);
    const bool shouldBeFinite = expected && std::isfinite(*expected);
    check(finite.has_value() == shouldBeFinite, "parseFiniteDecimal takes the finite numbers only", text);
    if (finite)
        check(sameDouble(*finite, *expected), "parseFiniteDecimal reads the same number", text);

    // The comma hint names only a text that is no number, has one comma, and becomes a finite
    // number with that comma made a point.
    const QString hint = decimalPointHint(text);
    if (!hint.isEmpty()) {
        const QString opening = QStringLiteral(" Use a decimal point (");
        const QString closing = QStringLiteral(").");
        check(!parsed, "a comma hint for a number:", text);
        check(hint.startsWith(opening) && hint.endsWith(closing), "the hint's form:", hint);
        const QString shown = hint.mid(opening.size(), hint.size() - opening.size() - closing.size());
        QString pointed = text.trimmed();
        check(pointed.count(u',') == 1, "a hint for a text without exactly one comma:", text);
        pointed.replace(u',', u'.');
        check(shown == pointed, "the hint shows the text with a point:", hint);
        check(parseFiniteDecimal(shown).has_value(), "the hinted text is a finite number:", shown);
    }
    return 0;
}
