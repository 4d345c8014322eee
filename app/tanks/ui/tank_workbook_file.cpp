/*
 * Gets a workbook's bytes from disk, turning each way the read can fail into a sentence for the
 * user, and merges the tanks read from a workbook into an existing list. The two steps share no
 * state; parsing the bytes lies between them.
 */
#include "tank_workbook_file.h"

#include "common/regular_file.h"

#include <QFileInfo>
#include <QHash>

namespace keltora {

namespace {

// Far more than a workbook of tank tables takes; a bigger file is not read into memory.
constexpr qint64 maxWorkbookBytes = qint64(128) << 20;

} // namespace

std::optional<QByteArray> readWorkbookBytes(const QString& path, QString& failure)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    const RegularFileCheck read = readRegularFile(path, maxWorkbookBytes, bytes);
    switch (read.problem) {
    case RegularFileProblem::none:
        return bytes;
    case RegularFileProblem::folder:
        failure = QStringLiteral("%1 is a folder, not a workbook.").arg(name);
        break;
    case RegularFileProblem::notRegular:
        failure = QStringLiteral("%1 is not a regular file (a device, a pipe or a socket cannot hold a workbook).")
                      .arg(name);
        break;
    case RegularFileProblem::tooLarge:
        // The limit is shown in units of 2^20 bytes, so the shift gives back 128 and the message
        // follows the constant.
        failure = QStringLiteral("%1 is larger than %2 MB, far more than any workbook of tank tables.")
                      .arg(name)
                      .arg(maxWorkbookBytes >> 20);
        break;
    case RegularFileProblem::cannotOpen:
    case RegularFileProblem::cannotRead:
        failure = QStringLiteral("The file %1 could not be read: %2").arg(name, read.systemReason);
        break;
    }
    return std::nullopt;
}

TankMergeCount mergeImportedTanks(std::vector<Tank>& tanks, std::vector<Tank> imported)
{
    TankMergeCount count;
    // By trimmed name, the first tank of a name: one lookup a tank instead of a search of the list.
    QHash<QString, std::size_t> listedAt;
    for (std::size_t i = 0; i < tanks.size(); ++i) {
        const QString name = tanks[i].name.trimmed();
        // When the list holds a name twice, the first tank gets the imported table and the later
        // one stays as it was.
        if (!listedAt.contains(name))
            listedAt.insert(name, i);
    }
    for (Tank& tank : imported) {
        const QString name = tank.name.trimmed();
        const auto found = listedAt.constFind(name);
        if (found != listedAt.constEnd()) {
            // The map holds positions rather than pointers because push_back below may move the
            // tanks; this pointer is used only within this branch.
            Tank* listed = &tanks[*found];
            listed->trims = std::move(tank.trims);
            listed->soundings = std::move(tank.soundings);
            listed->volumes = std::move(tank.volumes);
            ++count.replaced;
        } else {
            // The size before push_back is the position the new tank takes. With two tanks listed,
            // a new name goes in at 2; if the workbook repeats that name, the later table replaces
            // the one at 2, counting one added and one replaced.
            listedAt.insert(name, tanks.size());
            tanks.push_back(std::move(tank));
            ++count.added;
        }
    }
    return count;
}

} // namespace keltora
