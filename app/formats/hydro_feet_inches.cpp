#include "hydro_feet_inches.h"

#include "hydro_vocabulary.h"

#include <QRegularExpression>

namespace keltora {

std::optional<double> hydroFeetAndInches(const QString& text)
{
    QString t = text.startsWith(hydroNumericMarker) ? text.mid(1) : text;
    t = t.trimmed();
    t.replace(QChar(0x2019), QLatin1Char('\'')).replace(QChar(0x2032), QLatin1Char('\''));
    t.replace(QChar(0x201D), QLatin1Char('"')).replace(QChar(0x2033), QLatin1Char('"'));
    t.replace(QStringLiteral("''"), QStringLiteral("\""));
    t.replace(QChar(0x00BD), QStringLiteral(" 1/2")).replace(QChar(0x00BC), QStringLiteral(" 1/4"));
    t.replace(QChar(0x00BE), QStringLiteral(" 3/4"));
    static const QRegularExpression written(
        QStringLiteral("^(\\d{1,3})\\s*(?:'|ft\\.?|feet)?\\s*(?:-\\s*)?(?:(\\d{1,2})(?:\\s+(\\d)/"
                       "(\\d{1,2}))?\\s*(?:\"|in\\.?|inch(?:es)?)?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pointed(QStringLiteral("^(\\d{1,3})\\.(\\d{2})$"));
    double feet = 0.0;
    double inches = 0.0;
    if (const QRegularExpressionMatch m = pointed.match(t); m.hasMatch()) {
        feet = m.captured(1).toDouble();
        inches = m.captured(2).toDouble();
    } else if (const QRegularExpressionMatch w = written.match(t); w.hasMatch()) {
        feet = w.captured(1).toDouble();
        if (w.capturedLength(2) > 0) {
            // "24 6" alone is two numbers, not a length: a mark of feet or inches must say so.
            const bool marked = t.contains(QLatin1Char('\'')) || t.contains(QLatin1Char('"'))
                || t.contains(QLatin1Char('-')) || t.contains(QLatin1StringView("ft"), Qt::CaseInsensitive)
                || t.contains(QLatin1StringView("in"), Qt::CaseInsensitive);
            if (!marked)
                return std::nullopt;
            inches = w.captured(2).toDouble();
            if (w.capturedLength(3) > 0) {
                const double denominator = w.captured(4).toDouble();
                if (denominator <= 0.0)
                    return std::nullopt;
                inches += w.captured(3).toDouble() / denominator;
            }
        }
    } else {
        return std::nullopt;
    }
    if (inches >= 12.0)
        return std::nullopt;
    return feet + inches / 12.0;
}

} // namespace keltora
