/*
 * Works out the deductibles worksheet of a survey that may still be incomplete. The whole survey
 * is calculated first, and if that succeeds its own figures are taken over. Otherwise it is
 * calculated again without tank lines to learn the trim, and each line is then worked out alone
 * with what is known. Both ways end in addUp, which fills the subtotals, the total and the first
 * failure that the query methods and the caller read.
 */
#include "tank_worksheet_preview.h"

#include "calculation/survey_calculation.h"
#include "common/decimal_parse.h"
#include "common/errors.h"
#include "tanks/tank_index.h"
#include "tanks/tank_worksheet.h"

namespace keltora {

namespace {

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The survey's water density when it is one the calculation accepts.
std::optional<double> waterDensity(const SurveySnapshot& snapshot, Survey survey)
{
    const QString& text = snapshot.input(survey, SurveyRole::density);
    const std::optional<double> density = parseFiniteDecimal(text);
    if (!density || !(*density >= minimumWaterDensity && *density <= maximumWaterDensity))
        return std::nullopt;
    return density;
}

// A calculation's failure without the name of the error's type.
QString plainFailure(const QString& failure)
{
    // Only this prefix at the very start is cut off; any other text is passed on unchanged.
    static const QString prefix = QStringLiteral("FormatException: ");
    return failure.startsWith(prefix) ? failure.mid(prefix.size()) : failure;
}

TankLinePreview fromFigures(const TankLineFigures& figures, const TankLine& line)
{
    TankLinePreview preview;
    preview.tank = figures.tank;
    preview.kind = figures.kind;
    preview.volume = figures.volume;
    preview.density = figures.density;
    preview.weight = figures.weight;
    preview.densityFromWater = figures.kind == TankKind::ballast && blank(line.density);
    return preview;
}

// One line worked out on its own, at the trim when it is known.
TankLinePreview previewLine(
    const TankIndex& tanks, const TankLine& line, std::optional<double> trim, std::optional<double> water)
{
    TankLinePreview preview;
    preview.tank = line.tank;
    const Tank* tank = tanks.find(line.tank);
    if (!tank) {
        // The kind stays at its default, other, so addUp leaves the subtotal of that kind and the
        // total empty while the tank is unknown.
        preview.failure = tankLinesFailure(tanks, {line});
        return preview;
    }
    preview.tank = tank->name;
    preview.kind = tank->kind;
    preview.densityFromWater = tank->kind == TankKind::ballast && blank(line.density);
    // A table with a single trim column gives the same volume at whatever trim, so it does not
    // wait for one.
    const bool trimColumns = tank->trims.size() >= 2;
    preview.awaitsTrim = trimColumns && !trim;
    try {
        // Without the trim a table with trim columns is read at its first trim: the reading and
        // the density are checked, the volume is not shown.
        const double readAt = trim ? *trim : (trimColumns ? tank->trims.front() : 0.0);
        // The sheet holds this line alone, so a bad line cannot stop the others from being worked
        // out. The density 1.0 only stands in to let the calculation run; a figure that rests on
        // it is held back below.
        const TankWorksheet sheet = calculateTankWorksheet(tanks, {line}, readAt, water.value_or(1.0));
        const TankLineFigures& figures = sheet.lines.front();
        if (!preview.awaitsTrim)
            preview.volume = figures.volume;
        // For a ballast line with a blank density and no valid water density, the volume can
        // appear while density and weight stay none.
        if (!preview.densityFromWater || water)
            preview.density = figures.density;
        if (preview.volume && preview.density)
            preview.weight = figures.weight;
    } catch (const FormatError& error) {
        preview.failure = error.message();
    }
    return preview;
}

// Sums the weights per kind and overall, withholding a sum that lacks a part. With ballast lines
// of 120 t and none and an other line of 30 t, ballast gets no subtotal, other gets 30 and the
// total is none. It expects at least one line: an empty list would give a total of 0.
void addUp(TankWorksheetPreview& preview)
{
    std::array<bool, tankKindCount> complete;
    complete.fill(true);
    std::array<double, tankKindCount> sums {};
    bool allComplete = true;
    double total = 0.0;
    for (const TankLinePreview& line : preview.lines) {
        const auto kind = static_cast<std::size_t>(line.kind);
        preview.kindHasLines[kind] = true;
        if (line.weight) {
            sums[kind] += *line.weight;
            total += *line.weight;
        } else {
            complete[kind] = false;
            allComplete = false;
        }
        if (preview.failure.isEmpty() && !line.failure.isEmpty())
            preview.failure = line.failure;
    }
    for (std::size_t kind = 0; kind < sums.size(); ++kind) {
        if (preview.kindHasLines[kind] && complete[kind])
            preview.subtotals[kind] = sums[kind];
    }
    if (allComplete)
        preview.total = total;
}

} // namespace

// Compares the name exactly and returns the first match, or null when there is none. The pointer
// goes into lines and holds only while that vector is unchanged.
const TankLinePreview* TankWorksheetPreview::line(const QString& tank) const
{
    for (const TankLinePreview& entry : lines) {
        if (entry.tank == tank)
            return &entry;
    }
    return nullptr;
}

bool TankWorksheetPreview::feeds(SurveyRole role) const
{
    for (TankKind kind : allTankKinds) {
        if (hasLines(kind) && deductionRole(kind) == role)
            return true;
    }
    return false;
}

// None means either that no line feeds the role or that a feeding kind is incomplete; feeds tells
// the two apart. Kinds sharing a role are added, so 40 t and 2.5 t give 42.5 t.
std::optional<double> TankWorksheetPreview::deduction(SurveyRole role) const
{
    std::optional<double> weight;
    for (TankKind kind : allTankKinds) {
        if (!hasLines(kind) || deductionRole(kind) != role)
            continue;
        const std::optional<double> part = subtotal(kind);
        if (!part)
            return std::nullopt;
        weight = weight.value_or(0.0) + *part;
    }
    return weight;
}

TankWorksheetPreview previewTankWorksheet(const SurveySnapshot& snapshot, Survey survey)
{
    TankWorksheetPreview preview;
    const std::vector<TankLine>& lines = snapshot.tankLinesOf(survey);
    if (lines.empty())
        return preview;

    const SurveyCalculation outcome = calculateSurvey(snapshot, survey);
    // Figures and typed lines are paired by position below, so the counts must agree before the
    // calculation's result is used.
    if (outcome.succeeded() && outcome.tanks.lines.size() == lines.size()) {
        preview.calculated = true;
        for (std::size_t i = 0; i < lines.size(); ++i)
            preview.lines.push_back(fromFigures(outcome.tanks.lines[i], lines[i]));
        addUp(preview);
        return preview;
    }

    // What keeps the survey from calculating: its tank lines, or something else.
    SurveySnapshot withoutLines = snapshot;
    // Only the copy loses its lines; the lines reference still points into the caller's snapshot
    // and is read again below.
    withoutLines.tankLines[static_cast<std::size_t>(survey)].clear();
    const SurveyCalculation bare = calculateSurvey(withoutLines, survey);
    std::optional<double> trim;
    if (bare.succeeded())
        trim = bare.results.trim;
    else
        preview.trimPending = plainFailure(bare.failure);

    const std::optional<double> water = waterDensity(snapshot, survey);
    const TankIndex tanks(snapshot.tanks);
    for (const TankLine& line : lines)
        preview.lines.push_back(previewLine(tanks, line, trim, water));
    bool anyAwaits = false;
    for (const TankLinePreview& line : preview.lines)
        anyAwaits = anyAwaits || line.awaitsTrim;
    // The reason is kept only while some line waits for the trim; for tanks without trim columns
    // it would explain nothing.
    if (!anyAwaits)
        preview.trimPending.clear();
    addUp(preview);
    return preview;
}

} // namespace keltora
