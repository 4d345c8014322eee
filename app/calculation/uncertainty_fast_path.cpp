/*
 * Works both surveys of a job in plain numbers, so that many trials can run without going back to
 * the snapshot's texts. create() parses and checks a snapshot once, giving none for a job it
 * cannot hold, and leaves table rows, tanks and one flat vector of nominal values.
 * parameterIndex() and parametersMovedBy() tell which entries of such a vector an uncertain input
 * moves. evaluate() takes a vector of the same length and layout and carries each survey through
 * draughts, tanks, tables and density to a displacement, then takes the cargo from the two.
 */
#include "uncertainty_fast_path.h"

#include "calculation/survey_calculation.h"
#include "calculation/trimmed_hydrostatics.h"
#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "tanks/tank_index.h"
#include "tanks/tank_worksheet.h"

#include <algorithm>
#include <cmath>

namespace keltora {

namespace {

constexpr double tableDensity = 1.025;
// The parameter vector starts with the initial survey's roles, then the final survey's, so a role
// sits at survey * surveyRoleCount + role. LBP, lightship and the four column shifts follow.
// create(), parameterIndex() and evaluate() all count on this order and must change together.
constexpr int lbpParameter = 2 * surveyRoleCount;
constexpr int lightshipParameter = lbpParameter + 1;
constexpr int columnShiftParameter = lbpParameter + 2; // displacement, TPC, MTC, LCF
// From here the length depends on the job: the initial survey's tank readings, the final survey's
// readings, then one volume error in percent for each tank.
constexpr int tankParameters = columnShiftParameter + 4;

using Row = FastJobCalculation::Row;

// Only the four columns that evaluate() can shift have a place; draughts, LCAs and LCBs give -1,
// which makes parametersMovedBy() give none. The offsets must match the order in which evaluate()
// reads its shifts.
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

// The rows of a table as the lookups read them: one block of complete rows from the first,
// nothing numeric after it, every cell of any column finite; none for any other table. The MTC
// is required only where the method reads it (the even-keel method's second trim correction).
std::optional<std::vector<Row>> blockOfRows(const HydroValues& table, bool needsMtc)
{
    const auto cell = [&table](HydroColumn column, int row) { return table.value(column, row); };
    // The block ends at the first row without a draught, and two rows are the least that can be
    // interpolated between.
    int rows = 0;
    while (rows < hydroRowCount && cell(HydroColumn::drafts, rows))
        ++rows;
    if (rows < 2)
        return std::nullopt;
    // The scan covers the whole table, not just the block. With draughts in rows 0 to 4, a blank
    // in row 5 and a draught in row 6, the table is refused, since a lookup limited to the block
    // would miss row 6.
    for (int row = 0; row < hydroRowCount; ++row) {
        for (HydroColumn column : allHydroColumns) {
            const std::optional<double> value = cell(column, row);
            if (value && !std::isfinite(*value))
                return std::nullopt;
        }
        if (row >= rows && cell(HydroColumn::drafts, row))
            return std::nullopt;
    }
    std::vector<Row> block;
    for (int row = 0; row < rows; ++row) {
        const auto draft = cell(HydroColumn::drafts, row);
        const auto displacement = cell(HydroColumn::displacements, row);
        const auto tpc = cell(HydroColumn::tpcs, row);
        const auto mtc = cell(HydroColumn::mtcs, row);
        const auto lcf = cell(HydroColumn::lcfs, row);
        if (!displacement || !tpc || (needsMtc && !mtc) || !(*draft > 0.0))
            return std::nullopt;
        // Draughts must rise strictly: pairAt() halves over them, and the interpolations divide by
        // the difference between neighbours, which equal draughts would make zero.
        if (row > 0 && !(block.back().draft < *draft))
            return std::nullopt;
        // The 0.0 for a blank MTC can only occur where needsMtc is false, that is in trimmed
        // tables, and readTable() does not read it there.
        block.push_back({*draft, *displacement, *tpc, mtc.value_or(0.0), lcf, cell(HydroColumn::lcas, row),
            cell(HydroColumn::lcbs, row)});
    }
    // An LCF left blank is derived from LCA, else from the displacements and LCBs either side;
    // a row that can have neither is refused by the calculation itself.
    for (std::size_t row = 0; row < block.size(); ++row) {
        if (block[row].lcf || block[row].lca)
            continue;
        // At either end of the block the row stands in for its missing neighbour, so the
        // difference is taken on one side only. A displacement shift moves both neighbours alike
        // and leaves their difference unchanged but for rounding; the limit here is wider than the
        // 1e-9 at which lcfOf() gives up.
        const Row& previous = block[row > 0 ? row - 1 : row];
        const Row& next = block[row + 1 < block.size() ? row + 1 : row];
        if (!previous.lcb || !next.lcb || !(std::fabs(next.displacement - previous.displacement) > 1e-6))
            return std::nullopt;
    }
    return block;
}

// An LCF derived as the calculation writes it: three decimals (half away from zero, on the
// double's exact value), read back. Done in numbers for the trials: fma gives the product's excess
// over the thousandths to within 2⁻⁵³, so only a value within a millionth of a half needs the
// text, as the calculation writes it.
double derivedLcf(double lcf)
{
    const double magnitude = std::fabs(lcf);
    // Below this limit the thousandths stay under 1e15, where a double still holds every whole
    // number exactly. Larger values go to the text path at the end.
    if (magnitude < 1e12) {
        double thousandths = std::floor(magnitude * 1000.0);
        // The floor corrected where the rounded product crossed a whole number (the excess's
        // sign is exact).
        double rest = std::fma(magnitude, 1000.0, -thousandths);
        if (rest < 0.0 || rest >= 1.0) {
            thousandths += rest < 0.0 ? -1.0 : 1.0;
            rest = std::fma(magnitude, 1000.0, -thousandths);
        }
        if (std::fabs(rest - 0.5) > 1e-6) {
            // For -2.34567 the floor is 2345 and the rest about 0.67, so 2346 / 1000 gives 2.346
            // and the sign is put back: -2.346. Working on the magnitude is what makes halves go
            // away from zero on both sides.
            const double rounded = (rest > 0.5 ? thousandths + 1.0 : thousandths) / 1000.0;
            if (rounded == 0.0)
                return 0.0; // written "0.000", never "-0.000"
            return std::signbit(lcf) ? -rounded : rounded;
        }
    }
    return *parseDecimal(formatFixed(lcf, 3));
}

// The LCF of a row at the LBP, the LCF column shifted by `lcfShift` where its cell is given (a
// derived cell is not shifted) and the displacements by `displacementShift`; none where the
// calculation's derivation fails.
std::optional<double> lcfOf(
    const std::vector<Row>& rows, std::size_t row, double lbp, double displacementShift, double lcfShift)
{
    const Row& at = rows[row];
    if (at.lcf)
        return *at.lcf + lcfShift;
    // LCA is measured on another origin than LCF, hence the half length: with an LBP of 180 and an
    // LCA of 92.3456 the result is 90 - 92.3456 = -2.3456, rounded to -2.346. A trial that moves
    // the LBP therefore moves each derived LCF too.
    if (at.lca)
        return derivedLcf(lbp / 2.0 - *at.lca);
    const Row& previous = rows[row > 0 ? row - 1 : row];
    const Row& next = rows[row + 1 < rows.size() ? row + 1 : row];
    const double displacementPrevious = previous.displacement + displacementShift;
    const double displacementNext = next.displacement + displacementShift;
    const double deltaDisplacement = displacementNext - displacementPrevious;
    if (deltaDisplacement == 0.0 || std::fabs(deltaDisplacement) < 1e-9)
        return std::nullopt;
    // Dividing the difference of the two moments by the difference of displacement gives the
    // centre of the layer between the rows. With 10000 at an LCB of 92.0 and 11000 at 91.9, it is
    // (1010900 - 920000) / 1000 = 90.9. Both LCBs can be read without a test because blockOfRows()
    // refuses a table where a row needing them lacks either.
    const double lcb = (displacementNext * *next.lcb - displacementPrevious * *previous.lcb) / deltaDisplacement;
    return derivedLcf(lbp / 2.0 - lcb);
}

// The first pair of rows around the draught, as the lookups search them, or -1. The draughts
// rise, so the pair is found by halving: the row below the first draught not below it.
int pairAt(const std::vector<Row>& rows, double draft)
{
    // With draughts 5.0, 5.1 and 5.2, a draught of 5.1 gives pair 0, as the upper end of the first
    // interval, and 5.15 gives pair 1. Only an exact 5.0 is taken at the first row; 4.9 and 5.3
    // give -1. A result of 0 or more means that the row after it exists too, which the callers
    // rely on.
    const auto above = std::lower_bound(
        rows.begin(), rows.end(), draft, [](const Row& row, double value) { return row.draft < value; });
    if (above == rows.end() || rows.size() < 2)
        return -1;
    if (above == rows.begin())
        return above->draft == draft ? 0 : -1;
    return static_cast<int>(above - rows.begin()) - 1;
}

// Searches its own pair of rows, since a side draught may lie in another interval than the quarter
// mean. The shift is added to both cells before interpolating, as if the whole column had been
// moved. False beyond the table, with tpc left unchanged.
bool tpcAt(const std::vector<Row>& rows, double shift, double draft, double& tpc)
{
    const int row = pairAt(rows, draft);
    if (row < 0)
        return false;
    const Row& a = rows[static_cast<std::size_t>(row)];
    const Row& b = rows[static_cast<std::size_t>(row) + 1];
    const double tpc1 = a.tpc + shift;
    const double tpc2 = b.tpc + shift;
    tpc = tpc1 + (draft - a.draft) / (b.draft - a.draft) * (tpc2 - tpc1);
    return true;
}

// Both cells must still be positive after the shift, even when the draught falls exactly on one of
// them, so a large downward shift makes the trial fail instead of giving a negative MTC.
bool mtcAt(const std::vector<Row>& rows, double shift, double draft, double& mtc)
{
    const int row = pairAt(rows, draft);
    if (row < 0)
        return false;
    const Row& a = rows[static_cast<std::size_t>(row)];
    const Row& b = rows[static_cast<std::size_t>(row) + 1];
    const double mtc1 = a.mtc + shift;
    const double mtc2 = b.mtc + shift;
    if (!(mtc1 > 0.0) || !(mtc2 > 0.0))
        return false;
    mtc = mtc1 + (draft - a.draft) / (b.draft - a.draft) * (mtc2 - mtc1);
    return true;
}

// What one table gives at the quarter-mean draught and at the two midship side draughts: the
// trimmed method reads neither the LCF nor the MTC.
struct TableReading
{
    double displacement = 0.0;
    double tpc = 0.0;
    double tpcPort = 0.0;
    double tpcStarboard = 0.0;
};

// Displacement and TPC share one fraction at the quarter mean, while each side draught is looked
// up separately. The shifts are zero because parameterIndex() gives no place to the columns of
// trimmed tables. When it returns false, out may already be partly filled and must not be used.
bool readTable(const std::vector<Row>& rows, double draft, double portSide, double starboardSide, TableReading& out)
{
    const int pair = pairAt(rows, draft);
    if (pair < 0)
        return false;
    const Row& a = rows[static_cast<std::size_t>(pair)];
    const Row& b = rows[static_cast<std::size_t>(pair) + 1];
    const double fraction = (draft - a.draft) / (b.draft - a.draft);
    out.displacement = a.displacement + (b.displacement - a.displacement) * fraction;
    out.tpc = a.tpc + (b.tpc - a.tpc) * fraction;
    return tpcAt(rows, 0.0, portSide, out.tpcPort) && tpcAt(rows, 0.0, starboardSide, out.tpcStarboard);
}

double between(double a, double b, double fraction)
{
    return a + (b - a) * fraction;
}

// The interval of rising values that holds x, as the tank lookups search it (the first whose
// upper end is not below x, else the last), found by halving.
std::size_t intervalOf(const std::vector<double>& values, double x)
{
    if (values.size() < 3)
        return 0;
    // Leaving the first and last values out of the search keeps the result between 0 and size - 2,
    // so the value after it always exists. For 0, 1, 2, 3 an x of 1 gives interval 0 and 2.5 gives
    // interval 2. A value outside the range gets an end interval, so the caller has to check the
    // range first.
    const auto upper = std::lower_bound(values.begin() + 1, values.end() - 1, x);
    return static_cast<std::size_t>(upper - values.begin()) - 1;
}

// Multiplies before it divides, unlike between(), which takes a ready fraction; exchanging the two
// could change the last digits of a volume. x0 and x1 must differ.
double linear(double x0, double x1, double y0, double y1, double x)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// A tank's volume at a sounding and a trim with every volume of its table scaled by `scale`,
// as tankVolume reads a table so scaled; false where it refuses.
bool scaledTankVolume(const Tank& tank, double scale, double sounding, double trim, double& volume)
{
    if (scale < 0.0) // a table of negative volumes is refused
        return false;
    // Soundings outside the table are refused, not extrapolated. create() has made sure that there
    // are at least two, so row + 1 below is valid.
    if (sounding > tank.soundings.back() || sounding < tank.soundings.front())
        return false;
    const std::size_t row = intervalOf(tank.soundings, sounding);
    const auto atRow = [&](std::size_t column) {
        return linear(tank.soundings[row], tank.soundings[row + 1], tank.volumes[row][column] * scale,
            tank.volumes[row + 1][column] * scale, sounding);
    };
    // With fewer than two trims there is nothing to interpolate across: the first column serves
    // for whatever trim the vessel has. Otherwise the volume is interpolated by sounding in the
    // two columns around the trim, then between these two results.
    if (tank.trims.size() < 2) {
        volume = atRow(0);
        return true;
    }
    if (trim < tank.trims.front() || trim > tank.trims.back())
        return false;
    const std::size_t column = intervalOf(tank.trims, trim);
    volume = linear(tank.trims[column], tank.trims[column + 1], atRow(column), atRow(column + 1), trim);
    return true;
}

} // namespace

// Turns a target into its place in the parameter vector, or -1 where evaluate() has no single
// number to move for it.
int FastJobCalculation::parameterIndex(const InputTarget& target) const
{
    switch (target.kind) {
    case InputTarget::Kind::surveyInput:
        return static_cast<int>(target.survey) * surveyRoleCount + static_cast<int>(target.role);
    case InputTarget::Kind::lbp:
        return lbpParameter;
    case InputTarget::Kind::lightship:
        return lightshipParameter;
    case InputTarget::Kind::tableColumn:
        // The trimmed tables' columns are not shifted by one amount: their errors are not held.
        return m_trimmed.empty() ? columnShiftIndex(target.column) : -1;
    case InputTarget::Kind::tankReading: {
        const auto survey = static_cast<std::size_t>(target.survey);
        if (target.index < 0 || static_cast<std::size_t>(target.index) >= m_lines[survey].size())
            return -1;
        const int before = target.survey == Survey::final ? static_cast<int>(m_lines[0].size()) : 0;
        return tankParameters + before + target.index;
    }
    case InputTarget::Kind::tankTable:
        if (target.index < 0 || static_cast<std::size_t>(target.index) >= m_tanks.size())
            return -1;
        return tankParameters + static_cast<int>(m_lines[0].size() + m_lines[1].size()) + target.index;
    }
    return -1;
}

// Gives one list of places for each input, in the order of the inputs; an input with several
// targets moves all of its places together. A single target without a place gives none for the
// whole set, so that no error is silently left out of the trials.
std::optional<std::vector<std::vector<int>>> FastJobCalculation::parametersMovedBy(
    const std::vector<UncertainInput>& inputs) const
{
    std::vector<std::vector<int>> moved;
    moved.reserve(inputs.size());
    for (const UncertainInput& input : inputs) {
        std::vector<int>& indices = moved.emplace_back();
        for (const InputTarget& target : input.targets) {
            const int index = parameterIndex(target);
            if (index < 0)
                return std::nullopt;
            indices.push_back(index);
        }
    }
    return moved;
}

std::optional<FastJobCalculation> FastJobCalculation::create(const SurveySnapshot& snapshot)
{
    FastJobCalculation calculation;
    if (snapshot.hasTrimmedTables()) {
        // The tables keep the snapshot's order, and evaluate() needs them in rising trim, as it
        // takes the ends for the limits and halves between them.
        for (const TrimmedHydroTable& table : *snapshot.trimmedTables) {
            std::optional<std::vector<Row>> rows = blockOfRows(table.values, false);
            if (!rows)
                return std::nullopt;
            calculation.m_trimmed.push_back({table.trim, std::move(*rows)});
        }
        // A survey the user had worked by even keel beyond the trims is tried the same way: its
        // trials beyond them read the even-keel table.
        bool anyEvenKeel = false;
        for (Survey survey : {Survey::initial, Survey::final}) {
            const bool evenKeel
                = snapshot.storedSurvey(survey).results.method == SurveyResults::Method::evenKeelBeyondTrims
                && hasEvenKeelTable(*snapshot.trimmedTables);
            calculation.m_evenKeelBeyondTrims[static_cast<std::size_t>(survey)] = evenKeel;
            anyEvenKeel = anyEvenKeel || evenKeel;
        }
        // The even-keel table is checked only if a survey may fall back on it, so an incomplete
        // one does not stop a job that reads the trimmed tables alone. m_rows then stays empty.
        if (anyEvenKeel) {
            std::optional<std::vector<Row>> rows = blockOfRows(snapshot.table, true);
            if (!rows)
                return std::nullopt;
            calculation.m_rows = std::move(*rows);
        }
    } else {
        std::optional<std::vector<Row>> rows = blockOfRows(snapshot.table, true);
        if (!rows)
            return std::nullopt;
        calculation.m_rows = std::move(*rows);
    }

    calculation.m_tanks = snapshot.tanks;
    const TankIndex tanks(snapshot.tanks);
    // Readings are held aside here because they belong after the fixed part of the vector, which
    // is filled further down.
    std::array<std::vector<double>, 2> readings;
    for (Survey survey : {Survey::initial, Survey::final}) {
        const auto s = static_cast<std::size_t>(survey);
        const std::vector<TankLine>& lines = snapshot.tankLinesOf(survey);
        if (lines.empty())
            continue;
        if (!tankLinesFailure(tanks, lines).isEmpty())
            return std::nullopt;
        for (const TankLine& line : lines) {
            const Tank* tank = tanks.find(line.tank);
            if (tank == nullptr || !tankFailure(*tank).isEmpty() || tank->soundings.size() < 2)
                return std::nullopt;
            LineOfTank figures;
            // Kept as an index, not a pointer: m_tanks is a copy in the same order, so the index
            // holds for it, while a pointer would still lead into the caller's snapshot.
            figures.tank = static_cast<std::size_t>(tank - snapshot.tanks.data());
            // A ballast line with no density of its own keeps it unset, and evaluate() then uses
            // the survey's water density, which moves with the trial. A line of another kind must
            // give a density within the limits.
            if (!line.density.trimmed().isEmpty() || tank->kind != TankKind::ballast) {
                figures.density = parseFiniteDecimal(line.density);
                if (!figures.density || !(*figures.density >= minimumTankDensity)
                    || !(*figures.density <= maximumTankDensity))
                    return std::nullopt;
            }
            const std::optional<double> reading = parseFiniteDecimal(line.reading);
            if (!reading)
                return std::nullopt;
            readings[s].push_back(*reading);
            calculation.m_lines[s].push_back(figures);
            // One line is enough to hand the whole deduction to the tanks: the weight typed for
            // that role is ignored from then on.
            const SurveyRole role = deductionRole(tank->kind);
            for (std::size_t i = 0; i < deductionRoles.size(); ++i)
                calculation.m_deductionFromTanks[s][i]
                    = calculation.m_deductionFromTanks[s][i] || deductionRoles[i] == role;
        }
    }

    // The zeros also serve as the nominal column shifts: a shift of 0 leaves the table as it was
    // read.
    calculation.m_nominal.assign(static_cast<std::size_t>(tankParameters), 0.0);
    for (Survey survey : {Survey::initial, Survey::final}) {
        const auto s = static_cast<std::size_t>(survey);
        for (int role = 0; role < surveyRoleCount; ++role) {
            const QString& text = snapshot.input(survey, static_cast<SurveyRole>(role));
            double& parameter = calculation.m_nominal[s * surveyRoleCount + static_cast<std::size_t>(role)];
            const auto deduction
                = std::find(deductionRoles.begin(), deductionRoles.end(), static_cast<SurveyRole>(role));
            if (deduction != deductionRoles.end()) {
                // A weight the tanks give is not read; a blank one is none.
                const auto i = static_cast<std::size_t>(deduction - deductionRoles.begin());
                if (calculation.m_deductionFromTanks[s][i] || text.trimmed().isEmpty()) {
                    parameter = 0.0;
                    continue;
                }
            }
            // Past the deductions there is no default: a draught, distance or density that does
            // not parse as a finite number ends the attempt.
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
    // Initial readings first, then final ones, then a 0 percent volume error for each tank, as
    // parameterIndex() counts them.
    for (const std::vector<double>& surveyReadings : readings)
        calculation.m_nominal.insert(calculation.m_nominal.end(), surveyReadings.begin(), surveyReadings.end());
    calculation.m_nominal.insert(calculation.m_nominal.end(), snapshot.tanks.size(), 0.0);
    return calculation;
}

// Changes nothing in the object, so one instance can serve any number of trials. Gives none when
// the vector has the wrong length or when a value falls outside what the formulas and tables
// accept.
std::optional<FastJobCalculation::Figures> FastJobCalculation::evaluate(const Parameters& p) const
{
    if (p.size() != m_nominal.size())
        return std::nullopt;
    const double lbp = p[lbpParameter];
    if (!(lbp > 0.0))
        return std::nullopt;
    // The shifts and the LBP are shared by both surveys of a trial, as they come from the same
    // table and the same vessel.
    const double displacementShift = p[columnShiftParameter];
    const double tpcShift = p[columnShiftParameter + 1];
    const double mtcShift = p[columnShiftParameter + 2];
    const double lcfShift = p[columnShiftParameter + 3];
    const std::size_t tableScales = static_cast<std::size_t>(tankParameters) + m_lines[0].size() + m_lines[1].size();

    std::array<double, 2> displacements {};
    std::array<double, 2> cargoOnBoard {};
    for (int survey = 0; survey < 2; ++survey) {
        const auto s = static_cast<std::size_t>(survey);
        const double* in = p.data() + survey * surveyRoleCount;
        const auto value = [in](SurveyRole role) { return in[static_cast<int>(role)]; };
        for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
                 SurveyRole::aftPort, SurveyRole::aftStbd}) {
            // Tested on the draughts as read, before the keel thickness is taken off.
            if (value(role) < 0.0)
                return std::nullopt;
        }
        std::array<double, deductionRoles.size()> deductions {};
        for (std::size_t i = 0; i < deductionRoles.size(); ++i) {
            if (m_deductionFromTanks[s][i])
                continue;
            deductions[i] = value(deductionRoles[i]);
            // Of the weights entered directly, only the others may be negative; a weight that
            // comes from tanks is filled in further down.
            if (deductions[i] < 0.0 && deductionRoles[i] != SurveyRole::others)
                return std::nullopt;
        }
        const double density = value(SurveyRole::density);
        // Written as a negated range so that a density that is not a number fails as well.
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
        // Positive when the stern is deeper. The trim seen between the marks is stretched to the
        // full LBP: with means of 5.00 forward and 6.00 aft, an LBP of 100 and marks 2 and 8 in
        // from the ends, lbm is 90 and the corrections are -0.022 and +0.089. The trim becomes
        // 1.111, which is 1.00 * 100 / 90.
        const double apparentTrim = (ap + as) / 2.0 - (fp + fs) / 2.0;
        const double forwardCorrection = -apparentTrim * forwardOffset / lbm;
        const double midshipCorrection = -apparentTrim * midshipOffset / lbm;
        const double aftCorrection = apparentTrim * aftOffset / lbm;

        const double forwardDraft = (fp + fs) / 2.0 + forwardCorrection;
        const double midshipDraft = (mp + ms) / 2.0 + midshipCorrection;
        const double aftDraft = (ap + as) / 2.0 + aftCorrection;
        // Midships counts six times against once for each end: 5.00 forward, 5.60 midships and
        // 6.00 aft give (33.6 + 5 + 6) / 8 = 5.575.
        const double quarterMean = (6.0 * midshipDraft + forwardDraft + aftDraft) / 8.0;
        const double trim = aftDraft - forwardDraft;

        // The tank lines at the true trim: each kind's weights added in the lines' order, each
        // deductible weight from its kinds in the order of the kinds.
        if (!m_lines[s].empty()) {
            std::array<double, tankKindCount> subtotals {};
            std::array<bool, tankKindCount> kindHasLines {};
            const std::size_t first = static_cast<std::size_t>(tankParameters) + (survey == 1 ? m_lines[0].size() : 0);
            for (std::size_t i = 0; i < m_lines[s].size(); ++i) {
                const LineOfTank& line = m_lines[s][i];
                const Tank& tank = m_tanks[line.tank];
                const double reading = p[first + i];
                if (reading < 0.0)
                    return std::nullopt;
                // An ullage is measured down from the reference, so a reference of 12.0 and a
                // reading of 3.5 give a sounding of 8.5. An ullage greater than the reference
                // gives a negative sounding, which is then tested against the tank's table.
                const double sounding
                    = tank.readingType == TankReadingType::ullage ? tank.ullageReference - reading : reading;
                // The parameter is a percentage: 0.5 multiplies each volume of the tank by 1.005,
                // in both surveys if both have a line for it.
                const double scale = 1.0 + p[tableScales + line.tank] / 100.0;
                double volume = 0.0;
                if (!scaledTankVolume(tank, scale, sounding, trim, volume))
                    return std::nullopt;
                const auto kind = static_cast<std::size_t>(tank.kind);
                subtotals[kind] += volume * line.density.value_or(density);
                kindHasLines[kind] = true;
            }
            for (std::size_t i = 0; i < deductionRoles.size(); ++i) {
                if (!m_deductionFromTanks[s][i])
                    continue;
                double weight = 0.0;
                for (TankKind kind : allTankKinds) {
                    if (kindHasLines[static_cast<std::size_t>(kind)] && deductionRole(kind) == deductionRoles[i])
                        weight += subtotals[static_cast<std::size_t>(kind)];
                }
                deductions[i] = weight;
            }
        }

        // The midship correction is the same on both sides, so it drops out of their difference,
        // but it does move the draughts at which the TPCs are looked up.
        const double portSide = mp + midshipCorrection;
        const double starboardSide = ms + midshipCorrection;
        double corrected = 0.0;
        const bool beyondTrims
            = !m_trimmed.empty() && !(trim >= m_trimmed.front().trim && trim <= m_trimmed.back().trim);
        // The even-keel table is read when there are no trimmed tables, or when the trim lies
        // beyond them and this survey was stored as worked that way. The choice is made in each
        // trial, since moved draughts can carry the trim across the limit.
        if (m_trimmed.empty() || (beyondTrims && m_evenKeelBeyondTrims[s])) {
            const int pair = pairAt(m_rows, quarterMean);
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
            // Both lookups have to succeed, so a quarter mean less than 0.5 from either end of the
            // table fails: 5.575 needs rows around 5.075 and 6.075.
            if (!mtcAt(m_rows, mtcShift, quarterMean + 0.5, mtcAbove)
                || !mtcAt(m_rows, mtcShift, quarterMean - 0.5, mtcBelow))
                return std::nullopt;
            const double mtcDifference = mtcAbove - mtcBelow;
            const std::optional<double> lcfA
                = lcfOf(m_rows, static_cast<std::size_t>(pair), lbp, displacementShift, lcfShift);
            const std::optional<double> lcfB
                = lcfOf(m_rows, static_cast<std::size_t>(pair) + 1, lbp, displacementShift, lcfShift);
            if (!lcfA || !lcfB)
                return std::nullopt;
            const double lcf = interpolate(*lcfA, *lcfB);

            double tpcPort = 0.0;
            double tpcStarboard = 0.0;
            if (!tpcAt(m_rows, tpcShift, portSide, tpcPort) || !tpcAt(m_rows, tpcShift, starboardSide, tpcStarboard))
                return std::nullopt;
            // The absolute value makes the list correction add weight whichever side is deeper:
            // TPCs of 25.0 and 25.1 at sides 0.2 apart give 6 * 0.1 * 0.2 = 0.12.
            const double listCorrection = std::fabs(6.0 * (tpcStarboard - tpcPort) * (starboardSide - portSide));
            // The first correction takes its sign from trim and LCF, so a trim of 1, a TPC of 25,
            // an LCF of -2 and an LBP of 100 give -50. The second squares the trim and takes its
            // sign from the MTC difference: a trim of 2 and a difference of 10 give 50 * 4 * 10 /
            // 100 = 20.
            const double firstTrimCorrection = trim * tpc * lcf * 100.0 / lbp;
            const double secondTrimCorrection = mtcDifference == 0.0 ? 0.0 : 50.0 * trim * trim * mtcDifference / lbp;
            corrected = tableDisplacement + firstTrimCorrection + secondTrimCorrection + listCorrection;
        } else {
            // The values at the vessel's own trim hold the trim's effect: no trim correction.
            if (trim < m_trimmed.front().trim || trim > m_trimmed.back().trim)
                return std::nullopt;
            const auto upper = std::lower_bound(m_trimmed.begin(), m_trimmed.end(), trim,
                [](const TrimmedTable& table, double value) { return table.trim < value; });
            TableReading reading;
            // An exact match is read from one table alone. It also covers a trim equal to the
            // first table's, so in the other branch upper is past the first and upper - 1 exists.
            // Between tables at 0 and 1, a trim of 0.25 takes a quarter of the difference.
            if (upper->trim == trim) {
                if (!readTable(upper->rows, quarterMean, portSide, starboardSide, reading))
                    return std::nullopt;
            } else {
                const TrimmedTable& lower = *(upper - 1);
                TableReading a;
                TableReading b;
                if (!readTable(lower.rows, quarterMean, portSide, starboardSide, a)
                    || !readTable(upper->rows, quarterMean, portSide, starboardSide, b))
                    return std::nullopt;
                const double fraction = (trim - lower.trim) / (upper->trim - lower.trim);
                reading.displacement = between(a.displacement, b.displacement, fraction);
                reading.tpcPort = between(a.tpcPort, b.tpcPort, fraction);
                reading.tpcStarboard = between(a.tpcStarboard, b.tpcStarboard, fraction);
            }
            const double listCorrection
                = std::fabs(6.0 * (reading.tpcStarboard - reading.tpcPort) * (starboardSide - portSide));
            corrected = reading.displacement + listCorrection;
        }
        // Taking this off scales the displacement by density / tableDensity: 10250 in water of
        // 1.015 loses 10250 * 0.010 / 1.025 = 100, leaving 10150.
        const double densityCorrection = corrected * (tableDensity - density) / tableDensity;
        const double displacement = corrected - densityCorrection;

        double totalDeductions = 0.0;
        for (double weight : deductions)
            totalDeductions += weight;
        displacements[s] = displacement;
        // The same lightship is taken off both surveys, so an error in it cancels out of the cargo
        // but for rounding.
        cargoOnBoard[s] = (displacement - totalDeductions) - p[lightshipParameter];
    }
    Figures figures;
    figures.initialDisplacement = displacements[0];
    figures.finalDisplacement = displacements[1];
    // Positive when weight was loaded between the surveys, negative when it was discharged.
    figures.cargo = cargoOnBoard[1] - cargoOnBoard[0];
    // Catches a sum that overflowed or became not a number, so the caller only gets finite
    // figures.
    if (!std::isfinite(figures.initialDisplacement) || !std::isfinite(figures.finalDisplacement)
        || !std::isfinite(figures.cargo))
        return std::nullopt;
    return figures;
}

} // namespace keltora
