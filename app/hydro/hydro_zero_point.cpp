#include "hydro_zero_point.h"

#include "formats/hydro_vocabulary.h"

#include <QRegularExpression>

namespace keltora {

namespace {

const QString zeroPoint = QStringLiteral("zero\\s*(?:pt\\b\\.?|point\\b)");

} // namespace

bool hydroHeadingFromZeroPoint(const QString& heading)
{
    static const QRegularExpression fromZero(
        QStringLiteral("\\b(?:from|fr\\.?|of)\\s*(?:the\\s+)?") + zeroPoint, QRegularExpression::CaseInsensitiveOption);
    return fromZero.match(heading).hasMatch();
}

std::optional<HydroZeroPoint> hydroTitleZeroPoint(const std::vector<QStringList>& rows, int headingRow)
{
    static const QRegularExpression placed(zeroPoint
            + QStringLiteral("\\s*(?:is\\s+)?(?:at|on|=|:|located\\s+at)?\\s*\\(?\\s*(?:the\\s+)?"
                             "(a\\.?\\s?p\\.?|aft\\s+perp\\w*|f\\.?\\s?p\\.?|fore?(?:ward)?\\s+perp\\w*|a?midships?|"
                             "mid\\.?\\s*ship|\\x{2297})(?![a-z])"),
        QRegularExpression::CaseInsensitiveOption);
    const int end = qMin(headingRow, static_cast<int>(rows.size()));
    for (int r = 0; r < end; ++r) {
        QString joined;
        for (const QString& cell : rows[static_cast<std::size_t>(r)]) {
            if (!cell.isEmpty() && !cell.startsWith(hydroNumericMarker) && cell.size() <= hydroHeadingMaximumLength * 5)
                joined += QLatin1Char(' ') + cell;
        }
        const QRegularExpressionMatch m = placed.match(joined);
        if (!m.hasMatch())
            continue;
        const QString where = hydroClean(m.captured(1));
        HydroZeroPoint point;
        point.text = joined.simplified().left(120);
        if (where.startsWith(QLatin1Char('a')) && !where.contains(QLatin1StringView("mid")))
            point.datum = HydroPositionHeading::Datum::ap;
        else if (where.startsWith(QLatin1Char('f')))
            point.datum = HydroPositionHeading::Datum::fp;
        else
            point.datum = HydroPositionHeading::Datum::midships;
        return point;
    }
    return std::nullopt;
}

} // namespace keltora
