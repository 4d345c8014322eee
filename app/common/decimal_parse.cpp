#include "decimal_parse.h"

#include <QRegularExpression>
#include <QStringView>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace keltora {

namespace {

// strtod follows the process locale, which Qt sets from the environment; read with "C".
#ifdef _WIN32
_locale_t cLocale()
{
    static const _locale_t locale = _create_locale(LC_ALL, "C");
    return locale;
}

double strtod_l(const char* text, char** end, _locale_t locale)
{
    return _strtod_l(text, end, locale);
}
#else
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
#endif

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A sign, digits with at most one decimal point among or after them (at least one digit), then
// an exponent of its own digits: "-7.12", ".5", "5.", "1.5e3". Checked by hand, not by a regular
// expression: it runs for every figure of every trial, on threads of its own.
bool isNumeral(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype exponent = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponent;
        }
        if (exponent == 0)
            return false;
    }
    return i == n;
}

} // namespace

std::optional<double> parseDecimal(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (trimmed == QLatin1String("Infinity"))
        return std::numeric_limits<double>::infinity();
    if (trimmed == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    if (!isNumeral(trimmed))
        return std::nullopt;
    const QByteArray latin = trimmed.toLatin1();
    return strtod_l(latin.constData(), nullptr, cLocale());
}

std::optional<double> parseFiniteDecimal(const QString& text)
{
    const std::optional<double> value = parseDecimal(text);
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

QString decimalPointHint(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.count(u',') != 1 || parseDecimal(trimmed))
        return {};
    // "1,500" may be fifteen hundred with a thousands separator as well as one and a half:
    // no hint that could turn the one into the other.
    static const QRegularExpression thousands(QStringLiteral("^[+-]?[0-9]{1,3},[0-9]{3}$"));
    if (thousands.match(trimmed).hasMatch())
        return {};
    QString pointed = trimmed;
    pointed.replace(u',', u'.');
    if (!parseFiniteDecimal(pointed))
        return {};
    return QStringLiteral(" Use a decimal point (") + pointed + QStringLiteral(").");
}

} // namespace keltora
