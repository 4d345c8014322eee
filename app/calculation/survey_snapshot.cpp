#include "survey_snapshot.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "tanks/tank_index.h"

#include <QStringList>

namespace keltora {

namespace {

QString joinedNumbers(const std::vector<double>& values)
{
    QStringList texts;
    for (double value : values)
        texts << shortestDecimal(value);
    return texts.join(u',');
}

// "|tanks|" and, for each line of the survey, its tank's name, reading and density, then the
// tank's kind, reading type, reference height and table; empty for a survey without tank lines.
QString tankSignature(const SurveySnapshot& snapshot, Survey survey)
{
    const std::vector<TankLine>& lines = snapshot.tankLinesOf(survey);
    if (lines.empty())
        return {};
    const TankIndex tanks(snapshot.tanks);
    QStringList parts {QStringLiteral("tanks")};
    for (const TankLine& line : lines) {
        parts << line.tank.trimmed() << line.reading.trimmed() << line.density.trimmed();
        const Tank* tank = tanks.find(line.tank);
        if (!tank) {
            parts << QString();
            continue;
        }
        QStringList rows;
        for (std::size_t row = 0; row < tank->soundings.size() && row < tank->volumes.size(); ++row)
            rows << shortestDecimal(tank->soundings[row]) + u':' + joinedNumbers(tank->volumes[row]);
        parts << tankKindKey(tank->kind) + u'/' + tankReadingTypeKey(tank->readingType) + u'/'
                + shortestDecimal(tank->ullageReference) + u'/' + joinedNumbers(tank->trims) + u'/' + rows.join(u';');
    }
    return u'|' + parts.join(u'|');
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
