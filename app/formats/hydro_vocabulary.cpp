#include "hydro_vocabulary.h"

#include "common/decimal_parse.h"
#include "common/errors.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace keltora {

namespace {

const QString middleDot = QStringLiteral("\u00B7");

} // namespace

const HydroFieldInfo& hydroFieldInfo(HydroField field)
{
    static const std::array<HydroFieldInfo, hydroFieldCount> infos = [] {
        std::array<HydroFieldInfo, hydroFieldCount> made;
        for (HydroField each : allHydroFields) {
            const HydroColumnInfo& column = hydroColumnOf(each);
            HydroFieldInfo& info = made[static_cast<std::size_t>(each)];
            for (const char* unit : column.importUnits) {
                if (unit)
                    info.units << QString::fromUtf8(unit);
            }
            info.label = QString::fromUtf8(column.importLabel);
        }
        return made;
    }();
    return infos[static_cast<std::size_t>(field)];
}

const char* hydroFieldName(HydroField field)
{
    return hydroColumnOf(field).name;
}

HydroColumn hydroTableColumn(HydroField field)
{
    return hydroColumnOf(field).column;
}

const HydroDatumInfo& hydroDatumInfo(HydroDatum datum)
{
    static const HydroDatumInfo infos[4] = {
        {QStringLiteral("Midships, positive aft")},
        {QStringLiteral("Midships, positive forward")},
        {QStringLiteral("AP, positive forward")},
        {QStringLiteral("FP, positive aft")},
    };
    return infos[static_cast<int>(datum)];
}

QString hydroClean(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            cleaned.append(QChar(u - u'A' + u'a'));
        else if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            cleaned.append(c);
    }
    return cleaned;
}

std::optional<HydroField> hydroDetect(const QString& heading)
{
    // A spreadsheet number cleans to digits and at most an "e": it can name no column.
    if (heading.startsWith(hydroNumericMarker) || heading.isEmpty() || heading.size() > hydroHeadingMaximumLength)
        return std::nullopt;
    // "Draft at LCF" is a draught, "KM at draft" no column: the words before "at" name the column.
    const qsizetype at = heading.indexOf(QLatin1StringView(" at "), 0, Qt::CaseInsensitive);
    const QString h = hydroClean(at > 0 ? heading.left(at) : heading);
    auto has = [&h](const char* part) { return h.contains(QLatin1StringView(part)); };
    if (has("displacement") || h.startsWith(QLatin1StringView("displ")) || h == QLatin1StringView("disp"))
        return HydroField::displacement;
    // "TPI (LT/in)": tons per inch immersion, the imperial TPC.
    if (has("tpc") || has("tonnespercm") || h.startsWith(QLatin1StringView("tpi")))
        return HydroField::tpc;
    if (has("mtc") || has("mct") || has("momenttochange") || h.startsWith(QLatin1StringView("mt1in"))
        || h.startsWith(QLatin1StringView("mti")))
        return HydroField::mtc;
    if (has("lcf") || has("longitudinalcenterofflotation") || has("longitudinalcentreofflotation"))
        return HydroField::lcf;
    if (has("lcb") || has("longitudinalcenterofbuoyancy") || has("longitudinalcentreofbuoyancy"))
        return HydroField::lcb;
    if (has("lca"))
        return HydroField::lca;
    if (has("draft") || has("draught"))
        return HydroField::draft;
    return std::nullopt;
}

HydroColumnMap hydroSuggest(const QStringList& row)
{
    HydroColumnMap map;
    for (int position = 0; position < row.size(); ++position) {
        const std::optional<HydroField> field = hydroDetect(row.at(position));
        if (field && !hydroMapHas(map, *field))
            map.emplace_back(*field, position);
    }
    return map;
}

bool hydroMapHas(const HydroColumnMap& map, HydroField field)
{
    for (const auto& entry : map) {
        if (entry.first == field)
            return true;
    }
    return false;
}

bool hydroMapHasRequired(const HydroColumnMap& map)
{
    return hydroMapHas(map, HydroField::draft) && hydroMapHas(map, HydroField::displacement)
        && hydroMapHas(map, HydroField::tpc) && hydroMapHas(map, HydroField::mtc);
}

bool hydroPerMetreMoment(const QString& heading)
{
    // "MCT 1 m", "MCT1m", "M.C.T. per m", "MTC per metre": the moment to change trim one metre.
    const QString h = hydroClean(heading);
    for (const char* name : {"mct", "mtc"}) {
        qsizetype at = h.indexOf(QLatin1StringView(name));
        if (at < 0)
            continue;
        at += 3;
        if (h.mid(at, 1) == QLatin1StringView("1"))
            at += 1;
        else if (h.mid(at, 3) == QLatin1StringView("per"))
            at += 3;
        else
            continue;
        if (h.mid(at, 1) == QLatin1StringView("m") && h.mid(at + 1, 1) != QLatin1StringView("c")
            && h.mid(at + 1, 1) != QLatin1StringView("i"))
            return true;
    }
    return false;
}

QString hydroUnitHeading(const QString& heading)
{
    QString prepared = heading.toLower();
    prepared.remove(QChar(u' '));
    // "LT-ft/in", "t-m/cm": a hyphen joins the parts of a unit as a middle dot does.
    prepared.remove(QChar(u'-'));
    prepared.remove(QChar(0x00B7));
    prepared.remove(QChar(0x22C5));
    prepared.remove(QChar(0x00D7));
    return prepared;
}

bool hydroHasUnitToken(const QString& preparedHeading, QLatin1StringView token)
{
    return preparedHeading.contains(QLatin1Char('(') + token + QLatin1Char(')'))
        || preparedHeading.contains(QLatin1Char('[') + token + QLatin1Char(']'))
        || preparedHeading.endsWith(QLatin1Char('/') + token);
}

QString hydroSuggestedUnit(HydroField field, const QString& heading)
{
    QString h = hydroUnitHeading(heading);
    h.replace(QChar(0x2212), QLatin1Char('-'));
    auto token = [&h](const char* t) { return hydroHasUnitToken(h, QLatin1StringView(t)); };
    auto has = [&h](const char* t) { return h.contains(QLatin1StringView(t)); };
    switch (field) {
    case HydroField::draft:
    case HydroField::lca:
    case HydroField::lcf:
    case HydroField::lcb:
        // "(ft-in)", "(ft in)", "(ft & in)": the hyphen and spaces are gone here.
        if (field == HydroField::draft && (token("ftin") || token("ft&in") || token("ft.in")))
            return QStringLiteral("ft-in");
        if (token("ft"))
            return QStringLiteral("ft");
        if (token("cm"))
            return QStringLiteral("cm");
        break;
    case HydroField::displacement:
        if (token("longton") || token("lt"))
            return QStringLiteral("long ton");
        if (token("shortton") || token("st"))
            return QStringLiteral("short ton");
        if (token("kg"))
            return QStringLiteral("kg");
        break;
    case HydroField::tpc:
        if (has("longton/in") || has("lt/in"))
            return QStringLiteral("long ton/in");
        if (has("t/m)") || has("t/m]") || h.endsWith(QLatin1StringView("t/m")))
            return QStringLiteral("t/m");
        break;
    case HydroField::mtc:
        if (hydroPerMetreMoment(heading))
            return QStringLiteral("t") + middleDot + QStringLiteral("m/m");
        // "LT-ft/in", "ft·t/in", "ft-tons/in": imperial tables count in long tons.
        if (has("longtonft/in") || has("ltft/in") || has("ftt/in") || has("ftlt/in") || has("fttons/in"))
            return QStringLiteral("long ton") + middleDot + QStringLiteral("ft/in");
        if (has("tm/cm"))
            return QStringLiteral("t") + middleDot + QStringLiteral("m/cm");
        if (has("tm/in"))
            return QStringLiteral("t") + middleDot + QStringLiteral("m/in");
        if (has("tm/m"))
            return QStringLiteral("t") + middleDot + QStringLiteral("m/m");
        break;
    }
    return hydroFieldInfo(field).units.first();
}

double hydroConvert(const QString& unit, double value)
{
    static const std::pair<QString, double> factors[] = {
        {QStringLiteral("ft"), 0.3048},
        {QStringLiteral("ft-in"), 0.3048}, // read into feet first
        {QStringLiteral("cm"), 0.01},
        {QStringLiteral("long ton"), 1.0160469088},
        {QStringLiteral("short ton"), 0.90718474},
        {QStringLiteral("kg"), 0.001},
        {QStringLiteral("t/m"), 0.01},
        {QStringLiteral("long ton/in"), 1.0160469088 / 2.54},
        {QStringLiteral("t\u00B7m/m"), 0.01},
        {QStringLiteral("t\u00B7m/in"), 1.0 / 2.54},
        {QStringLiteral("long ton\u00B7ft/in"), 1.0160469088 * 0.3048 / 2.54},
    };
    for (const auto& [name, factor] : factors) {
        if (unit == name)
            return value * factor;
    }
    return value;
}

std::optional<double> hydroPlainNumber(QStringView text)
{
    text = text.trimmed();
    char buffer[128];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
        if (!allowed)
            return std::nullopt;
        buffer[i] = static_cast<char>(c);
    }
    const char* begin = buffer;
    const char* end = buffer + text.size();
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> hydroNumber(const QString& text, bool decimalComma)
{
    if (text.startsWith(hydroNumericMarker))
        return hydroPlainNumber(QStringView(text).mid(1));

    // A number is never this long; a huge text cell is not copied to find that out.
    if (QStringView(text).trimmed().size() > hydroNumberMaximumLength)
        return std::nullopt;
    QString t = text.trimmed();
    t.remove(QChar(0x00A0));
    t.remove(QChar(u' '));
    t.replace(QChar(0x2212), QLatin1Char('-'));
    if (t.isEmpty())
        return std::nullopt;
    if (t.size() >= 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = QLatin1Char('-') + t.mid(1, t.size() - 2);

    static const QRegularExpression commaPattern(
        QStringLiteral("^[+-]?(?:[0-9]+|[0-9]{1,3}(?:\\.[0-9]{3})+)(?:,[0-9]+)?$"));
    static const QRegularExpression pointPattern(
        QStringLiteral("^[+-]?(?:[0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)(?:\\.[0-9]+)?$"));
    if (decimalComma) {
        if (!commaPattern.match(t).hasMatch())
            return std::nullopt;
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        if (!pointPattern.match(t).hasMatch())
            return std::nullopt;
        t.remove(QLatin1Char(','));
    }
    return hydroPlainNumber(t);
}

double halfLbp(double lbp)
{
    if (!std::isfinite(lbp) || !(lbp > 0.0))
        throw FormatError(QStringLiteral("Enter a positive LBP for AP/FP references."));
    return lbp / 2.0;
}

double toMidAft(HydroDatum datum, double value, double lbp)
{
    switch (datum) {
    case HydroDatum::midAft:
        return value;
    case HydroDatum::midForward:
        return -value;
    case HydroDatum::apForward:
        return halfLbp(lbp) - value;
    case HydroDatum::fpAft:
        return value - halfLbp(lbp);
    }
    return value;
}

} // namespace keltora
