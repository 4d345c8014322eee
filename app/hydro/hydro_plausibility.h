#pragma once

#include "hydro/hydro_recognition.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace keltora {

// A row of numbers and its row number (from 1) for the messages.
struct HydroCheckRow
{
    int row = 0;
    HydroRow values;
};

// The relative part of the tolerance between a displacement difference and 100 × mean TPC ×
// draught difference; an absolute tonne is added for tables that round displacement to whole
// tonnes. Real tables agree within 0.7 %; a TPC column misread (t/m, a wrong column, another
// density) is off by far more.
inline constexpr double tpcRelativeTolerance = 0.02;
inline constexpr double tpcAbsoluteTolerance = 1.0;
// An MTC further than this share of its value from the line through its neighbours is a jump;
// real tables stay within 5 % even at the lightest draughts.
inline constexpr double mtcJumpTolerance = 0.15;
inline constexpr double maximumDraught = 40.0;

// MTC = displacement × GM_L / (100 × LBP), and GM_L is close to BM_L = I_L / volume, about
// LBP² / (12 × draught) for a ship's waterplane: so MTC × 1200 × draught / (displacement × LBP) is
// of order 1 at every draught. A real book (LBP 110.04 m, 0.1 to 9.4 m) gives 0.72 to 1.21; a
// value in t·m per metre read per centimetre gives 100 times that, long ton·ft per inch 8.2 times.
inline constexpr double mtcOrderRatio(double mtc, double displacement, double draft, double lbp)
{
    return mtc * 1200.0 * draft / (displacement * lbp);
}
inline constexpr double mtcOrderLow = 0.3;
inline constexpr double mtcOrderHigh = 3.0;

// With the LBP: a hard finding when the median row's ratio lies outside the bounds, naming the
// likely unit ("MTC looks like t·m per metre: divide by 100?"); none otherwise, and none without
// the LBP (a length guessed from the TPC is too rough to refuse a table on).
std::optional<HydroCheck> checkMtcOrder(const std::vector<HydroCheckRow>& rows, double lbp);

// The findings over rows in table order, with the LBP where it is known (not positive or not
// finite: unknown). Values are in the kept units and conventions.
std::vector<HydroCheck> checkHydroRows(const std::vector<HydroCheckRow>& rows, double lbp);

// A box of the vessel's length (LOA, else LBP) and breadth, filled to the draught with salt water,
// with a margin for rounding: no hull displaces more (a block coefficient above 1 is impossible),
// and no waterplane is larger than the box's.
inline constexpr double maximumBlock = 1.03;

// With the length and breadth: hard findings for a displacement above 1.03 × L × B × draught and
// a TPC above 1.03 × L × B / 100, row by row; nothing without them.
std::vector<HydroCheck> checkHullBounds(const std::vector<HydroCheckRow>& rows, const HydroParticulars& particulars);

// Whether any finding refuses the table.
bool hasHardHydroCheck(const std::vector<HydroCheck>& checks);

// One line per kind and column, the first finding's message followed by the other rows it
// concerns; hard findings first, in the order they were found otherwise.
QStringList summariseHydroChecks(const std::vector<HydroCheck>& checks);

} // namespace keltora
