#include "constant_check.h"

#include "common/number_format.h"

#include <algorithm>
#include <cmath>

namespace keltora {

namespace {

double median(std::vector<double> values)
{
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
    return (lower + upper) / 2.0;
}

} // namespace

std::optional<ConstantSpread> constantSpread(std::vector<double> earlier, double lightship)
{
    std::erase_if(earlier, [](double value) { return !std::isfinite(value); });
    if (earlier.size() < std::size_t(minimumConstantHistory))
        return std::nullopt;
    ConstantSpread spread;
    spread.count = int(earlier.size());
    spread.median = median(earlier);
    std::vector<double> deviations;
    deviations.reserve(earlier.size());
    for (double value : earlier)
        deviations.push_back(std::abs(value - spread.median));
    const double sigma = madToStandardDeviation * median(std::move(deviations));
    const double floor = std::isfinite(lightship) ? surveyPrecisionOfLightship * std::abs(lightship) : 0.0;
    spread.margin = std::max(constantSpreadDeviations * sigma, floor);
    return spread;
}

ConstantCheck checkConstant(double constant, const std::vector<double>& earlier, double lightship)
{
    ConstantCheck check;
    check.spread = constantSpread(earlier, lightship);
    if (!check.spread || !std::isfinite(constant))
        return check;
    const ConstantSpread& spread = *check.spread;
    check.outside = constant < spread.low() || constant > spread.high();
    if (check.outside) {
        check.warning = QStringLiteral("The constant %1 t lies outside the vessel\u2019s usual range %2\u2013%3 t "
                                       "(median %4 t of %5 earlier surveys): check the draught readings, the "
                                       "soundings and the hydrostatic table before the survey is signed.")
                            .arg(formatFixed(constant, 1), formatFixed(spread.low(), 1), formatFixed(spread.high(), 1),
                                formatFixed(spread.median, 1))
                            .arg(spread.count);
    }
    return check;
}

} // namespace keltora
