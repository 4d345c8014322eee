#pragma once

#include "common/hydro_table.h"

#include <QString>

namespace keltora {

// The table values at a quarter-mean draught, handed to the survey calculation.
struct HydrostaticValues
{
    double displacement = 0.0;
    double tpc = 0.0;
    double mtcDifference = 0.0;
    double lcf = 0.0;
};

// Fails with "Enter a valid numeric value for Displacement in hydrostatic row 3." for the first
// cell (row by row, columns in the table screen's order) whose text is a number that is not
// finite ("Infinity", "NaN", "1e400"). Texts that are no number at all are left to the lookups.
void checkFiniteCells(const HydroTable& table);

// Checks the LBP and the cells (checkFiniteCells), then writes derived LCF texts (three decimals) into the empty LCF
// cells of numeric rows: from LCA first, then from displacement and LCB. Throws FormatError; cells written before a
// failure stay.
void fillMissingLcfValues(HydroTable& table, const QString& lbpText);

// Runs fillMissingLcfValues, then interpolates displacement, TPC and LCF at the draught and
// takes the MTC difference half a metre above and below it. Throws FormatError.
HydrostaticValues interpolateHydrostatic(HydroTable& table, const QString& lbpText, double quarterMeanDraft);

// TPC at a side draught, for the list correction. Throws FormatError.
double getTpcAtDraft(const HydroTable& table, double draft);

// MTC at a draught, for the second trim correction. Throws FormatError.
double getMtcAtDraft(const HydroTable& table, double draft);

} // namespace keltora
