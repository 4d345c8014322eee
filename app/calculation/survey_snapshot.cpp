#include "survey_snapshot.h"

#include "tanks/tank_index.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace keltora {

namespace {

// Appends a tank's kind, reading type, reference height and table, each number as its 64 bits
// in four UTF-16 units and each list after its length: every table value enters the signature
// exactly and at the cost of a copy (the signature is compared, never shown or kept).
void appendTankTableSignature(QString& out, const Tank& tank)
{
    out += tankKindKey(tank.kind);
    out += u'/';
    out += tankReadingTypeKey(tank.readingType);
    out += u'/';
    std::size_t numbers = 1 + tank.trims.size();
    const std::size_t rows = std::min(tank.soundings.size(), tank.volumes.size());
    for (std::size_t row = 0; row < rows; ++row)
        numbers += 1 + tank.volumes[row].size();
    const std::size_t lists = 1 + rows;
    const qsizetype start = out.size();
    out.resize(start + qsizetype(4 * numbers + 4 * lists));
    char16_t* at = reinterpret_cast<char16_t*>(out.data()) + start;
    const auto put = [&at](std::uint64_t bits) {
        for (int shift = 0; shift < 64; shift += 16)
            *at++ = static_cast<char16_t>(bits >> shift);
    };
    const auto number = [&put](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        put(bits);
    };
    const auto list = [&](const std::vector<double>& values) {
        put(values.size());
        for (double value : values)
            number(value);
    };
    number(tank.ullageReference);
    list(tank.trims);
    for (std::size_t row = 0; row < rows; ++row) {
        number(tank.soundings[row]);
        list(tank.volumes[row]);
    }
}

// "|tanks|" and, for each line of the survey, its tank's name, reading and density, then the
// tank's kind, reading type, reference height and table; empty for a survey without tank lines.
// Written into one text as it grows: a signature is made for every stored calculation.
QString tankSignature(const SurveySnapshot& snapshot, Survey survey)
{
    const std::vector<TankLine>& lines = snapshot.tankLinesOf(survey);
    if (lines.empty())
        return {};
    const TankIndex tanks(snapshot.tanks);
    QString out = QStringLiteral("|tanks");
    for (const TankLine& line : lines) {
        for (const QString* text : {&line.tank, &line.reading, &line.density}) {
            out += u'|';
            out += text->trimmed();
        }
        out += u'|';
        if (const Tank* tank = tanks.find(line.tank))
            appendTankTableSignature(out, *tank);
    }
    return out;
}

QString initialSignature(const SurveySnapshot& snapshot, const std::vector<LcfCell>& derivedLcf)
{
    QStringList inputs;
    for (const QString& text : snapshot.inputs[static_cast<std::size_t>(Survey::initial)])
        inputs << text.trimmed();
    inputs << snapshot.particular(Particular::lightship).trimmed() << snapshot.particular(Particular::lbp).trimmed()
           << snapshot.particular(Particular::breadth).trimmed();
    QStringList cells;
    for (HydroColumn column :
        {HydroColumn::drafts, HydroColumn::displacements, HydroColumn::tpcs, HydroColumn::mtcs, HydroColumn::lcfs}) {
        for (const QString& cell : snapshot.tableTexts[static_cast<std::size_t>(column)])
            cells << cell.trimmed();
    }
    // The derived cells follow the draught, displacement, TPC and MTC columns: the LCF column's
    // cells are the last hydroRowCount.
    const qsizetype lcfStart = cells.size() - hydroRowCount;
    for (const LcfCell& cell : derivedLcf)
        cells[lcfStart + cell.row] = cell.text.trimmed();
    // The table follows the inputs with no separator between them.
    QString signature = inputs.join(u'|') + cells.join(u'|');
    if (snapshot.hasTrimmedTables()) {
        for (const TrimmedHydroTable& table : *snapshot.trimmedTables) {
            QStringList trimmed {QString::number(table.trim, 'g', 17)};
            for (HydroColumn column : {HydroColumn::drafts, HydroColumn::displacements, HydroColumn::tpcs,
                     HydroColumn::mtcs, HydroColumn::lcfs, HydroColumn::lcbs, HydroColumn::lcas}) {
                for (const QString& cell : table.texts[static_cast<std::size_t>(column)])
                    trimmed << cell.trimmed();
            }
            signature += QStringLiteral("|||") + trimmed.join(u'|');
        }
    }
    return signature + tankSignature(snapshot, Survey::initial);
}

} // namespace

QString surveySignature(const SurveySnapshot& snapshot, Survey survey)
{
    return surveySignature(snapshot, survey, {});
}

QString surveySignature(const SurveySnapshot& snapshot, Survey survey, const std::vector<LcfCell>& derivedLcf)
{
    if (survey == Survey::initial)
        return initialSignature(snapshot, derivedLcf);
    QStringList inputs;
    for (const QString& text : snapshot.inputs[static_cast<std::size_t>(Survey::final)])
        inputs << text.trimmed();
    inputs << snapshot.particular(Particular::loa).trimmed();
    return initialSignature(snapshot, derivedLcf) + QStringLiteral("||") + inputs.join(u'|')
        + tankSignature(snapshot, Survey::final);
}

bool surveyIsCurrent(const SurveySnapshot& snapshot, Survey survey)
{
    const StoredSurvey& initial = snapshot.storedSurvey(Survey::initial);
    const bool initialCurrent = initial.calculated && initial.signature == surveySignature(snapshot, Survey::initial);
    if (survey == Survey::initial)
        return initialCurrent;
    const StoredSurvey& final = snapshot.storedSurvey(Survey::final);
    return initialCurrent && final.calculated && final.signature == surveySignature(snapshot, Survey::final);
}

} // namespace keltora
