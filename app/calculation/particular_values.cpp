/*
 * Turns particulars typed as text into positive finite numbers, either throwing a message for the
 * user or returning nothing.
 */
#include "particular_values.h"

#include "common/decimal_parse.h"
#include "common/errors.h"

#include <cmath>
#include <optional>

namespace keltora {

double positiveParticularValue(const QString& text, const QString& name, const QString& notPositive)
{
    const std::optional<double> value = parseDecimal(text);
    // Tested first, so that a text such as "NaN" gets this message and not the one for values that
    // are not positive.
    if (value && !std::isfinite(*value))
        throw FormatError(QStringLiteral("Enter a valid numeric value for ") + name + u'.');
    if (!(value.value_or(0.0) > 0.0))
        throw FormatError(notPositive + decimalPointHint(text));
    // An empty value counted as 0 above and has already thrown.
    return *value;
}

double lbpValue(const QString& text)
{
    return positiveParticularValue(text, QStringLiteral("LBP"), QStringLiteral("LBP must be greater than zero."));
}

std::optional<double> lbpIfGiven(const QString& text)
{
    const std::optional<double> value = parseFiniteDecimal(text);
    if (!value || !(*value > 0.0))
        return std::nullopt;
    return value;
}

} // namespace keltora
