#include "trimmed_hydrostatics.h"

#include "common/errors.h"
#include "common/number_format.h"

#include <algorithm>
#include <cmath>

namespace keltora {

namespace {

QString signedTrim(double trim, int decimals = 2)
{
    // A minus sign, not a hyphen, before a trim by the head.
    const QString text = formatFixed(std::fabs(trim), decimals);
    const bool zero = text.count(u'0') == text.size() - 1;
    return trim < 0.0 && !zero ? QStringLiteral("\u2212") + text : text;
}

// A trim beyond the end of the tabulated range, with as many decimals (two at least, six at
// most) as it takes to differ from the end it lies beyond: 2.004 m, not 2.00 m, past 2.00 m.
QString trimBeyond(double trim, double end)
{
    int decimals = 2;
    while (decimals < 6 && signedTrim(trim, decimals) == signedTrim(end, decimals))
        ++decimals;
    return signedTrim(trim, decimals);
}

struct TableValues
{
    HydrostaticValues values;
    double tpcPort = 0.0;
    double tpcStarboard = 0.0;
};

TableValues valuesOf(const TrimmedHydroTable& table, double lbp, double draft, double portSide, double starboardSide)
{
    try {
        HydroValues values = table.values;
        std::vector<LcfCell> derived; // derived for this lookup only; the set's texts stay as they are
        TableValues result;
        // The trimmed method applies no trim correction: the MTC difference is only shown.
        result.values = interpolateHydrostatic(values, lbp, draft, derived, MtcDifference::whereCovered);
        result.tpcPort = getTpcAtDraft(values, portSide);
        result.tpcStarboard = getTpcAtDraft(values, starboardSide);
        return result;
    } catch (const FormatError& error) {
        throw FormatError(
            QStringLiteral("In the hydrostatic table for trim %1 m: ").arg(signedTrim(table.trim)) + error.message());
    }
}

double between(double a, double b, double fraction)
{
    return a + (b - a) * fraction;
}

} // namespace

TrimmedHydroTables makeTrimmedTables(std::vector<TrimmedHydroTable> tables)
{
    for (TrimmedHydroTable& table : tables) {
        if (!std::isfinite(table.trim))
            throw FormatError(QStringLiteral("A hydrostatic table has a trim that is not a number."));
        table.values = hydroValues(table.texts);
    }
    std::sort(tables.begin(), tables.end(),
        [](const TrimmedHydroTable& a, const TrimmedHydroTable& b) { return a.trim < b.trim; });
    for (std::size_t i = 1; i < tables.size(); ++i) {
        if (tables[i].trim == tables[i - 1].trim) {
            throw FormatError(
                QStringLiteral("Two hydrostatic tables are given for trim %1 m.").arg(signedTrim(tables[i].trim)));
        }
    }
    return std::make_shared<const std::vector<TrimmedHydroTable>>(std::move(tables));
}

QString trimRangeText(const std::vector<TrimmedHydroTable>& tables)
{
    if (tables.empty())
        return {};
    return signedTrim(tables.front().trim) + QStringLiteral(" to ") + signedTrim(tables.back().trim)
        + QStringLiteral(" m");
}

TrimmedLookup lookUpTrimmedTables(const std::vector<TrimmedHydroTable>& tables, double lbp, double draft, double trim,
    double portSide, double starboardSide)
{
    if (trimOutsideTables(tables, trim)) {
        const QString shown = tables.empty()
            ? signedTrim(trim)
            : trimBeyond(trim, trim < tables.front().trim ? tables.front().trim : tables.back().trim);
        throw FormatError(QStringLiteral("The true trim of %1 m is outside the trimmed hydrostatic tables, which "
                                         "cover %2 (positive by the stern).")
                              .arg(shown, trimRangeText(tables)));
    }
    // The first table at or above the trim, and the one below it.
    const auto upper = std::lower_bound(tables.begin(), tables.end(), trim,
        [](const TrimmedHydroTable& table, double value) { return table.trim < value; });
    TrimmedLookup lookup;
    if (upper->trim == trim) {
        const TableValues on = valuesOf(*upper, lbp, draft, portSide, starboardSide);
        lookup.values = on.values;
        lookup.tpcPort = on.tpcPort;
        lookup.tpcStarboard = on.tpcStarboard;
        return lookup;
    }
    const TrimmedHydroTable& lower = *(upper - 1);
    const TableValues a = valuesOf(lower, lbp, draft, portSide, starboardSide);
    const TableValues b = valuesOf(*upper, lbp, draft, portSide, starboardSide);
    const double fraction = (trim - lower.trim) / (upper->trim - lower.trim);
    lookup.values.displacement = between(a.values.displacement, b.values.displacement, fraction);
    lookup.values.tpc = between(a.values.tpc, b.values.tpc, fraction);
    lookup.values.mtcDifferenceAvailable = a.values.mtcDifferenceAvailable && b.values.mtcDifferenceAvailable;
    if (lookup.values.mtcDifferenceAvailable)
        lookup.values.mtcDifference = between(a.values.mtcDifference, b.values.mtcDifference, fraction);
    lookup.values.lcf = between(a.values.lcf, b.values.lcf, fraction);
    lookup.tpcPort = between(a.tpcPort, b.tpcPort, fraction);
    lookup.tpcStarboard = between(a.tpcStarboard, b.tpcStarboard, fraction);
    return lookup;
}

bool trimOutsideTables(const std::vector<TrimmedHydroTable>& tables, double trim)
{
    return tables.empty() || !(trim >= tables.front().trim && trim <= tables.back().trim);
}

bool hasEvenKeelTable(const std::vector<TrimmedHydroTable>& tables)
{
    return std::any_of(tables.begin(), tables.end(), [](const TrimmedHydroTable& table) { return table.trim == 0.0; });
}

} // namespace keltora
