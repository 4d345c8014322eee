#include "survey_roles.h"

#include <cstddef>

namespace keltora {

namespace {

// After "initial " or "final " in the calculation's messages, in role order.
constexpr const char* roleNames[surveyRoleCount] = {
    "forward port draft",
    "forward starboard draft",
    "midship port draft",
    "midship starboard draft",
    "aft port draft",
    "aft starboard draft",
    "keel thickness",
    "water density",
    "forward draft mark offset",
    "midship draft mark offset",
    "aft draft mark offset",
    "fuel oil",
    "diesel oil",
    "fresh water",
    "ballast water",
    "others",
};

} // namespace

QString surveyWord(Survey survey)
{
    return survey == Survey::initial ? QStringLiteral("initial") : QStringLiteral("final");
}

QString surveyTitle(Survey survey)
{
    return survey == Survey::initial ? QStringLiteral("Initial Survey") : QStringLiteral("Final Survey");
}

QString surveyInputName(Survey survey, SurveyRole role)
{
    return surveyWord(survey) + u' ' + QLatin1String(roleNames[static_cast<std::size_t>(role)]);
}

} // namespace keltora
