#include "survey_calculation.h"

#include "calculation/particular_values.h"
#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "tanks/tank_index.h"
#include "tanks/tank_worksheet.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace keltora {

namespace {

// The density of the water the hydrostatic table is made for (t/m³).
constexpr double tableDensity = 1.025;

// One calculation's figures while they are found, and the table values at the quarter-mean draught.
struct Working
{
    SurveyResults figures;
    HydrostaticValues table;
};

// The calculation in progress: the snapshot it reads and the outcome it fills.
struct Run
{
    const SurveySnapshot& snapshot;
    Survey survey;
    SurveyCalculation& outcome;
    TrimBeyondTables beyondTrims = TrimBeyondTables::refuse;

    const QString& input(SurveyRole role) const { return snapshot.input(survey, role); }
    // How messages name an input: "final forward port draft", or for an intermediate survey
    // calculated in the final survey's place "“After hold 3” forward port draft".
    QString inputName(SurveyRole role) const
    {
        if (survey == Survey::final && !snapshot.finalSurveyName.isEmpty())
            return snapshot.finalSurveyName + u' ' + surveyInputName(survey, role).section(u' ', 1);
        return surveyInputName(survey, role);
    }
    // "final" or the intermediate survey's quoted name, for the messages that name the survey.
    QString surveyName() const
    {
        return survey == Survey::final && !snapshot.finalSurveyName.isEmpty() ? snapshot.finalSurveyName
                                                                              : surveyWord(survey);
    }
    SurveyResults& results() const { return outcome.results; }
    void diagnostic(const QString& label, double value) const { outcome.diagnostics << label + shortestDecimal(value); }
};

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A blank deduction counts as 0; anything else must be a finite number, so that a mistyped
// "1,500" is neither dropped silently nor lets an "Infinity" make the cargo infinite. Only
// Others may be negative (a constant can be); a negative tank weight is a typing error.
double deductionValue(const Run& run, SurveyRole role)
{
    const Survey survey = run.survey;
    const QString& text = run.input(role);
    if (text.trimmed().isEmpty())
        return 0.0;
    const double value = requiredValue(text, run.inputName(role));
    if (value < 0.0 && role != SurveyRole::others) {
        throw FormatError(capitalised(run.inputName(role))
            + QStringLiteral(" cannot be negative: only Others may hold a negative weight."));
    }
    return value;
}

// A particular the calculation does not need (blank is fine), but never a number that is not finite.
void optionalParticular(const Run& run, Particular particular, const QString& name)
{
    const std::optional<double> value = parseDecimal(run.snapshot.particular(particular));
    if (value && !std::isfinite(*value))
        throw FormatError(QStringLiteral("Enter a valid numeric value for ") + name + u'.');
}

// Which of the deductible weights (in the order of deductionRoles) the survey's tank lines give:
// those of the kinds of the tanks its lines name.
std::array<bool, deductionRoles.size()> deductionsFromTanks(
    const TankIndex& tanks, const SurveySnapshot& snapshot, Survey survey)
{
    std::array<bool, deductionRoles.size()> fromTanks {};
    for (const TankLine& line : snapshot.tankLinesOf(survey)) {
        if (const Tank* tank = tanks.find(line.tank)) {
            for (std::size_t i = 0; i < deductionRoles.size(); ++i)
                fromTanks[i] = fromTanks[i] || deductionRoles[i] == deductionRole(tank->kind);
        }
    }
    return fromTanks;
}

// Works out the survey's tank lines and puts the weight of each kind in place of its typed
// deductible weight.
void takeTankWeights(const Run& run, const TankIndex& tanks, double trim, double waterDensity,
    std::array<double, deductionRoles.size()>& deductions)
{
    TankWorksheet sheet = calculateTankWorksheet(tanks, run.snapshot.tankLinesOf(run.survey), trim, waterDensity);
    for (std::size_t i = 0; i < deductionRoles.size(); ++i) {
        if (const std::optional<double> weight = tankDeduction(sheet, deductionRoles[i]))
            deductions[i] = *weight;
    }
    run.outcome.tanks = std::move(sheet);
}

struct MarkCorrections
{
    double forward = 0.0;
    double midship = 0.0;
    double aft = 0.0;
};

void calculateMeans(const Run& run, const MarkCorrections& marks, double fp, double fs, double mp, double ms, double ap,
    double as, Working& working)
{
    SurveyResults& results = run.results();
    const double forwardMean = (fp + fs) / 2.0;
    const double midshipMean = (mp + ms) / 2.0;
    const double aftMean = (ap + as) / 2.0;

    const double breadth = positiveParticularValue(run.snapshot.particular(Particular::breadth),
        QStringLiteral("breadth"), QStringLiteral("Breadth must be greater than zero."));

    // Positive when the port side is deeper.
    const double heel = std::atan(((fp - fs) + (mp - ms) + (ap - as)) / 3.0 / breadth) * (180.0 / std::numbers::pi);
    results.heel = heel;
    results.heelSide = heel >= 0.0 ? QStringLiteral("TO PORT") : QStringLiteral("TO STARBOARD");

    working.figures.forwardDraft = forwardMean + marks.forward;
    working.figures.midshipDraft = midshipMean + marks.midship;
    working.figures.aftDraft = aftMean + marks.aft;
    results.deflection = working.figures.midshipDraft - (working.figures.forwardDraft + working.figures.aftDraft) / 2.0;
    working.figures.quarterMeanDraft
        = (6.0 * working.figures.midshipDraft + working.figures.forwardDraft + working.figures.aftDraft) / 8.0;
    working.figures.trim = working.figures.aftDraft - working.figures.forwardDraft;
}

// The correction of a displacement read in the table (made for water of 1.025 t/m³) to the
// water the vessel floats in: positive in lighter water, to be taken off.
double densityCorrection(double displacement, double density)
{
    return displacement * (tableDensity - density) / tableDensity;
}

// The list correction from the TPC at the two midship side draughts; never negative.
double listCorrection(double tpcPort, double tpcStarboard, double portSide, double starboardSide)
{
    return std::fabs(6.0 * (tpcStarboard - tpcPort) * (starboardSide - portSide));
}

void calculateCorrections(const Run& run, double density, double lbp, Working& working)
{
    const double trim = working.figures.trim;
    working.figures.firstTrimCorrection = trim * working.table.tpc * working.table.lcf * 100.0 / lbp;
    working.figures.secondTrimCorrection
        = working.table.mtcDifference == 0.0 ? 0.0 : 50.0 * trim * trim * working.table.mtcDifference / lbp;
    working.figures.correctedDisplacement = working.table.displacement + working.figures.firstTrimCorrection
        + working.figures.secondTrimCorrection + working.figures.listCorrection;
    working.figures.densityCorrection = densityCorrection(working.figures.correctedDisplacement, density);
    run.diagnostic(QStringLiteral("Density = "), density);
    run.diagnostic(QStringLiteral("Density Correction = "), working.figures.densityCorrection);
    working.figures.displacement = working.figures.correctedDisplacement - working.figures.densityCorrection;
}

// The even-keel method: the table at the quarter-mean draught, the list correction, then the
// trim and density corrections. The LCF cells it derives are kept in the outcome.
void readEvenKeelTable(
    const Run& run, double lbp, double density, double portSide, double starboardSide, Working& working)
{
    HydroValues table = run.snapshot.table;
    working.table = interpolateHydrostatic(table, lbp, working.figures.quarterMeanDraft, run.outcome.derivedLcf);
    const double tpcPort = getTpcAtDraft(table, portSide);
    const double tpcStarboard = getTpcAtDraft(table, starboardSide);
    working.figures.listCorrection = listCorrection(tpcPort, tpcStarboard, portSide, starboardSide);
    calculateCorrections(run, density, lbp, working);
}

// With tables for several trims: the values read at the vessel's own trim hold the trim's effect,
// so neither trim correction applies; the list and density corrections do as before. The
// even-keel figure, when it could be worked, is kept beside it for comparison.
void readTrimmedTables(const Run& run, double lbp, double density, double portSide, double starboardSide,
    std::optional<double> evenKeel, Working& working)
{
    SurveyResults& figures = working.figures;
    const TrimmedLookup lookup = lookUpTrimmedTables(
        *run.snapshot.trimmedTables, lbp, figures.quarterMeanDraft, figures.trim, portSide, starboardSide);
    working.table = lookup.values;
    figures.listCorrection = listCorrection(lookup.tpcPort, lookup.tpcStarboard, portSide, starboardSide);
    figures.firstTrimCorrection = 0.0;
    figures.secondTrimCorrection = 0.0;
    figures.correctedDisplacement = working.table.displacement + figures.listCorrection;
    figures.densityCorrection = densityCorrection(figures.correctedDisplacement, density);
    figures.displacement = figures.correctedDisplacement - figures.densityCorrection;
    figures.method = SurveyResults::Method::trimmedTables;
    figures.mtcDifferenceAvailable = lookup.values.mtcDifferenceAvailable;
    figures.evenKeelAvailable = evenKeel.has_value();
    figures.evenKeelDisplacement = evenKeel.value_or(0.0);
    figures.methodDifference = evenKeel ? figures.displacement - *evenKeel : 0.0;
    run.diagnostic(QStringLiteral("Trimmed Tables Density Correction = "), figures.densityCorrection);
    run.diagnostic(QStringLiteral("Trimmed Tables Disp = "), figures.displacement);
}

} // namespace

double requiredValue(const QString& text, const QString& name)
{
    const std::optional<double> value = parseFiniteDecimal(text);
    if (!value)
        throw FormatError(QStringLiteral("Enter a valid numeric value for ") + name + u'.' + decimalPointHint(text));
    return *value;
}

namespace {

// The failure for a density outside the accepted range, typed as `text`; empty inside it (and
// for a density that is not positive, which has its own message).
QString densityRangeFailure(double density, const QString& text)
{
    if (!(density > 0.0) || (density >= minimumWaterDensity && density <= maximumWaterDensity))
        return {};
    const QString typed = text.trimmed();
    QString message = QStringLiteral("Water density ") + typed
        + QStringLiteral(" is not in t/m³: enter a value between ") + formatFixed(minimumWaterDensity, 3)
        + QStringLiteral(" and ") + formatFixed(maximumWaterDensity, 3) + u'.';
    const double perThousand = density / 1000.0;
    if (perThousand >= minimumWaterDensity && perThousand <= maximumWaterDensity)
        message += u' ' + typed + QStringLiteral(" kg/m³ is ") + formatFixed(perThousand, 3) + QStringLiteral(" t/m³.");
    return message;
}

} // namespace

QString waterDensityRangeFailure(const QString& text)
{
    const std::optional<double> density = parseFiniteDecimal(text);
    return density ? densityRangeFailure(*density, text) : QString();
}

namespace {

constexpr std::array<SurveyRole, 6> readingRoles {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort,
    SurveyRole::midStbd, SurveyRole::aftPort, SurveyRole::aftStbd};

void calculateInto(const Run& run, const TankIndex& tanks, CalculationUse use)
{
    const SurveySnapshot& snapshot = run.snapshot;
    const Survey survey = run.survey;
    const bool initial = survey == Survey::initial;
    if (!initial) {
        const StoredSurvey& stored = snapshot.storedSurvey(Survey::initial);
        if (!stored.calculated)
            throw FormatError(QStringLiteral("Calculate the initial survey before the final survey."));
        if (use == CalculationUse::stored && stored.signature != surveySignature(snapshot, Survey::initial)) {
            throw FormatError(QStringLiteral(
                "Initial survey inputs changed. Recalculate the initial survey before the final survey."));
        }
    }

    auto required = [&](SurveyRole role) { return requiredValue(run.input(role), run.inputName(role)); };

    // Step 1: the six readings, the keel thickness, the density and the lightship, each read once.
    std::array<double, readingRoles.size()> readings {};
    for (std::size_t i = 0; i < readingRoles.size(); ++i)
        readings[i] = required(readingRoles[i]);
    const double keel = required(SurveyRole::keelThickness);
    const double density = required(SurveyRole::density);
    const double lightship = requiredValue(snapshot.particular(Particular::lightship), QStringLiteral("lightship"));

    // A draught is read downwards from the waterline: a negative reading is a typing error.
    for (std::size_t i = 0; i < readingRoles.size(); ++i) {
        if (readings[i] < 0.0)
            throw FormatError(capitalised(run.inputName(readingRoles[i])) + QStringLiteral(" must not be negative."));
    }

    // The deductible weights, blank meaning none; a weight the tank lines give is worked out
    // once the trim is known, and its typed field is not read.
    const std::array<bool, deductionRoles.size()> fromTanks = deductionsFromTanks(tanks, snapshot, survey);
    std::array<double, deductionRoles.size()> deductions {};
    for (std::size_t i = 0; i < deductionRoles.size(); ++i) {
        if (!fromTanks[i])
            deductions[i] = deductionValue(run, deductionRoles[i]);
    }

    // Step 2: the density.
    if (!(density > 0.0)) {
        throw FormatError(initial
                ? QStringLiteral("Initial water density must be greater than zero.")
                : capitalised(run.surveyName()) + QStringLiteral(" water density must be greater than zero."));
    }
    if (const QString outside = densityRangeFailure(density, run.input(SurveyRole::density)); !outside.isEmpty())
        throw FormatError(outside);
    run.outcome.diagnostics << (initial ? QStringLiteral("INITIAL CALCULATED") : QStringLiteral("FINAL CALCULATED"));

    // Step 3: readings less the keel thickness.
    const double fp = readings[0] - keel;
    const double fs = readings[1] - keel;
    const double mp = readings[2] - keel;
    const double ms = readings[3] - keel;
    const double ap = readings[4] - keel;
    const double as = readings[5] - keel;

    // Step 4: the LBP; the LOA and summer draft may be blank but never a number that is not finite.
    const double lbp = lbpValue(snapshot.particular(Particular::lbp));
    optionalParticular(run, Particular::loa, QStringLiteral("LOA"));
    optionalParticular(run, Particular::summerDraft, QStringLiteral("summer draft"));

    // Step 5: the mark offsets.
    const std::array<SurveyRole, 3> offsetRoles {
        SurveyRole::fpDistance, SurveyRole::midDistance, SurveyRole::aftDistance};
    std::array<std::optional<double>, 3> offsets;
    QString offsetHint;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const QString& text = run.input(offsetRoles[i]);
        offsets[i] = parseDecimal(text);
        if (!offsets[i] && offsetHint.isEmpty())
            offsetHint = decimalPointHint(text);
    }
    if (!offsets[0] || !offsets[1] || !offsets[2]) {
        throw FormatError((initial ? QStringLiteral("Enter all initial draft mark offsets.")
                                   : QStringLiteral("Enter all %1 draft mark offsets.").arg(run.surveyName()))
            + offsetHint);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (!std::isfinite(*offsets[i])) {
            throw FormatError(
                QStringLiteral("Enter a valid numeric value for ") + run.inputName(offsetRoles[i]) + u'.');
        }
    }
    const double forwardOffset = *offsets[0];
    const double midshipOffset = *offsets[1];
    const double aftOffset = *offsets[2];

    // Step 6: the distance between the forward and aft marks.
    const double lbm = lbp - forwardOffset - aftOffset;
    if (!(lbm > 0.0)) {
        throw FormatError(
            QStringLiteral("The signed forward/aft offsets produce an invalid distance between draft marks (LBM)."));
    }

    // Step 7: corrections of the marks to the perpendiculars and midships, kept even if a later step fails.
    const double apparentTrim = (ap + as) / 2.0 - (fp + fs) / 2.0;
    MarkCorrections marks;
    marks.forward = -apparentTrim * forwardOffset / lbm;
    marks.midship = -apparentTrim * midshipOffset / lbm;
    marks.aft = apparentTrim * aftOffset / lbm;
    SurveyResults& results = run.results();
    results.forwardMarkCorrection = marks.forward;
    results.midshipMarkCorrection = marks.midship;
    results.aftMarkCorrection = marks.aft;
    if (initial) {
        run.diagnostic(QStringLiteral("Trim Before Correction = "), apparentTrim);
        run.diagnostic(QStringLiteral("Initial FP Corr = "), marks.forward);
        run.diagnostic(QStringLiteral("Initial MID Corr = "), marks.midship);
        run.diagnostic(QStringLiteral("Initial AFT Corr = "), marks.aft);
    }

    // Step 8: means, heel, corrected draughts.
    Working working;
    calculateMeans(run, marks, fp, fs, mp, ms, ap, as, working);
    working.figures.heel = results.heel;
    working.figures.heelSide = results.heelSide;
    working.figures.deflection = results.deflection;
    working.figures.forwardMarkCorrection = marks.forward;
    working.figures.midshipMarkCorrection = marks.midship;
    working.figures.aftMarkCorrection = marks.aft;

    // Step 8b: the tank lines at the survey's true trim, and the weights they give.
    if (!snapshot.tankLinesOf(survey).empty())
        takeTankWeights(run, tanks, working.figures.trim, density, deductions);

    // Steps 9 to 11: the table at the quarter-mean draught, the list correction (from the TPC at
    // the two midship side draughts), the trim and density corrections.
    const double portSide = mp + marks.midship;
    const double starboardSide = ms + marks.midship;
    const bool beyondTrims
        = snapshot.hasTrimmedTables() && trimOutsideTables(*snapshot.trimmedTables, working.figures.trim);
    const bool evenKeelBeyondTrims = beyondTrims && hasEvenKeelTable(*snapshot.trimmedTables);
    if (!snapshot.hasTrimmedTables() || (evenKeelBeyondTrims && run.beyondTrims == TrimBeyondTables::useEvenKeel)) {
        readEvenKeelTable(run, lbp, density, portSide, starboardSide, working);
        if (snapshot.hasTrimmedTables())
            working.figures.method = SurveyResults::Method::evenKeelBeyondTrims;
        if (initial)
            run.diagnostic(QStringLiteral("Trim After Correction = "), working.figures.trim);
    } else {
        // Beyond the trims, the lookup below refuses at once; the user may answer that with the
        // even-keel method where the set has its table.
        run.outcome.evenKeelOffered = evenKeelBeyondTrims;
        // The even-keel figure is a comparison only: worked from the set's trim-0 table, and not
        // available where that table cannot give it (near its ends, the MTC half a metre away).
        std::optional<double> evenKeel;
        if (hasEvenKeelTable(*snapshot.trimmedTables)) {
            Working evenKeelWorking = working;
            try {
                readEvenKeelTable(run, lbp, density, portSide, starboardSide, evenKeelWorking);
                evenKeel = evenKeelWorking.figures.displacement;
            } catch (const FormatError& error) {
                run.outcome.diagnostics << QStringLiteral("Even-keel comparison not available: ") + error.message();
            }
        }
        if (initial)
            run.diagnostic(QStringLiteral("Trim After Correction = "), working.figures.trim);
        readTrimmedTables(run, lbp, density, portSide, starboardSide, evenKeel, working);
    }

    // Step 12: store the results, all at once and only when every figure is a finite number
    // (inputs near the largest double can still overflow on the way).
    SurveyResults& stored = working.figures;
    double totalDeductions = 0.0;
    for (double weight : deductions)
        totalDeductions += weight;
    stored.totalDeductions = totalDeductions;
    stored.netDisplacement = stored.displacement - stored.totalDeductions;
    stored.interpolatedDisplacement = working.table.displacement;
    stored.tpc = working.table.tpc;
    stored.lcf = working.table.lcf;
    stored.mtcDifference = working.table.mtcDifference;
    stored.cargoOnBoard = stored.netDisplacement - lightship;

    const StoredSurvey& other = snapshot.storedSurvey(initial ? Survey::final : Survey::initial);
    const bool cargoFollows = !initial || other.calculated;
    const double cargoWeight
        = initial ? other.results.cargoOnBoard - stored.cargoOnBoard : stored.cargoOnBoard - other.results.cargoOnBoard;
    if (!allFinite(stored) || (cargoFollows && !std::isfinite(cargoWeight))) {
        throw FormatError(QStringLiteral("The inputs give a figure that is not a finite number. Check the readings, "
                                         "the particulars and the hydrostatic table."));
    }
    results = stored;
    if (cargoFollows)
        run.outcome.cargoWeight = cargoWeight;

    run.diagnostic(QStringLiteral("FP Corr = "), results.forwardMarkCorrection);
    run.diagnostic(QStringLiteral("MID Corr = "), results.midshipMarkCorrection);
    run.diagnostic(QStringLiteral("AFT Corr = "), results.aftMarkCorrection);
    run.diagnostic(initial ? QStringLiteral("Initial Disp = ") : QStringLiteral("Final Disp = "), results.displacement);
}

} // namespace

SurveyCalculation calculateSurvey(
    const SurveySnapshot& snapshot, Survey survey, TrimBeyondTables beyondTrims, CalculationUse use)
{
    SurveyCalculation outcome;
    outcome.results = snapshot.storedSurvey(survey).results;
    try {
        const TankIndex tanks(snapshot.tanks);
        calculateInto({snapshot, survey, outcome, beyondTrims}, tanks, use);
        if (use == CalculationUse::stored)
            outcome.signature = surveySignature(snapshot, survey, outcome.derivedLcf);
    } catch (const std::exception& error) {
        outcome.failure = errorDescription(error);
        outcome.cargoWeight.reset();
        outcome.tanks = {};
    }
    return outcome;
}

} // namespace keltora
