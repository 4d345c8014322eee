#pragma once

#include "tanks/tank_table.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace keltora {

// The bytes of the workbook at `path`, or nothing with `failure` saying why in a sentence naming
// the file. Only a regular file of at most 128 MB is read: a folder, a pipe or a device is refused
// before it is opened, as it would keep the screen waiting for bytes that never end.
std::optional<QByteArray> readWorkbookBytes(const QString& path, QString& failure);

// Tables read from a workbook merged into a list of tanks: a tank of a name already listed takes
// the workbook's table (its trims, soundings and volumes) and keeps its kind, its reading type and
// its reference; a tank of another name is added at the end, in the workbook's order.
struct TankMergeCount
{
    int added = 0;
    int replaced = 0;
};
TankMergeCount mergeImportedTanks(std::vector<Tank>& tanks, std::vector<Tank> imported);

} // namespace keltora
