#pragma once

#include <QString>

#include <optional>

namespace keltora {

// A particular the calculation needs as a positive number: a text that is no number counts as 0
// and fails with `notPositive` (and the decimal point hint when a comma stands for the point); a
// number that is not finite fails with "Enter a valid numeric value for <name>.". Throws FormatError.
double positiveParticularValue(const QString& text, const QString& name, const QString& notPositive);

// The LBP, read the one way every figure built on it reads it: "LBP must be greater than zero."
// or "Enter a valid numeric value for LBP." when it is not a positive finite number.
double lbpValue(const QString& text);

// The LBP when lbpValue accepts it, else none: for the checks that speak only when it is given.
std::optional<double> lbpIfGiven(const QString& text);

} // namespace keltora
