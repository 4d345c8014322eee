/*
 * Fills the empty LCF cells of a hydrostatic table and reads displacement, TPC, LCF and MTC from
 * it by straight-line interpolation between two neighbouring rows. interpolateHydrostatic derives
 * first and looks up second, because the LCF it interpolates may be a cell that was just filled;
 * it therefore changes the table it is given. The TPC and MTC lookups only read the table. Input
 * that cannot be used is reported by throwing FormatError with a message for the user.
 */
#include "hydrostatic_lookups.h"

#include "calculation/particular_values.h"
#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/number_format.h"

#include <cmath>
#include <optional>
#include <vector>

namespace keltora {

namespace {

std::optional<double> cellValue(const HydroValues& table, HydroColumn column, int row)
{
    return table.value(column, row);
}

// Writes a derived LCF as its three-decimal text and reads that text back, so that the lookups
// use exactly the figure the table then shows.
void deriveLcf(HydroValues& table, int row, double lcf, std::vector<LcfCell>& derived)
{
    // The text has to be parsed before the last line moves it into the list.
    QString text = formatFixed(lcf, 3);
    table.setValue(HydroColumn::lcfs, row, parseDecimal(text));
    derived.push_back({row, std::move(text)});
}

// The draught searches of the quarter-mean and MTC lookups read an empty draught cell as 0.
double draftOrZero(const HydroValues& table, int row)
{
    // An unused row after the last filled one gives a pair such as 8.0 and 0.0, which no draught
    // can lie between, so the searches pass over it.
    return cellValue(table, HydroColumn::drafts, row).value_or(0.0);
}

bool everyLcfHasValue(const HydroValues& table, const std::vector<int>& rows)
{
    // An empty list of rows gives true, so a table without draughts needs no derivation and raises
    // no error.
    for (int row : rows) {
        if (!cellValue(table, HydroColumn::lcfs, row))
            return false;
    }
    return true;
}

// The value of a column interpolated between two rows, or the error when either cell is empty.
double interpolateColumn(const HydroValues& table, HydroColumn column, int row, double fraction, const char* message)
{
    // The caller keeps row + 1 inside the table. Both cells are needed even when the fraction is 0
    // or 1. With cells 100 and 120 and a fraction of 0.25 the result is 105.
    const std::optional<double> a1 = cellValue(table, column, row);
    const std::optional<double> a2 = cellValue(table, column, row + 1);
    if (!a1 || !a2)
        throw FormatError(QString::fromUtf8(message));
    return *a1 + (*a2 - *a1) * fraction;
}

// The table's columns in the order of the table screen, with its headings.
struct NamedColumn
{
    HydroColumn column;
    const char* heading;
};
constexpr NamedColumn screenColumns[] = {
    {HydroColumn::drafts, "Draft"},
    {HydroColumn::displacements, "Displacement"},
    {HydroColumn::tpcs, "TPC"},
    {HydroColumn::mtcs, "MTC"},
    {HydroColumn::lcas, "LCA"},
    {HydroColumn::lcfs, "LCF"},
    {HydroColumn::lcbs, "LCB"},
};

} // namespace

void checkFiniteCells(const HydroValues& table)
{
    for (int row = 0; row < hydroRowCount; ++row) {
        for (const NamedColumn& named : screenColumns) {
            const std::optional<double> value = cellValue(table, named.column, row);
            if (value && !std::isfinite(*value)) {
                throw FormatError(QStringLiteral("Enter a valid numeric value for ") + QLatin1String(named.heading)
                    + QStringLiteral(" in hydrostatic row ") + QString::number(row + 1) + u'.');
            }
        }
    }
}

// Makes two passes over the rows that have a draught, with a check between them, so displacement
// and LCB are needed only where LCA could not fill the cell. An LCF that is already a number is
// never overwritten.
void deriveMissingLcfValues(HydroValues& table, double lbp, std::vector<LcfCell>& derived)
{
    // No figure, and no derived LCF, is ever built on a cell such as "Infinity" or "1e400".
    checkFiniteCells(table);

    std::vector<int> numericRows;
    for (int row = 0; row < hydroRowCount; ++row) {
        if (cellValue(table, HydroColumn::drafts, row))
            numericRows.push_back(row);
    }
    if (everyLcfHasValue(table, numericRows))
        return;
    // Reached only when an LCF is missing: a single row with its LCF filled in passes, while a
    // single row without one fails even if it has an LCA.
    if (numericRows.size() < 2)
        throw FormatError(QStringLiteral("At least two hydrostatic rows are required to derive LCF."));

    // LCA is forward of the aft perpendicular; LCF is from midships, positive aft.
    for (int row : numericRows) {
        if (cellValue(table, HydroColumn::lcfs, row))
            continue;
        // With an LBP of 180 and an LCA of 92.5 the LCF is 90 - 92.5 = -2.5, forward of midships.
        if (const std::optional<double> lca = cellValue(table, HydroColumn::lcas, row))
            deriveLcf(table, row, lbp / 2.0 - *lca, derived);
    }
    if (everyLcfHasValue(table, numericRows))
        return;

    // The position of the added layer of buoyancy: the change of the buoyancy moment over the
    // change of displacement between the neighbouring rows (one-sided at both ends). Only
    // displacement and LCB are read, so a derived LCF never feeds another.
    const int count = static_cast<int>(numericRows.size());
    for (int index = 0; index < count; ++index) {
        const int row = numericRows[static_cast<std::size_t>(index)];
        if (cellValue(table, HydroColumn::lcfs, row))
            continue;
        // Neighbours come from numericRows, not from the table, so rows without a draught are
        // stepped over. With draughts in rows 0, 1 and 4, row 1 uses rows 0 and 4, and row 4, the
        // last, uses rows 1 and 4.
        const int previous = numericRows[static_cast<std::size_t>(index > 0 ? index - 1 : index)];
        const int next = numericRows[static_cast<std::size_t>(index + 1 < count ? index + 1 : index)];
        const std::optional<double> displacementPrevious = cellValue(table, HydroColumn::displacements, previous);
        const std::optional<double> lcbPrevious = cellValue(table, HydroColumn::lcbs, previous);
        const std::optional<double> displacementNext = cellValue(table, HydroColumn::displacements, next);
        const std::optional<double> lcbNext = cellValue(table, HydroColumn::lcbs, next);
        const QString rowNumber = QString::number(row + 1);
        // An inner row needs these cells only in its neighbours; an end row also needs its own.
        if (!displacementPrevious || !lcbPrevious || !displacementNext || !lcbNext) {
            throw FormatError(QStringLiteral("LCF row ") + rowNumber
                + QStringLiteral(" needs numeric displacement and LCB values for derivation."));
        }
        const double deltaDisplacement = *displacementNext - *displacementPrevious;
        // Guards the division below against two rows with practically the same displacement.
        if (deltaDisplacement == 0.0 || std::fabs(deltaDisplacement) < 1e-9) {
            throw FormatError(QStringLiteral("LCF cannot be derived at hydrostatic row ") + rowNumber
                + QStringLiteral(": displacement does not change."));
        }
        // Displacements 10000 and 12000 with LCB 92 and 91 give (1092000 - 920000) / 2000 = 86
        // from the aft perpendicular; with an LBP of 180 the LCF is then 90 - 86 = 4, aft of
        // midships.
        const double lcb = (*displacementNext * *lcbNext - *displacementPrevious * *lcbPrevious) / deltaDisplacement;
        deriveLcf(table, row, lbp / 2.0 - lcb, derived);
    }
}

HydrostaticValues interpolateHydrostatic(
    HydroValues& table, double lbp, double quarterMeanDraft, std::vector<LcfCell>& derived, MtcDifference mtc)
{
    // Works on the whole table, so a missing LCF that cannot be derived stops the lookup even in a
    // row far from the draught.
    deriveMissingLcfValues(table, lbp, derived);

    const double draft = quarterMeanDraft;
    int pair = -1;
    double d1 = 0.0;
    double d2 = 0.0;
    for (int row = 0; row + 1 < hydroRowCount; ++row) {
        d1 = draftOrZero(table, row);
        d2 = draftOrZero(table, row + 1);
        // Both ends are included and the first match wins: with rows 5.0, 5.1 and 5.2, a draught
        // of 5.1 takes the pair 5.0 and 5.1 with a fraction of 1.
        if (d1 <= draft && draft <= d2) {
            pair = row;
            break;
        }
    }
    if (pair < 0) {
        throw FormatError(QStringLiteral("Mean draft ") + formatFixed(draft, 3)
            + QStringLiteral(
                " m is outside the hydrostatic table range or the draft rows are not in ascending order."));
    }
    // The match above already ensures d1 <= d2, so this catches two equal draughts, which would
    // make the division below 0 / 0.
    if (!(d1 < d2))
        throw FormatError(QStringLiteral("Hydrostatic draft rows must be strictly ascending."));

    const double fraction = (draft - d1) / (d2 - d1);
    HydrostaticValues values;
    values.displacement = interpolateColumn(
        table, HydroColumn::displacements, pair, fraction, "Hydrostatic displacement values are missing or invalid.");
    values.tpc
        = interpolateColumn(table, HydroColumn::tpcs, pair, fraction, "Hydrostatic TPC values are missing or invalid.");
    if (mtc == MtcDifference::required) {
        // Only the presence of the MTC at the draught is required; the calculation uses the difference.
        interpolateColumn(table, HydroColumn::mtcs, pair, fraction, "Hydrostatic MTC values are missing or invalid.");
        // A draught of 5.05 needs the table to cover 4.55 to 5.55, so this can fail near either
        // end although the draught itself is covered.
        const double mtcAbove = getMtcAtDraft(table, draft + 0.5);
        const double mtcBelow = getMtcAtDraft(table, draft - 0.5);
        values.mtcDifference = mtcAbove - mtcBelow;
    } else {
        try {
            const double mtcAbove = getMtcAtDraft(table, draft + 0.5);
            const double mtcBelow = getMtcAtDraft(table, draft - 0.5);
            values.mtcDifference = mtcAbove - mtcBelow;
        } catch (const FormatError&) {
            // The difference is assigned only after both lookups succeed, so it is still 0 here.
            values.mtcDifferenceAvailable = false;
        }
    }
    values.lcf
        = interpolateColumn(table, HydroColumn::lcfs, pair, fraction, "Hydrostatic LCF values are missing or invalid.");
    return values;
}

double getTpcAtDraft(const HydroValues& table, double draft)
{
    // Rows with an empty draught cell are skipped here, unlike the other two searches.
    for (int row = 0; row + 1 < hydroRowCount; ++row) {
        const std::optional<double> d1 = cellValue(table, HydroColumn::drafts, row);
        const std::optional<double> d2 = cellValue(table, HydroColumn::drafts, row + 1);
        // The strict test of d1 against d2 keeps the divisor below above zero; equal or descending
        // pairs are passed over and the search goes on.
        if (!d1 || !d2 || !(*d1 < *d2) || !(*d1 <= draft && draft <= *d2))
            continue;
        const std::optional<double> tpc1 = cellValue(table, HydroColumn::tpcs, row);
        const std::optional<double> tpc2 = cellValue(table, HydroColumn::tpcs, row + 1);
        if (!tpc1 || !tpc2)
            throw FormatError(QStringLiteral("TPC values needed for list correction are missing."));
        return *tpc1 + (draft - *d1) / (*d2 - *d1) * (*tpc2 - *tpc1);
    }
    throw FormatError(QStringLiteral("Hydrostatic table does not cover the midship side draft ") + formatFixed(draft, 3)
        + QStringLiteral(" m needed for list correction."));
}

double getMtcAtDraft(const HydroValues& table, double draft)
{
    for (int row = 0; row + 1 < hydroRowCount; ++row) {
        const double d1 = draftOrZero(table, row);
        const double d2 = draftOrZero(table, row + 1);
        // Equal draughts are skipped here, where interpolateHydrostatic stops with an error.
        if (!(d1 < d2) || !(d1 <= draft && draft <= d2))
            continue;
        const std::optional<double> mtc1 = cellValue(table, HydroColumn::mtcs, row);
        const std::optional<double> mtc2 = cellValue(table, HydroColumn::mtcs, row + 1);
        // Only the pair around the draught is checked. A zero or negative MTC is refused just like
        // an empty cell.
        if (!mtc1 || !mtc2 || !(*mtc1 > 0.0) || !(*mtc2 > 0.0)) {
            throw FormatError(
                QStringLiteral("MTC values needed for the second trim correction are missing or invalid."));
        }
        return *mtc1 + (draft - d1) / (d2 - d1) * (*mtc2 - *mtc1);
    }
    throw FormatError(QStringLiteral("Hydrostatic table does not cover the MTC draft ") + formatFixed(draft, 3)
        + QStringLiteral(" m needed for the second trim correction."));
}

std::vector<LcfCell> fillMissingLcfValues(HydroTable& table, const QString& lbpText)
{
    const double lbp = lbpValue(lbpText);
    HydroValues values = hydroValues(table);
    std::vector<LcfCell> derived;
    // Captures the list by reference, so each call writes the cells derived up to that moment.
    const auto write = [&table, &derived]() {
        for (const LcfCell& cell : derived)
            table.setCell(HydroColumn::lcfs, cell.row, cell.text);
    };
    try {
        deriveMissingLcfValues(values, lbp, derived);
    } catch (...) {
        write();
        throw;
    }
    write();
    return derived;
}

} // namespace keltora
