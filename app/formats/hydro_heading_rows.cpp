#include "hydro_heading_rows.h"

#include "formats/hydro_vocabulary.h"

#include <algorithm>

namespace keltora {

namespace {

QString textOf(const QStringList& row, qsizetype i)
{
    if (i >= row.size() || row.at(i).startsWith(hydroNumericMarker))
        return QString();
    return row.at(i).trimmed();
}

} // namespace

bool isHydroSubheadingRow(const QStringList& row)
{
    bool text = false;
    for (const QString& cell : row) {
        if (cell.startsWith(hydroNumericMarker) || hydroNumber(cell, false) || hydroNumber(cell, true))
            return false;
        text = text || !cell.trimmed().isEmpty();
    }
    return text;
}

QStringList combinedHydroHeading(const QStringList& upper, const QStringList& lower)
{
    const qsizetype n = std::max(upper.size(), lower.size());
    QStringList combined;
    combined.reserve(n);
    QString group;
    for (qsizetype c = 0; c < n; ++c) {
        const QString u = textOf(upper, c);
        const QString l = textOf(lower, c);
        const bool lowerNamesColumn = !l.isEmpty() && hydroDetect(l).has_value();
        if (!u.isEmpty())
            group = u;
        else if (l.isEmpty() || lowerNamesColumn)
            group.clear();
        const QString over = u.isEmpty() ? group : u;
        if (l.isEmpty())
            combined.append(over);
        else if (lowerNamesColumn || over.isEmpty())
            combined.append(l);
        else
            combined.append(over + QLatin1Char(' ') + l);
    }
    return combined;
}

} // namespace keltora
