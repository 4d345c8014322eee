#pragma once

#include "formats/hydro_vocabulary.h"

#include <QString>

namespace keltora {

// What the heading of a position column (LCA, LCF, LCB) says about where its values are measured
// from and which way they count positive, read as a naval architect writes it: "LCF from A.P.",
// "LCB aft of midships", "LCF (+fwd/−aft)", "LCF ⊗ fwd +ve", "LCB from aft perpendicular".
struct HydroPositionHeading
{
    enum class Datum { none, ap, fp, midships };
    enum class Positive { none, forward, aft };

    Datum datum = Datum::none;
    Positive positive = Positive::none;
    // Two datums or two sign legends that contradict each other: neither is taken.
    bool conflicting = false;
};

HydroPositionHeading readHydroPositionHeading(const QString& heading);

// The conversion of a position column: values are negated first when the column counts the other
// way from its datum than the datum's own direction (from the AP positive aft, say).
struct HydroPositionReading
{
    HydroDatum datum = HydroDatum::midAft;
    bool negated = false;
};

// The reading a heading states, or none when it leaves the datum or the sign open. A sign legend
// without a datum ("LCF (+fwd/−aft)") is a signed distance from midships.
std::optional<HydroPositionReading> statedHydroPosition(const HydroPositionHeading& heading);

// A value of the column as measured from midships, positive aft; none when the reading needs an
// LBP that is not given (never throws).
std::optional<double> hydroPositionFromMidships(const HydroPositionReading& reading, double value, double lbp);

// The label of a reading for messages: "AP, positive forward", "Midships, positive aft" ...
QString hydroPositionLabel(const HydroPositionReading& reading);

} // namespace keltora
