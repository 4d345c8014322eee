#pragma once

#include "workspace/survey_model.h"

#include <functional>

namespace keltora::test {

// Changes the stored results of one survey as a calculation would have left them, keeping
// whether it counts as calculated, its signature and the cargo weight.
inline void editResults(SurveyModel& state, Survey survey, const std::function<void(SurveyResults&)>& edit)
{
    const SurveySnapshot snapshot = state.snapshot();
    StoredSurvey initial = snapshot.storedSurvey(Survey::initial);
    StoredSurvey final = snapshot.storedSurvey(Survey::final);
    edit(survey == Survey::initial ? initial.results : final.results);
    state.restoreCalculations(initial, final, snapshot.cargoWeight);
}

// Marks a survey calculated (or not) with the results and signature it holds.
inline void setCalculated(SurveyModel& state, Survey survey, bool calculated = true)
{
    const SurveySnapshot snapshot = state.snapshot();
    StoredSurvey initial = snapshot.storedSurvey(Survey::initial);
    StoredSurvey final = snapshot.storedSurvey(Survey::final);
    (survey == Survey::initial ? initial : final).calculated = calculated;
    state.restoreCalculations(initial, final, snapshot.cargoWeight);
}

// Sets the cargo weight between the surveys as they stand.
inline void setCargoWeight(SurveyModel& state, double cargoWeight)
{
    const SurveySnapshot snapshot = state.snapshot();
    state.restoreCalculations(
        snapshot.storedSurvey(Survey::initial), snapshot.storedSurvey(Survey::final), cargoWeight);
}

// Marks both surveys calculated for the present inputs, with the results they hold.
inline void markCalculated(SurveyModel& state, double cargoWeight)
{
    const SurveySnapshot snapshot = state.snapshot();
    StoredSurvey initial = snapshot.storedSurvey(Survey::initial);
    StoredSurvey final = snapshot.storedSurvey(Survey::final);
    initial.calculated = final.calculated = true;
    initial.signature = surveySignature(snapshot, Survey::initial);
    final.signature = surveySignature(snapshot, Survey::final);
    state.restoreCalculations(initial, final, cargoWeight);
}

} // namespace keltora::test
