#pragma once

#include <QString>

#include <vector>

namespace keltora {

class SurveyModel;

// One hydrostatic row, or a point interpolated between two rows. TPC and MTC are for 1.025 t/m³.
struct TrimHydroPoint
{
    double draft = 0.0; // m
    double tpc = 0.0; // t/cm
    double mtc = 0.0; // t·m/cm
    double lcf = 0.0; // m from midships, positive aft
};

// A weight to add at a position measured forward from the aft perpendicular.
struct TrimLoad
{
    double weight = 0.0; // t
    double lcg = 0.0; // m forward of AP
};

// The starting state of an estimate: the final survey's corrected draughts and the table.
struct TrimBaseline
{
    double lbp = 0.0;
    double breadth = 0.0; // only for the hold drawing
    double fwd = 0.0;
    double mid = 0.0;
    double aft = 0.0;
    double meanDraft = 0.0;
    double density = 0.0;
    std::vector<TrimHydroPoint> rows;
    QString signature; // the final survey signature the baseline was built from
};

struct TrimEstimate
{
    double fwd = 0.0;
    double mid = 0.0;
    double aft = 0.0;
    double added = 0.0;
    double parallelSinkage = 0.0;
    double trimChange = 0.0; // positive by the stern
};

// Every failure of the trim estimate, the baseline and the planner is a FormatError
// (common/errors.h) carrying the message the trimming tab shows bare.

// TPC, MTC and LCF interpolated linearly at a draught inside the rows.
TrimHydroPoint hydroAt(const std::vector<TrimHydroPoint>& rows, double draft);

// The draughts after adding the loads, in 60 equal increments of every load at once.
TrimEstimate estimateFinalTrim(const TrimBaseline& baseline, const std::vector<TrimLoad>& loads);

} // namespace keltora
