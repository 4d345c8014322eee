#include "hydro_trimmed_import.h"

#include "common/number_format.h"
#include "formats/hydro_vocabulary.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace keltora {

namespace {

std::set<HydroField> fieldsOf(const std::vector<HydroRow>& rows)
{
    std::set<HydroField> fields;
    for (const HydroRow& row : rows) {
        for (const auto& entry : row)
            fields.insert(entry.first);
    }
    return fields;
}

QString trimText(double trim)
{
    const QString text = formatFixed(std::fabs(trim), 2);
    return trim < 0.0 && text != QStringLiteral("0.00") ? QStringLiteral("\u2212") + text : text;
}

// The field's value at a draught, linear between the sheet's rows; none outside them.
std::optional<double> valueAt(const std::vector<HydroRow>& rows, double draft, HydroField field)
{
    const auto above = std::lower_bound(
        rows.begin(), rows.end(), draft, [](const HydroRow& row, double d) { return row.at(HydroField::draft) < d; });
    if (above == rows.end())
        return std::nullopt;
    if (!above->count(field))
        return std::nullopt;
    if (above->at(HydroField::draft) == draft)
        return above->at(field);
    if (above == rows.begin())
        return std::nullopt;
    const HydroRow& below = *(above - 1);
    if (!below.count(field))
        return std::nullopt;
    const double d0 = below.at(HydroField::draft);
    const double d1 = above->at(HydroField::draft);
    return below.at(field) + (above->at(field) - below.at(field)) * (draft - d0) / (d1 - d0);
}

std::vector<const HydroTrimmedSheet*> othersThan(
    const std::vector<HydroTrimmedSheet>& sheets, const std::vector<bool>& out, std::size_t self, std::size_t also)
{
    std::vector<const HydroTrimmedSheet*> others;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i != self && i != also && !out[i])
            others.push_back(&sheets[i]);
    }
    return others;
}

// The quantities that change smoothly with trim and how far a sound book's sheet keeps to their
// trend (hydro_trimmed_import.h).
struct TrendLimit
{
    HydroField field;
    double limit;
};

const TrendLimit trendLimits[] = {
    {HydroField::displacement, hydroTrimTrendLimit},
    {HydroField::tpc, hydroTrimTpcTrendLimit},
    {HydroField::lcf, hydroTrimLcfTrendLimit},
};

struct TrendDeparture
{
    double share = 0.0; // of its limit; above 1 is off the trend
    double value = 0.0; // in the quantity's own measure
    const TrendLimit* limit = nullptr;
};

// Leaves out the sheets that copy another trim's table, then, one at a time, the sheet whose
// displacement, TPC or LCF departs most from the trend of its neighbours (as a share of each one's
// limit) while one departs beyond its limit.
// The trim-0 sheet (the even-keel table) stays whatever it holds.
void leaveOutDoubtfulSheets(HydroTrimmedImport& set)
{
    std::vector<HydroTrimmedSheet>& sheets = set.sheets;
    std::vector<bool> out(sheets.size(), false);
    std::vector<QString> reasons(sheets.size());
    // How far a sheet is off the trend, as a share of each quantity's limit: the most of the three.
    const auto departure = [&](std::size_t i, std::size_t without) -> std::optional<TrendDeparture> {
        const std::vector<const HydroTrimmedSheet*> others = othersThan(sheets, out, i, without);
        std::optional<TrendDeparture> most;
        for (const TrendLimit& limit : trendLimits) {
            const std::optional<double> off = hydroTrimTrendDeparture(sheets[i], others, limit.field);
            if (off && (!most || *off / limit.limit > most->share))
                most = TrendDeparture {*off / limit.limit, *off, &limit};
        }
        return most;
    };
    const QString checkAgain = QStringLiteral(" Check the sheet\u2019s trim and its figures, and import again.");
    // Identical tables under two trims: one of them is a copy.
    for (std::size_t a = 0; a < sheets.size(); ++a) {
        for (std::size_t b = a + 1; b < sheets.size(); ++b) {
            if (out[a] || out[b] || sheets[a].rows != sheets[b].rows)
                continue;
            const auto sameAs = [&](std::size_t copy, std::size_t original) {
                return QStringLiteral("the sheet \"%1\" (trim %2 m) was left out of the trimmed tables: its %3 rows "
                                      "are identical to those of the sheet \"%4\" (trim %5 m), and no two trims "
                                      "have the same table.")
                    .arg(sheets[copy].sheetName, trimText(sheets[copy].trim))
                    .arg(sheets[copy].rows.size())
                    .arg(sheets[original].sheetName, trimText(sheets[original].trim));
            };
            std::vector<std::size_t> copies;
            if (sheets[a].trim == 0.0 || sheets[b].trim == 0.0) {
                copies.push_back(sheets[a].trim == 0.0 ? b : a);
            } else {
                // The copy is the one that breaks the trend where the other would sit.
                const std::optional<TrendDeparture> da = departure(a, b);
                const std::optional<TrendDeparture> db = departure(b, a);
                const bool aFits = da && da->share <= 1.0;
                const bool bFits = db && db->share <= 1.0;
                if (aFits && !bFits)
                    copies.push_back(b);
                else if (bFits && !aFits)
                    copies.push_back(a);
                else
                    copies = {a, b};
            }
            for (std::size_t copy : copies) {
                out[copy] = true;
                reasons[copy] = sameAs(copy, copy == a ? b : a);
                if (copies.size() == 2) {
                    reasons[copy].chop(1);
                    reasons[copy] += QStringLiteral("; which of the two trims it holds cannot be told.");
                }
            }
        }
    }
    // A sheet far off the trend of the others. One bad sheet also throws its neighbours off the
    // line, so the sheet left out is the one whose absence brings the others closest to their
    // trend; one at a time, while three sheets are left to tell a trend.
    for (;;) {
        if (std::count(out.begin(), out.end(), false) <= 3)
            break;
        std::optional<std::size_t> chosen;
        TrendDeparture chosenDeparture;
        double bestRest = 0.0;
        for (std::size_t k = 0; k < sheets.size(); ++k) {
            if (out[k] || sheets[k].trim == 0.0)
                continue;
            const std::optional<TrendDeparture> own = departure(k, k);
            if (!own || own->share <= 1.0)
                continue;
            double rest = 0.0;
            for (std::size_t j = 0; j < sheets.size(); ++j) {
                if (j != k && !out[j]) {
                    if (const std::optional<TrendDeparture> other = departure(j, k))
                        rest += other->share;
                }
            }
            if (!chosen || rest < bestRest) {
                chosen = k;
                bestRest = rest;
                chosenDeparture = *own;
            }
        }
        if (!chosen)
            break;
        out[*chosen] = true;
        const TrendLimit& limit = *chosenDeparture.limit;
        const QString name = sheets[*chosen].sheetName;
        const QString trim = trimText(sheets[*chosen].trim);
        if (limit.field == HydroField::displacement)
            reasons[*chosen]
                = QStringLiteral("the sheet \"%1\" (trim %2 m) was left out of the trimmed tables: at the same "
                                 "draught its displacement lies %3 m of draught (median of its rows) off the "
                                 "line through the sheets nearest in trim, more than the %4 m a sound book "
                                 "keeps; displacement changes smoothly with trim.")
                      .arg(name, trim)
                      .arg(formatFixed(chosenDeparture.value, 3), formatFixed(hydroTrimTrendLimit, 3));
        else if (limit.field == HydroField::tpc)
            reasons[*chosen]
                = QStringLiteral("the sheet \"%1\" (trim %2 m) was left out of the trimmed tables: at the same "
                                 "draught its TPC lies %3 % (median of its rows) off the line through the sheets "
                                 "nearest in trim, more than the %4 % a sound book keeps; TPC changes smoothly "
                                 "with trim.")
                      .arg(name, trim)
                      .arg(formatFixed(100.0 * chosenDeparture.value, 2), formatFixed(100.0 * limit.limit, 2));
        else
            reasons[*chosen]
                = QStringLiteral("the sheet \"%1\" (trim %2 m) was left out of the trimmed tables: at the same "
                                 "draught its LCF lies %3 m (median of its rows) off the line through the sheets "
                                 "nearest in trim, more than the %4 m a sound book keeps; LCF changes smoothly "
                                 "with trim.")
                      .arg(name, trim)
                      .arg(formatFixed(chosenDeparture.value, 3), formatFixed(limit.limit, 3));
    }
    std::vector<HydroTrimmedSheet> kept;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (!out[i]) {
            kept.push_back(std::move(sheets[i]));
            continue;
        }
        QString warning = reasons[i];
        warning[0] = warning[0].toUpper();
        set.leftOut.push_back({std::move(sheets[i]), warning + checkAgain});
    }
    sheets = std::move(kept);
}

} // namespace

std::optional<double> hydroTrimTrendDeparture(
    const HydroTrimmedSheet& sheet, const std::vector<const HydroTrimmedSheet*>& others)
{
    return hydroTrimTrendDeparture(sheet, others, HydroField::displacement);
}

std::optional<double> hydroTrimTrendDeparture(
    const HydroTrimmedSheet& sheet, const std::vector<const HydroTrimmedSheet*>& others, HydroField field)
{
    // The nearest sheet on each side; at an end of the set, the two nearest on the one side.
    const HydroTrimmedSheet* below = nullptr;
    const HydroTrimmedSheet* above = nullptr;
    std::vector<const HydroTrimmedSheet*> nearest = others;
    std::stable_sort(nearest.begin(), nearest.end(), [&sheet](const HydroTrimmedSheet* a, const HydroTrimmedSheet* b) {
        return std::fabs(a->trim - sheet.trim) < std::fabs(b->trim - sheet.trim);
    });
    for (const HydroTrimmedSheet* other : nearest) {
        if (other->trim < sheet.trim && !below)
            below = other;
        if (other->trim > sheet.trim && !above)
            above = other;
    }
    if (!(below && above)) {
        if (nearest.size() < 2 || nearest[0]->trim == nearest[1]->trim)
            return std::nullopt;
        below = nearest[0];
        above = nearest[1];
    }
    const HydroTrimmedSheet& first = *below;
    const HydroTrimmedSheet& second = *above;
    std::vector<double> departures;
    for (const HydroRow& row : sheet.rows) {
        if (!row.count(field))
            continue;
        const double draft = row.at(HydroField::draft);
        const std::optional<double> a = valueAt(first.rows, draft, field);
        const std::optional<double> b = valueAt(second.rows, draft, field);
        if (!a || !b)
            continue;
        const double line = *a + (*b - *a) * (sheet.trim - first.trim) / (second.trim - first.trim);
        const double off = std::fabs(row.at(field) - line);
        switch (field) {
        case HydroField::displacement:
            departures.push_back(off / (100.0 * row.at(HydroField::tpc)));
            break;
        case HydroField::tpc:
            departures.push_back(off / row.at(HydroField::tpc));
            break;
        default:
            departures.push_back(off);
            break;
        }
    }
    if (departures.empty())
        return std::nullopt;
    const auto middle = departures.begin() + static_cast<std::ptrdiff_t>(departures.size() / 2);
    std::nth_element(departures.begin(), middle, departures.end());
    return *middle;
}

HydroTrimmedImport importTrimmedSheets(
    const HydroSheets& sheets, const HydroAutoResult& evenKeel, const HydroParticulars& particulars, SheetTrimSign sign)
{
    HydroTrimmedImport set;
    const std::set<HydroField> columns = fieldsOf(evenKeel.rows);
    for (const auto& [name, namedTrim] : evenKeel.trimmedSheets) {
        const auto sheet = std::find_if(
            sheets.begin(), sheets.end(), [&name = name](const HydroSheet& s) { return s.name == name; });
        if (sheet == sheets.end())
            continue;
        const HydroAutoResult read = autoImportHydro(HydroSheets {*sheet}, particulars);
        if (read.rows.empty()) {
            set.sheets.clear();
            // The refusal's own "No data was changed." would not hold here: the even-keel sheet still is.
            QString why = read.warnings.isEmpty() ? QString() : read.warnings.first();
            why.remove(QStringLiteral(" No data was changed."));
            if (why.endsWith(u'.'))
                why.chop(1);
            set.failure = QStringLiteral("the sheet \"%1\" gives no usable table").arg(name)
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            return set;
        }
        if (fieldsOf(read.rows) != columns) {
            set.sheets.clear();
            set.failure = QStringLiteral("the sheet \"%1\" does not have the columns of the even-keel sheet \"%2\"")
                              .arg(name, evenKeel.sheetName);
            return set;
        }
        // What every sheet of a book shares (an unstated unit, an assumed datum) is said once.
        for (const QString& warning : read.warnings) {
            if (!evenKeel.warnings.contains(warning))
                set.warnings << QStringLiteral("Sheet \"%1\": %2").arg(name, warning);
        }
        const double trim = sign == SheetTrimSign::positiveByTheHead ? -namedTrim : namedTrim;
        set.sheets.push_back({name, trim == 0.0 ? 0.0 : trim, read.rows});
    }
    std::sort(set.sheets.begin(), set.sheets.end(),
        [](const HydroTrimmedSheet& a, const HydroTrimmedSheet& b) { return a.trim < b.trim; });
    leaveOutDoubtfulSheets(set);
    // What the sheets left out said of themselves no longer concerns the set.
    for (const HydroLeftOutSheet& left : set.leftOut) {
        const QString about = QStringLiteral("Sheet \"%1\": ").arg(left.sheet.sheetName);
        set.warnings.erase(std::remove_if(set.warnings.begin(), set.warnings.end(),
                               [&about](const QString& warning) { return warning.startsWith(about); }),
            set.warnings.end());
    }
    if (set.sheets.size() < 2) {
        set.failure = QStringLiteral("every sheet but the even-keel one was left out");
        set.sheets.clear();
    }
    return set;
}

HydroTexts hydroRowTexts(const std::vector<HydroRow>& rows)
{
    HydroTexts texts;
    for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(hydroRowCount); ++i) {
        for (const auto& [field, value] : rows[i])
            texts[static_cast<std::size_t>(hydroTableColumn(field))][i] = shortestDecimal(value);
    }
    return texts;
}

TrimmedHydroTables trimmedTablesOf(const HydroTrimmedImport& set)
{
    std::vector<TrimmedHydroTable> tables;
    for (const HydroTrimmedSheet& sheet : set.sheets)
        tables.push_back({sheet.trim, hydroRowTexts(sheet.rows), {}});
    return makeTrimmedTables(std::move(tables));
}

} // namespace keltora
