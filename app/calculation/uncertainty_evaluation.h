#pragma once

#include "calculation/survey_snapshot.h"

#include <QString>

namespace keltora {

// What one evaluation of a job gives: both displacements and the cargo between them.
struct JobFigures
{
    double initialDisplacement = 0.0;
    double finalDisplacement = 0.0;
    double cargo = 0.0;
    QString failure; // empty on success

    bool succeeded() const { return failure.isEmpty(); }
};

// Calculates the initial survey, stores it in the snapshot as the job would (with the LCF cells
// it derives written into the table), then the final survey: calculateSurvey, twice, as trials (unsigned).
JobFigures evaluateJob(SurveySnapshot snapshot);

} // namespace keltora
