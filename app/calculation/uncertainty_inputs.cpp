/*
 * Lists the quantities of a survey job that are uncertain and moves one of them by a given amount.
 * uncertainInputs reads the snapshot and the settings and gives each quantity a standard
 * uncertainty and its targets; shiftInput later follows those targets into a snapshot and changes
 * the numbers there. Targets refer to tank lines and tanks by index, so the snapshot that is
 * shifted must hold them in the order of the one the list was built from. The order of the list
 * matters too: runMonteCarlo draws the errors in that order from one stream, so reordering the
 * inputs changes the figures a seed gives.
 */
#include "uncertainty_inputs.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "tanks/tank_index.h"
#include "tanks/tank_worksheet.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace keltora {

namespace {

constexpr std::array<SurveyRole, 6> readingRoles {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort,
    SurveyRole::midStbd, SurveyRole::aftPort, SurveyRole::aftStbd};

// The weights that tank lines can replace; uncertainInputs leaves out those of them that a
// survey's tanks already give.
constexpr std::array<SurveyRole, 5> typedDeductibles {
    SurveyRole::fuelOil, SurveyRole::dieselOil, SurveyRole::freshWater, SurveyRole::ballastWater, SurveyRole::others};

const double squareRootOfThree = std::sqrt(3.0);

// The decimals a number is written with: 2 for "7.12", 0 for "20000".
int writtenDecimals(const QString& text)
{
    // Trailing zeros count, since they show the precision: "7.10" gives 2. Counting stops at the
    // first character that is not a digit.
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < trimmed.size() && trimmed[i].isDigit(); ++i)
        ++decimals;
    return decimals;
}

// The survey file's key of a survey's input: "finalFpPort", "initialDensityController".
QString inputKey(Survey survey, SurveyRole role)
{
    // Indexed by the role's numeric value, so the order must stay that of SurveyRole.
    static constexpr std::array<const char*, surveyRoleCount> suffixes {"FpPort", "FpStbd", "MidPort", "MidStbd",
        "AftPort", "AftStbd", "KeelThicknessController", "DensityController", "FpDistanceController",
        "MidDistanceController", "AftDistanceController", "FoController", "DoController", "FwController",
        "BwController", "OthersController"};
    return surveyWord(survey) + QLatin1String(suffixes[static_cast<std::size_t>(role)]);
}

double halfUnitOf(int decimals)
{
    // 2 decimals give 0.005, none give 0.5.
    return 0.5 * std::pow(10.0, -decimals);
}

QString positionWord(SurveyRole role)
{
    // Every role not named here falls to "aft", so call this only with draught readings and mark
    // distances.
    switch (role) {
    case SurveyRole::fpPort:
    case SurveyRole::fpStbd:
    case SurveyRole::fpDistance:
        return QStringLiteral("forward");
    case SurveyRole::midPort:
    case SurveyRole::midStbd:
    case SurveyRole::midDistance:
        return QStringLiteral("midship");
    default:
        return QStringLiteral("aft");
    }
}

InputTarget surveyTarget(Survey survey, SurveyRole role)
{
    InputTarget target;
    target.kind = InputTarget::Kind::surveyInput;
    target.survey = survey;
    target.role = role;
    return target;
}

// A quantity known to lie within ±halfWidth: rectangular, u = halfWidth/√3.
void setRectangular(UncertainInput& input, double halfWidth)
{
    // A half-width of 0.005 gives u = 0.00289. drawError multiplies by √3 again to get the
    // half-width back, so the two must change together.
    input.distribution = Distribution::rectangular;
    input.standardUncertainty = halfWidth / squareRootOfThree;
}

void shiftText(QString& text, double delta)
{
    // Text that does not parse is left alone, so a blank input stays blank instead of becoming the
    // shift itself.
    if (const std::optional<double> value = parseFiniteDecimal(text))
        text = shortestDecimal(*value + delta);
}

} // namespace

double printedHalfUnit(const SurveySnapshot& snapshot, HydroColumn column)
{
    // The cell with the most decimals decides for the whole column: "7.1" beside "7.12" gives 2
    // decimals and so 0.005.
    int decimals = 0;
    bool any = false;
    for (const QString& text : snapshot.tableTexts[static_cast<std::size_t>(column)]) {
        if (text.trimmed().isEmpty())
            continue;
        any = true;
        decimals = std::max(decimals, writtenDecimals(text));
    }
    // A column with no text gives 0, which makes uncertainInputs drop it.
    return any ? halfUnitOf(decimals) : 0.0;
}

std::vector<UncertainInput> uncertainInputs(const SurveySnapshot& snapshot, const UncertaintySettings& settings)
{
    std::vector<UncertainInput> inputs;
    const TankIndex tanks(snapshot.tanks);
    // Every input passes through this filter, so a setting of zero takes its quantity out of the
    // budget. A NaN fails the first comparison and an infinity the second.
    const auto add = [&inputs](UncertainInput input) {
        if (input.standardUncertainty > 0.0 && std::isfinite(input.standardUncertainty))
            inputs.push_back(std::move(input));
    };

    for (Survey survey : {Survey::initial, Survey::final}) {
        const QString word = surveyWord(survey);
        for (SurveyRole role : readingRoles) {
            UncertainInput reading;
            reading.key = inputKey(survey, role);
            reading.label = surveyInputName(survey, role);
            reading.unit = QStringLiteral("m");
            reading.standardUncertainty = readingUncertainty(settings.readingCondition(survey));
            reading.targets = {surveyTarget(survey, role)};
            reading.group = word + u' ' + positionWord(role) + QStringLiteral(" readings");
            reading.survey = survey;
            add(reading);
        }

        UncertainInput density;
        density.key = inputKey(survey, SurveyRole::density);
        density.label = surveyInputName(survey, SurveyRole::density);
        density.unit = QStringLiteral("t/m³");
        // Two independent errors of one quantity add as the root of their squares: 0.0003 and
        // 0.0004 give 0.0005.
        density.standardUncertainty = std::hypot(settings.hydrometer, settings.densitySampling);
        density.targets = {surveyTarget(survey, SurveyRole::density)};
        density.group = density.label;
        density.survey = survey;
        add(density);

        // A deductible weight the tank lines give is not typed: its lines carry its uncertainty.
        std::set<SurveyRole> fromTanks;
        for (const TankLine& line : snapshot.tankLinesOf(survey)) {
            // A line whose tank is not in the vessel's list replaces no weight, so the typed one
            // keeps its own uncertainty.
            if (const Tank* tank = tanks.find(line.tank))
                fromTanks.insert(deductionRole(tank->kind));
        }
        for (SurveyRole role : typedDeductibles) {
            if (fromTanks.count(role) != 0)
                continue;
            const std::optional<double> weight = parseFiniteDecimal(snapshot.input(survey, role));
            if (!weight)
                continue;
            UncertainInput deductible;
            deductible.key = inputKey(survey, role);
            deductible.label = surveyInputName(survey, role);
            deductible.unit = QStringLiteral("t");
            // The per cent becomes tonnes here because the shift is added to the typed number: 5 %
            // of 200 t is 10 t. The absolute value keeps a negative weight's uncertainty positive,
            // and a weight of zero gives zero and is dropped.
            deductible.standardUncertainty = settings.typedDeductiblePercent / 100.0 * std::fabs(*weight);
            deductible.targets = {surveyTarget(survey, role)};
            deductible.group = deductible.label;
            deductible.survey = survey;
            add(deductible);
        }

        const std::vector<TankLine>& lines = snapshot.tankLinesOf(survey);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A line without a numeric reading has nothing to shift. It still uses up its index,
            // because the target's index counts all the survey's lines.
            if (!parseFiniteDecimal(lines[i].reading))
                continue;
            UncertainInput line;
            line.key = lines[i].tank + QStringLiteral(" (") + word + u')';
            line.label = word + QStringLiteral(" reading of tank ") + lines[i].tank;
            line.unit = QStringLiteral("m");
            line.standardUncertainty = settings.sounding;
            InputTarget target;
            target.kind = InputTarget::Kind::tankReading;
            target.survey = survey;
            target.index = static_cast<int>(i);
            line.targets = {target};
            line.group = word + QStringLiteral(" tank soundings");
            line.survey = survey;
            add(line);
        }
    }

    // Quantities common to both surveys.
    const auto bothSurveys = [](SurveyRole role) {
        // One input with two targets means one drawn error moves both surveys together. Two
        // separate inputs would draw independent errors, and the part that cancels in the cargo
        // would be lost.
        return std::vector<InputTarget> {surveyTarget(Survey::initial, role), surveyTarget(Survey::final, role)};
    };
    UncertainInput keel;
    keel.key = QStringLiteral("keelThicknessController");
    keel.label = QStringLiteral("keel thickness (both surveys)");
    keel.unit = QStringLiteral("m");
    keel.standardUncertainty = settings.keelThickness;
    keel.targets = bothSurveys(SurveyRole::keelThickness);
    keel.group = keel.label;
    add(keel);

    const std::array<std::pair<SurveyRole, const char*>, 3> offsets {{
        {SurveyRole::fpDistance, "fpDistanceController"},
        {SurveyRole::midDistance, "midDistanceController"},
        {SurveyRole::aftDistance, "aftDistanceController"},
    }};
    for (const auto& [role, key] : offsets) {
        UncertainInput offset;
        offset.key = QString::fromLatin1(key);
        offset.label = positionWord(role) + QStringLiteral(" mark offset (both surveys)");
        offset.unit = QStringLiteral("m");
        offset.standardUncertainty = settings.markOffset;
        offset.targets = bothSurveys(role);
        offset.group = offset.label;
        add(offset);
    }

    const std::array<std::tuple<InputTarget::Kind, Particular, const char*, const char*>, 2> particulars {{
        {InputTarget::Kind::lbp, Particular::lbp, "lbpController", "LBP"},
        {InputTarget::Kind::lightship, Particular::lightship, "lightshipController", "lightship"},
    }};
    for (const auto& [kind, particular, key, label] : particulars) {
        const QString& text = snapshot.particular(particular);
        if (!parseFiniteDecimal(text))
            continue;
        UncertainInput figure;
        figure.key = QString::fromLatin1(key);
        figure.label = QString::fromLatin1(label) + QStringLiteral(" (both surveys)");
        figure.unit = particular == Particular::lbp ? QStringLiteral("m") : QStringLiteral("t");
        // The figure is taken as rounded to its last written decimal: "182.50" may be off by up to
        // 0.005, "9000" by up to 0.5.
        setRectangular(figure, halfUnitOf(writtenDecimals(text)));
        // The survey and role keep their defaults, as shiftInput does not read them for these two
        // kinds.
        InputTarget target;
        target.kind = kind;
        figure.targets = {target};
        figure.group = figure.label;
        add(figure);
    }

    // The table's columns as printed: every displacement off by the same amount is the table
    // error both surveys share, and most of it cancels in the cargo.
    const std::array<std::tuple<HydroColumn, const char*, const char*>, 4> columns {{
        {HydroColumn::displacements, "displacement", "t"},
        {HydroColumn::tpcs, "TPC", "t/cm"},
        {HydroColumn::mtcs, "MTC", "t·m/cm"},
        {HydroColumn::lcfs, "LCF", "m"},
    }};
    // A column shift moves only the cells of snapshot.table, so no column inputs are listed for a
    // job with trimmed tables.
    if (!snapshot.hasTrimmedTables()) {
        for (const auto& [column, label, unit] : columns) {
            UncertainInput cells;
            cells.key = QStringLiteral("hydrostaticTable.") + hydroColumnKey(column);
            cells.label
                = QStringLiteral("hydrostatic table ") + QString::fromLatin1(label) + QStringLiteral(" (both surveys)");
            cells.unit = QString::fromUtf8(unit);
            // A stated tolerance replaces the printed rounding for the displacements alone, and is
            // a half-width as well: 2 t gives u = 1.15 t. The other columns always use their
            // printed decimals.
            const bool stated = column == HydroColumn::displacements && settings.tableTolerance;
            setRectangular(cells, stated ? *settings.tableTolerance : printedHalfUnit(snapshot, column));
            InputTarget target;
            target.kind = InputTarget::Kind::tableColumn;
            target.column = column;
            cells.targets = {target};
            cells.group = cells.label;
            add(cells);
        }
    }

    // Each tank's own table, shared by both surveys' lines of it.
    std::set<QString> tanksRead;
    for (Survey survey : {Survey::initial, Survey::final}) {
        // A set, so a tank read in both surveys gives one table input, whose single error moves
        // both.
        for (const TankLine& line : snapshot.tankLinesOf(survey))
            tanksRead.insert(line.tank);
    }
    for (std::size_t i = 0; i < snapshot.tanks.size(); ++i) {
        if (tanksRead.count(snapshot.tanks[i].name) == 0)
            continue;
        UncertainInput table;
        table.key = snapshot.tanks[i].name + QStringLiteral(" (table)");
        table.label = QStringLiteral("calibration table of tank ") + snapshot.tanks[i].name;
        table.unit = QStringLiteral("%");
        // Left as a per cent, since shiftInput scales the volumes by it rather than adding it.
        table.standardUncertainty = settings.tankTablePercent;
        InputTarget target;
        target.kind = InputTarget::Kind::tankTable;
        target.index = static_cast<int>(i);
        table.targets = {target};
        table.group = table.label;
        add(table);
    }
    return inputs;
}

void shiftInput(SurveySnapshot& snapshot, const UncertainInput& input, double delta)
{
    // Each target gets the same delta. Shifting back by the opposite delta need not restore the
    // snapshot: a tank table moved by 2 % and then by -2 % ends at 1.02 × 0.98 = 0.9996 of its
    // volumes. Start each trial from a fresh copy, as runMonteCarlo does.
    for (const InputTarget& target : input.targets) {
        switch (target.kind) {
        case InputTarget::Kind::surveyInput:
            shiftText(
                snapshot.inputs[static_cast<std::size_t>(target.survey)][static_cast<std::size_t>(target.role)], delta);
            break;
        case InputTarget::Kind::lbp:
            shiftText(snapshot.particulars[static_cast<std::size_t>(Particular::lbp)], delta);
            break;
        case InputTarget::Kind::lightship:
            shiftText(snapshot.particulars[static_cast<std::size_t>(Particular::lightship)], delta);
            break;
        case InputTarget::Kind::tableColumn:
            for (int row = 0; row < hydroRowCount; ++row) {
                // Cells without a value stay without one, so a shift never adds data to the table.
                if (const std::optional<double> value = snapshot.table.value(target.column, row))
                    snapshot.table.setValue(target.column, row, *value + delta);
            }
            break;
        case InputTarget::Kind::tankReading:
            shiftText(
                snapshot.tankLines[static_cast<std::size_t>(target.survey)][static_cast<std::size_t>(target.index)]
                    .reading,
                delta);
            break;
        case InputTarget::Kind::tankTable:
            for (std::vector<double>& row : snapshot.tanks[static_cast<std::size_t>(target.index)].volumes) {
                for (double& volume : row)
                    volume *= 1.0 + delta / 100.0;
            }
            break;
        }
    }
}

} // namespace keltora
