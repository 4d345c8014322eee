#pragma once

#include "calculation/survey_calculation.h"
#include "calculation/survey_snapshot.h"

#include <QString>

#include <optional>
#include <vector>

namespace keltora {

// A loading or discharge holds at most this many intermediate surveys.
constexpr int maxIntermediateSurveys = 20;

// The job as the calculation of one intermediate survey reads it: the stage's inputs, tank lines
// and stored results stand in the final survey's place, so a stage is calculated, signed and
// judged current exactly as the final survey is, against the same initial survey.
SurveySnapshot stageSnapshot(const SurveySnapshot& snapshot, std::size_t stage);

// Calculates one intermediate survey (see calculateSurvey); it needs a current initial survey.
// A trim outside the trimmed tables is refused, or read off the even-keel table, as for a survey.
SurveyCalculation calculateStage(
    const SurveySnapshot& snapshot, std::size_t stage, TrimBeyondTables beyondTrims = TrimBeyondTables::refuse);

// The signature of a stage's present inputs, and whether its stored results still belong to them
// and to the present initial survey.
QString stageSignature(const SurveySnapshot& snapshot, std::size_t stage);
bool stageIsCurrent(const SurveySnapshot& snapshot, std::size_t stage);

// A stage's name as the screens show it: the typed name, else "Stage 2".
QString stageTitle(const StageInputs& stage, std::size_t index);

// One line of the loading in stages: the initial survey, each intermediate one, the final one.
struct StageFigures
{
    QString name; // "Initial Survey", the stage's title, "Final Survey"
    QString time; // as typed; empty for the two surveys and a stage without one
    bool calculated = false; // calculated and current; without it the figures below are none
    std::optional<double> cargoOnBoard;
    // The cargo loaded (negative: discharged) since the last calculated survey before this one,
    // and since the initial survey.
    std::optional<double> sincePrevious;
    std::optional<double> total;
};

// The lines in order. An intermediate total is the stage's cargo on board less the initial
// survey's, to a millionth of a tonne; the final survey's total is the job's cargo weight itself,
// and its since-previous what remains of it after the last calculated stage. Adding the
// since-previous figures in order gives the cargo weight exactly whenever that remainder is no
// larger than the cargo weight (every loading or discharge that goes one way, most that do
// not); otherwise to its last bit.
std::vector<StageFigures> stageFigures(const SurveySnapshot& snapshot);

// The since-previous figures added in order, as stageFigures makes them add up.
double sumOfSincePrevious(const std::vector<StageFigures>& lines);

} // namespace keltora
