#include "uncertainty_evaluation.h"

#include "calculation/survey_calculation.h"
#include "common/decimal_parse.h"

namespace keltora {

JobFigures evaluateJob(SurveySnapshot snapshot)
{
    JobFigures figures;
    const SurveyCalculation initial = calculateSurvey(snapshot, Survey::initial, CalculationUse::trial);
    if (!initial.succeeded()) {
        figures.failure = initial.failure;
        return figures;
    }
    for (const LcfCell& cell : initial.derivedLcf) {
        snapshot.tableTexts[static_cast<std::size_t>(HydroColumn::lcfs)][static_cast<std::size_t>(cell.row)]
            = cell.text;
        snapshot.table.setValue(HydroColumn::lcfs, cell.row, parseDecimal(cell.text));
    }
    StoredSurvey& stored = snapshot.stored[static_cast<std::size_t>(Survey::initial)];
    stored.calculated = true;
    stored.results = initial.results;
    stored.tanks = initial.tanks;
    const SurveyCalculation final = calculateSurvey(snapshot, Survey::final, CalculationUse::trial);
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
