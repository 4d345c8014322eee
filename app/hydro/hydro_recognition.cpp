#include "hydro_recognition.h"

#include "common/errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace keltora {

namespace {

constexpr int headingSearchRows = 200;
constexpr int separatorVoteRows = 100;
constexpr int maximumRows = 300;
constexpr double referenceDensity = 1.025;

bool lbpGiven(double lbp)
{
    return std::isfinite(lbp) && lbp > 0.0;
}

HydroDatum chooseDatum(HydroField field, const QString& heading, QStringList& warnings)
{
    const QString h = hydroClean(heading);
    auto has = [&h](const char* part) { return h.contains(QLatin1StringView(part)); };
    if (has("fromap") || has("aboveap"))
        return HydroDatum::apForward;
    if (has("fromfp") || has("aftp") || has("aftoffp"))
        return HydroDatum::fpAft;
    if (has("mid") && has("forward"))
        return HydroDatum::midForward;
    if (has("mid") && has("aft"))
        return HydroDatum::midAft;
    const HydroDatum assumed = field == HydroField::lcf ? HydroDatum::midAft : HydroDatum::apForward;
    warnings.append(hydroFieldInfo(field).label + QStringLiteral(": reference not explicit; assumed ")
        + hydroDatumInfo(assumed).label + QLatin1Char('.'));
    return assumed;
}

// Whether the row has the four texts a heading row needs at least; numbers and empty cells name
// no column, so a row of numbers is told from a repeated heading without reading its words.
bool mayBeHeading(const QStringList& row)
{
    int texts = 0;
    for (const QString& cell : row) {
        if (!cell.isEmpty() && !cell.startsWith(hydroNumericMarker) && ++texts == 4)
            return true;
    }
    return false;
}

bool isBlankRow(const QStringList& row)
{
    for (const QString& cell : row) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// The decimal mode of text numbers from the first data rows; sets ambiguous when the vote is unsure.
bool decideDecimalComma(const std::vector<QStringList>& rows, int firstRow, const HydroColumnMap& map, bool& ambiguous)
{
    static const QRegularExpression commaEnd(QStringLiteral(",[0-9]{1,2}$"));
    static const QRegularExpression pointEnd(QStringLiteral("\\.[0-9]{1,2}$"));
    static const QRegularExpression thousandsEnd(QStringLiteral("[,.][0-9]{3}$"));
    int commaVotes = 0;
    int pointVotes = 0;
    bool marked = false;
    const int end = std::min(static_cast<int>(rows.size()), firstRow + separatorVoteRows);
    for (int r = firstRow; r < end; ++r) {
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        for (const auto& [field, position] : map) {
            if (position >= row.size())
                continue;
            const QString cell = row.at(position).trimmed();
            if (cell.startsWith(hydroNumericMarker))
                continue;
            const qsizetype comma = cell.lastIndexOf(QLatin1Char(','));
            const qsizetype point = cell.lastIndexOf(QLatin1Char('.'));
            if (comma >= 0 && point >= 0) {
                if (point > comma)
                    ++pointVotes;
                else
                    ++commaVotes;
            } else if (commaEnd.match(cell).hasMatch()) {
                ++commaVotes;
            } else if (pointEnd.match(cell).hasMatch()) {
                ++pointVotes;
            } else if (thousandsEnd.match(cell).hasMatch()) {
                marked = true;
            }
        }
    }
    ambiguous = marked || (commaVotes > 0 && pointVotes > 0);
    return commaVotes > pointVotes;
}

// The density the table was made for, from the title rows up to the heading row; none when unstated.
std::optional<double> statedDensity(const std::vector<QStringList>& rows, int headingRow)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:hydrostatic|reference)\\s*(?:water\\s*)?density\\s*[:=]?\\s*([0-9]+[.,][0-9]+)"),
        QRegularExpression::CaseInsensitiveOption);
    for (int r = 0; r <= headingRow; ++r) {
        QString joined = rows[static_cast<std::size_t>(r)].join(QLatin1Char(' '));
        joined.remove(hydroNumericMarker);
        const QRegularExpressionMatch match = pattern.match(joined);
        if (!match.hasMatch())
            continue;
        QString number = match.captured(1);
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (ok && std::isfinite(value) && value > 0.0)
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

struct ColumnPlan
{
    HydroField field;
    int position;
    QString unit;
    HydroDatum datum = HydroDatum::midAft;
};

// A position value brought to the kept convention, or none when it cannot be.
std::optional<double> keptPosition(const ColumnPlan& column, double value, double lbp)
{
    try {
        if (column.field == HydroField::lcf)
            return toMidAft(column.datum, value, lbp);
        if (column.datum == HydroDatum::apForward)
            return value;
        const double fromMid = toMidAft(column.datum, value, lbp);
        if (!lbpGiven(lbp))
            return std::nullopt;
        return lbp / 2.0 - fromMid;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

// The values of one data row while the table is sorted and checked; rows become HydroRow only
// when they are kept, so a long table that is refused costs no map per row.
class RowValues
{
public:
    bool has(HydroField field) const { return m_present & bit(field); }
    double at(HydroField field) const { return m_values[static_cast<std::size_t>(field)]; }
    void set(HydroField field, double value)
    {
        m_values[static_cast<std::size_t>(field)] = value;
        m_present |= bit(field);
    }

    HydroRow toRow() const
    {
        HydroRow row;
        for (HydroField field : allHydroFields) {
            if (has(field))
                row.emplace(field, at(field));
        }
        return row;
    }

private:
    static unsigned bit(HydroField field) { return 1u << static_cast<unsigned>(field); }

    std::array<double, hydroFieldCount> m_values {};
    unsigned m_present = 0;
};

} // namespace

bool hasUnit(HydroField field, const QString& heading)
{
    const QString h = hydroUnitHeading(heading);
    auto anyToken = [&h](std::initializer_list<const char*> tokens) {
        for (const char* token : tokens) {
            if (hydroHasUnitToken(h, QLatin1StringView(token)))
                return true;
        }
        return false;
    };
    auto anyPart = [&h](std::initializer_list<const char*> parts) {
        for (const char* part : parts) {
            if (h.contains(QLatin1StringView(part)))
                return true;
        }
        return false;
    };
    switch (field) {
    case HydroField::draft:
    case HydroField::lca:
    case HydroField::lcf:
    case HydroField::lcb:
        return anyToken({"m", "ft", "cm"});
    case HydroField::displacement:
        return anyToken({"t", "mt", "kg", "longton", "shortton", "lt", "st"});
    case HydroField::tpc:
        return anyPart({"t/cm", "t/m", "ton/in", "lt/in"});
    case HydroField::mtc:
        return anyPart({"tm/cm", "tm/m", "tm/in", "ft/in"});
    }
    return false;
}

HydroAutoResult autoImportHydro(const HydroSheets& sheets, double lbp)
{
    HydroAutoResult result;
    QStringList& warnings = result.warnings;

    // 1. The heading row with the most recognised columns; the first one wins a tie.
    int bestSheet = -1;
    int bestRow = -1;
    int bestScore = 0;
    int matchingSheets = 0;
    HydroColumnMap map;
    for (int s = 0; s < static_cast<int>(sheets.size()); ++s) {
        const auto& rows = sheets[static_cast<std::size_t>(s)].rows;
        const int end = std::min(static_cast<int>(rows.size()), headingSearchRows);
        for (int r = 0; r < end; ++r) {
            HydroColumnMap candidate = hydroSuggest(rows[static_cast<std::size_t>(r)]);
            if (!hydroMapHasRequired(candidate))
                continue;
            const int score = static_cast<int>(candidate.size());
            if (score > bestScore) {
                bestScore = score;
                bestSheet = s;
                bestRow = r;
                matchingSheets = 1;
                map = std::move(candidate);
            } else if (score == bestScore && s != bestSheet) {
                ++matchingSheets;
            }
        }
    }
    if (bestSheet < 0) {
        warnings.append(
            QStringLiteral("Draft, Displacement, TPC and MTC headings could not be identified. No data was changed."));
        return result;
    }
    const HydroSheet& sheet = sheets[static_cast<std::size_t>(bestSheet)];
    const QStringList& heading = sheet.rows[static_cast<std::size_t>(bestRow)];
    if (matchingSheets > 1)
        warnings.append(QStringLiteral("Multiple worksheets match. Used \"") + sheet.name + QStringLiteral("\"."));

    // 2. Units and references, column by column.
    std::vector<ColumnPlan> columns;
    for (const auto& [field, position] : map) {
        const QString& text = heading.at(position);
        ColumnPlan column {field, position, hydroSuggestedUnit(field, text)};
        if (!hasUnit(field, text))
            warnings.append(hydroFieldInfo(field).label + QStringLiteral(": unit not explicit; assumed ") + column.unit
                + QLatin1Char('.'));
        if (field == HydroField::lca || field == HydroField::lcf || field == HydroField::lcb)
            column.datum = chooseDatum(field, text, warnings);
        columns.push_back(column);
    }

    // 3. LCA notice.
    if (hydroMapHas(map, HydroField::lca))
        warnings.append(QStringLiteral("LCA is treated as the flotation centre. Verify this matches the source."));

    // 4. Decimal mode.
    bool ambiguous = false;
    const bool decimalComma = decideDecimalComma(sheet.rows, bestRow + 1, map, ambiguous);
    if (ambiguous)
        warnings.append(QStringLiteral("Text number separators may be ambiguous. Assumed decimal ")
            + (decimalComma ? QStringLiteral("comma") : QStringLiteral("point")) + QLatin1Char('.'));

    // 5. Reference density.
    double density = referenceDensity;
    if (const std::optional<double> stated = statedDensity(sheet.rows, bestRow))
        density = *stated;
    else
        warnings.append(
            QStringLiteral("Reference density assumed 1.025 t/m\u00B3 unless explicitly specified in the table."));
    const double densityFactor = referenceDensity / density;

    // 6. Data rows.
    std::vector<RowValues> accepted;
    int skipped = 0;
    for (std::size_t r = static_cast<std::size_t>(bestRow) + 1; r < sheet.rows.size(); ++r) {
        const QStringList& row = sheet.rows[r];
        if (isBlankRow(row))
            continue;
        if (mayBeHeading(row) && hydroMapHasRequired(hydroSuggest(row)))
            continue;
        RowValues values;
        for (const ColumnPlan& column : columns) {
            if (column.position >= row.size())
                continue;
            const std::optional<double> number = hydroNumber(row.at(column.position), decimalComma);
            if (!number)
                continue;
            double value = hydroConvert(column.unit, *number);
            std::optional<double> kept = value;
            switch (column.field) {
            case HydroField::displacement:
            case HydroField::tpc:
            case HydroField::mtc:
                kept = value * densityFactor;
                break;
            case HydroField::lca:
            case HydroField::lcf:
            case HydroField::lcb:
                kept = keptPosition(column, value, lbp);
                break;
            case HydroField::draft:
                break;
            }
            if (kept && std::isfinite(*kept))
                values.set(column.field, *kept);
        }
        const bool complete = values.has(HydroField::draft) && values.has(HydroField::displacement)
            && values.has(HydroField::tpc) && values.has(HydroField::mtc);
        if (complete && values.at(HydroField::draft) >= 0.0 && values.at(HydroField::displacement) > 0.0
            && values.at(HydroField::tpc) > 0.0 && values.at(HydroField::mtc) > 0.0)
            accepted.push_back(values);
        else
            ++skipped;
    }

    // 7. Ascending draught, strictly increasing draught and displacement.
    std::stable_sort(accepted.begin(), accepted.end(),
        [](const RowValues& a, const RowValues& b) { return a.at(HydroField::draft) < b.at(HydroField::draft); });
    std::vector<RowValues> kept;
    int dropped = 0;
    for (const RowValues& row : accepted) {
        if (kept.empty()
            || (row.at(HydroField::draft) > kept.back().at(HydroField::draft)
                && row.at(HydroField::displacement) > kept.back().at(HydroField::displacement)))
            kept.push_back(row);
        else
            ++dropped;
    }
    if (dropped > 0)
        warnings.append(QString::number(dropped) + QStringLiteral(" duplicate or non-increasing rows were skipped."));

    // 8. Size limits.
    const auto finish = [&]() {
        if (skipped > 0)
            warnings.prepend(QString::number(skipped) + QStringLiteral(" non-data or invalid rows were skipped."));
        return result;
    };
    if (kept.size() < 2) {
        warnings.append(QStringLiteral("Fewer than two valid rows were found. No data was changed."));
        return finish();
    }
    if (kept.size() > static_cast<std::size_t>(maximumRows)) {
        warnings.append(QStringLiteral("More than 300 rows found. No data was changed. Use a shorter table."));
        return finish();
    }

    // 9. Missing LCF, from LCA or from the buoyancy moment between neighbouring rows.
    const bool haveLbp = lbpGiven(lbp);
    const bool everyRowHasLcb
        = std::all_of(kept.begin(), kept.end(), [](const RowValues& row) { return row.has(HydroField::lcb); });
    bool estimated = false;
    int withoutLcf = 0;
    const std::size_t n = kept.size();
    std::vector<std::optional<double>> filled(n);
    for (std::size_t i = 0; i < n; ++i) {
        const RowValues& row = kept[i];
        if (row.has(HydroField::lcf))
            continue;
        if (haveLbp && row.has(HydroField::lca)) {
            filled[i] = lbp / 2.0 - row.at(HydroField::lca);
        } else if (haveLbp && everyRowHasLcb) {
            const RowValues& a = kept[i == 0 ? i : i - 1];
            const RowValues& b = kept[i + 1 == n ? i : i + 1];
            const double da = a.at(HydroField::displacement);
            const double db = b.at(HydroField::displacement);
            filled[i] = lbp / 2.0 - (db * b.at(HydroField::lcb) - da * a.at(HydroField::lcb)) / (db - da);
            estimated = true;
        } else {
            ++withoutLcf;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (filled[i])
            kept[i].set(HydroField::lcf, *filled[i]);
    }
    if (estimated)
        warnings.append(QStringLiteral(
            "Missing LCF was estimated from displacement and LCB. Verify against approved hydrostatics."));
    if (withoutLcf > 0)
        warnings.append(QString::number(withoutLcf)
            + QStringLiteral(" rows have no LCF. Enter LBP or supply LCF before calculating."));
    result.rows.reserve(kept.size());
    for (const RowValues& row : kept)
        result.rows.push_back(row.toRow());
    return finish();
}

} // namespace keltora
