#pragma once

#include "hydro/hydro_position_heading.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace keltora {

// Whether a position heading measures from the table's "zero point" ("LCF from zero pt.",
// "LCB fr. zero point") and leaves where that point lies to the title.
bool hydroHeadingFromZeroPoint(const QString& heading);

// Where the title block above the heading puts the zero point: "measured from the zero point at
// the AP", "zero point: midships", "zero pt. = F.P.". `text` is the title line that says so.
struct HydroZeroPoint
{
    HydroPositionHeading::Datum datum = HydroPositionHeading::Datum::none;
    QString text;
};

std::optional<HydroZeroPoint> hydroTitleZeroPoint(const std::vector<QStringList>& rows, int headingRow);

} // namespace keltora
