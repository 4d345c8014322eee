#include "tank_table_headings.h"

#include "formats/hydro_vocabulary.h"

#include <QRegularExpression>

#include <cmath>

namespace keltora {

namespace {

// Volume units in the forms tables write them, each with what one of it is in m³.
struct VolumeUnit
{
    QLatin1StringView token; // as hydroUnitHeading prepares it: lower case, no spaces
    double cubicMetres;
};

const VolumeUnit volumeUnits[] = {
    {QLatin1StringView("m3"), 1.0},
    {QLatin1StringView("m\xB3"), 1.0}, // m³ in Latin-1
    {QLatin1StringView("cum"), 1.0},
    {QLatin1StringView("cu.m"), 1.0},
    {QLatin1StringView("cbm"), 1.0},
    {QLatin1StringView("l"), 0.001},
    {QLatin1StringView("ltr"), 0.001},
    {QLatin1StringView("litres"), 0.001},
    {QLatin1StringView("liters"), 0.001},
    {QLatin1StringView("ft3"), 0.028316846592},
    {QLatin1StringView("cuft"), 0.028316846592},
    {QLatin1StringView("cu.ft"), 0.028316846592},
};

// The texts in round or square brackets of a prepared heading.
QStringList bracketed(const QString& prepared)
{
    static const QRegularExpression brackets(QStringLiteral("[(\\[]([^()\\[\\]]*)[)\\]]"));
    QStringList found;
    for (auto it = brackets.globalMatch(prepared); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

// Sets the heading's volume unit from its brackets (or a "/m3" at its end): a known volume unit, a
// trim's "m", or a unit that is none of these, kept to refuse the column by.
void readVolumeUnit(const QString& text, TankHeading& heading, bool nameInBrackets)
{
    const QString prepared = hydroUnitHeading(text);
    for (const VolumeUnit& unit : volumeUnits) {
        if (hydroHasUnitToken(prepared, unit.token)) {
            heading.cubicMetres = unit.cubicMetres;
            return;
        }
    }
    if (nameInBrackets)
        return; // "WBT 1 (P)": the brackets are part of the name
    for (const QString& inside : bracketed(prepared)) {
        if (inside != QLatin1StringView("m") && !inside.isEmpty()) {
            heading.unknownUnit = inside;
            return;
        }
    }
}

// The name without the volume unit at its end: "WBT 1 P (m³)" and "WBT 1 P m3" are "WBT 1 P".
QString nameWithoutVolumeUnit(const QString& text)
{
    static const QRegularExpression unitSuffix(
        QStringLiteral("\\s*(?:[(\\[]\\s*(?:m3|m\u00B3|cu\\.?\\s*m|cbm)\\s*[)\\]]|\\b(?:m3|m\u00B3|cu\\.m|cbm))\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = text;
    name.remove(unitSuffix);
    return name.trimmed();
}

bool anyOf(const QString& clean, std::initializer_list<const char*> parts, bool atStart)
{
    for (const char* part : parts) {
        const QLatin1StringView p(part);
        if (atStart ? clean.startsWith(p) : clean.contains(p))
            return true;
    }
    return false;
}

bool isVolumeUnitAlone(const QString& text)
{
    QString prepared = hydroUnitHeading(text);
    prepared.remove(QLatin1Char('('));
    prepared.remove(QLatin1Char(')'));
    prepared.remove(QLatin1Char('['));
    prepared.remove(QLatin1Char(']'));
    for (const VolumeUnit& unit : volumeUnits) {
        if (prepared == unit.token && unit.token != QLatin1StringView("l"))
            return true;
    }
    return false;
}

} // namespace

std::optional<double> tankHeadingTrim(const QString& heading)
{
    QString text = heading.trimmed().toLower();
    text.replace(QChar(0x2212), QLatin1Char('-'));
    text.replace(QChar(0x2013), QLatin1Char('-'));
    static const QRegularExpression volumeWords(
        QStringLiteral("^(?:volume|vol\\.?|capacity)\\s*(?:[(\\[]\\s*(?:m3|m\u00B3|cu\\.?\\s*m|cbm)\\s*[)\\]])?\\s*(?:"
                       "at\\b|@|,|:)?\\s*"));
    text.remove(volumeWords);
    static const QRegularExpression evenKeel(
        QStringLiteral("^(?:trim\\s*)?(?:even[\\s_-]*keel|level[\\s_-]*keel|ek)$"));
    if (evenKeel.match(text).hasMatch())
        return 0.0;
    static const QRegularExpression trimPattern(
        QStringLiteral("^(?:trim\\s*[:=]?\\s*)?([+-]?\\s*\\d{1,2}(?:[.,]\\d{1,3})?)\\s*(?:m|\\(m\\)|\\[m\\])?"
                       "(?:\\s*(?:by\\s+(?:the\\s+)?)?(stern|head|aft|fwd|forward))?$"));
    const QRegularExpressionMatch match = trimPattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    number.remove(QLatin1Char(' '));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> value = hydroPlainNumber(number);
    if (!value)
        return std::nullopt;
    double trim = *value;
    const QString side = match.captured(2);
    if ((side == QLatin1StringView("head") || side == QLatin1StringView("fwd") || side == QLatin1StringView("forward"))
        && trim > 0)
        trim = -trim;
    return trim == 0.0 ? 0.0 : trim;
}

TankHeading readTankHeading(const QString& cell)
{
    TankHeading heading;
    if (cell.startsWith(hydroNumericMarker)) {
        // A number over a volume column is the trim it is for; a table has no trim of 100 m.
        const std::optional<double> value = hydroPlainNumber(QStringView(cell).mid(1));
        heading.text = cell.mid(1);
        if (value && std::fabs(*value) < 100.0) {
            heading.role = TankHeadingRole::trim;
            heading.trim = *value == 0.0 ? 0.0 : *value;
        } else {
            heading.role = TankHeadingRole::other;
        }
        return heading;
    }
    heading.text = cell.trimmed();
    if (heading.text.isEmpty() || heading.text.size() > hydroHeadingMaximumLength)
        return heading;
    const QString clean = hydroClean(heading.text);
    const QString prepared = hydroUnitHeading(heading.text);
    const bool readingWord = anyOf(clean, {"sounding", "innage"}, false)
        || anyOf(clean, {"sound", "sdg", "snd", "height", "level", "depth", "reading", "gauge", "dip"}, true);
    const bool ullageWord = anyOf(clean, {"ullage"}, false) || clean.startsWith(QLatin1StringView("ull"));
    if (ullageWord || (readingWord && !clean.startsWith(QLatin1StringView("levelkeel")))) {
        heading.role = ullageWord && !anyOf(clean, {"sounding", "innage"}, false) ? TankHeadingRole::ullage
                                                                                  : TankHeadingRole::sounding;
        // The unit as the hydrostatic import finds a draught's, in brackets or after a slash; a
        // reading heading may also end in its unit as a word ("Sounding cm", "Sounding, mm").
        if (hydroHasUnitToken(prepared, QLatin1StringView("mm")) || clean.endsWith(QLatin1StringView("mm")))
            heading.readingUnit = QStringLiteral("mm");
        else if (clean.endsWith(QLatin1StringView("cm")))
            heading.readingUnit = QStringLiteral("cm");
        else
            heading.readingUnit = hydroSuggestedUnit(HydroField::draft, heading.text);
        return heading;
    }
    if (heading.text.contains(QLatin1Char('%'))
        || anyOf(clean,
            {"lcg", "vcg", "tcg", "lcb", "vcb", "tcb", "fsm", "freesurface", "moment", "inertia", "weight", "mass",
                "tonnes", "percent", "filling", "density", "corr", "remark", "note", "total"},
            false)
        || clean == QLatin1StringView("kg") || clean == QLatin1StringView("no") || clean == QLatin1StringView("item")
        || clean == QLatin1StringView("fr")) {
        heading.role = TankHeadingRole::other;
        return heading;
    }
    if (const std::optional<double> trim = tankHeadingTrim(heading.text)) {
        heading.role = TankHeadingRole::trim;
        heading.trim = *trim;
        readVolumeUnit(heading.text, heading, false);
        return heading;
    }
    // "Trim (m)" alone is a group heading over the trims of the row below, as "Volume" is.
    if (anyOf(clean, {"volume", "vol", "capacity", "trim"}, true) || isVolumeUnitAlone(heading.text)) {
        heading.role = TankHeadingRole::volume;
        readVolumeUnit(heading.text, heading, false);
        return heading;
    }
    heading.role = TankHeadingRole::name;
    heading.name = nameWithoutVolumeUnit(heading.text);
    readVolumeUnit(heading.text, heading, true);
    return heading;
}

double tankReadingMetres(const QString& unit, double value)
{
    // Divided rather than multiplied by 0.01, so that 35 cm is 0.35 m to the last digit.
    if (unit == QLatin1StringView("cm"))
        return value / 100.0;
    if (unit == QLatin1StringView("mm"))
        return value / 1000.0;
    if (unit == QLatin1StringView("ft") || unit == QLatin1StringView("ft-in"))
        return value * 0.3048;
    return value;
}

} // namespace keltora
