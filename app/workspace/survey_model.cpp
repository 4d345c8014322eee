/*
 * Holds the editable state of one survey job and reports changes to it as flags. Edits pass
 * through noteChange(), which emits changed() at once or, inside a ChangeBatch, collects the flags
 * for one signal at the end. A calculation works on a SurveySnapshot built from that state, and
 * its outcome is written back into the stored results and the table's LCF cells. Two pairs of
 * lists must stay in step: m_fields with the input catalogue, and m_stageIds with m_stages.
 */
#include "survey_model.h"

#include "calculation/survey_calculation.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "tanks/tank_index.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace keltora {

SurveyModel::SurveyModel(QObject* parent)
    : QObject(parent)
    , m_table(new HydroTable(this))
{
    for (const InputSpec& entry : inputCatalogue()) {
        m_fields.push_back(new TextField(QString::fromLatin1(entry.key), this));
        watchField(m_fields.back());
    }
    // The table is the trim-0 table of a set of trimmed tables when there is one.
    watchTable(m_table);
}

SurveyModel::~SurveyModel() = default;

void SurveyModel::noteChange(SurveyChanges what)
{
    if (m_batchDepth > 0) {
        m_heldChanges |= what;
        return;
    }
    Q_EMIT changed(what);
}

SurveyModel::ChangeBatch::ChangeBatch(SurveyModel& model)
    : m_model(model)
{
    ++m_model.m_batchDepth;
}

SurveyModel::ChangeBatch::~ChangeBatch()
{
    // Batches nest: only the outermost one emits, and a batch in which nothing was noted stays
    // silent.
    if (--m_model.m_batchDepth > 0 || !m_model.m_heldChanges)
        return;
    const SurveyChanges held = m_model.m_heldChanges;
    // Cleared before the signal, or a slot that opens a batch of its own would send these flags a
    // second time.
    m_model.m_heldChanges = {};
    Q_EMIT m_model.changed(held);
}

void SurveyModel::watchField(TextField* field)
{
    connect(field, &TextField::changed, this, [this]() { noteChange(SurveyChange::inputs); });
}

void SurveyModel::watchTable(HydroTable* table)
{
    const auto edited = [this, table]() {
        // Only m_table has a cached reading, while the trimmed set depends on every table in it.
        // Both caches are dropped before noteChange(), so a listener that takes a snapshot at once
        // gets the new cells.
        if (table == m_table)
            m_tableReading.reset();
        if (!m_trimTables.empty())
            m_trimmedTablesStale = true;
        noteChange(SurveyChange::tables);
    };
    connect(table, &HydroTable::cellChanged, this, edited);
    connect(table, &HydroTable::cellsReplaced, this, edited);
}

void SurveyModel::setFinalTrimming(nlohmann::ordered_json settings)
{
    if (settings == m_finalTrimming)
        return;
    m_finalTrimming = std::move(settings);
    noteChange(SurveyChange::planner);
}

void SurveyModel::setUncertaintySettings(const UncertaintySettings& settings)
{
    if (settings == m_uncertaintySettings)
        return;
    m_uncertaintySettings = settings;
    noteChange(SurveyChange::uncertainty);
}

void SurveyModel::setCompanyLogo(std::optional<QByteArray> logo)
{
    if (logo == m_companyLogo)
        return;
    m_companyLogo = std::move(logo);
    noteChange(SurveyChange::logo);
}

TextField* SurveyModel::field(QAnyStringView key) const
{
    const InputSpec* entry = findInput(key);
    if (!entry)
        throw std::logic_error("unknown survey input key: " + key.toString().toStdString());
    // The row's distance from the start of the catalogue is the field's index: initialFpPort is
    // row 16 and so m_fields[16].
    return m_fields.at(static_cast<std::size_t>(entry - inputCatalogue().data()));
}

TextField* SurveyModel::field(Survey survey, SurveyRole role) const
{
    const InputSpec& entry = surveyInput(survey, role);
    return m_fields.at(static_cast<std::size_t>(&entry - inputCatalogue().data()));
}

TextField* SurveyModel::field(Particular particular) const
{
    const InputSpec& entry = particularInput(particular);
    return m_fields.at(static_cast<std::size_t>(&entry - inputCatalogue().data()));
}

SurveySnapshot SurveyModel::snapshot() const
{
    SurveySnapshot snapshot = inputsSnapshot();
    // The table is read into numbers once after each edit, not at every look at the survey.
    if (!m_tableReading) {
        HydroTexts texts = hydroTexts(*m_table);
        HydroValues values = hydroValues(texts);
        m_tableReading = TableReading {std::move(texts), std::move(values)};
    }
    snapshot.tableTexts = m_tableReading->texts;
    snapshot.table = m_tableReading->values;
    snapshot.tanks = m_tanks;
    return snapshot;
}

SurveySnapshot SurveyModel::inputsSnapshot() const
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
    snapshot.trimmedTables = trimmedTables();
    snapshot.tankLines = m_tankLines;
    snapshot.stages = m_stages;
    return snapshot;
}

const TrimmedHydroTables& SurveyModel::trimmedTables() const
{
    // Rebuilt only when asked for, so a run of cell edits costs one rebuild. An empty set becomes
    // a null pointer.
    if (m_trimmedTablesStale) {
        m_trimmedTablesStale = false;
        std::vector<TrimmedHydroTable> tables;
        for (const TrimTable& entry : m_trimTables)
            tables.push_back({entry.trim, hydroTexts(*entry.table), {}});
        m_trimmedTables = tables.empty() ? nullptr : makeTrimmedTables(std::move(tables));
    }
    return m_trimmedTables;
}

void SurveyModel::setTrimmedTables(TrimmedHydroTables tables)
{
    // The trim-0 entry is m_table itself, which the model keeps for good; only the extra tables
    // belong to the set and are deleted with it.
    for (const TrimTable& entry : m_trimTables) {
        if (entry.table != m_table)
            delete entry.table;
    }
    m_trimTables.clear();
    // Opened before the cells are filled: edits to m_table would otherwise send a signal while
    // m_trimTables is still half built.
    const ChangeBatch batch(*this);
    if (tables) {
        for (const TrimmedHydroTable& given : *tables) {
            HydroTable* table = given.trim == 0.0 ? m_table : new HydroTable(this);
            table->setCells(given.texts);
            // The constructor already watches m_table, and a second connection would handle each
            // of its edits twice.
            if (table != m_table)
                watchTable(table);
            m_trimTables.push_back({given.trim, table});
        }
    }
    // The given set is adopted as it stands, without a rebuild. The stale flag is reset only after
    // the loop, because filling m_table can set it there.
    m_trimmedTables = m_trimTables.empty() ? nullptr : std::move(tables);
    m_trimmedTablesStale = false;
    noteChange(SurveyChange::trims);
}

bool SurveyModel::addTrimTable(double trim)
{
    // NaN equals nothing, itself included, so it would slip past the duplicate test and upset the
    // sort.
    if (!std::isfinite(trim))
        return false;
    for (const TrimTable& entry : m_trimTables) {
        if (entry.trim == trim)
            return false;
    }
    // The first trimmed table turns the existing table into the trim-0 one: adding 1.5 to an empty
    // set gives the trims 0 and 1.5.
    if (m_trimTables.empty() && trim != 0.0)
        m_trimTables.push_back({0.0, m_table});
    HydroTable* table = trim == 0.0 ? m_table : new HydroTable(this);
    if (table != m_table)
        watchTable(table);
    // Minus zero is stored as plain zero.
    m_trimTables.push_back({trim == 0.0 ? 0.0 : trim, table});
    std::sort(m_trimTables.begin(), m_trimTables.end(),
        [](const TrimTable& a, const TrimTable& b) { return a.trim < b.trim; });
    m_trimmedTablesStale = true;
    noteChange(SurveyChange::trims);
    return true;
}

bool SurveyModel::removeTrimTable(double trim)
{
    const auto found = std::find_if(
        m_trimTables.begin(), m_trimTables.end(), [trim](const TrimTable& entry) { return entry.trim == trim; });
    if (found == m_trimTables.end())
        return false;
    if (found->table != m_table)
        delete found->table;
    m_trimTables.erase(found);
    // One table left is no set: the calculation goes back to the even-keel table.
    if (m_trimTables.size() == 1) {
        // From the trims 0 and 1.5, removing 0 leaves only the 1.5 table, which is deleted too;
        // removing 1.5 leaves m_table, which stays.
        if (m_trimTables.front().table != m_table)
            delete m_trimTables.front().table;
        m_trimTables.clear();
    }
    m_trimmedTablesStale = true;
    noteChange(SurveyChange::trims);
    return true;
}

void SurveyModel::reverseTrimSigns()
{
    // Each table keeps its cells and only its trim changes sign. Trims of -1, 0 and 2 become 1, 0
    // and -2, and turning the list round makes them ascend again.
    for (TrimTable& entry : m_trimTables)
        entry.trim = entry.trim == 0.0 ? 0.0 : -entry.trim;
    std::reverse(m_trimTables.begin(), m_trimTables.end());
    m_trimmedTablesStale = true;
    noteChange(SurveyChange::trims);
}

QString SurveyModel::setTanks(std::vector<Tank> tanks)
{
    // A refused list changes nothing and sends no signal; an empty string returned means success.
    if (QString failure = tankListFailure(tanks); !failure.isEmpty())
        return failure;
    m_tanks = std::move(tanks);
    // A line reads one tank: without its tank it has no table to read.
    const TankIndex byName(m_tanks);
    // Looked up in the new list, after the move. Lines of both surveys and of every stage are
    // dropped before the signal is sent, so listeners meet none without its tank.
    const auto gone = [&byName](const TankLine& line) { return !byName.find(line.tank); };
    for (std::vector<TankLine>& lines : m_tankLines)
        std::erase_if(lines, gone);
    for (SurveyStage& stage : m_stages)
        std::erase_if(stage.inputs.tankLines, gone);
    noteChange(SurveyChange::tanks);
    return {};
}

QString SurveyModel::setTankLines(Survey survey, std::vector<TankLine> lines)
{
    // The lines are checked against the tanks held now, so a caller loading a survey must set the
    // tanks first.
    if (QString failure = tankLinesFailure(m_tanks, lines); !failure.isEmpty())
        return failure;
    m_tankLines[static_cast<std::size_t>(survey)] = std::move(lines);
    noteChange(SurveyChange::tanks);
    return {};
}

void SurveyModel::restoreCalculations(const StoredSurvey& initial, const StoredSurvey& final, double cargoWeight)
{
    m_stored = {initial, final};
    m_cargoWeight = cargoWeight;
    noteChange(SurveyChange::results);
}

QString SurveyModel::surveySignature(Survey survey) const
{
    return keltora::surveySignature(snapshot(), survey);
}

bool SurveyModel::isCurrent(Survey survey) const
{
    return surveyIsCurrent(snapshot(), survey);
}

namespace {

// A failed calculation keeps the figures it found before failing (mark corrections, heel,
// deflection). When they differ from the stored ones the stored figures are a mix of two sets of
// inputs, so they lose their signature: going back to the last good inputs must not make them
// current again.
void keepFiguresOfFailure(StoredSurvey& stored, const SurveyCalculation& outcome)
{
    const SurveyResults& found = outcome.results;
    const SurveyResults& kept = stored.results;
    const bool changed = found.forwardMarkCorrection != kept.forwardMarkCorrection
        || found.midshipMarkCorrection != kept.midshipMarkCorrection
        || found.aftMarkCorrection != kept.aftMarkCorrection || found.heel != kept.heel
        || found.heelSide != kept.heelSide || found.deflection != kept.deflection;
    // A failure that found the same six figures keeps the signature. If the stored heel is 0.5 and
    // the failed run found 0.7, it is cleared. The comparison must come before the results are
    // overwritten below.
    if (!outcome.succeeded() && changed)
        stored.signature.clear();
    // This also runs on success, and is where calculate() and calculateStage() store the new
    // results.
    stored.results = found;
}

} // namespace

SurveyCalculation SurveyModel::calculate(Survey survey, TrimBeyondTables beyondTrims)
{
    SurveyCalculation outcome = calculateSurvey(snapshot(), survey, beyondTrims);
    // Writing a cell sets off the table's own signal, which still drops the cached reading at
    // once; only changed() waits, so listeners get the cells and the results in one signal.
    const ChangeBatch batch(*this);
    // The derived LCF cells and the figures found before a failure are kept either way.
    for (const LcfCell& cell : outcome.derivedLcf)
        m_table->setCell(HydroColumn::lcfs, cell.row, cell.text);
    for (const QString& line : outcome.diagnostics)
        diagnosticLine(line);
    StoredSurvey& stored = m_stored[static_cast<std::size_t>(survey)];
    keepFiguresOfFailure(stored, outcome);
    // On failure the calculated flag, the stored tanks and the cargo weight stay as they were. The
    // batch still emits as it goes out of scope.
    if (!outcome.succeeded()) {
        noteChange(SurveyChange::results);
        return outcome;
    }
    stored.calculated = true;
    stored.tanks = outcome.tanks;
    // Signed as the table is with the derived LCF cells in it, as the next look at it will see it.
    stored.signature = outcome.signature;
    if (outcome.cargoWeight)
        m_cargoWeight = *outcome.cargoWeight;
    noteChange(SurveyChanges(SurveyChange::results) | SurveyChange::rebuild);
    return outcome;
}

int SurveyModel::stageIndex(int id) const
{
    // An id stays with its stage when stages move or others are removed, while the index shifts.
    const auto found = std::find(m_stageIds.begin(), m_stageIds.end(), id);
    return found == m_stageIds.end() ? -1 : static_cast<int>(found - m_stageIds.begin());
}

int SurveyModel::addStage(const QString& name)
{
    if (m_stages.size() >= static_cast<std::size_t>(maxIntermediateSurveys))
        return -1;
    SurveyStage stage;
    stage.inputs.name = name;
    // A new stage starts with the initial survey's mark distances and keel thickness as they read
    // now; later edits there do not reach it.
    for (SurveyRole role :
        {SurveyRole::fpDistance, SurveyRole::midDistance, SurveyRole::aftDistance, SurveyRole::keelThickness})
        stage.inputs.inputs[static_cast<std::size_t>(role)] = field(Survey::initial, role)->text();
    m_stages.push_back(std::move(stage));
    // Ids only count up, so the id of a removed stage is not given out again.
    m_stageIds.push_back(m_nextStageId++);
    noteChange(SurveyChange::stages);
    return static_cast<int>(m_stages.size()) - 1;
}

void SurveyModel::removeStage(int stage)
{
    m_stages.erase(m_stages.begin() + stage);
    m_stageIds.erase(m_stageIds.begin() + stage);
    noteChange(SurveyChange::stages);
}

void SurveyModel::moveStage(int from, int to)
{
    const int count = static_cast<int>(m_stages.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    SurveyStage moved = std::move(m_stages[static_cast<std::size_t>(from)]);
    const int id = m_stageIds[static_cast<std::size_t>(from)];
    m_stages.erase(m_stages.begin() + from);
    m_stageIds.erase(m_stageIds.begin() + from);
    // The target is the place in the finished list, as the stage was taken out first: with A, B,
    // C, D, moving 0 to 2 gives B, C, A, D.
    m_stages.insert(m_stages.begin() + to, std::move(moved));
    m_stageIds.insert(m_stageIds.begin() + to, id);
    noteChange(SurveyChange::stages);
}

void SurveyModel::setStageName(int stage, const QString& name)
{
    // at() throws for an index out of range; a negative one becomes huge in the cast and throws
    // too. An unchanged value sends no signal.
    QString& stored = m_stages.at(static_cast<std::size_t>(stage)).inputs.name;
    if (stored == name)
        return;
    stored = name;
    noteChange(SurveyChange::stages);
}

void SurveyModel::setStageTime(int stage, const QString& time)
{
    QString& stored = m_stages.at(static_cast<std::size_t>(stage)).inputs.time;
    if (stored == time)
        return;
    stored = time;
    noteChange(SurveyChange::stages);
}

void SurveyModel::setStageReadingCondition(int stage, ReadingCondition condition)
{
    ReadingCondition& stored = m_stages.at(static_cast<std::size_t>(stage)).inputs.readingCondition;
    if (stored == condition)
        return;
    stored = condition;
    // The reading condition is the one stage setting flagged as a change to the uncertainty as
    // well.
    noteChange(SurveyChange::stages | SurveyChange::uncertainty);
}

void SurveyModel::setStageInput(int stage, SurveyRole role, const QString& text)
{
    QString& stored = m_stages.at(static_cast<std::size_t>(stage)).inputs.inputs[static_cast<std::size_t>(role)];
    if (stored == text)
        return;
    stored = text;
    noteChange(SurveyChange::stages);
}

QString SurveyModel::setStageTankLines(int stage, std::vector<TankLine> lines)
{
    if (QString failure = tankLinesFailure(m_tanks, lines); !failure.isEmpty())
        return failure;
    m_stages.at(static_cast<std::size_t>(stage)).inputs.tankLines = std::move(lines);
    noteChange(SurveyChange::stages);
    return {};
}

void SurveyModel::setStages(std::vector<StageInputs> stages)
{
    m_stages.clear();
    m_stageIds.clear();
    for (StageInputs& inputs : stages) {
        // Results are not carried over: each stage starts with an empty StoredSurvey and a new id,
        // so ids held from before give -1 in stageIndex().
        m_stages.push_back({std::move(inputs), {}});
        m_stageIds.push_back(m_nextStageId++);
    }
    noteChange(SurveyChange::stages);
}

bool SurveyModel::stageHasReadings(int stage) const
{
    const StageInputs& inputs = m_stages.at(static_cast<std::size_t>(stage)).inputs;
    // Only the six draft readings count, since addStage() fills in distances and keel thickness by
    // itself. Spaces alone count as empty.
    for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd, SurveyRole::midPort, SurveyRole::midStbd,
             SurveyRole::aftPort, SurveyRole::aftStbd}) {
        if (!inputs.input(role).trimmed().isEmpty())
            return true;
    }
    return false;
}

SurveyCalculation SurveyModel::calculateStage(int stage, TrimBeyondTables beyondTrims)
{
    // Same course as calculate(): the snapshot is taken before any cell is written. The outcome
    // goes to this stage and leaves the two surveys' results and the cargo weight alone.
    SurveyCalculation outcome = keltora::calculateStage(snapshot(), static_cast<std::size_t>(stage), beyondTrims);
    const ChangeBatch batch(*this);
    for (const LcfCell& cell : outcome.derivedLcf)
        m_table->setCell(HydroColumn::lcfs, cell.row, cell.text);
    StoredSurvey& stored = m_stages.at(static_cast<std::size_t>(stage)).stored;
    keepFiguresOfFailure(stored, outcome);
    if (!outcome.succeeded()) {
        noteChange(SurveyChange::results);
        return outcome;
    }
    stored.calculated = true;
    stored.tanks = outcome.tanks;
    stored.signature = outcome.signature;
    noteChange(SurveyChanges(SurveyChange::results) | SurveyChange::rebuild);
    return outcome;
}

bool SurveyModel::isStageCurrent(int stage) const
{
    return stageIsCurrent(snapshot(), static_cast<std::size_t>(stage));
}

UserMessage calculationMessage(Survey survey, const SurveyCalculation& outcome)
{
    if (!outcome.succeeded()) {
        const QString prefix = survey == Survey::initial ? QStringLiteral("Initial survey calculation failed: ")
                                                         : QStringLiteral("Final survey calculation failed: ");
        return {prefix + outcome.failure, MessageKind::failure, {}};
    }
    QString done = survey == Survey::initial ? QStringLiteral("Initial survey calculated.")
                                             : QStringLiteral("Final survey calculated.");
    // The fallback to the even-keel table still counts as success, so it is added to the
    // confirmation instead of turning it into a failure.
    if (outcome.results.method == SurveyResults::Method::evenKeelBeyondTrims)
        done += QStringLiteral(" The trim is outside the trimmed tables: the even-keel table was read, with the trim "
                               "corrections.");
    return {done, MessageKind::confirmation, {}};
}

} // namespace keltora
