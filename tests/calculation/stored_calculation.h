#pragma once

#include "calculation/survey_calculation.h"
#include "calculation/survey_snapshot.h"

namespace keltora::test {

// The job after a calculation that succeeded, as the job keeps it: the derived LCF cells in the
// table, the results stored and signed.
inline void storeCalculation(SurveySnapshot& snapshot, Survey survey, const SurveyCalculation& outcome)
{
    for (const LcfCell& cell : outcome.derivedLcf)
        snapshot.tableTexts[std::size_t(HydroColumn::lcfs)][std::size_t(cell.row)] = cell.text;
    snapshot.table = hydroValues(snapshot.tableTexts);
    StoredSurvey& stored = snapshot.stored[std::size_t(survey)];
    stored.calculated = true;
    stored.results = outcome.results;
    stored.tanks = outcome.tanks;
    stored.signature = surveySignature(snapshot, survey);
    if (outcome.cargoWeight)
        snapshot.cargoWeight = *outcome.cargoWeight;
}

} // namespace keltora::test
