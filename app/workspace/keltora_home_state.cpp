#include "keltora_home_state.h"

#include "calculation/survey_calculation.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "workspace/survey_file.h"

#include <stdexcept>

namespace keltora {

KeltoraHomeState::KeltoraHomeState(QObject* parent)
    : QObject(parent)
    , m_table(new HydroTable(this))
{
    for (const InputSpec& entry : inputCatalogue())
        m_fields.push_back(new TextField(QString::fromLatin1(entry.key), this));
    // A save, a recovery write or an export past a file size limit reports a failure; it never
    // ends the program and the unsaved survey with it.
    ignoreFileSizeSignal();
}

KeltoraHomeState::~KeltoraHomeState() = default;

TextField* KeltoraHomeState::field(QAnyStringView key) const
{
    const InputSpec* entry = findInput(key);
    if (!entry)
        throw std::logic_error("unknown survey input key: " + key.toString().toStdString());
    return m_fields.at(static_cast<std::size_t>(entry - inputCatalogue().data()));
}

TextField* KeltoraHomeState::field(Survey survey, SurveyRole role) const
{
    const InputSpec& entry = surveyInput(survey, role);
    return m_fields.at(static_cast<std::size_t>(&entry - inputCatalogue().data()));
}

TextField* KeltoraHomeState::field(Particular particular) const
{
    const InputSpec& entry = particularInput(particular);
    return m_fields.at(static_cast<std::size_t>(&entry - inputCatalogue().data()));
}

SurveySnapshot KeltoraHomeState::snapshot() const
{
    SurveySnapshot snapshot = inputsSnapshot();
    snapshot.tableTexts = hydroTexts(*m_table);
    snapshot.table = hydroValues(snapshot.tableTexts);
    snapshot.tanks = m_tanks;
    return snapshot;
}

SurveySnapshot KeltoraHomeState::inputsSnapshot() const
{
    SurveySnapshot snapshot;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const InputSpec& entry = inputCatalogue()[i];
        if (entry.survey) {
            snapshot.inputs[static_cast<std::size_t>(*entry.survey)][static_cast<std::size_t>(entry.role)]
                = m_fields[i]->text();
        } else if (entry.particular) {
            snapshot.particulars[static_cast<std::size_t>(*entry.particular)] = m_fields[i]->text();
        }
    }
    snapshot.stored = m_stored;
    snapshot.cargoWeight = m_cargoWeight;
    snapshot.tankLines = m_tankLines;
    return snapshot;
}

QString KeltoraHomeState::setTanks(std::vector<Tank> tanks)
{
    if (QString failure = tankListFailure(tanks); !failure.isEmpty())
        return failure;
    m_tanks = std::move(tanks);
    // A line reads one tank: without its tank it has no table to read.
    for (std::vector<TankLine>& lines : m_tankLines)
        std::erase_if(lines, [this](const TankLine& line) { return !findTank(m_tanks, line.tank); });
    Q_EMIT tanksChanged();
    return {};
}

QString KeltoraHomeState::setTankLines(Survey survey, std::vector<TankLine> lines)
{
    if (QString failure = tankLinesFailure(m_tanks, lines); !failure.isEmpty())
        return failure;
    m_tankLines[static_cast<std::size_t>(survey)] = std::move(lines);
    Q_EMIT tanksChanged();
    return {};
}

void KeltoraHomeState::restoreCalculations(const StoredSurvey& initial, const StoredSurvey& final, double cargoWeight)
{
    m_stored = {initial, final};
    m_cargoWeight = cargoWeight;
}

QString KeltoraHomeState::surveySignature(Survey survey) const
{
    return keltora::surveySignature(snapshot(), survey);
}

bool KeltoraHomeState::isCurrent(Survey survey) const
{
    return surveyIsCurrent(snapshot(), survey);
}

void KeltoraHomeState::calculateInitial()
{
    calculate(Survey::initial);
}

void KeltoraHomeState::calculateFinal()
{
    calculate(Survey::final);
}

void KeltoraHomeState::calculate(Survey survey)
{
    const SurveyCalculation outcome = calculateSurvey(snapshot(), survey);
    // The derived LCF cells and the figures found before a failure are kept either way.
    for (const LcfCell& cell : outcome.derivedLcf)
        m_table->setCell(HydroColumn::lcfs, cell.row, cell.text);
    for (const QString& line : outcome.diagnostics)
        diagnosticLine(line);
    StoredSurvey& stored = m_stored[static_cast<std::size_t>(survey)];
    stored.results = outcome.results;
    if (!outcome.succeeded()) {
        const QString prefix = survey == Survey::initial ? QStringLiteral("Initial survey calculation failed: ")
                                                         : QStringLiteral("Final survey calculation failed: ");
        showMessage({prefix + outcome.failure, MessageKind::failure, {}});
        return;
    }
    stored.calculated = true;
    stored.tanks = outcome.tanks;
    // Signed after the derived LCF cells are in the table, as the next look at it will see them.
    stored.signature = keltora::surveySignature(snapshot(), survey);
    if (outcome.cargoWeight)
        m_cargoWeight = *outcome.cargoWeight;
    notifyStateUpdated();
    // Also replaces a failure message still showing from an earlier try.
    showMessage({survey == Survey::initial ? QStringLiteral("Initial survey calculated.")
                                           : QStringLiteral("Final survey calculated."),
        MessageKind::confirmation, {}});
}

} // namespace keltora
