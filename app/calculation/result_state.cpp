/*
 * Judges whether stored survey results still match the inputs, and words the cargo weight for
 * display. The cargo state is built on the state of both surveys.
 */
#include "result_state.h"

#include "common/number_format.h"

#include <cmath>

namespace keltora {

ResultState surveyResultState(const SurveySnapshot& snapshot, Survey survey)
{
    if (surveyIsCurrent(snapshot, survey))
        return ResultState::current;
    // The calculated flag matters only once the survey is known not to be current.
    return snapshot.storedSurvey(survey).calculated ? ResultState::stale : ResultState::notCalculated;
}

ResultState cargoResultState(const SurveySnapshot& snapshot)
{
    // A cargo weight exists once both surveys were calculated; it stands while both are current.
    const bool bothCalculated
        = snapshot.storedSurvey(Survey::initial).calculated && snapshot.storedSurvey(Survey::final).calculated;
    if (!bothCalculated)
        return ResultState::notCalculated;
    const bool bothCurrent = surveyResultState(snapshot, Survey::initial) == ResultState::current
        && surveyResultState(snapshot, Survey::final) == ResultState::current;
    return bothCurrent ? ResultState::current : ResultState::stale;
}

QString cargoHeadline(double cargoWeight)
{
    // The word carries the sign, so the figure is printed without one; a weight of exactly 0 reads
    // as loaded.
    const QString word = cargoWeight >= 0 ? QStringLiteral("Cargo loaded") : QStringLiteral("Cargo discharged");
    return word + QStringLiteral("  ") + formatFixed(std::fabs(cargoWeight), 2) + QStringLiteral(" t");
}

} // namespace keltora
