/*
 * Runs a job's two surveys in sequence on its own copy of the snapshot, so the caller's data stay
 * as they were. The initial survey's results, tanks and derived LCF cells go into that copy before
 * the final survey is calculated from it, and a failure in the first ends the run there.
 */
#include "uncertainty_evaluation.h"

#include "calculation/survey_calculation.h"
#include "common/decimal_parse.h"

namespace keltora {

namespace {

// A trial reads the tables the way the stored survey was read: a survey the user had worked by
// even keel beyond the trimmed tables is tried the same way.
TrimBeyondTables readAsStored(const SurveySnapshot& snapshot, Survey survey)
{
    return snapshot.storedSurvey(survey).results.method == SurveyResults::Method::evenKeelBeyondTrims
        ? TrimBeyondTables::useEvenKeel
        : TrimBeyondTables::refuse;
}

} // namespace

JobFigures evaluateJob(SurveySnapshot snapshot)
{
    JobFigures figures;
    const SurveyCalculation initial
        = calculateSurvey(snapshot, Survey::initial, readAsStored(snapshot, Survey::initial), CalculationUse::trial);
    if (!initial.succeeded()) {
        figures.failure = initial.failure;
        return figures;
    }
    // Text and number are set together so that both views of the table agree; the number is read
    // back from the written text, so the final survey works with the rounded LCF.
    for (const LcfCell& cell : initial.derivedLcf) {
        snapshot.tableTexts[static_cast<std::size_t>(HydroColumn::lcfs)][static_cast<std::size_t>(cell.row)]
            = cell.text;
        snapshot.table.setValue(HydroColumn::lcfs, cell.row, parseDecimal(cell.text));
    }
    const TrimBeyondTables finalRead = readAsStored(snapshot, Survey::final);
    StoredSurvey& stored = snapshot.stored[static_cast<std::size_t>(Survey::initial)];
    stored.calculated = true;
    stored.results = initial.results;
    stored.tanks = initial.tanks;
    const SurveyCalculation final = calculateSurvey(snapshot, Survey::final, finalRead, CalculationUse::trial);
    if (!final.succeeded() || !final.cargoWeight) {
        figures.failure = final.failure;
        return figures;
    }
    figures.initialDisplacement = initial.results.displacement;
    figures.finalDisplacement = final.results.displacement;
    figures.cargo = *final.cargoWeight;
    return figures;
}

} // namespace keltora
