#include "uncertainty_fast_path.h"

#include "calculation/survey_calculation.h"
#include "common/decimal_parse.h"

#include <cmath>

namespace keltora {

namespace {

constexpr double tableDensity = 1.025;
constexpr int lbpParameter = 2 * surveyRoleCount;
constexpr int lightshipParameter = lbpParameter + 1;
constexpr int columnShiftParameter = lbpParameter + 2; // displacement, TPC, MTC, LCF

int columnShiftIndex(HydroColumn column)
{
    switch (column) {
    case HydroColumn::displacements:
        return columnShiftParameter;
    case HydroColumn::tpcs:
        return columnShiftParameter + 1;
    case HydroColumn::mtcs:
        return columnShiftParameter + 2;
    case HydroColumn::lcfs:
        return columnShiftParameter + 3;
    default:
        return -1;
    }
}

bool isDeduction(SurveyRole role)
{
    return role == SurveyRole::fuelOil || role == SurveyRole::dieselOil || role == SurveyRole::freshWater
        || role == SurveyRole::ballastWater || role == SurveyRole::others;
}

} // namespace

int FastJobCalculation::parameterIndex(const InputTarget& target)
{
    switch (target.kind) {
    case InputTarget::Kind::surveyInput:
        return static_cast<int>(target.survey) * surveyRoleCount + static_cast<int>(target.role);
    case InputTarget::Kind::lbp:
        return lbpParameter;
    case InputTarget::Kind::lightship:
        return lightshipParameter;
    case InputTarget::Kind::tableColumn:
        return columnShiftIndex(target.column);
    case InputTarget::Kind::tankReading:
    case InputTarget::Kind::tankTable:
        return -1;
    }
    return -1;
}

std::optional<FastJobCalculation> FastJobCalculation::create(const SurveySnapshot& snapshot)
{
    if (snapshot.hasTrimmedTables() || !snapshot.tankLinesOf(Survey::initial).empty()
        || !snapshot.tankLinesOf(Survey::final).empty())
        return std::nullopt;

    FastJobCalculation calculation;
    // The table: one block of complete rows from the first, nothing numeric after it, every
    // cell of any column finite.
    const auto cell = [&snapshot](HydroColumn column, int row) { return snapshot.table.value(column, row); };
    int rows = 0;
    while (rows < hydroRowCount && cell(HydroColumn::drafts, rows))
        ++rows;
    if (rows < 2)
        return std::nullopt;
    for (int row = 0; row < hydroRowCount; ++row) {
        for (HydroColumn column : allHydroColumns) {
            const std::optional<double> value = cell(column, row);
            if (value && !std::isfinite(*value))
                return std::nullopt;
        }
        if (row >= rows && cell(HydroColumn::drafts, row))
            return std::nullopt;
    }
    for (int row = 0; row < rows; ++row) {
        const auto draft = cell(HydroColumn::drafts, row);
        const auto displacement = cell(HydroColumn::displacements, row);
        const auto tpc = cell(HydroColumn::tpcs, row);
        const auto mtc = cell(HydroColumn::mtcs, row);
        const auto lcf = cell(HydroColumn::lcfs, row);
        if (!displacement || !tpc || !mtc || !lcf || !(*draft > 0.0))
            return std::nullopt;
        if (row > 0 && !(calculation.m_rows.back().draft < *draft))
            return std::nullopt;
        calculation.m_rows.push_back({*draft, *displacement, *tpc, *mtc, *lcf});
    }

    for (Survey survey : {Survey::initial, Survey::final}) {
        for (int role = 0; role < surveyRoleCount; ++role) {
            const QString& text = snapshot.input(survey, static_cast<SurveyRole>(role));
            double& parameter
                = calculation.m_nominal[static_cast<std::size_t>(static_cast<int>(survey) * surveyRoleCount + role)];
            if (isDeduction(static_cast<SurveyRole>(role)) && text.trimmed().isEmpty()) {
                parameter = 0.0;
                continue;
            }
            const std::optional<double> value = parseFiniteDecimal(text);
            if (!value)
                return std::nullopt;
            parameter = *value;
        }
    }
    const std::optional<double> lbp = parseFiniteDecimal(snapshot.particular(Particular::lbp));
    const std::optional<double> lightship = parseFiniteDecimal(snapshot.particular(Particular::lightship));
    if (!lbp || !lightship)
        return std::nullopt;
    calculation.m_nominal[lbpParameter] = *lbp;
    calculation.m_nominal[lightshipParameter] = *lightship;
    return calculation;
}

std::optional<FastJobCalculation::Figures> FastJobCalculation::evaluate(const Parameters& p) const
{
    const double lbp = p[lbpParameter];
    if (!(lbp > 0.0))
        return std::nullopt;
    const double displacementShift = p[columnShiftParameter];
    const double tpcShift = p[columnShiftParameter + 1];
    const double mtcShift = p[columnShiftParameter + 2];
    const double lcfShift = p[columnShiftParameter + 3];
    const std::size_t count = m_rows.size();

    // The first pair of rows around the draught, as the lookups search them.
    const auto pairAt = [this, count](double draft) -> int {
        for (std::size_t row = 0; row + 1 < count; ++row) {
            if (m_rows[row].draft <= draft && draft <= m_rows[row + 1].draft)
                return static_cast<int>(row);
        }
        return -1;
    };
    const auto mtcAt = [&](double draft, double& mtc) {
        const int row = pairAt(draft);
        if (row < 0)
            return false;
        const Row& a = m_rows[static_cast<std::size_t>(row)];
        const Row& b = m_rows[static_cast<std::size_t>(row) + 1];
        const double mtc1 = a.mtc + mtcShift;
        const double mtc2 = b.mtc + mtcShift;
        if (!(mtc1 > 0.0) || !(mtc2 > 0.0))
            return false;
        mtc = mtc1 + (draft - a.draft) / (b.draft - a.draft) * (mtc2 - mtc1);
        return true;
    };
    const auto tpcAt = [&](double draft, double& tpc) {
        const int row = pairAt(draft);
        if (row < 0)
            return false;
        const Row& a = m_rows[static_cast<std::size_t>(row)];
        const Row& b = m_rows[static_cast<std::size_t>(row) + 1];
        const double tpc1 = a.tpc + tpcShift;
        const double tpc2 = b.tpc + tpcShift;
        tpc = tpc1 + (draft - a.draft) / (b.draft - a.draft) * (tpc2 - tpc1);
        return true;
    };

    std::array<double, 2> displacements {};
    std::array<double, 2> cargoOnBoard {};
    for (int survey = 0; survey < 2; ++survey) {
        const double* in = p.data() + survey * surveyRoleCount;
        const auto value = [in](SurveyRole role) { return in[static_cast<int>(role)]; };
        for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
                 SurveyRole::aftPort, SurveyRole::aftStbd}) {
            if (value(role) < 0.0)
                return std::nullopt;
        }
        for (SurveyRole role :
            {SurveyRole::fuelOil, SurveyRole::dieselOil, SurveyRole::freshWater, SurveyRole::ballastWater}) {
            if (value(role) < 0.0)
                return std::nullopt;
        }
        const double density = value(SurveyRole::density);
        if (!(density >= minimumWaterDensity && density <= maximumWaterDensity))
            return std::nullopt;
        const double keel = value(SurveyRole::keelThickness);
        const double fp = value(SurveyRole::fpPort) - keel;
        const double fs = value(SurveyRole::fpStbd) - keel;
        const double mp = value(SurveyRole::midPort) - keel;
        const double ms = value(SurveyRole::midStbd) - keel;
        const double ap = value(SurveyRole::aftPort) - keel;
        const double as = value(SurveyRole::aftStbd) - keel;
        const double forwardOffset = value(SurveyRole::fpDistance);
        const double midshipOffset = value(SurveyRole::midDistance);
        const double aftOffset = value(SurveyRole::aftDistance);
        const double lbm = lbp - forwardOffset - aftOffset;
        if (!(lbm > 0.0))
            return std::nullopt;
        const double apparentTrim = (ap + as) / 2.0 - (fp + fs) / 2.0;
        const double forwardCorrection = -apparentTrim * forwardOffset / lbm;
        const double midshipCorrection = -apparentTrim * midshipOffset / lbm;
        const double aftCorrection = apparentTrim * aftOffset / lbm;

        const double forwardDraft = (fp + fs) / 2.0 + forwardCorrection;
        const double midshipDraft = (mp + ms) / 2.0 + midshipCorrection;
        const double aftDraft = (ap + as) / 2.0 + aftCorrection;
        const double quarterMean = (6.0 * midshipDraft + forwardDraft + aftDraft) / 8.0;
        const double trim = aftDraft - forwardDraft;

        const int pair = pairAt(quarterMean);
        if (pair < 0)
            return std::nullopt;
        const Row& a = m_rows[static_cast<std::size_t>(pair)];
        const Row& b = m_rows[static_cast<std::size_t>(pair) + 1];
        const double fraction = (quarterMean - a.draft) / (b.draft - a.draft);
        const auto interpolate = [fraction](double a1, double a2) { return a1 + (a2 - a1) * fraction; };
        const double tableDisplacement
            = interpolate(a.displacement + displacementShift, b.displacement + displacementShift);
        const double tpc = interpolate(a.tpc + tpcShift, b.tpc + tpcShift);
        double mtcAbove = 0.0;
        double mtcBelow = 0.0;
        if (!mtcAt(quarterMean + 0.5, mtcAbove) || !mtcAt(quarterMean - 0.5, mtcBelow))
            return std::nullopt;
        const double mtcDifference = mtcAbove - mtcBelow;
        const double lcf = interpolate(a.lcf + lcfShift, b.lcf + lcfShift);

        const double portSide = mp + midshipCorrection;
        const double starboardSide = ms + midshipCorrection;
        double tpcPort = 0.0;
        double tpcStarboard = 0.0;
        if (!tpcAt(portSide, tpcPort) || !tpcAt(starboardSide, tpcStarboard))
            return std::nullopt;
        const double listCorrection = std::fabs(6.0 * (tpcStarboard - tpcPort) * (starboardSide - portSide));
        const double firstTrimCorrection = trim * tpc * lcf * 100.0 / lbp;
        const double secondTrimCorrection = mtcDifference == 0.0 ? 0.0 : 50.0 * trim * trim * mtcDifference / lbp;
        const double corrected = tableDisplacement + firstTrimCorrection + secondTrimCorrection + listCorrection;
        const double densityCorrection = corrected * (tableDensity - density) / tableDensity;
        const double displacement = corrected - densityCorrection;

        double deductions = 0.0;
        for (SurveyRole role : {SurveyRole::fuelOil, SurveyRole::dieselOil, SurveyRole::freshWater,
                 SurveyRole::ballastWater, SurveyRole::others})
            deductions += value(role);
        displacements[static_cast<std::size_t>(survey)] = displacement;
        cargoOnBoard[static_cast<std::size_t>(survey)] = (displacement - deductions) - p[lightshipParameter];
    }
    Figures figures;
    figures.initialDisplacement = displacements[0];
    figures.finalDisplacement = displacements[1];
    figures.cargo = cargoOnBoard[1] - cargoOnBoard[0];
    if (!std::isfinite(figures.initialDisplacement) || !std::isfinite(figures.finalDisplacement)
        || !std::isfinite(figures.cargo))
        return std::nullopt;
    return figures;
}

} // namespace keltora
