#include "survey_reading_warnings.h"

#include "calculation/particular_values.h"
#include "calculation/survey_calculation.h"
#include "common/decimal_parse.h"
#include "common/number_format.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace keltora {

namespace {

// A mean draught this far above the summer draft is more than a reading's uncertainty.
constexpr double summerDraftMargin = 0.05;
constexpr double largestUsualList = 3.0; // degrees
constexpr double largestUsualTrimPerLbp = 0.02; // 2 % of the LBP
constexpr double largestUsualDeflectionPerLbp = 1.0 / 400.0;
constexpr double largestMidshipDisagreement = 0.30; // m

std::optional<double> number(const QString& text)
{
    return parseFiniteDecimal(text);
}

QString metres(double value)
{
    return formatFixed(value, 2) + QStringLiteral(" m");
}

} // namespace

SurveyReadingTexts surveyReadingTexts(const SurveySnapshot& snapshot, Survey survey)
{
    SurveyReadingTexts texts;
    const std::array<SurveyRole, 6> readings {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort,
        SurveyRole::midStbd, SurveyRole::aftPort, SurveyRole::aftStbd};
    for (std::size_t i = 0; i < readings.size(); ++i)
        texts.readings[i] = snapshot.input(survey, readings[i]);
    texts.keelThickness = snapshot.input(survey, SurveyRole::keelThickness);
    texts.density = snapshot.input(survey, SurveyRole::density);
    texts.offsets = {snapshot.input(survey, SurveyRole::fpDistance), snapshot.input(survey, SurveyRole::midDistance),
        snapshot.input(survey, SurveyRole::aftDistance)};
    texts.lbp = snapshot.particular(Particular::lbp);
    texts.breadth = snapshot.particular(Particular::breadth);
    texts.summerDraft = snapshot.particular(Particular::summerDraft);
    return texts;
}

QStringList surveyDensityWarnings(const QString& densityText)
{
    const std::optional<double> density = number(densityText);
    if (!density)
        return {};
    const QString outside = waterDensityRangeFailure(densityText);
    if (!outside.isEmpty())
        return {outside};
    if (*density > 0.0 && *density < usualWaterDensityFrom) {
        return {QStringLiteral("Water density ") + densityText.trimmed()
            + QStringLiteral(" t/m³ is unusually low (below ") + formatFixed(usualWaterDensityFrom, 3)
            + QStringLiteral("). Check the hydrometer reading.")};
    }
    if (*density > usualWaterDensityTo) {
        return {QStringLiteral("Water density ") + densityText.trimmed()
            + QStringLiteral(" t/m³ is unusually high (above ") + formatFixed(usualWaterDensityTo, 3)
            + QStringLiteral("). Check the hydrometer reading.")};
    }
    return {};
}

QStringList surveyReadingWarnings(const SurveyReadingTexts& texts)
{
    return surveyDensityWarnings(texts.density) + surveyDraughtWarnings(texts);
}

QStringList surveyDraughtWarnings(const SurveyReadingTexts& texts)
{
    QStringList warnings;

    std::array<std::optional<double>, 6> read;
    bool allRead = true;
    bool anyNegative = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        read[i] = number(texts.readings[i]);
        allRead = allRead && read[i].has_value();
        anyNegative = anyNegative || (read[i] && *read[i] < 0.0);
    }
    if (anyNegative)
        warnings << QStringLiteral("A draft reading is negative. Enter the drafts as read on the marks.");

    const std::optional<double> lbp = lbpIfGiven(texts.lbp);
    const bool lbpGiven = lbp.has_value();
    if (allRead && !anyNegative) {
        const double keel = number(texts.keelThickness).value_or(0.0);
        const double fp = *read[0] - keel, fs = *read[1] - keel;
        const double mp = *read[2] - keel, ms = *read[3] - keel;
        const double ap = *read[4] - keel, as = *read[5] - keel;
        double forward = (fp + fs) / 2.0;
        double midship = (mp + ms) / 2.0;
        double aft = (ap + as) / 2.0;
        // At the perpendiculars and midships, as the calculation corrects them, when it can.
        const std::optional<double> f = number(texts.offsets[0]);
        const std::optional<double> m = number(texts.offsets[1]);
        const std::optional<double> a = number(texts.offsets[2]);
        if (lbpGiven && f && m && a && *lbp - *f - *a > 0.0) {
            const double lbm = *lbp - *f - *a;
            const double apparentTrim = aft - forward;
            forward += -apparentTrim * *f / lbm;
            midship += -apparentTrim * *m / lbm;
            aft += apparentTrim * *a / lbm;
        }
        const double quarterMean = (6.0 * midship + forward + aft) / 8.0;
        if (const std::optional<double> summer = number(texts.summerDraft);
            summer && *summer > 0.0 && quarterMean - *summer > summerDraftMargin) {
            warnings << QStringLiteral("Mean draft ") + formatFixed(quarterMean, 3)
                    + QStringLiteral(" m is above the summer draft (") + formatFixed(*summer, 3)
                    + QStringLiteral(" m). Check the readings and the summer draft.");
        }
        if (const std::optional<double> breadth = number(texts.breadth); breadth && *breadth > 0.0) {
            const double heel
                = std::atan(((fp - fs) + (mp - ms) + (ap - as)) / 3.0 / *breadth) * (180.0 / std::numbers::pi);
            if (std::fabs(heel) > largestUsualList) {
                warnings << QStringLiteral("List ") + formatFixed(std::fabs(heel), 2)
                        + QStringLiteral("° is more than 3°. Check the port and starboard readings.");
            }
        }
        if (lbpGiven) {
            const double trim = aft - forward;
            if (std::fabs(trim) > largestUsualTrimPerLbp * *lbp) {
                warnings << QStringLiteral("Trim ") + metres(std::fabs(trim))
                        + QStringLiteral(" is more than 2 % of the LBP (") + metres(largestUsualTrimPerLbp * *lbp)
                        + QStringLiteral("). Check the forward and aft readings.");
            }
            const double deflection = midship - (forward + aft) / 2.0;
            if (std::fabs(deflection) > largestUsualDeflectionPerLbp * *lbp) {
                warnings << (deflection > 0.0 ? QStringLiteral("Sag ") : QStringLiteral("Hog "))
                        + metres(std::fabs(deflection)) + QStringLiteral(" is more than LBP/400 (")
                        + metres(largestUsualDeflectionPerLbp * *lbp)
                        + QStringLiteral("). Check the midship readings.");
            }
        }
    }
    if (read[2] && read[3] && std::fabs(*read[2] - *read[3]) > largestMidshipDisagreement) {
        warnings << QStringLiteral("MID Port and Stbd differ by ") + metres(std::fabs(*read[2] - *read[3]))
                + QStringLiteral(" (more than 0.30 m). Check both midship readings.");
    }
    return warnings;
}

} // namespace keltora
