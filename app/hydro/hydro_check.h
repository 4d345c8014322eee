#pragma once

#include "formats/hydro_vocabulary.h"

#include <QString>

#include <optional>

namespace keltora {

// What a plausibility finding is about; the names are those of the command line's JSON.
enum class HydroCheckKind {
    draughtRange, // a draught outside 0 to 40 m
    draughtOrder, // a draught not above the one before
    displacementOrder, // a displacement not above the one before
    tpcAgreement, // displacement and TPC between neighbouring rows disagree
    mtcNotPositive, // an MTC of 0 or less
    mtcJump, // an MTC far off the line through its neighbours
    mtcUnit, // MTC of another order than the displacement and the LBP allow: a unit slip
    hullBounds, // a displacement or TPC more than a box of the vessel's length and breadth gives
    outsideHull, // a position more than LBP/2 from midships
    datumChosen, // a position column read from a datum its heading does not name
    columnRefused, // a column that no reading makes plausible, or that needs the LBP
    lbpMissing, // positions could not be checked against the hull
    decimalReading, // the decimal separator was chosen by the checks
    sheetChosen, // the sheet taken among several
};

const char* hydroCheckKindName(HydroCheckKind kind);

// One finding: the table row (from 1; 0 for the table or a column as a whole), the column where
// one is concerned, and what was expected.
struct HydroCheck
{
    int row = 0;
    std::optional<HydroField> column;
    HydroCheckKind kind = HydroCheckKind::draughtRange;
    QString message;
    bool hard = false; // the table is not imported
};

} // namespace keltora
