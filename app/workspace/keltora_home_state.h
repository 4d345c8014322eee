#pragma once

#include "calculation/survey_snapshot.h"
#include "common/hydro_table.h"
#include "common/text_field.h"
#include "common/user_message.h"
#include "workspace/survey_inputs.h"

#include <QByteArray>
#include <QObject>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace keltora {

class FileDialogs;
class ParticularsStore;

// The whole survey job of the main screen: every input, the hydrostatic table, the results
// of both surveys and the planner's settings. It lives as long as the application.
class KeltoraHomeState : public QObject
{
    Q_OBJECT
public:
    explicit KeltoraHomeState(QObject* parent = nullptr);
    ~KeltoraHomeState() override;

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

    nlohmann::ordered_json finalTrimming = nlohmann::ordered_json::object();
    int trimmingViewGeneration = 0;
    std::optional<QByteArray> companyLogo;

    // The signature of a survey's present inputs, and whether its stored results still belong to them.
    QString surveySignature(Survey survey) const;
    bool isCurrent(Survey survey) const;

    // The calculate buttons: on success the results are stored and the screen is rebuilt; on
    // failure the message "Initial survey calculation failed: ..." is shown for 4 seconds.
    void calculateInitial();
    void calculateFinal();
    void calculate(Survey survey);

    // The "Save" and "Open" buttons; both ask the file dialogs first.
    void saveSurvey();
    void openSurvey();
    // Opens the survey file at a path as "Open" does after its dialog (also used at start-up).
    void openSurveyPath(const QString& path);
    // Writes the survey file to a path as "Save" does after its dialog.
    void saveSurveyPath(const QString& path);

    // Stores the planner's settings without a rebuild.
    void setFinalTrimming(const nlohmann::ordered_json& settings)
    {
        finalTrimming = settings;
        Q_EMIT finalTrimmingChanged();
    }

    // Asked before "Open" replaces the survey: it runs `proceed` when the survey may be replaced
    // (nothing unsaved, or the user saved or discarded it) and drops it otherwise.
    using ReplaceGuard = std::function<void(std::function<void()> proceed)>;
    void setReplaceGuard(ReplaceGuard guard) { m_replaceGuard = std::move(guard); }

    void setFileDialogs(FileDialogs* dialogs) { m_fileDialogs = dialogs; }
    FileDialogs* fileDialogs() const { return m_fileDialogs; }
    void setSurveyBox(ParticularsStore* box) { m_surveyBox = box; }
    ParticularsStore* surveyBox() const { return m_surveyBox; }

    // The vessel's tanks and each survey's lines of its deductibles worksheet. setTanks keeps a
    // sound list only (else it changes nothing and returns the failure, see tankListFailure) and
    // drops the lines of tanks no longer in it; setTankLines keeps lines that name tanks of the
    // list, each at most once, and returns the failure otherwise. tanksChanged follows a change.
    const std::vector<Tank>& tanks() const { return m_tanks; }
    const std::vector<TankLine>& tankLines(Survey survey) const
    {
        return m_tankLines[static_cast<std::size_t>(survey)];
    }
    QString setTanks(std::vector<Tank> tanks);
    QString setTankLines(Survey survey, std::vector<TankLine> lines);
    // The survey's tank lines as its last successful calculation worked them out.
    const TankWorksheet& tankWorksheet(Survey survey) const { return stored(survey).tanks; }

    // A state update: the main screen rebuilds what it hands to the tabs.
    void notifyStateUpdated() { Q_EMIT stateUpdated(); }
    void showMessage(const UserMessage& message) { Q_EMIT messageRequested(message); }

Q_SIGNALS:
    void stateUpdated();
    void messageRequested(const keltora::UserMessage& message);
    // Emitted when an asynchronous open or save has finished (whatever its outcome), after
    // surveySaved, surveySaveFailed or surveyOpened.
    void surveyFileFinished();
    // A save wrote `bytes` (the snapshot taken when it started) to `path`.
    void surveySaved(const QString& path, const QByteArray& bytes);
    void surveySaveFailed(const QString& path);
    // An open replaced the inputs from the file at `path` (the state update has been sent).
    void surveyOpened(const QString& path);
    // The planner stored new settings.
    void finalTrimmingChanged();
    // The set of trimmed hydrostatic tables was replaced.
    void trimmedTablesChanged();
    // The tanks or the tank lines of a survey changed.
    void tanksChanged();

private:
    void openSurveyUnguarded();
    const StoredSurvey& stored(Survey survey) const { return m_stored[static_cast<std::size_t>(survey)]; }

    std::vector<TextField*> m_fields; // catalogue order
    HydroTable* m_table;
    std::array<StoredSurvey, 2> m_stored;
    double m_cargoWeight = 0.0;
    void watchTrimTable(HydroTable* table);
    std::vector<TrimTable> m_trimTables;
    // The set as one value, made again after an edit of one of its tables.
    mutable TrimmedHydroTables m_trimmedTables;
    mutable bool m_trimmedTablesStale = false;
    FileDialogs* m_fileDialogs = nullptr;
    ParticularsStore* m_surveyBox = nullptr;
    ReplaceGuard m_replaceGuard;
    std::vector<Tank> m_tanks;
    std::array<std::vector<TankLine>, 2> m_tankLines;
};

} // namespace keltora
