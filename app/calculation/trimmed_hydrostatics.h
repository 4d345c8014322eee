#pragma once

#include "calculation/hydrostatic_lookups.h"

#include <QString>

#include <memory>
#include <vector>

namespace keltora {

// One hydrostatic table of a stability book that tabulates several trims: the trim it holds (m,
// positive by the stern, as the survey's own trim is), its texts and their numbers.
struct TrimmedHydroTable
{
    double trim = 0.0;
    HydroTexts texts;
    HydroValues values;
};

// A set of such tables, in rising trim, shared unchanged between the job and its snapshots.
using TrimmedHydroTables = std::shared_ptr<const std::vector<TrimmedHydroTable>>;

// The set made from tables given in any order: the numbers read from the texts, the tables
// sorted by trim. Throws FormatError when two tables hold the same trim or a trim is not finite.
TrimmedHydroTables makeTrimmedTables(std::vector<TrimmedHydroTable> tables);

// "−2.00 to 2.00 m": the range of trims a set covers, as messages show it.
QString trimRangeText(const std::vector<TrimmedHydroTable>& tables);

// What the trimmed tables give at a draught and a trim: the values interpolated in draught within
// the two tables that bracket the trim, then linearly in trim between them (on a tabulated trim,
// that table's own values), and the TPC at the two midship side draughts for the list correction.
struct TrimmedLookup
{
    HydrostaticValues values;
    double tpcPort = 0.0;
    double tpcStarboard = 0.0;
};

// The LBP (m) derives the LCF of cells left blank. The MTC difference is given where both tables
// cover the draught half a metre above and below; the method needs no MTC, so a table that does
// not is no failure. Throws FormatError when the trim lies outside the tabulated trims (no
// extrapolation: the message gives the range, and the trim with the decimals that show it is
// outside) or a table cannot give a value (the lookups' own messages, with its trim).
TrimmedLookup lookUpTrimmedTables(const std::vector<TrimmedHydroTable>& tables, double lbp, double draft, double trim,
    double portSide, double starboardSide);

// Whether a trim lies outside the trims the set tabulates (or the set is empty).
bool trimOutsideTables(const std::vector<TrimmedHydroTable>& tables, double trim);

// Whether the set holds a table for trim 0: the even-keel comparison is worked only from it.
bool hasEvenKeelTable(const std::vector<TrimmedHydroTable>& tables);

} // namespace keltora
