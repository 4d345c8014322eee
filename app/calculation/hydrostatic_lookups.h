#pragma once

#include "calculation/hydro_values.h"
#include "common/hydro_table.h"

#include <QString>

#include <vector>

namespace keltora {

// The table values at a quarter-mean draught, handed to the survey calculation.
struct HydrostaticValues
{
    double displacement = 0.0;
    double tpc = 0.0;
    double mtcDifference = 0.0;
    double lcf = 0.0;
    // False when the table does not give the MTC half a metre above and below the draught and
    // the lookup was asked for the difference only where the table covers it (mtcDifference is 0).
    bool mtcDifferenceAvailable = true;
};

// Whether a lookup needs the MTC difference (the even-keel method's second trim correction) or
// takes it only where the table gives it (the trimmed tables, which apply no trim correction).
enum class MtcDifference { required, whereCovered };

// Fails with "Enter a valid numeric value for Displacement in hydrostatic row 3." for the first
// cell (row by row, columns in the table screen's order) whose text is a number that is not
// finite ("Infinity", "NaN", "1e400"). Texts that are no number at all are left to the lookups.
void checkFiniteCells(const HydroValues& table);

// An LCF derived for an empty cell, as the table writes it (three decimals).
struct LcfCell
{
    int row = 0;
    QString text;
};

// Checks the cells (checkFiniteCells), then derives the empty LCF cells of numeric rows with the
// LBP (m, positive, as lbpValue reads it): from LCA first, then from displacement and LCB. Each
// derived cell is set in `table` and appended to `derived` at once, so the cells derived before a
// failure are kept. Throws FormatError.
void deriveMissingLcfValues(HydroValues& table, double lbp, std::vector<LcfCell>& derived);

// The same on the table's texts, with the LBP as typed (read by lbpValue first, even when no
// cell needs deriving): writes the derived cells (those derived before a failure too) into the
// table and returns them. Throws FormatError.
std::vector<LcfCell> fillMissingLcfValues(HydroTable& table, const QString& lbpText);

// Derives the missing LCF cells (deriveMissingLcfValues), then interpolates displacement, TPC and
// LCF at the draught and takes the MTC difference half a metre above and below it; with
// MtcDifference::whereCovered neither the MTC at the draught nor the difference is required.
// Throws FormatError.
HydrostaticValues interpolateHydrostatic(HydroValues& table, double lbp, double quarterMeanDraft,
    std::vector<LcfCell>& derived, MtcDifference mtc = MtcDifference::required);

// TPC at a side draught, for the list correction. Throws FormatError.
double getTpcAtDraft(const HydroValues& table, double draft);

// MTC at a draught, for the second trim correction. Throws FormatError.
double getMtcAtDraft(const HydroValues& table, double draft);

} // namespace keltora
