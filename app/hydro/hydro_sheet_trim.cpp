#include "hydro_sheet_trim.h"

#include <QRegularExpression>

#include <cmath>

namespace keltora {

#define SIDE "(?:\\s*\\(?\\s*(?:by\\s+(?:the\\s+)?)?(stern|head|aft|fwd|a|f)\\s*\\)?)?"

std::optional<double> hydroSheetTrim(const QString& name)
{
    QString text = name.trimmed().toLower();
    text.replace(QChar(0x2212), QLatin1Char('-'));
    text.replace(QChar(0x2013), QLatin1Char('-'));
    static const QRegularExpression evenKeel(
        QStringLiteral("^(?:trim\\s*)?(?:even[\\s_-]*keel|level[\\s_-]*keel|ek)$"));
    if (evenKeel.match(text).hasMatch())
        return 0.0;
    // A number with a decimal separator alone, or a number after "trim" or "t", with an optional
    // unit; whole numbers alone are not trims (a sheet "2024" or "1" is no trim).
    // The side may follow: "by the head", "(by stern)", "A" or "F".
    static const QRegularExpression bare(QStringLiteral("^([+-]?\\d{1,2}[.,]\\d{1,3})\\s*m?" SIDE "$"));
    static const QRegularExpression named(
        QStringLiteral("^(?:trim|t)\\s*[:=]?\\s*([+-]?\\s*\\d{1,2}(?:[.,]\\d{1,3})?)\\s*m?" SIDE "$"));
    QString number;
    QString side;
    if (const QRegularExpressionMatch m = bare.match(text); m.hasMatch()) {
        number = m.captured(1);
        side = m.captured(2);
    } else if (const QRegularExpressionMatch m2 = named.match(text); m2.hasMatch()) {
        number = m2.captured(1);
        side = m2.captured(2);
    } else {
        return std::nullopt;
    }
    number.remove(QLatin1Char(' '));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double trim = number.toDouble(&ok);
    if (!ok || !std::isfinite(trim))
        return std::nullopt;
    // A trim named "by the head" is taken as negative.
    if ((side == QLatin1StringView("head") || side == QLatin1StringView("fwd") || side == QLatin1StringView("f"))
        && trim > 0)
        trim = -trim;
    return trim == 0.0 ? 0.0 : trim;
}

bool hydroSheetTrimNamesSide(const QString& name)
{
    static const QRegularExpression side(QStringLiteral("(?:stern|head|aft|fwd|\\d\\s*m?\\s*[af])\\s*\\)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return hydroSheetTrim(name) && side.match(name.trimmed()).hasMatch();
}

std::optional<QString> hydroTrimPositiveByTheHead(const QStringList& cells)
{
    static const QRegularExpression head(
        QStringLiteral(
            "(?:\\+|positive)\\s*(?:by|at|to(?:wards)?)\\s*(?:the\\s*)?(?:head|bow)|trim\\s*(?:is\\s*)?positive\\s*"
            "(?:forward|fwd)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& cell : cells) {
        if (cell.size() <= 200 && head.match(cell).hasMatch())
            return cell.simplified();
    }
    return std::nullopt;
}

#undef SIDE

} // namespace keltora
