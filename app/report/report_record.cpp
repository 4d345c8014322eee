#include "report_record.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"

#include <QLocale>

#include <optional>

#include <cmath>

namespace keltora {

namespace {

constexpr SurveyRole portRoles[] = {SurveyRole::fpPort, SurveyRole::midPort, SurveyRole::aftPort};
constexpr SurveyRole starboardRoles[] = {SurveyRole::fpStbd, SurveyRole::midStbd, SurveyRole::aftStbd};
constexpr SurveyRole offsetRoles[] = {SurveyRole::fpDistance, SurveyRole::midDistance, SurveyRole::aftDistance};

std::optional<double> finiteValue(const QString& text)
{
    const std::optional<double> value = parseDecimal(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

QString joined(const QString& first, const QString& second)
{
    if (first.isEmpty())
        return second;
    return second.isEmpty() ? first : first + u' ' + second;
}

} // namespace

QString markName(int mark)
{
    static const char* const names[] = {"FWD", "MID", "AFT"};
    return QLatin1String(names[mark]);
}

QString markOffsetLabel(int mark)
{
    static const char* const labels[] = {"FWD mark from FP", "MID mark from midships", "AFT mark from AP"};
    return QLatin1String(labels[mark]);
}

ReportSurveyRecord reportSurveyRecord(const SurveySnapshot& snapshot, Survey survey, bool print)
{
    const bool initial = survey == Survey::initial;
    ReportSurveyRecord record;
    const QString date
        = snapshot.particular(initial ? Particular::initialSurveyDate : Particular::finalSurveyDate).trimmed();
    const QString time
        = snapshot.particular(initial ? Particular::initialSurveyTime : Particular::finalSurveyTime).trimmed();
    record.readAt = valueOrDash(joined(date, time));
    const QString metres = QStringLiteral(" m");
    for (std::size_t i = 0; i < record.marks.size(); ++i) {
        const QString port = snapshot.input(survey, portRoles[i]);
        const QString starboard = snapshot.input(survey, starboardRoles[i]);
        ReportMarkReading& mark = record.marks[i];
        mark.port = valueOrDash(port, metres);
        mark.starboard = valueOrDash(starboard, metres);
        const std::optional<double> p = finiteValue(port);
        const std::optional<double> s = finiteValue(starboard);
        mark.mean = p && s ? fmt(3, QStringLiteral("m"), (*p + *s) / 2.0) : QStringLiteral("—");
        mark.offset = valueOrDash(snapshot.input(survey, offsetRoles[i]), metres);
    }
    record.keelThickness = valueOrDash(snapshot.input(survey, SurveyRole::keelThickness), metres);
    record.density = valueOrDash(
        snapshot.input(survey, SurveyRole::density), print ? QStringLiteral(" t/m3") : QStringLiteral(" t/m³"));
    return record;
}

QString reportPlace(const SurveySnapshot& snapshot)
{
    return valueOrDash(snapshot.particular(Particular::surveyPlace));
}

QString correctionTerm(double value, bool added, const QString& name, int decimals, const QString& unit)
{
    // A value that rounds to zero has no direction worth naming; it reads as an addition.
    const QString magnitude = formatFixed(std::fabs(value), decimals);
    const bool zero = magnitude.toDouble() == 0.0;
    const bool increases = zero || (added ? value > 0 : value < 0);
    return (increases ? QStringLiteral("plus ") : QStringLiteral("less ")) + name + u' ' + magnitude + u' ' + unit;
}

QString detailFigureText(const DraftReportSurvey& survey, const ResultFigure& figure, bool print)
{
    using R = SurveyResults;
    // The corrections the working adds, and the one it takes off.
    const bool added = figure.member == &R::firstTrimCorrection || figure.member == &R::secondTrimCorrection
        || figure.member == &R::listCorrection || figure.member == &R::forwardMarkCorrection
        || figure.member == &R::midshipMarkCorrection || figure.member == &R::aftMarkCorrection;
    const bool subtracted = figure.member == &R::densityCorrection;
    if ((!added && !subtracted) || !survey.valid || !givesFigure(survey.results, figure)
        || !figureAvailable(survey.results, figure))
        return figureText(survey, figure, print);
    const double value = survey.results.*figure.member;
    const int decimals = print ? figure.printDecimals : figure.decimals;
    const QString magnitude
        = fmt(decimals, QString::fromUtf8(print ? figure.printUnit : figure.unit), std::fabs(value));
    if (formatFixed(std::fabs(value), decimals).toDouble() == 0.0)
        return magnitude;
    const bool increases = added ? value > 0 : value < 0;
    return (increases ? QStringLiteral("plus ") : QStringLiteral("less ")) + magnitude;
}

QString displacementWorking(const DraftReportSurvey& survey)
{
    if (!survey.valid)
        return {};
    const SurveyResults& r = survey.results;
    const QString t = QStringLiteral("t");
    QStringList steps;
    steps << fmt(2, t, r.interpolatedDisplacement) + QStringLiteral(" read in the table");
    // Trimmed tables are read at the vessel's own trim: there is no trim correction to name.
    if (r.method == SurveyResults::Method::evenKeel) {
        steps << correctionTerm(r.firstTrimCorrection, true, QStringLiteral("1st trim correction"), 2, t);
        steps << correctionTerm(r.secondTrimCorrection, true, QStringLiteral("2nd trim correction"), 4, t);
    }
    steps << correctionTerm(r.listCorrection, true, QStringLiteral("list correction"), 2, t);
    steps << QStringLiteral("corrected displacement ") + fmt(2, t, r.correctedDisplacement);
    steps << correctionTerm(r.densityCorrection, false, QStringLiteral("density correction"), 2, t);
    steps << QStringLiteral("displacement ") + fmt(2, t, r.displacement);
    return steps.join(QStringLiteral("; "));
}

QString draughtWorking(const DraftReportSurvey& survey, const QString& keelThickness)
{
    if (!survey.valid)
        return {};
    const SurveyResults& r = survey.results;
    const double corrections[] = {r.forwardMarkCorrection, r.midshipMarkCorrection, r.aftMarkCorrection};
    QStringList steps;
    // A current survey was calculated with a finite keel thickness; blank never calculates.
    if (const std::optional<double> keel = finiteValue(keelThickness))
        steps << correctionTerm(*keel, false, QStringLiteral("keel thickness"), 3, QStringLiteral("m"));
    for (int i = 0; i < 3; ++i)
        steps << correctionTerm(
            corrections[i], true, markName(i) + QStringLiteral(" mark correction"), 4, QStringLiteral("m"));
    return steps.join(QStringLiteral("; "));
}

QString lightSurveyFlag(const DraftReportSurvey& survey)
{
    if (!survey.valid || !(survey.results.cargoOnBoard < 0))
        return {};
    // Whole tonnes with thousands grouped and a true minus sign, as a sentence reads them.
    const double tonnes = std::round(std::fabs(survey.results.cargoOnBoard));
    const QString magnitude = QLocale(QLocale::English).toString(tonnes, 'f', 0);
    const QString sign = tonnes == 0 ? QString() : QStringLiteral("−");
    return QStringLiteral("cargo on board ") + sign + magnitude
        + QStringLiteral(" t: check the lightship, the readings and the deductions");
}

} // namespace keltora
