#pragma once

#include "calculation/survey_results.h"
#include "calculation/trimmed_hydrostatics.h"
#include "calculation/uncertainty_settings.h"
#include "common/hydro_table.h"
#include "common/survey_roles.h"
#include "tanks/tank_table.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace keltora {

// What the job keeps of a survey calculated earlier.
struct StoredSurvey
{
    bool calculated = false;
    SurveyResults results;
    QString signature; // the survey's signature when it was calculated
    TankWorksheet tanks; // the survey's tank lines worked out; empty for a survey without them
};

// An intermediate survey between the initial and the final one, read like the final survey: its
// name and time of reading as typed, its inputs by role and its deductibles worksheet lines.
struct StageInputs
{
    QString name;
    QString time;
    std::array<QString, surveyRoleCount> inputs;
    std::vector<TankLine> tankLines;
    // How its marks could be read: the standard uncertainty of its six readings.
    ReadingCondition readingCondition = ReadingCondition::calm;

    const QString& input(SurveyRole role) const { return inputs[static_cast<std::size_t>(role)]; }
};

// An intermediate survey and what its last calculation stored.
struct SurveyStage
{
    StageInputs inputs;
    StoredSurvey stored;
};

// One survey job as a value: every text the user typed, the table as texts and as numbers, and
// the surveys calculated so far. Reading it never reaches back into the job.
struct SurveySnapshot
{
    std::array<QString, particularCount> particulars;
    std::array<std::array<QString, surveyRoleCount>, 2> inputs;
    HydroTexts tableTexts;
    HydroValues table;
    std::array<StoredSurvey, 2> stored;
    double cargoWeight = 0.0;
    // The tables of a stability book that tabulates several trims; none for one even-keel table.
    TrimmedHydroTables trimmedTables;

    bool hasTrimmedTables() const { return trimmedTables && !trimmedTables->empty(); }

    const QString& particular(Particular p) const { return particulars[static_cast<std::size_t>(p)]; }
    const QString& input(Survey survey, SurveyRole role) const
    {
        return inputs[static_cast<std::size_t>(survey)][static_cast<std::size_t>(role)];
    }
    const StoredSurvey& storedSurvey(Survey survey) const { return stored[static_cast<std::size_t>(survey)]; }

    // The vessel's tanks, and each survey's lines of its deductibles worksheet (none for a survey
    // whose deductible weights are all typed).
    std::vector<Tank> tanks;
    std::array<std::vector<TankLine>, 2> tankLines;

    const std::vector<TankLine>& tankLinesOf(Survey survey) const
    {
        return tankLines[static_cast<std::size_t>(survey)];
    }

    // The intermediate surveys in order, from the first after the initial survey.
    std::vector<SurveyStage> stages;
    // How the calculation's messages name the survey in the final survey's place: empty for the
    // final survey itself, an intermediate survey's quoted name (“After hold 3”) otherwise.
    QString finalSurveyName;
};

// The initial signature: the trimmed inputs of the initial survey, lightship, LBP and breadth
// joined with "|", then the trimmed cells of the draught, displacement, TPC, MTC and LCF columns
// (LCB and LCA are not part of it). The final signature: the initial one, "||", then the trimmed
// final inputs and the LOA. A survey with tank lines adds them and the tables of their tanks to
// its part; without tank lines the signature is as it always was.
QString surveySignature(const SurveySnapshot& snapshot, Survey survey);

// The same with LCF cells derived by a calculation in place of the table's own (empty) LCF
// cells: the signature the job gives the survey once it has written those cells into its table.
QString surveySignature(const SurveySnapshot& snapshot, Survey survey, const std::vector<LcfCell>& derivedLcf);

// Whether a survey's stored results still belong to the inputs: it was calculated, its signature
// is that of the present inputs, and for the final survey the initial one is current too.
bool surveyIsCurrent(const SurveySnapshot& snapshot, Survey survey);

} // namespace keltora
