#include "draft_report_survey.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"

#include <cmath>

namespace keltora {

DraftReportSurvey reportSurvey(const SurveySnapshot& snapshot, Survey survey)
{
    return {surveyIsCurrent(snapshot, survey), snapshot.storedSurvey(survey).results};
}

QString reportConstantLine(const SurveySnapshot& snapshot)
{
    const QString operation = snapshot.particular(Particular::operation).trimmed();
    const bool loading = operation == QLatin1String("loading");
    if (!loading && operation != QLatin1String("discharging"))
        return {};
    const Survey light = loading ? Survey::initial : Survey::final;
    const DraftReportSurvey survey = reportSurvey(snapshot, light);
    const std::optional<double> lightship = parseDecimal(snapshot.particular(Particular::lightship));
    if (!survey.valid || !lightship || !std::isfinite(*lightship))
        return {};
    return QStringLiteral("Constant %1 t (the %2 survey of a %3, net displacement less the lightship)")
        .arg(formatFixed(survey.results.netDisplacement - *lightship, 1), surveyWord(light),
            loading ? QStringLiteral("loading") : QStringLiteral("discharge"));
}

ReportParticulars reportParticulars(const SurveySnapshot& snapshot)
{
    ReportParticulars p;
    const QString shownName = snapshot.particular(Particular::finalVessel).trimmed();
    p.vesselName = shownName.isEmpty() ? snapshot.particular(Particular::vesselName) : shownName;
    p.voyageNumber = snapshot.particular(Particular::voyageNumber);
    p.port = snapshot.particular(Particular::port);
    p.loa = snapshot.particular(Particular::loa);
    p.lbp = snapshot.particular(Particular::lbp);
    p.breadth = snapshot.particular(Particular::breadth);
    p.summerDraft = snapshot.particular(Particular::summerDraft);
    p.lightship = snapshot.particular(Particular::lightship);
    return p;
}

std::vector<std::pair<QString, QString>> reportSignatures(const SurveySnapshot& snapshot)
{
    return {
        {QStringLiteral("Chief Officer"), snapshot.particular(Particular::chiefOfficer)},
        {QStringLiteral("Master"), snapshot.particular(Particular::master)},
        {QStringLiteral("Draft Surveyor"), snapshot.particular(Particular::draftSurveyor)},
    };
}

QString fmt(int decimals, const QString& unit, double value)
{
    return formatFixed(value, decimals) + u' ' + unit;
}

QString valueOrDash(const QString& text, const QString& suffix)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("—") : trimmed + suffix;
}

bool usesTrimmedTables(const DraftReportSurvey& initial, const DraftReportSurvey& final)
{
    const auto trimmed = [](const DraftReportSurvey& s) {
        return s.valid && s.results.method == SurveyResults::Method::trimmedTables;
    };
    return trimmed(initial) || trimmed(final);
}

bool statesTheMethod(const DraftReportSurvey& initial, const DraftReportSurvey& final)
{
    const auto beyondTrims = [](const DraftReportSurvey& s) {
        return s.valid && s.results.method == SurveyResults::Method::evenKeelBeyondTrims;
    };
    return usesTrimmedTables(initial, final) || beyondTrims(initial) || beyondTrims(final);
}

QString methodText(const DraftReportSurvey& survey)
{
    return survey.valid ? methodName(survey.results.method) : QStringLiteral("—");
}

QString heelText(const SurveyResults& results, const QString& unit)
{
    return fmt(2, unit, std::fabs(results.heel)) + u' ' + results.heelSide;
}

QString figureText(const DraftReportSurvey& survey, const ResultFigure& figure, bool print)
{
    if (!survey.valid || !givesFigure(survey.results, figure))
        return QStringLiteral("—");
    if (!figureAvailable(survey.results, figure))
        return notAvailableText();
    const QString unit = QString::fromUtf8(print ? figure.printUnit : figure.unit);
    if (figure.member == &SurveyResults::heel)
        return heelText(survey.results, unit);
    return fmt(print ? figure.printDecimals : figure.decimals, unit, survey.results.*figure.member);
}

} // namespace keltora
