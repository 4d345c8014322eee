/*
 * Turns a survey operation into its key text and back; the match is exact, so "Loading" or a key
 * with spaces gives nothing.
 */
#include "library_records.h"

namespace keltora {

QString operationKey(SurveyOperation operation)
{
    return operation == SurveyOperation::loading ? QStringLiteral("loading") : QStringLiteral("discharging");
}

std::optional<SurveyOperation> operationFromKey(QStringView key)
{
    if (key == QLatin1String("loading"))
        return SurveyOperation::loading;
    if (key == QLatin1String("discharging"))
        return SurveyOperation::discharging;
    return std::nullopt;
}

} // namespace keltora
