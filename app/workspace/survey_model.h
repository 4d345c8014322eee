#pragma once

#include "calculation/survey_calculation.h"
#include "calculation/survey_snapshot.h"
#include "calculation/survey_stages.h"
#include "calculation/uncertainty_settings.h"
#include "common/hydro_table.h"
#include "common/text_field.h"
#include "common/user_message.h"
#include "workspace/survey_inputs.h"

#include <QByteArray>
#include <QFlags>
#include <QObject>

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace keltora {

// What an edit changed, as the one change signal of the survey model names it.
enum class SurveyChange : unsigned {
    inputs = 1u << 0, // a text input
    tables = 1u << 1, // a cell of the hydrostatic table or of any table of a trimmed set
    trims = 1u << 2, // the trims of the set: a table added, removed, renumbered, or the set replaced
    tanks = 1u << 3, // the tanks, their tables, or a survey's tank lines
    planner = 1u << 4, // the final trimming planner's settings
    results = 1u << 5, // what a calculation stored
    logo = 1u << 6, // the company logo of the report
    // The screens rebuild what they show from the model (a state update): after a calculation,
    // an import, an opened or restored survey.
    rebuild = 1u << 7,
    replaced = 1u << 8, // the whole survey was replaced by an opened or restored one
    uncertainty = 1u << 9, // the settings the cargo's uncertainty is built from
    stages = 1u << 10, // an intermediate survey added, removed, moved, renamed or typed into
};
Q_DECLARE_FLAGS(SurveyChanges, SurveyChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(SurveyChanges)

// What the survey file holds: every change but the results and a rebuild of the screens.
inline constexpr SurveyChanges surveyContentChanges = SurveyChanges(SurveyChange::inputs) | SurveyChange::tables
    | SurveyChange::trims | SurveyChange::tanks | SurveyChange::planner | SurveyChange::replaced
    | SurveyChange::uncertainty | SurveyChange::stages;

// The survey job: every input, the hydrostatic tables, the tanks, the results of both surveys
// and the planner's settings. Every edit, from any screen, file or import, is announced by one
// signal, changed(what); nothing else of the job signals. It lives as long as the application.
class SurveyModel : public QObject
{
    Q_OBJECT
public:
    explicit SurveyModel(QObject* parent = nullptr);
    ~SurveyModel() override;

    // Inputs by survey-file key (every key of the catalogue exists), by particular and by survey role.
    TextField* field(QAnyStringView key) const;
    TextField* field(Particular particular) const;
    TextField* field(Survey survey, SurveyRole role) const;
    const QString& text(Particular particular) const { return field(particular)->text(); }
    const QString& text(QAnyStringView key) const { return field(key)->text(); }

    HydroTable* table() const { return m_table; }

    // The job as a value: every text, the table read into numbers, the surveys calculated so far.
    SurveySnapshot snapshot() const;
    // The same without the table (its texts and numbers are left empty), for what reads only
    // the typed inputs and the stored surveys, such as the reading checks on every key.
    SurveySnapshot inputsSnapshot() const;

    // What the calculations stored; only a calculation (or restoreCalculations) changes it.
    const SurveyResults& results(Survey survey) const { return stored(survey).results; }
    bool isCalculated(Survey survey) const { return stored(survey).calculated; }
    const QString& storedSignature(Survey survey) const { return stored(survey).signature; }
    double cargoWeight() const { return m_cargoWeight; }

    // Puts back the surveys of a job rebuilt elsewhere, and the cargo between them; opening a
    // survey file clears them with empty ones.
    void restoreCalculations(const StoredSurvey& initial, const StoredSurvey& final, double cargoWeight);

    // The tables of a stability book that tabulates several trims, as one value (none: the one
    // table above is the vessel's even-keel table). The table above is the set's trim-0 table.
    const TrimmedHydroTables& trimmedTables() const;
    // Replaces the set; its trim-0 texts are written into the table above.
    void setTrimmedTables(TrimmedHydroTables tables);

    // The set's tables as the screens edit them, in rising trim (m, positive by the stern); the
    // trim-0 one is table(). Empty without a set.
    struct TrimTable
    {
        double trim;
        HydroTable* table;
    };
    const std::vector<TrimTable>& trimTables() const { return m_trimTables; }
    // Adds an empty table for a trim the set does not have (a first one makes the table above
    // the trim-0 table of a new set); removes one (the last but one ends the set). Both are
    // refused (false) for a trim that is not finite, is there already, or is not there.
    bool addTrimTable(double trim);
    bool removeTrimTable(double trim);
    // Turns every trim round, for a book whose sheets counted them positive by the head.
    void reverseTrimSigns();

    // The planner's settings (an object) and the report's company logo (none: the built-in one).
    const nlohmann::ordered_json& finalTrimming() const { return m_finalTrimming; }
    void setFinalTrimming(nlohmann::ordered_json settings);
    const std::optional<QByteArray>& companyLogo() const { return m_companyLogo; }
    // What the cargo's uncertainty is built from: the reading conditions and the inputs' uncertainties.
    const UncertaintySettings& uncertaintySettings() const { return m_uncertaintySettings; }
    void setUncertaintySettings(const UncertaintySettings& settings);
    void setCompanyLogo(std::optional<QByteArray> logo);
    // Raised when an opened survey replaces the planner's settings under its screen.
    int trimmingViewGeneration = 0;

    // The signature of a survey's present inputs, and whether its stored results still belong to them.
    QString surveySignature(Survey survey) const;
    bool isCurrent(Survey survey) const;

    // The calculate buttons: the survey is calculated from the present inputs; on success its
    // results are stored and the screens rebuilt. Returns what was computed; the caller says it
    // (see calculationMessage).
    // `beyondTrims` is the user's answer to a trim outside the trimmed tables (see calculateSurvey).
    SurveyCalculation calculate(Survey survey, TrimBeyondTables beyondTrims = TrimBeyondTables::refuse);

    // The vessel's tanks and each survey's lines of its deductibles worksheet. setTanks keeps a
    // sound list only (else it changes nothing and returns the failure, see tankListFailure) and
    // drops the lines of tanks no longer in it; setTankLines keeps lines that name tanks of the
    // list, each at most once, and returns the failure otherwise. A change is announced as tanks.
    const std::vector<Tank>& tanks() const { return m_tanks; }
    const std::vector<TankLine>& tankLines(Survey survey) const
    {
        return m_tankLines[static_cast<std::size_t>(survey)];
    }
    QString setTanks(std::vector<Tank> tanks);
    QString setTankLines(Survey survey, std::vector<TankLine> lines);
    // The survey's tank lines as its last successful calculation worked them out.
    const TankWorksheet& tankWorksheet(Survey survey) const { return stored(survey).tanks; }

    // The intermediate surveys in order. Each has an id that stays with it while it lives (the
    // screens follow a stage that moves). Adding is refused (-1) once there are
    // maxIntermediateSurveys; a new stage takes the initial survey's mark offsets and keel
    // thickness, which seldom change. Every edit is announced as stages; a calculation as results.
    const std::vector<SurveyStage>& stages() const { return m_stages; }
    int stageId(int stage) const { return m_stageIds.at(static_cast<std::size_t>(stage)); }
    int stageIndex(int id) const; // -1 when no stage has the id
    int addStage(const QString& name);
    void removeStage(int stage);
    void moveStage(int from, int to);
    void setStageName(int stage, const QString& name);
    void setStageTime(int stage, const QString& time);
    // How the stage's marks could be read (its readings' uncertainty); its figures stay current.
    void setStageReadingCondition(int stage, ReadingCondition condition);
    void setStageInput(int stage, SurveyRole role, const QString& text);
    QString setStageTankLines(int stage, std::vector<TankLine> lines);
    // Replaces every stage (an opened survey); their results go back to their start values.
    void setStages(std::vector<StageInputs> stages);
    // Whether a stage holds any of its six readings (removing it asks first).
    bool stageHasReadings(int stage) const;
    SurveyCalculation calculateStage(int stage, TrimBeyondTables beyondTrims = TrimBeyondTables::refuse);
    bool isStageCurrent(int stage) const;

    // A state update: the screens rebuild what they show from the model.
    void notifyStateUpdated() { noteChange(SurveyChange::rebuild); }

    // Announces a change; inside a ChangeBatch it is held and joined with the batch's others.
    void noteChange(SurveyChanges what);

    // Holds the change signal while it lives: a file opened, a table imported or a set replaced
    // is one change, heard once, however many fields and cells it writes.
    class ChangeBatch
    {
    public:
        explicit ChangeBatch(SurveyModel& model);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        SurveyModel& m_model;
    };

Q_SIGNALS:
    // The one change signal: what changed, for every edit from any screen, file or import.
    void changed(keltora::SurveyChanges what);

private:
    void watchField(TextField* field);
    void watchTable(HydroTable* table);
    int m_batchDepth = 0;
    SurveyChanges m_heldChanges;
    nlohmann::ordered_json m_finalTrimming = nlohmann::ordered_json::object();
    std::optional<QByteArray> m_companyLogo;
    UncertaintySettings m_uncertaintySettings;
    const StoredSurvey& stored(Survey survey) const { return m_stored[static_cast<std::size_t>(survey)]; }

    std::vector<TextField*> m_fields; // catalogue order
    HydroTable* m_table;
    // The table's texts and numbers as the last snapshot read them; read again after an edit.
    struct TableReading
    {
        HydroTexts texts;
        HydroValues values;
    };
    mutable std::optional<TableReading> m_tableReading;
    std::array<StoredSurvey, 2> m_stored;
    double m_cargoWeight = 0.0;
    std::vector<TrimTable> m_trimTables;
    // The set as one value, made again after an edit of one of its tables.
    mutable TrimmedHydroTables m_trimmedTables;
    mutable bool m_trimmedTablesStale = false;
    std::vector<Tank> m_tanks;
    std::array<std::vector<TankLine>, 2> m_tankLines;
    std::vector<SurveyStage> m_stages;
    std::vector<int> m_stageIds;
    int m_nextStageId = 1;
};

// What the screens say after a calculation: "Initial survey calculated." on success (it also
// replaces a failure still showing from an earlier try), else "Initial survey calculation failed: "
// and the reason, shown for 4 seconds.
UserMessage calculationMessage(Survey survey, const SurveyCalculation& outcome);

} // namespace keltora
