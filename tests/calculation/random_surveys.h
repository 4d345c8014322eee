#pragma once

// Random surveys around the worked example, for the check that every figure stays as it was:
// a hydrostatic table of a few to forty rows over a random draught range, read at draughts from
// below its bottom to above its top; half of them with tables for several trims (some sets
// without a trim-0 table), a third with tank lines, and now and then a mistyped input. The same
// seed gives the same surveys on every machine: the numbers come from the generator's raw output.

#include "calculation/survey_calculation.h"
#include "calculation/survey_snapshot.h"
#include "calculation/trimmed_hydrostatics.h"
#include "common/survey_roles.h"
#include "stored_calculation.h"
#include "tanks/tank_table.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace keltora::test {

class SurveyDice
{
public:
    explicit SurveyDice(std::uint64_t seed)
        : m_engine(seed)
    {
    }
    // A number in [from, to), from the top 53 bits of one draw.
    double between(double from, double to)
    {
        const double unit = static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
        return from + (to - from) * unit;
    }
    int whole(int from, int to) { return from + static_cast<int>(m_engine() % std::uint64_t(to - from + 1)); }
    bool chance(double probability) { return between(0.0, 1.0) < probability; }

private:
    std::mt19937_64 m_engine;
};

inline QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A text as a user may mistype it, now and then: a decimal comma, a blank, a word, an infinity.
inline QString typed(SurveyDice& dice, double value, int decimals, double slip = 0.004)
{
    if (!dice.chance(slip))
        return fixed(value, decimals);
    switch (dice.whole(0, 4)) {
    case 0:
        return fixed(value, decimals).replace(u'.', u',');
    case 1:
        return QString();
    case 2:
        return QStringLiteral("abc");
    case 3:
        return QStringLiteral("Infinity");
    default:
        return fixed(-value, decimals);
    }
}

struct RandomTableShape
{
    double bottom = 6.0; // the first row's draught (m)
    double step = 1.0; // between rows (m)
    int rows = 4;
    bool lcfFromLcb = false; // LCF cells left blank, LCB given
};

// Smooth hydrostatics around the worked example's (20,000 t at 6 m, TPC 25, MTC 300); a trim
// by the stern adds displacement and moves the LCF.
inline HydroTexts randomTable(const RandomTableShape& shape, double trim, SurveyDice& dice)
{
    HydroTexts texts;
    const auto set = [&texts](HydroColumn column, int row, const QString& text) {
        texts[std::size_t(column)][std::size_t(row)] = text;
    };
    const double wobble = dice.between(-0.3, 0.3);
    for (int row = 0; row < shape.rows; ++row) {
        const double d = shape.bottom + row * shape.step;
        const double x = d - 6.0;
        const double displacement = 20000.0 + 2500.0 * x + 25.0 * x * x + 310.0 * trim + 4.0 * trim * trim;
        const double tpc = 25.0 + 0.5 * x + 0.02 * trim;
        const double mtc = 300.0 + 10.0 * x + 0.5 * x * x + 1.5 * trim + wobble;
        const double lcf = 1.0 - 0.5 * x - 0.05 * x * x + 0.1 * trim;
        const double lcb = 2.0 - 0.3 * x + 0.05 * trim;
        set(HydroColumn::drafts, row, fixed(d, 2));
        set(HydroColumn::displacements, row, fixed(displacement, 1));
        set(HydroColumn::tpcs, row, fixed(tpc, 2));
        set(HydroColumn::mtcs, row, fixed(mtc, 1));
        set(HydroColumn::lcfs, row, shape.lcfFromLcb ? QString() : fixed(lcf, 3));
        set(HydroColumn::lcbs, row, fixed(lcb, 3));
    }
    return texts;
}

inline Tank randomTank(const QString& name, TankKind kind, bool trims, SurveyDice& dice)
{
    Tank tank;
    tank.name = name;
    tank.kind = kind;
    const double area = dice.between(20.0, 200.0);
    const double height = dice.between(1.5, 6.0);
    const int rows = dice.whole(3, 12);
    if (trims)
        tank.trims = {-1.0, 0.0, 1.0, 2.0, 3.0};
    for (int row = 0; row <= rows; ++row) {
        const double sounding = std::round(height * row / rows * 100.0) / 100.0;
        tank.soundings.push_back(sounding);
        std::vector<double> volumes;
        for (int column = 0; column < tank.volumeColumnCount(); ++column) {
            const double trim = trims ? tank.trims[std::size_t(column)] : 0.0;
            volumes.push_back(std::round(std::max(0.0, area * (sounding - 0.02 * trim * (row > 0))) * 10.0) / 10.0);
        }
        tank.volumes.push_back(std::move(volumes));
    }
    if (dice.chance(0.2)) {
        tank.readingType = TankReadingType::ullage;
        tank.ullageReference = std::round((height + 0.5) * 100.0) / 100.0;
    }
    return tank;
}

// One random job: particulars, both surveys' inputs, the table (or a set of trimmed tables) and
// perhaps tanks. Nothing is stored yet.
inline SurveySnapshot randomSurvey(SurveyDice& dice)
{
    SurveySnapshot snapshot;
    const auto particular
        = [&snapshot](Particular p, const QString& text) { snapshot.particulars[std::size_t(p)] = text; };
    const double lbp = dice.between(150.0, 210.0);
    particular(Particular::lbp, typed(dice, lbp, 2));
    particular(Particular::breadth, typed(dice, dice.between(25.0, 35.0), 2));
    particular(Particular::lightship, typed(dice, dice.between(6000.0, 10000.0), 1));
    particular(Particular::loa, fixed(lbp + 10.0, 2));
    particular(Particular::summerDraft, dice.chance(0.5) ? fixed(dice.between(8.0, 13.0), 3) : QString());

    RandomTableShape shape;
    shape.rows = dice.whole(4, 40);
    shape.step = dice.chance(0.5) ? 0.1 : dice.between(0.1, std::min(1.0, 12.0 / (shape.rows - 1)));
    shape.bottom = dice.between(0.1, 6.0);
    shape.lcfFromLcb = dice.chance(0.15);
    const double top = shape.bottom + (shape.rows - 1) * shape.step;

    const bool trimmed = dice.chance(0.5);
    if (trimmed) {
        const std::vector<double> allTrims {-1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 2.0};
        std::vector<TrimmedHydroTable> tables;
        const bool withoutTrimZero = dice.chance(0.15);
        for (double trim : allTrims) {
            if ((trim == 0.0 && withoutTrimZero) || (trim != 0.0 && dice.chance(0.25)))
                continue;
            tables.push_back({trim, randomTable(shape, trim, dice), {}});
        }
        if (tables.size() < 2)
            tables.push_back({2.5, randomTable(shape, 2.5, dice), {}});
        // The main table is the set's trim-0 table; without one, the file's table is another trim's.
        snapshot.tableTexts = tables.front().texts;
        for (const TrimmedHydroTable& table : tables) {
            if (table.trim == 0.0)
                snapshot.tableTexts = table.texts;
        }
        snapshot.trimmedTables = makeTrimmedTables(std::move(tables));
    } else {
        snapshot.tableTexts = randomTable(shape, 0.0, dice);
    }
    snapshot.table = hydroValues(snapshot.tableTexts);

    const bool withTanks = dice.chance(0.33);
    if (withTanks) {
        const std::vector<TankKind> kinds {TankKind::ballast, TankKind::ballast, TankKind::freshWater,
            TankKind::fuelOil, TankKind::dieselOil, TankKind::lubricatingOil, TankKind::other};
        for (std::size_t i = 0; i < kinds.size(); ++i)
            snapshot.tanks.push_back(randomTank(QStringLiteral("T%1").arg(i), kinds[i], dice.chance(0.5), dice));
    }

    for (Survey survey : {Survey::initial, Survey::final}) {
        auto& inputs = snapshot.inputs[std::size_t(survey)];
        const auto input = [&inputs](SurveyRole role, const QString& text) { inputs[std::size_t(role)] = text; };
        // From half a metre below the table to half a metre above it, most of them inside.
        const double mean = dice.chance(0.6) ? dice.between(shape.bottom + 0.5, top - 0.5)
                                             : dice.between(shape.bottom - 0.5, top + 0.5);
        // Mostly within the trims of a set, now and then just past them.
        const double trim = dice.chance(0.2) ? 0.0 : dice.between(-1.1, 2.1);
        const double list = dice.chance(0.3) ? 0.0 : dice.between(-0.15, 0.15);
        const double sag = dice.between(-0.05, 0.05);
        const double keel = dice.chance(0.5) ? 0.0 : 0.02;
        input(SurveyRole::fpPort, typed(dice, mean - trim / 2.0 + list + keel, 2));
        input(SurveyRole::fpStbd, typed(dice, mean - trim / 2.0 - list + keel, 2));
        input(SurveyRole::midPort, typed(dice, mean + sag + list + keel, 2));
        input(SurveyRole::midStbd, typed(dice, mean + sag - list + keel, 2));
        input(SurveyRole::aftPort, typed(dice, mean + trim / 2.0 + list + keel, 2));
        input(SurveyRole::aftStbd, typed(dice, mean + trim / 2.0 - list + keel, 2));
        input(SurveyRole::keelThickness, fixed(keel, 2));
        input(SurveyRole::density, typed(dice, dice.chance(0.01) ? 1015.0 : dice.between(0.995, 1.030), 3));
        input(SurveyRole::fpDistance, typed(dice, dice.between(-1.0, 4.0), 2));
        input(SurveyRole::midDistance, typed(dice, dice.between(-1.0, 1.0), 2));
        input(SurveyRole::aftDistance, typed(dice, dice.between(0.0, 6.0), 2));
        input(SurveyRole::fuelOil, typed(dice, dice.between(0.0, 900.0), 1));
        input(SurveyRole::dieselOil, typed(dice, dice.between(0.0, 200.0), 1));
        input(SurveyRole::freshWater, typed(dice, dice.between(0.0, 300.0), 1));
        input(SurveyRole::ballastWater, typed(dice, dice.between(0.0, 3000.0), 1));
        input(SurveyRole::others, dice.chance(0.3) ? QString() : typed(dice, dice.between(-50.0, 50.0), 1));

        if (withTanks) {
            std::vector<TankLine>& lines = snapshot.tankLines[std::size_t(survey)];
            for (const Tank& tank : snapshot.tanks) {
                if (dice.chance(0.3))
                    continue;
                const double height = tank.soundings.back();
                const double reading = dice.between(0.0, height * 1.01);
                const bool ballast = tank.kind == TankKind::ballast;
                lines.push_back({tank.name, typed(dice, reading, 2),
                    ballast && dice.chance(0.5) ? QString() : typed(dice, dice.between(0.8, 1.03), 3)});
            }
        }
    }
    return snapshot;
}

} // namespace keltora::test
