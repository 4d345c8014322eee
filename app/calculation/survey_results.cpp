#include "survey_results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace keltora {

namespace {

using R = SurveyResults;

constexpr ResultFigure same(const char* key, double R::*member, const char* label, const char* unit, int decimals)
{
    return {key, member, label, unit, decimals, label, unit, decimals};
}

constexpr ResultFigure comparison(const char* key, double R::*member, const char* label)
{
    return {key, member, label, "t", 2, label, "t", 2, true};
}

constexpr std::array<ResultFigure, 25> figures {{
    same("forwardDraft", &R::forwardDraft, "Forward draft", "m", 3),
    same("midshipDraft", &R::midshipDraft, "Midship draft", "m", 3),
    same("aftDraft", &R::aftDraft, "Aft draft", "m", 3),
    same("quarterMeanDraft", &R::quarterMeanDraft, "Quarter mean draft", "m", 4),
    {"trim", &R::trim, "Trim (AFT − FWD)", "m", 3, "Trim (AFT - FWD)", "m", 3},
    same("deflection", &R::deflection, "Midship deflection", "m", 3),
    {"heel", &R::heel, "Heel", "°", 2, "Heel", "deg", 2},
    same("forwardMarkCorrection", &R::forwardMarkCorrection, "FWD mark correction", "m", 4),
    same("midshipMarkCorrection", &R::midshipMarkCorrection, "MID mark correction", "m", 4),
    same("aftMarkCorrection", &R::aftMarkCorrection, "AFT mark correction", "m", 4),
    same("interpolatedDisplacement", &R::interpolatedDisplacement, "Interpolated displacement", "t", 2),
    same("tpc", &R::tpc, "TPC", "t/cm", 2),
    {"mtcDifference", &R::mtcDifference, "MTC difference", "t·m/cm", 2, "MTC difference", "t.m/cm", 2},
    {"lcf", &R::lcf, "LCF (+ aft)", "m", 2, "LCF (+ aft)", "m", 3},
    same("firstTrimCorrection", &R::firstTrimCorrection, "1st trim correction", "t", 2),
    same("secondTrimCorrection", &R::secondTrimCorrection, "2nd trim correction", "t", 4),
    same("listCorrection", &R::listCorrection, "List correction", "t", 2),
    same("correctedDisplacement", &R::correctedDisplacement, "Corrected displacement", "t", 2),
    same("densityCorrection", &R::densityCorrection, "Density correction", "t", 2),
    same("displacement", &R::displacement, "Displacement", "t", 2),
    same("totalDeductions", &R::totalDeductions, "Total deductions", "t", 2),
    same("netDisplacement", &R::netDisplacement, "Net displacement", "t", 2),
    same("cargoOnBoard", &R::cargoOnBoard, "Cargo on board", "t", 2),
    comparison("evenKeelDisplacement", &R::evenKeelDisplacement, "Even-keel displacement"),
    comparison("methodDifference", &R::methodDifference, "Trimmed minus even keel"),
}};

} // namespace

std::span<const ResultFigure> resultFigures()
{
    return figures;
}

const ResultFigure& resultFigure(double SurveyResults::*member)
{
    const auto it = std::find_if(
        figures.begin(), figures.end(), [member](const ResultFigure& figure) { return figure.member == member; });
    if (it == figures.end())
        throw std::logic_error("a member of SurveyResults without a figure entry");
    return *it;
}

QString methodName(SurveyResults::Method method)
{
    switch (method) {
    case SurveyResults::Method::trimmedTables:
        return QStringLiteral("trimmed tables");
    case SurveyResults::Method::evenKeelBeyondTrims:
        return QStringLiteral("even keel (trim outside tables)");
    case SurveyResults::Method::evenKeel:
        break;
    }
    return QStringLiteral("even keel");
}

bool givesFigure(const SurveyResults& results, const ResultFigure& figure)
{
    return !figure.trimmedTablesOnly || results.method == SurveyResults::Method::trimmedTables;
}

bool figureAvailable(const SurveyResults& results, const ResultFigure& figure)
{
    if (figure.trimmedTablesOnly)
        return results.evenKeelAvailable;
    if (figure.member == &SurveyResults::mtcDifference)
        return results.mtcDifferenceAvailable;
    return true;
}

QString notAvailableText()
{
    return QStringLiteral("not available");
}

bool allFinite(const SurveyResults& results)
{
    return std::all_of(figures.begin(), figures.end(),
        [&results](const ResultFigure& figure) { return std::isfinite(results.*figure.member); });
}

} // namespace keltora
