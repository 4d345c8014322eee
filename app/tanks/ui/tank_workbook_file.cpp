#include "tank_workbook_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace keltora {

namespace {

// Far more than a workbook of tank tables takes; a bigger file is not read into memory.
constexpr qint64 maxWorkbookBytes = qint64(128) << 20;

} // namespace

std::optional<QByteArray> readWorkbookBytes(const QString& path, QString& failure)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.isDir()) {
        failure = QStringLiteral("%1 is a folder, not a workbook.").arg(name);
        return std::nullopt;
    }
    if (info.exists() && !info.isFile()) {
        failure = QStringLiteral("%1 is not a regular file (a device, a pipe or a socket cannot hold a workbook).")
                      .arg(name);
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("%1 is larger than %2 MB, far more than any workbook of tank tables.")
                                 .arg(name)
                                 .arg(maxWorkbookBytes >> 20);
    if (info.size() > maxWorkbookBytes) {
        failure = tooLarge;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("The file %1 could not be read: %2").arg(name, file.errorString());
        return std::nullopt;
    }
    // One byte more than the cap tells a file that grew since it was looked at.
    QByteArray bytes = file.read(maxWorkbookBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        failure = QStringLiteral("The file %1 could not be read: %2").arg(name, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > maxWorkbookBytes) {
        failure = tooLarge;
        return std::nullopt;
    }
    return bytes;
}

TankMergeCount mergeImportedTanks(std::vector<Tank>& tanks, std::vector<Tank> imported)
{
    TankMergeCount count;
    for (Tank& tank : imported) {
        auto listed = std::find_if(tanks.begin(), tanks.end(),
            [&tank](const Tank& existing) { return existing.name.trimmed() == tank.name.trimmed(); });
        if (listed != tanks.end()) {
            listed->trims = std::move(tank.trims);
            listed->soundings = std::move(tank.soundings);
            listed->volumes = std::move(tank.volumes);
            ++count.replaced;
        } else {
            tanks.push_back(std::move(tank));
            ++count.added;
        }
    }
    return count;
}

} // namespace keltora
