#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace keltora {

class TankIndex;

// What a tank holds; it decides which deductible weight of a survey the tank's weight goes to.
enum class TankKind { ballast, freshWater, fuelOil, dieselOil, lubricatingOil, other };

// A vessel has a few hundred tanks at most: a list of more is no vessel's, and is refused before
// the work on it grows with it.
constexpr int maxVesselTanks = 2'000;

constexpr int tankKindCount = 6;
constexpr std::array<TankKind, tankKindCount> allTankKinds {TankKind::ballast, TankKind::freshWater, TankKind::fuelOil,
    TankKind::dieselOil, TankKind::lubricatingOil, TankKind::other};

// How a tank is read: a sounding is the depth of the liquid from the tank's bottom, an ullage
// the empty height from the reference point (usually the top of the sounding pipe) down to it.
enum class TankReadingType { sounding, ullage };

// A tank of the vessel and its calibration table: volume (m³) against sounding (m), with one
// volume column, or one per trim when the table lists trims (m, positive by the stern).
struct Tank
{
    QString name;
    TankKind kind = TankKind::other;
    TankReadingType readingType = TankReadingType::sounding;
    // The sounding at an ullage of 0 (m); used only for a tank read by ullage.
    double ullageReference = 0.0;
    std::vector<double> trims; // rising; empty for a table of one volume column
    std::vector<double> soundings; // rising
    // volumes[row][column]: one row per sounding, one column per trim (one column without trims).
    std::vector<std::vector<double>> volumes;

    int volumeColumnCount() const { return trims.empty() ? 1 : static_cast<int>(trims.size()); }
    bool operator==(const Tank&) const = default;
};

// One tank's line on a survey's deductibles worksheet: the reading (a sounding or an ullage, as
// the tank is read, in m) and the density (t/m³), both as typed. A blank density of a ballast
// tank is the survey's water density.
struct TankLine
{
    QString tank; // the tank's name
    QString reading;
    QString density;

    bool operator==(const TankLine&) const = default;
};

// One line of the worksheet worked out.
struct TankLineFigures
{
    QString tank;
    TankKind kind = TankKind::other;
    TankReadingType readingType = TankReadingType::sounding;
    double reading = 0.0; // as typed: the sounding or the ullage (m)
    double sounding = 0.0; // m
    double volume = 0.0; // m³
    double density = 0.0; // t/m³
    double weight = 0.0; // t

    bool operator==(const TankLineFigures&) const = default;
};

// A survey's worksheet worked out: its lines in their order, the weight of each kind and the
// weight of all tanks.
struct TankWorksheet
{
    std::vector<TankLineFigures> lines;
    std::array<double, tankKindCount> subtotals {}; // t, by TankKind
    std::array<bool, tankKindCount> kindHasLines {};
    double total = 0.0; // t

    bool empty() const { return lines.empty(); }
    double subtotal(TankKind kind) const { return subtotals[static_cast<std::size_t>(kind)]; }
    bool hasLines(TankKind kind) const { return kindHasLines[static_cast<std::size_t>(kind)]; }
    bool operator==(const TankWorksheet&) const = default;
};

// The kind's key in the survey file and the command line ("ballast", "freshWater", "fuelOil",
// "dieselOil", "lubricatingOil", "other"), and the kind a key names.
QString tankKindKey(TankKind kind);
std::optional<TankKind> tankKindFromKey(QStringView key);
// How messages and screens name a kind: "ballast water", "lubricating oil".
QString tankKindName(TankKind kind);
// The name at the head of a table cell or a line: "Ballast water", "Lubricating oil".
QString tankKindTitle(TankKind kind);

// "sounding" / "ullage": the key in the survey file and the word in messages.
QString tankReadingTypeKey(TankReadingType type);
std::optional<TankReadingType> tankReadingTypeFromKey(QStringView key);

// Why a tank cannot be kept as it is, or empty: a blank name, a table whose soundings or trims do
// not rise, a row without a volume for every column, a number that is not finite, a negative
// volume or sounding, or a tank read by ullage without a positive reference height. A tank without
// rows is kept (its table is still to come); a survey that reads it is refused.
QString tankFailure(const Tank& tank);

// Why a list of tanks cannot be kept: the first tank's failure, or two tanks of one name
// (a worksheet line names its tank). Empty when the list is sound.
QString tankListFailure(const std::vector<Tank>& tanks);

// Why a survey's lines cannot be kept with these tanks: a line names a tank not in the list, or
// one tank twice. Empty when every line names a tank of its own.
QString tankLinesFailure(const std::vector<Tank>& tanks, const std::vector<TankLine>& lines);
// The same with the tanks found by name in an index made once (tanks/tank_index.h).
QString tankLinesFailure(const TankIndex& tanks, const std::vector<TankLine>& lines);

// The tank of a name, or null.
const Tank* findTank(const std::vector<Tank>& tanks, const QString& name);

} // namespace keltora
