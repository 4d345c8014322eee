#pragma once

#include <QString>

#include <QStringList>

#include <optional>

namespace keltora {

// The trim in metres that a worksheet's name gives, as stability books name their sheets of
// trimmed hydrostatics: "-2.00", "0.50", "Trim 0.5 m", "Trim = -1,0", "T+1.5", "Even keel"
// (0). None for a name that is not a trim ("Hydrostatics", "Sheet1", "2024").
// "Trim 1.0 m A" and "T=+0.5 (by stern)" are by the stern, "Trim 1.0 m F" and "0.50 by head" by
// the head.
std::optional<double> hydroSheetTrim(const QString& name);

// Whether the name of a trim sheet says on which side its trim is ("by the head", "A", "F").
bool hydroSheetTrimNamesSide(const QString& name);

// The cell that says trims are counted positive by the head ("Trim positive by the head", "+ by
// the head"), if one does.
std::optional<QString> hydroTrimPositiveByTheHead(const QStringList& cells);

} // namespace keltora
