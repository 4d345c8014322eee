#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace keltora {

// The usual range of a vessel's constant, from its earlier surveys. The margin around the median
// is the larger of two things:
// - the voyage-to-voyage spread: 3 robust standard deviations, σ ≈ 1.4826 × the median absolute
//   deviation (MAD), which one wild earlier survey does not widen; a constant of the same kind
//   falls outside 3 σ about 3 times in 1,000;
// - what one survey can tell: a careful draught survey is good to about ±0.5 % of the
//   displacement it measures, and a light ship displaces about its lightship, so no difference
//   smaller than 0.5 % of the lightship is taken for a fault, however steady the history.
// With fewer than three earlier constants there is no median to trust and no check.
constexpr double constantSpreadDeviations = 3.0;
constexpr double madToStandardDeviation = 1.4826;
constexpr double surveyPrecisionOfLightship = 0.005;
constexpr int minimumConstantHistory = 3;

struct ConstantSpread
{
    int count = 0; // earlier constants
    double median = 0.0;
    double margin = 0.0;
    double low() const { return median - margin; }
    double high() const { return median + margin; }
};

// The spread of the earlier constants, or nothing with fewer than minimumConstantHistory.
std::optional<ConstantSpread> constantSpread(std::vector<double> earlier, double lightship);

struct ConstantCheck
{
    std::optional<ConstantSpread> spread;
    bool outside = false;
    // "The constant 412.0 t lies outside the vessel’s usual range 139.8–270.2 t ..." when outside.
    QString warning;
};

ConstantCheck checkConstant(double constant, const std::vector<double>& earlier, double lightship);

} // namespace keltora
