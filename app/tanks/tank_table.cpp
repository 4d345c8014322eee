/*
 * Turns tank kinds and reading types into text and back, and checks tanks, lists of tanks and
 * worksheet lines before they are kept. Each check stops at its first failure and returns it as a
 * sentence for the user, or an empty string when it finds none. The list check runs the
 * single-tank check on each tank before it compares names. Names are compared trimmed but with
 * their case, so "1p" and "1P" are two tanks.
 */
#include "tank_table.h"

#include "tanks/tank_index.h"

#include <cmath>
#include <set>

namespace keltora {

namespace {

// The key is what tankKindFromKey matches exactly, so changing one makes text saved with the old
// key unreadable. The name is for display and can be reworded freely as far as reading keys goes.
struct KindWords
{
    const char* key;
    const char* name;
};

// In the order of TankKind.
constexpr KindWords kindWords[tankKindCount] = {
    {"ballast", "ballast water"},
    {"freshWater", "fresh water"},
    {"fuelOil", "fuel oil"},
    {"dieselOil", "diesel oil"},
    {"lubricatingOil", "lubricating oil"},
    {"other", "other"},
};

// Strictly rising: 1, 2, 2 fails. A list of no values or one value passes, even if that value is
// not a number, so callers test allFinite first.
bool rises(const std::vector<double>& values)
{
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (!(values[i] > values[i - 1]))
            return false;
    }
    return true;
}

bool allFinite(const std::vector<double>& values)
{
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

QString named(const Tank& tank)
{
    return QStringLiteral("Tank ") + tank.name.trimmed();
}

} // namespace

QString tankKindKey(TankKind kind)
{
    // The enum's value is the index into kindWords, so a new kind needs its row at the same
    // position.
    return QLatin1String(kindWords[static_cast<std::size_t>(kind)].key);
}

std::optional<TankKind> tankKindFromKey(QStringView key)
{
    for (TankKind kind : allTankKinds) {
        if (key == QLatin1String(kindWords[static_cast<std::size_t>(kind)].key))
            return kind;
    }
    return std::nullopt;
}

QString tankKindName(TankKind kind)
{
    return QLatin1String(kindWords[static_cast<std::size_t>(kind)].name);
}

QString tankKindTitle(TankKind kind)
{
    QString name = tankKindName(kind);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString tankReadingTypeKey(TankReadingType type)
{
    return type == TankReadingType::sounding ? QStringLiteral("sounding") : QStringLiteral("ullage");
}

std::optional<TankReadingType> tankReadingTypeFromKey(QStringView key)
{
    if (key == QLatin1String("sounding"))
        return TankReadingType::sounding;
    if (key == QLatin1String("ullage"))
        return TankReadingType::ullage;
    return std::nullopt;
}

QString tankFailure(const Tank& tank)
{
    if (tank.name.trimmed().isEmpty())
        return QStringLiteral("A tank has no name.");
    // The reference height matters only for a tank read by ullage; a tank read by sounding may
    // keep its default of 0.
    if (tank.readingType == TankReadingType::ullage
        && !(std::isfinite(tank.ullageReference) && tank.ullageReference > 0.0)) {
        return named(tank) + QStringLiteral(" is read by ullage but has no reference height above zero.");
    }
    if (!allFinite(tank.trims) || !rises(tank.trims))
        return named(tank) + QStringLiteral(": the trims of its calibration table must be numbers that rise.");
    // Soundings and rows of volumes pair up by index. Two empty lists agree, which lets a tank
    // without a table through.
    if (tank.soundings.size() != tank.volumes.size()) {
        return named(tank)
            + QStringLiteral(": its calibration table has %1 soundings for %2 rows of volumes.")
                  .arg(tank.soundings.size())
                  .arg(tank.volumes.size());
    }
    if (!allFinite(tank.soundings) || !rises(tank.soundings))
        return named(tank) + QStringLiteral(": the soundings of its calibration table must be numbers that rise.");
    // The soundings are known to rise by now, so the first is the lowest and testing it covers the
    // rest.
    if (!tank.soundings.empty() && tank.soundings.front() < 0.0)
        return named(tank) + QStringLiteral(": its calibration table starts below a sounding of 0.");
    const auto columns = static_cast<std::size_t>(tank.volumeColumnCount());
    // Three trims need three volumes in each row; no trims need one. Only the size and sign of the
    // volumes are tested here: whether they rise with the sounding is left to
    // tankTableOrderFailure.
    for (std::size_t row = 0; row < tank.volumes.size(); ++row) {
        const std::vector<double>& volumes = tank.volumes[row];
        if (volumes.size() != columns) {
            return named(tank)
                + QStringLiteral(": row %1 of its calibration table has %2 volumes where %3 are needed.")
                      .arg(row + 1)
                      .arg(volumes.size())
                      .arg(columns);
        }
        for (double volume : volumes) {
            if (!std::isfinite(volume) || volume < 0.0) {
                return named(tank)
                    + QStringLiteral(
                        ": row %1 of its calibration table has a volume that is not a number of 0 or more.")
                          .arg(row + 1);
            }
        }
    }
    return {};
}

QString tankListFailure(const std::vector<Tank>& tanks)
{
    std::set<QString> names;
    for (const Tank& tank : tanks) {
        // Runs before the name is compared, so a blank name is reported as missing and not as a
        // duplicate.
        if (QString failure = tankFailure(tank); !failure.isEmpty())
            return failure;
        if (!names.insert(tank.name.trimmed()).second)
            return QStringLiteral("Two tanks are named %1: each tank needs a name of its own.")
                .arg(tank.name.trimmed());
    }
    return {};
}

QString tankLinesFailure(const std::vector<Tank>& tanks, const std::vector<TankLine>& lines)
{
    // The temporary index lasts until the call returns, and the result holds no pointer into it.
    return tankLinesFailure(TankIndex(tanks), lines);
}

QString tankLinesFailure(const TankIndex& tanks, const std::vector<TankLine>& lines)
{
    // Tanks are told apart by address, so lines for "1P" and " 1P " count as two readings of one
    // tank.
    std::set<const Tank*> seen;
    for (const TankLine& line : lines) {
        const Tank* tank = tanks.find(line.tank);
        if (!tank) {
            return QStringLiteral("The worksheet has a line for tank ") + line.tank.trimmed()
                + QStringLiteral(", which is not in the vessel's list of tanks.");
        }
        if (!seen.insert(tank).second) {
            return QStringLiteral("Tank ") + tank->name.trimmed()
                + QStringLiteral(" has two lines on the worksheet: give each tank one reading.");
        }
    }
    return {};
}

// Trims and compares names one by one until the first match; for many lookups in one list,
// TankIndex does this work once.
const Tank* findTank(const std::vector<Tank>& tanks, const QString& name)
{
    const QString wanted = name.trimmed();
    for (const Tank& tank : tanks) {
        if (tank.name.trimmed() == wanted)
            return &tank;
    }
    return nullptr;
}

} // namespace keltora
