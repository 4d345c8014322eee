#include "survey_calculation.h"

#include "calculation/hydrostatic_lookups.h"
#include "common/decimal_parse.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "workspace/keltora_home_state.h"
#include "common/text_field.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace keltora {

namespace {

// The density of the water the hydrostatic table is made for (t/m³).
constexpr double tableDensity = 1.025;

// Working values of one calculation; nothing of it is kept afterwards.
struct Working
{
    double forwardDraft = 0.0;
    double midshipDraft = 0.0;
    double aftDraft = 0.0;
    double quarterMeanDraft = 0.0;
    double trueTrim = 0.0;
    HydrostaticValues table;
    double listCorrection = 0.0;
    double firstTrimCorrection = 0.0;
    double secondTrimCorrection = 0.0;
    double correctedDisplacement = 0.0;
    double densityCorrection = 0.0;
    double displacement = 0.0;
};

QString inputName(Survey survey, SurveyRole role)
{
    return surveyWord(survey) + u' ' + QString::fromUtf8(surveyInput(survey, role).messageName);
}

void diagnostic(const QString& label, double value)
{
    diagnosticLine(label + shortestDecimal(value));
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A blank deduction counts as 0; anything else must be a finite number, so that a mistyped
// "1,500" is neither dropped silently nor lets an "Infinity" make the cargo infinite. Only
// Others may be negative (a constant can be); a negative tank weight is a typing error.
double deductionValue(const KeltoraHomeState& state, Survey survey, SurveyRole role)
{
    const TextField& field = *state.field(survey, role);
    if (field.text().trimmed().isEmpty())
        return 0.0;
    const double value = requiredValue(field, inputName(survey, role));
    if (value < 0.0 && role != SurveyRole::others) {
        throw FormatError(capitalised(inputName(survey, role))
            + QStringLiteral(" cannot be negative: only Others may hold a negative weight."));
    }
    return value;
}

// A particular that must be a positive number: a text that is not a number counts as 0 and
// gets `notPositive`; a number that is not finite is refused by name.
double positiveParticular(
    const KeltoraHomeState& state, const char* key, const QString& name, const QString& notPositive)
{
    const QString text = state.text(QLatin1String(key));
    const std::optional<double> value = parseDecimal(text);
    if (value && !std::isfinite(*value))
        throw FormatError(QStringLiteral("Enter a valid numeric value for ") + name + u'.');
    if (!(value.value_or(0.0) > 0.0))
        throw FormatError(notPositive + decimalPointHint(text));
    return *value;
}

// A particular the calculation does not need (blank is fine), but never a number that is not finite.
void optionalParticular(const KeltoraHomeState& state, const char* key, const QString& name)
{
    const std::optional<double> value = parseDecimal(state.text(QLatin1String(key)));
    if (value && !std::isfinite(*value))
        throw FormatError(QStringLiteral("Enter a valid numeric value for ") + name + u'.');
}

bool allFinite(const SurveyResults& r)
{
    for (double value : {r.forwardDraft, r.midshipDraft, r.aftDraft, r.quarterMeanDraft, r.trim, r.deflection, r.heel,
             r.forwardMarkCorrection, r.midshipMarkCorrection, r.aftMarkCorrection, r.interpolatedDisplacement, r.tpc,
             r.mtcDifference, r.lcf, r.firstTrimCorrection, r.secondTrimCorrection, r.listCorrection,
             r.correctedDisplacement, r.densityCorrection, r.displacement, r.totalDeductions, r.netDisplacement,
             r.cargoOnBoard}) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

struct MarkCorrections
{
    double forward = 0.0;
    double midship = 0.0;
    double aft = 0.0;
};

void calculateMeans(KeltoraHomeState& state, Survey survey, const MarkCorrections& marks, double fp, double fs,
    double mp, double ms, double ap, double as, Working& working)
{
    SurveyResults& results = state.results(survey);
    const double forwardMean = (fp + fs) / 2.0;
    const double midshipMean = (mp + ms) / 2.0;
    const double aftMean = (ap + as) / 2.0;

    const double breadth = positiveParticular(
        state, "breadthController", QStringLiteral("breadth"), QStringLiteral("Breadth must be greater than zero."));

    // Positive when the port side is deeper.
    const double heel = std::atan(((fp - fs) + (mp - ms) + (ap - as)) / 3.0 / breadth) * (180.0 / std::numbers::pi);
    results.heel = heel;
    results.heelSide = heel >= 0.0 ? QStringLiteral("TO PORT") : QStringLiteral("TO STARBOARD");

    working.forwardDraft = forwardMean + marks.forward;
    working.midshipDraft = midshipMean + marks.midship;
    working.aftDraft = aftMean + marks.aft;
    results.deflection = working.midshipDraft - (working.forwardDraft + working.aftDraft) / 2.0;
    working.quarterMeanDraft = (6.0 * working.midshipDraft + working.forwardDraft + working.aftDraft) / 8.0;
    working.trueTrim = working.aftDraft - working.forwardDraft;
}

void calculateCorrections(double density, double lbp, Working& working)
{
    const double trim = working.trueTrim;
    working.firstTrimCorrection = trim * working.table.tpc * working.table.lcf * 100.0 / lbp;
    working.secondTrimCorrection
        = working.table.mtcDifference == 0.0 ? 0.0 : 50.0 * trim * trim * working.table.mtcDifference / lbp;
    working.correctedDisplacement = working.table.displacement + working.firstTrimCorrection
        + working.secondTrimCorrection + working.listCorrection;
    working.densityCorrection = working.correctedDisplacement * (tableDensity - density) / tableDensity;
    diagnostic(QStringLiteral("Density = "), density);
    diagnostic(QStringLiteral("Density Correction = "), working.densityCorrection);
    working.displacement = working.correctedDisplacement - working.densityCorrection;
}

} // namespace

double requiredValue(const TextField& field, const QString& name)
{
    const std::optional<double> value = parseFiniteDecimal(field.text());
    if (!value) {
        throw FormatError(
            QStringLiteral("Enter a valid numeric value for ") + name + u'.' + decimalPointHint(field.text()));
    }
    return *value;
}

QString waterDensityRangeFailure(const QString& text)
{
    const std::optional<double> density = parseFiniteDecimal(text);
    if (!density || !(*density > 0.0) || (*density >= minimumWaterDensity && *density <= maximumWaterDensity))
        return {};
    const QString typed = text.trimmed();
    QString message = QStringLiteral("Water density ") + typed
        + QStringLiteral(" is not in t/m³: enter a value between ") + formatFixed(minimumWaterDensity, 3)
        + QStringLiteral(" and ") + formatFixed(maximumWaterDensity, 3) + u'.';
    const double perThousand = *density / 1000.0;
    if (perThousand >= minimumWaterDensity && perThousand <= maximumWaterDensity)
        message += u' ' + typed + QStringLiteral(" kg/m³ is ") + formatFixed(perThousand, 3) + QStringLiteral(" t/m³.");
    return message;
}

void runSurveyCalculation(KeltoraHomeState& state, Survey survey)
{
    const bool initial = survey == Survey::initial;
    if (!initial) {
        if (!state.initialCalculated)
            throw FormatError(QStringLiteral("Calculate the initial survey before the final survey."));
        if (state.initialSignature != state.initialSurveySignature()) {
            throw FormatError(QStringLiteral(
                "Initial survey inputs changed. Recalculate the initial survey before the final survey."));
        }
    }

    auto required = [&](SurveyRole role) { return requiredValue(*state.field(survey, role), inputName(survey, role)); };

    // Step 1: the six readings, the keel thickness, the density and the lightship.
    const double fpPort = required(SurveyRole::fpPort);
    const double fpStbd = required(SurveyRole::fpStbd);
    const double midPort = required(SurveyRole::midPort);
    const double midStbd = required(SurveyRole::midStbd);
    const double aftPort = required(SurveyRole::aftPort);
    const double aftStbd = required(SurveyRole::aftStbd);
    const double keel = required(SurveyRole::keelThickness);
    required(SurveyRole::density);
    const double lightship = requiredValue(*state.field(u"lightshipController"), QStringLiteral("lightship"));

    // A draught is read downwards from the waterline: a negative reading is a typing error.
    for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
             SurveyRole::aftPort, SurveyRole::aftStbd}) {
        if (*parseFiniteDecimal(state.field(survey, role)->text()) < 0.0)
            throw FormatError(capitalised(inputName(survey, role)) + QStringLiteral(" must not be negative."));
    }

    // The deductible weights, blank meaning none.
    double totalDeductions = 0.0;
    for (SurveyRole role : {SurveyRole::fuelOil, SurveyRole::dieselOil, SurveyRole::freshWater,
             SurveyRole::ballastWater, SurveyRole::others})
        totalDeductions += deductionValue(state, survey, role);

    // Step 2: the density.
    const double density = required(SurveyRole::density);
    if (!(density > 0.0)) {
        throw FormatError(initial ? QStringLiteral("Initial water density must be greater than zero.")
                                  : QStringLiteral("Final water density must be greater than zero."));
    }
    if (const QString outside = waterDensityRangeFailure(state.field(survey, SurveyRole::density)->text());
        !outside.isEmpty())
        throw FormatError(outside);
    diagnosticLine(initial ? QStringLiteral("INITIAL CALCULATED") : QStringLiteral("FINAL CALCULATED"));

    // Step 3: readings less the keel thickness.
    const double fp = fpPort - keel;
    const double fs = fpStbd - keel;
    const double mp = midPort - keel;
    const double ms = midStbd - keel;
    const double ap = aftPort - keel;
    const double as = aftStbd - keel;

    // Step 4: the LBP; the LOA and summer draft may be blank but never a number that is not finite.
    const double lbp = positiveParticular(
        state, "lbpController", QStringLiteral("LBP"), QStringLiteral("LBP must be greater than zero."));
    optionalParticular(state, "loaController", QStringLiteral("LOA"));
    optionalParticular(state, "summerDraftController", QStringLiteral("summer draft"));

    // Step 5: the mark offsets.
    const std::array<SurveyRole, 3> offsetRoles {
        SurveyRole::fpDistance, SurveyRole::midDistance, SurveyRole::aftDistance};
    std::array<std::optional<double>, 3> offsets;
    QString offsetHint;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const QString& text = state.field(survey, offsetRoles[i])->text();
        offsets[i] = parseDecimal(text);
        if (!offsets[i] && offsetHint.isEmpty())
            offsetHint = decimalPointHint(text);
    }
    if (!offsets[0] || !offsets[1] || !offsets[2]) {
        throw FormatError((initial ? QStringLiteral("Enter all initial draft mark offsets.")
                                   : QStringLiteral("Enter all final draft mark offsets."))
            + offsetHint);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (!std::isfinite(*offsets[i])) {
            throw FormatError(
                QStringLiteral("Enter a valid numeric value for ") + inputName(survey, offsetRoles[i]) + u'.');
        }
    }
    const std::optional<double>& forwardOffset = offsets[0];
    const std::optional<double>& midshipOffset = offsets[1];
    const std::optional<double>& aftOffset = offsets[2];

    // Step 6: the distance between the forward and aft marks.
    const double lbm = lbp - *forwardOffset - *aftOffset;
    if (!(lbm > 0.0)) {
        throw FormatError(
            QStringLiteral("The signed forward/aft offsets produce an invalid distance between draft marks (LBM)."));
    }

    // Step 7: corrections of the marks to the perpendiculars and midships, kept even if a later step fails.
    const double apparentTrim = (ap + as) / 2.0 - (fp + fs) / 2.0;
    MarkCorrections marks;
    marks.forward = -apparentTrim * *forwardOffset / lbm;
    marks.midship = -apparentTrim * *midshipOffset / lbm;
    marks.aft = apparentTrim * *aftOffset / lbm;
    SurveyResults& results = state.results(survey);
    results.forwardMarkCorrection = marks.forward;
    results.midshipMarkCorrection = marks.midship;
    results.aftMarkCorrection = marks.aft;
    if (initial) {
        diagnostic(QStringLiteral("Trim Before Correction = "), apparentTrim);
        diagnostic(QStringLiteral("Initial FP Corr = "), marks.forward);
        diagnostic(QStringLiteral("Initial MID Corr = "), marks.midship);
        diagnostic(QStringLiteral("Initial AFT Corr = "), marks.aft);
    }

    // Step 8: means, heel, corrected draughts.
    Working working;
    calculateMeans(state, survey, marks, fp, fs, mp, ms, ap, as, working);

    // Step 9: the table at the quarter-mean draught.
    working.table = interpolateHydrostatic(*state.table(), state.text(u"lbpController"), working.quarterMeanDraft);

    // Step 10: the list correction from the TPC at the two midship side draughts; never negative.
    const double portSide = mp + marks.midship;
    const double starboardSide = ms + marks.midship;
    const double tpcPort = getTpcAtDraft(*state.table(), portSide);
    const double tpcStarboard = getTpcAtDraft(*state.table(), starboardSide);
    const double list = 6.0 * (tpcStarboard - tpcPort) * (starboardSide - portSide);
    working.listCorrection = std::fabs(list);

    // Step 11: trim and density corrections.
    calculateCorrections(density, lbp, working);
    if (initial)
        diagnostic(QStringLiteral("Trim After Correction = "), working.trueTrim);

    // Step 12: store the results, all at once and only when every figure is a finite number
    // (inputs near the largest double can still overflow on the way).
    SurveyResults stored = results;
    stored.forwardDraft = working.forwardDraft;
    stored.midshipDraft = working.midshipDraft;
    stored.aftDraft = working.aftDraft;
    stored.quarterMeanDraft = working.quarterMeanDraft;
    stored.trim = working.trueTrim;
    stored.displacement = working.displacement;
    if (!initial)
        stored.deflection = stored.midshipDraft - (stored.forwardDraft + stored.aftDraft) / 2.0;
    stored.totalDeductions = totalDeductions;
    stored.netDisplacement = stored.displacement - stored.totalDeductions;
    stored.interpolatedDisplacement = working.table.displacement;
    stored.tpc = working.table.tpc;
    stored.lcf = working.table.lcf;
    stored.mtcDifference = working.table.mtcDifference;
    stored.firstTrimCorrection = working.firstTrimCorrection;
    stored.secondTrimCorrection = working.secondTrimCorrection;
    stored.correctedDisplacement = working.correctedDisplacement;
    stored.densityCorrection = working.densityCorrection;
    stored.listCorrection = working.listCorrection;
    stored.cargoOnBoard = stored.netDisplacement - lightship;

    const bool cargoFollows = !initial || state.finalCalculated;
    const double cargoWeight = initial ? state.finalResults.cargoOnBoard - stored.cargoOnBoard
                                       : stored.cargoOnBoard - state.initialResults.cargoOnBoard;
    if (!allFinite(stored) || (cargoFollows && !std::isfinite(cargoWeight))) {
        throw FormatError(QStringLiteral("The inputs give a figure that is not a finite number. Check the readings, "
                                         "the particulars and the hydrostatic table."));
    }
    results = stored;

    if (initial) {
        state.initialCalculated = true;
        state.initialSignature = state.initialSurveySignature();
        if (state.finalCalculated)
            state.cargoWeight = cargoWeight;
    } else {
        state.cargoWeight = cargoWeight;
        state.finalCalculated = true;
        state.finalSignature = state.finalSurveySignature();
    }

    diagnostic(QStringLiteral("FP Corr = "), results.forwardMarkCorrection);
    diagnostic(QStringLiteral("MID Corr = "), results.midshipMarkCorrection);
    diagnostic(QStringLiteral("AFT Corr = "), results.aftMarkCorrection);
    diagnostic(initial ? QStringLiteral("Initial Disp = ") : QStringLiteral("Final Disp = "), results.displacement);
}

} // namespace keltora
