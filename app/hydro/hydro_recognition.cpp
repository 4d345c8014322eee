#include "hydro_recognition.h"

#include "common/errors.h"
#include "formats/hydro_feet_inches.h"
#include "formats/hydro_heading_rows.h"
#include "hydro/hydro_plausibility.h"
#include "hydro/hydro_position_heading.h"
#include "hydro/hydro_sheet_trim.h"
#include "hydro/hydro_table_end.h"
#include "hydro/hydro_zero_point.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace keltora {

namespace {

constexpr int headingSearchRows = 200;
constexpr int separatorVoteRows = 100;
constexpr int maximumRows = 300;
constexpr double referenceDensity = 1.025;

bool lbpGiven(double lbp)
{
    return std::isfinite(lbp) && lbp > 0.0;
}

// Whether the row has the four texts a heading row needs at least; numbers and empty cells name
// no column, so a row of numbers is told from a repeated heading without reading its words.
bool mayBeHeading(const QStringList& row)
{
    int texts = 0;
    for (const QString& cell : row) {
        if (!cell.isEmpty() && !cell.startsWith(hydroNumericMarker) && ++texts == 4)
            return true;
    }
    return false;
}

bool isBlankRow(const QStringList& row)
{
    for (const QString& cell : row) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// The decimal mode of text numbers from the first data rows; sets ambiguous when the vote is unsure.
bool decideDecimalComma(const std::vector<QStringList>& rows, int firstRow, const HydroColumnMap& map, bool& ambiguous)
{
    static const QRegularExpression commaEnd(QStringLiteral(",[0-9]{1,2}$"));
    static const QRegularExpression pointEnd(QStringLiteral("\\.[0-9]{1,2}$"));
    static const QRegularExpression thousandsEnd(QStringLiteral("[,.][0-9]{3}$"));
    int commaVotes = 0;
    int pointVotes = 0;
    bool marked = false;
    const int end = std::min(static_cast<int>(rows.size()), firstRow + separatorVoteRows);
    for (int r = firstRow; r < end; ++r) {
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        for (const auto& [field, position] : map) {
            if (position >= row.size() || row.at(position).size() > hydroNumberMaximumLength)
                continue;
            const QString cell = row.at(position).trimmed();
            if (cell.startsWith(hydroNumericMarker))
                continue;
            const qsizetype comma = cell.lastIndexOf(QLatin1Char(','));
            const qsizetype point = cell.lastIndexOf(QLatin1Char('.'));
            if (comma >= 0 && point >= 0) {
                if (point > comma)
                    ++pointVotes;
                else
                    ++commaVotes;
            } else if (commaEnd.match(cell).hasMatch()) {
                ++commaVotes;
            } else if (pointEnd.match(cell).hasMatch()) {
                ++pointVotes;
            } else if (thousandsEnd.match(cell).hasMatch()) {
                marked = true;
            }
        }
    }
    ambiguous = marked || (commaVotes > 0 && pointVotes > 0);
    return commaVotes > pointVotes;
}

// The density the table was made for and where it was read: the title rows and the heading rows
// (headingRow up to dataStart) first, then the notes and footnotes below; none when no row states one.
struct StatedDensity
{
    double value = 0.0;
    bool belowHeading = false;
    QString text; // the row that states it
};

// A density written as a number: t/m³ (1.025) or kg/m³ (1025); none when it is no water's.
std::optional<double> waterDensity(QString number)
{
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    if (value > 100.0)
        value /= 1000.0;
    if (value < 0.98 || value > 1.05)
        return std::nullopt;
    return value;
}

std::optional<StatedDensity> statedDensity(
    const std::vector<QStringList>& rows, int headingRow, int dataStart, std::size_t searchEnd)
{
    // "Hydrostatic density: 1.025", "Reference water density = 1,025": any positive value.
    static const QRegularExpression named(
        QStringLiteral("(?:hydrostatic|reference)\\s*(?:water\\s*)?density\\s*[:=]?\\s*([0-9]+[.,][0-9]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // "S.G. 1.000", "density 1.000 t/m³", "specific gravity of sea water 1.025", "in salt water of
    // 1.025", "fresh water (1.000)": a water's density only.
    static const QRegularExpression stated(
        QStringLiteral("(?:\\bs\\.?\\s?g\\.?|specific\\s+gravity|density|(?:sea|salt|fresh)\\s*water)\\s*(?:of\\s+)?"
                       "(?:the\\s+)?(?:(?:sea|salt|fresh)\\s*water|s\\.?w\\.?|f\\.?w\\.?)?\\s*(?:of|at|=|:|is)?\\s*"
                       "\\(?\\s*([0-9]+[.,][0-9]+|[0-9]{4}\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // "In fresh water", "Fresh water" or "FW" alone in the title: 1.000.
    static const QRegularExpression freshWords(QStringLiteral("\\b(?:in|for)\\s+fresh\\s*water\\b(?!\\s*allowance)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression freshTitle(QStringLiteral("(?:\\bfresh\\s*water\\b(?!\\s*allowance)|\\bFW\\b)"));
    const int count = static_cast<int>(std::min(rows.size(), searchEnd));
    for (int pass = 0; pass < 2; ++pass) {
        const int begin = pass == 0 ? 0 : dataStart;
        const int end = pass == 0 ? std::min(dataStart, count) : count;
        for (int r = begin; r < end; ++r) {
            const QStringList& cells = rows[static_cast<std::size_t>(r)];
            // Every pattern here names its water or its density in words: a row of figures alone
            // (every row of the table's body) states none, and is not joined or matched.
            const auto hasLetter = [](const QString& cell) {
                return std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isLetter(); });
            };
            if (std::none_of(cells.cbegin(), cells.cend(), hasLetter))
                continue;
            QString joined;
            for (const QString& cell : cells) {
                if (cell.isEmpty() || cell.size() > hydroHeadingMaximumLength * 5)
                    continue;
                joined += QLatin1Char(' ') + cell;
            }
            if (joined.isEmpty())
                continue;
            joined.remove(hydroNumericMarker);
            const StatedDensity where {0.0, pass == 1, joined.simplified()};
            if (const QRegularExpressionMatch m = named.match(joined); m.hasMatch()) {
                QString number = m.captured(1);
                number.replace(QLatin1Char(','), QLatin1Char('.'));
                bool ok = false;
                const double value = number.toDouble(&ok);
                if (ok && std::isfinite(value) && value > 0.0)
                    return StatedDensity {value, where.belowHeading, where.text};
                return std::nullopt;
            }
            // The heading rows name columns, whose "SW" and "FW" the columns' own reading decides.
            if (r >= headingRow && r < dataStart)
                continue;
            if (const QRegularExpressionMatch m = stated.match(joined); m.hasMatch()) {
                if (const std::optional<double> value = waterDensity(m.captured(1)))
                    return StatedDensity {*value, where.belowHeading, where.text};
            }
            if (freshWords.match(joined).hasMatch() || (pass == 0 && freshTitle.match(joined).hasMatch()))
                return StatedDensity {1.0, where.belowHeading, where.text};
        }
    }
    return std::nullopt;
}

// The values of one data row while the table is sorted and checked; rows become HydroRow only
// when they are kept, so a long table that is refused costs no map per row.
class RowValues
{
public:
    bool has(HydroField field) const { return m_present & bit(field); }
    double at(HydroField field) const { return m_values[static_cast<std::size_t>(field)]; }
    void set(HydroField field, double value)
    {
        m_values[static_cast<std::size_t>(field)] = value;
        m_present |= bit(field);
    }
    void clear(HydroField field) { m_present &= ~bit(field); }

    HydroRow toRow() const
    {
        HydroRow row;
        for (HydroField field : allHydroFields) {
            if (has(field))
                row.emplace(field, at(field));
        }
        return row;
    }

private:
    static unsigned bit(HydroField field) { return 1u << static_cast<unsigned>(field); }

    std::array<double, hydroFieldCount> m_values {};
    unsigned m_present = 0;

public:
    int sourceRow = 0; // the sheet row it was read from, from 1
};

struct ColumnPlan
{
    HydroField field;
    int position;
    QString heading;
    QString unit;
    HydroPositionReading reading;
    bool readingAssumed = false; // the heading names neither datum nor sign
    bool refused = false;
};

bool isPosition(HydroField field)
{
    return field == HydroField::lca || field == HydroField::lcf || field == HydroField::lcb;
}

// How consequential a warning is; the lower first, on the message line and in the details.
enum Rank {
    refusal,
    datumChosen,
    datumOrSign,
    plausibility,
    sheet,
    separator,
    rowsSkipped,
    notice,
    routine,
};

class RankedWarnings
{
public:
    void add(Rank rank, const QString& text) { m_items.emplace_back(rank, text); }
    QStringList sorted() const
    {
        std::vector<std::pair<Rank, QString>> items = m_items;
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList list;
        for (const auto& item : items)
            list.append(item.second);
        return list;
    }

private:
    std::vector<std::pair<Rank, QString>> m_items;
};

// A heading row found by the search: its texts (two rows read together where the second holds the
// units or datums), where the data begin, and its columns.
struct HeadingCandidate
{
    int sheet = -1;
    int row = -1;
    int dataStart = -1;
    QStringList texts;
    HydroColumnMap map;
};

bool mentionsSaltWater(const QString& heading)
{
    const QString h = hydroClean(heading);
    return h.contains(QLatin1StringView("sw")) || h.contains(QLatin1StringView("salt"))
        || h.contains(QLatin1StringView("seawater")) || h.contains(QLatin1StringView("swt"));
}

bool mentionsFreshWater(const QString& heading)
{
    const QString h = hydroClean(heading);
    return h.contains(QLatin1StringView("fw")) || h.contains(QLatin1StringView("fresh"));
}

// "Displacement extreme", "Displ. ext.", "Extreme displ.": the one that counts the shell too.
bool mentionsExtreme(const QString& heading)
{
    static const QRegularExpression extreme(
        QStringLiteral("\\bext(?:reme|r)?\\b\\.?"), QRegularExpression::CaseInsensitiveOption);
    return extreme.match(heading).hasMatch();
}

bool needsLbp(HydroField field, const HydroPositionReading& reading)
{
    if (field == HydroField::lcf)
        return reading.datum == HydroDatum::apForward || reading.datum == HydroDatum::fpAft;
    return reading.datum != HydroDatum::apForward;
}

// The column of each field: the leftmost heading that names it, except that among several
// displacement, TPC or MTC columns the salt-water one is taken, and among several position
// columns one whose heading states its datum (one that needs no LBP when none is given).
HydroColumnMap chooseColumns(const QStringList& texts, double lbp, RankedWarnings& warnings)
{
    std::vector<std::pair<HydroField, std::vector<int>>> found;
    for (int position = 0; position < texts.size(); ++position) {
        const std::optional<HydroField> field = hydroDetect(texts.at(position));
        if (!field)
            continue;
        auto entry = std::find_if(found.begin(), found.end(), [&](const auto& e) { return e.first == *field; });
        if (entry == found.end())
            found.push_back({*field, {position}});
        else
            entry->second.push_back(position);
    }
    HydroColumnMap map;
    for (const auto& [field, positions] : found) {
        int chosen = positions.front();
        if (positions.size() > 1) {
            if (isPosition(field)) {
                int best = -1;
                for (int position : positions) {
                    const auto reading = statedHydroPosition(readHydroPositionHeading(texts.at(position)));
                    const int score = !reading ? 0 : (needsLbp(field, *reading) && !lbpGiven(lbp)) ? 1 : 2;
                    if (score > best) {
                        best = score;
                        chosen = position;
                    }
                }
            } else {
                for (int position : positions) {
                    if (mentionsSaltWater(texts.at(position))) {
                        chosen = position;
                        break;
                    }
                }
                // The moulded displacement leaves out the shell plating and appendages, which
                // float too: the extreme one is the ship's weight.
                if (field == HydroField::displacement) {
                    for (int position : positions) {
                        if (mentionsExtreme(texts.at(position))
                            && (!mentionsSaltWater(texts.at(chosen)) || mentionsSaltWater(texts.at(position)))) {
                            chosen = position;
                            break;
                        }
                    }
                }
            }
            QStringList others;
            for (int position : positions) {
                if (position != chosen)
                    others.append(QLatin1Char('"') + texts.at(position).simplified() + QLatin1Char('"'));
            }
            warnings.add(Rank::sheet,
                hydroFieldInfo(field).label + QStringLiteral(": used the column \"") + texts.at(chosen).simplified()
                    + QStringLiteral("\"")
                    + (mentionsSaltWater(texts.at(chosen)) ? QStringLiteral(" (salt water)") : QString())
                    + (field == HydroField::displacement && mentionsExtreme(texts.at(chosen))
                            ? QStringLiteral(" (extreme: with the shell and appendages, the ship\u2019s weight)")
                            : QString())
                    + QStringLiteral(", not ") + others.join(QStringLiteral(", ")) + QLatin1Char('.'));
        }
        map.emplace_back(field, chosen);
    }
    return map;
}

// The best heading row over all sheets (the most columns; the first wins a tie), and the sheets
// whose best row ties with it.
struct HeadingSearch
{
    HeadingCandidate best;
    std::vector<HeadingCandidate> tied; // one per sheet, the best's first
};

HeadingSearch searchHeadings(const HydroSheets& sheets, double lbp)
{
    HeadingSearch search;
    int bestScore = 0;
    RankedWarnings unused;
    for (int s = 0; s < static_cast<int>(sheets.size()); ++s) {
        const auto& rows = sheets[static_cast<std::size_t>(s)].rows;
        const int end = std::min(static_cast<int>(rows.size()), headingSearchRows);
        for (int r = 0; r < end; ++r) {
            const QStringList& row = rows[static_cast<std::size_t>(r)];
            HeadingCandidate candidate {s, r, r + 1, row, hydroSuggest(row)};
            // The row below adds units or datums to a row that names columns itself.
            if (!candidate.map.empty() && r + 1 < static_cast<int>(rows.size())
                && isHydroSubheadingRow(rows[static_cast<std::size_t>(r) + 1])) {
                QStringList texts = combinedHydroHeading(row, rows[static_cast<std::size_t>(r) + 1]);
                HydroColumnMap map = hydroSuggest(texts);
                if (hydroMapHasRequired(map) && map.size() >= candidate.map.size())
                    candidate = {s, r, r + 2, std::move(texts), std::move(map)};
            }
            if (!hydroMapHasRequired(candidate.map))
                continue;
            const int score = static_cast<int>(candidate.map.size());
            if (score > bestScore) {
                bestScore = score;
                search.tied.clear();
                search.tied.push_back(candidate);
            } else if (score == bestScore
                && std::none_of(
                    search.tied.begin(), search.tied.end(), [s](const HeadingCandidate& c) { return c.sheet == s; })) {
                search.tied.push_back(candidate);
            }
        }
    }
    if (!search.tied.empty())
        search.best = search.tied.front();
    for (HeadingCandidate& candidate : search.tied)
        candidate.map = chooseColumns(candidate.texts, lbp, unused);
    if (!search.tied.empty())
        search.best.map = search.tied.front().map;
    return search;
}

// The data rows of the table read with one decimal mode: positions in their unit only, not yet
// brought to the kept convention; the rows not accepted are counted.
struct ReadRows
{
    std::vector<RowValues> kept; // ascending draught after thinning
    int skipped = 0;
    int dropped = 0;
    double highestDraught = 0.0;
    // Each row left out, by its sheet row number (from 1) and why.
    QStringList skippedWhy;
    QStringList droppedWhy;
};

// "sheet rows 5 (no TPC), 9 (text)": the first eight, then how many more.
QString namedRows(const QStringList& rows)
{
    constexpr qsizetype shown = 8;
    QString text = QStringLiteral(": sheet row") + (rows.size() > 1 ? QStringLiteral("s ") : QStringLiteral(" "))
        + QStringList(rows.mid(0, shown)).join(QStringLiteral(", "));
    if (rows.size() > shown)
        text += QStringLiteral(" and %1 more").arg(rows.size() - shown);
    return text + QLatin1Char('.');
}

// A cell's number in the column's unit: draughts in feet may be written in feet and inches.
std::optional<double> readNumber(const ColumnPlan& column, const QString& cell, bool decimalComma)
{
    if (column.unit == QLatin1StringView("ft-in"))
        return hydroFeetAndInches(cell);
    std::optional<double> number = hydroNumber(cell, decimalComma);
    if (!number && column.field == HydroField::draft && column.unit == QLatin1StringView("ft")
        && (cell.contains(QLatin1Char('\'')) || cell.contains(QChar(0x2019)) || cell.contains(QChar(0x2032))))
        number = hydroFeetAndInches(cell);
    return number;
}

ReadRows readRows(const HydroSheet& sheet, int dataStart, std::size_t end, const std::vector<ColumnPlan>& columns,
    bool decimalComma, double densityFactor)
{
    ReadRows result;
    std::vector<RowValues> accepted;
    for (std::size_t r = static_cast<std::size_t>(dataStart); r < end; ++r) {
        const QStringList& row = sheet.rows[r];
        if (isBlankRow(row))
            continue;
        if (mayBeHeading(row) && hydroMapHasRequired(hydroSuggest(row)))
            continue;
        RowValues values;
        for (const ColumnPlan& column : columns) {
            if (column.refused || column.position >= row.size())
                continue;
            const std::optional<double> number = readNumber(column, row.at(column.position), decimalComma);
            if (!number)
                continue;
            double value = hydroConvert(column.unit, *number);
            if (column.field == HydroField::displacement || column.field == HydroField::tpc
                || column.field == HydroField::mtc)
                value *= densityFactor;
            if (std::isfinite(value))
                values.set(column.field, value);
        }
        const bool complete = values.has(HydroField::draft) && values.has(HydroField::displacement)
            && values.has(HydroField::tpc) && values.has(HydroField::mtc);
        if (complete && values.at(HydroField::draft) >= 0.0 && values.at(HydroField::displacement) > 0.0
            && values.at(HydroField::tpc) > 0.0 && values.at(HydroField::mtc) > 0.0) {
            values.sourceRow = static_cast<int>(r) + 1;
            accepted.push_back(values);
            continue;
        }
        ++result.skipped;
        QStringList why;
        int absent = 0;
        for (HydroField field : {HydroField::draft, HydroField::displacement, HydroField::tpc, HydroField::mtc}) {
            const QString label = hydroFieldInfo(field).label;
            if (!values.has(field)) {
                why << QStringLiteral("no ") + label;
                ++absent;
            } else if (field == HydroField::draft ? values.at(field) < 0.0 : !(values.at(field) > 0.0)) {
                why << label
                        + (field == HydroField::draft ? QStringLiteral(" negative") : QStringLiteral(" not positive"));
            }
        }
        result.skippedWhy << QStringLiteral("%1 (%2)").arg(r + 1).arg(
            absent == 4 ? QStringLiteral("no numbers") : why.join(QStringLiteral(", ")));
    }
    std::stable_sort(accepted.begin(), accepted.end(),
        [](const RowValues& a, const RowValues& b) { return a.at(HydroField::draft) < b.at(HydroField::draft); });
    for (const RowValues& row : accepted) {
        if (result.kept.empty()
            || (row.at(HydroField::draft) > result.kept.back().at(HydroField::draft)
                && row.at(HydroField::displacement) > result.kept.back().at(HydroField::displacement)))
            result.kept.push_back(row);
        else {
            ++result.dropped;
            const RowValues& before = result.kept.back();
            const bool deeper = row.at(HydroField::draft) > before.at(HydroField::draft);
            const HydroField field = deeper ? HydroField::displacement : HydroField::draft;
            result.droppedWhy << QStringLiteral("%1 (%2 %3 %4 not above %5 %4)")
                                     .arg(row.sourceRow)
                                     .arg(deeper ? QStringLiteral("displacement") : QStringLiteral("draught"),
                                         QString::number(row.at(field), 'f', 2),
                                         deeper ? QStringLiteral("t") : QStringLiteral("m"),
                                         QString::number(before.at(field), 'f', 2));
        }
    }
    if (!result.kept.empty())
        result.highestDraught = result.kept.back().at(HydroField::draft);
    return result;
}

// A column's values as positions from midships, positive aft, under a reading; none for a value
// that cannot be converted.
std::vector<double> fromMidships(
    const std::vector<RowValues>& rows, HydroField field, const HydroPositionReading& reading, double lbp)
{
    std::vector<double> values;
    for (const RowValues& row : rows) {
        if (!row.has(field))
            continue;
        if (const std::optional<double> m = hydroPositionFromMidships(reading, row.at(field), lbp))
            values.push_back(*m);
    }
    return values;
}

bool insideHull(const std::vector<double>& fromMid, double lbp)
{
    return std::all_of(fromMid.begin(), fromMid.end(), [lbp](double m) { return std::abs(m) <= lbp / 2.0; });
}

double medianDistance(std::vector<double> fromMid)
{
    if (fromMid.empty())
        return 0.0;
    for (double& m : fromMid)
        m = std::abs(m);
    std::nth_element(fromMid.begin(), fromMid.begin() + static_cast<std::ptrdiff_t>(fromMid.size() / 2), fromMid.end());
    return fromMid[fromMid.size() / 2];
}

QString metres(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

bool hasUnit(HydroField field, const QString& heading)
{
    const QString h = hydroUnitHeading(heading);
    auto anyToken = [&h](std::initializer_list<const char*> tokens) {
        for (const char* token : tokens) {
            if (hydroHasUnitToken(h, QLatin1StringView(token)))
                return true;
        }
        return false;
    };
    auto anyPart = [&h](std::initializer_list<const char*> parts) {
        for (const char* part : parts) {
            if (h.contains(QLatin1StringView(part)))
                return true;
        }
        return false;
    };
    switch (field) {
    case HydroField::draft:
    case HydroField::lca:
    case HydroField::lcf:
    case HydroField::lcb:
        return anyToken({"m", "ft", "cm", "ftin", "ft&in", "ft.in"});
    case HydroField::displacement:
        return anyToken({"t", "mt", "kg", "longton", "shortton", "lt", "st"});
    case HydroField::tpc:
        return anyPart({"t/cm", "t/m", "ton/in", "lt/in"});
    case HydroField::mtc:
        return anyPart({"tm/cm", "tm/m", "tm/in", "ft/in", "ftt/in", "fttons/in"}) || hydroPerMetreMoment(heading);
    }
    return false;
}

HydroAutoResult autoImportHydro(const HydroSheets& sheets, const HydroParticulars& particulars)
{
    const double lbp = particulars.lbp;
    HydroAutoResult result;
    RankedWarnings warnings;
    const bool haveLbp = lbpGiven(lbp);
    auto finish = [&]() {
        result.warnings = warnings.sorted();
        return result;
    };
    auto addCheck = [&](HydroCheck check) { result.checks.push_back(std::move(check)); };

    // 1. The heading row with the most recognised columns; the first one wins a tie, except that
    // among sheets named by trims the even-keel one is taken.
    HeadingSearch search = searchHeadings(sheets, lbp);
    if (search.tied.empty()) {
        warnings.add(Rank::refusal,
            QStringLiteral("Draft, Displacement, TPC and MTC headings could not be identified. No data was changed."));
        return finish();
    }
    HeadingCandidate chosen = search.best;
    if (search.tied.size() > 1) {
        std::vector<std::optional<double>> trims;
        for (const HeadingCandidate& c : search.tied)
            trims.push_back(hydroSheetTrim(sheets[static_cast<std::size_t>(c.sheet)].name));
        const bool byTrim = std::all_of(trims.begin(), trims.end(), [](const auto& t) { return t.has_value(); });
        const auto evenKeel = std::find_if(trims.begin(), trims.end(), [](const auto& t) { return t && *t == 0.0; });
        if (byTrim && evenKeel != trims.end()) {
            chosen = search.tied[static_cast<std::size_t>(evenKeel - trims.begin())];
            for (std::size_t i = 0; i < trims.size(); ++i)
                result.trimmedSheets.emplace_back(
                    sheets[static_cast<std::size_t>(search.tied[i].sheet)].name, *trims[i]);
            const QString message
                = QStringLiteral("The workbook holds %1 sheets of trimmed hydrostatics: used the even-keel sheet "
                                 "\"%2\" (trim 0); the sheets of other trims were not imported.")
                      .arg(search.tied.size())
                      .arg(sheets[static_cast<std::size_t>(chosen.sheet)].name);
            warnings.add(Rank::sheet, message);
            addCheck({0, std::nullopt, HydroCheckKind::sheetChosen, message, false});
        } else {
            const QString message = QStringLiteral("Multiple worksheets match. Used \"")
                + sheets[static_cast<std::size_t>(chosen.sheet)].name + QStringLiteral("\".");
            warnings.add(Rank::sheet, message);
            addCheck({0, std::nullopt, HydroCheckKind::sheetChosen, message, false});
        }
    }
    const HydroSheet& sheet = sheets[static_cast<std::size_t>(chosen.sheet)];
    result.sheetName = sheet.name;
    const QStringList& heading = chosen.texts;
    const HydroColumnMap map = chooseColumns(heading, lbp, warnings);

    // 2. Units and references, column by column.
    std::vector<ColumnPlan> columns;
    bool freshWaterColumn = false;
    for (const auto& [field, position] : map) {
        const QString& text = heading.at(position);
        ColumnPlan column {field, position, text, hydroSuggestedUnit(field, text)};
        if (!hasUnit(field, text))
            warnings.add(Rank::routine,
                hydroFieldInfo(field).label + QStringLiteral(": unit not explicit; assumed ") + column.unit
                    + QLatin1Char('.'));
        if (field == HydroField::displacement && mentionsFreshWater(text) && !mentionsSaltWater(text))
            freshWaterColumn = true;
        if (isPosition(field)) {
            HydroPositionHeading read = readHydroPositionHeading(text);
            if (read.datum == HydroPositionHeading::Datum::none && !read.conflicting
                && hydroHeadingFromZeroPoint(text)) {
                if (const std::optional<HydroZeroPoint> zero = hydroTitleZeroPoint(sheet.rows, chosen.row)) {
                    read.datum = zero->datum;
                    warnings.add(Rank::notice,
                        hydroFieldInfo(field).label + QStringLiteral(": \"") + text.simplified()
                            + QStringLiteral("\" is read from the %1, where the title puts the zero point (\"%2\").")
                                  .arg(zero->datum == HydroPositionHeading::Datum::ap      ? QStringLiteral("AP")
                                          : zero->datum == HydroPositionHeading::Datum::fp ? QStringLiteral("FP")
                                                                                           : QStringLiteral("midships"),
                                      zero->text));
                }
            }
            if (read.conflicting)
                warnings.add(Rank::datumOrSign,
                    hydroFieldInfo(field).label + QStringLiteral(": the heading \"") + text.simplified()
                        + QStringLiteral("\" names contradicting datums or signs; they were not used."));
            if (const std::optional<HydroPositionReading> stated = statedHydroPosition(read)) {
                column.reading = *stated;
            } else if (read.datum == HydroPositionHeading::Datum::midships) {
                column.reading = {HydroDatum::midAft, false};
                warnings.add(Rank::datumOrSign,
                    hydroFieldInfo(field).label + QStringLiteral(": reference not explicit; assumed ")
                        + hydroDatumInfo(HydroDatum::midAft).label + QLatin1Char('.'));
            } else {
                column.reading = {field == HydroField::lcf ? HydroDatum::midAft : HydroDatum::apForward, false};
                column.readingAssumed = true;
            }
            // Decided once for the column: a datum that needs the LBP cannot be read without it.
            if (!haveLbp && needsLbp(field, column.reading) && !column.readingAssumed) {
                column.refused = true;
                const QString message = hydroFieldInfo(field).label + QStringLiteral(" is measured from ")
                    + hydroPositionLabel(column.reading)
                    + QStringLiteral(": enter the LBP and import again to read it. The column was not imported.");
                warnings.add(Rank::datumChosen, message);
                addCheck({0, field, HydroCheckKind::columnRefused, message, false});
            }
        }
        columns.push_back(column);
    }

    // 3. LCA notice.
    if (hydroMapHas(map, HydroField::lca))
        warnings.add(
            Rank::notice, QStringLiteral("LCA is treated as the flotation centre. Verify this matches the source."));

    // Where the table ends: the tables of a booklet that follow it are not its rows.
    const HydroTableEnd tableEnd = hydroTableEnd(sheet.rows, chosen.dataStart);
    if (!tableEnd.nextHeading.isEmpty()) {
        int numberRows = 0;
        std::size_t firstNumbers = 0;
        std::size_t lastNumbers = 0;
        for (std::size_t r = tableEnd.row; r < sheet.rows.size(); ++r) {
            int numbers = 0;
            for (const QString& cell : sheet.rows[r]) {
                if (hydroNumber(cell, false) || hydroNumber(cell, true))
                    ++numbers;
            }
            if (numbers >= 2) {
                if (numberRows++ == 0)
                    firstNumbers = r + 1;
                lastNumbers = r + 1;
            }
        }
        if (numberRows > 0)
            warnings.add(Rank::rowsSkipped,
                QStringLiteral("The table ends at sheet row %1, where another table begins (\"%2\"): its %3 %4 "
                               "of numbers below (%5) %6 not read.")
                    .arg(tableEnd.row + 1)
                    .arg(tableEnd.nextHeading.left(120))
                    .arg(numberRows)
                    .arg(numberRows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                    .arg(firstNumbers == lastNumbers
                            ? QStringLiteral("sheet row %1").arg(firstNumbers)
                            : QStringLiteral("sheet rows %1 to %2").arg(firstNumbers).arg(lastNumbers))
                    .arg(numberRows == 1 ? QStringLiteral("was") : QStringLiteral("were")));
    }
    // Notes just below the table still count; a later table's words (a ballast density) do not.
    constexpr std::size_t noteRows = 5;

    // 5. Reference density (before the rows, which are read at it).
    double density = referenceDensity;
    if (const std::optional<StatedDensity> stated
        = statedDensity(sheet.rows, chosen.row, chosen.dataStart, tableEnd.row + noteRows)) {
        density = stated->value;
        if (stated->belowHeading)
            warnings.add(Rank::notice,
                QStringLiteral("Reference density %1 t/m\u00B3 read from the note \"%2\" below the table%3.")
                    .arg(QString::number(density, 'f', 3), stated->text.left(120),
                        density == referenceDensity ? QString() : QStringLiteral(": converted to 1.025 t/m\u00B3")));
    } else if (freshWaterColumn) {
        density = 1.0;
        warnings.add(Rank::routine,
            QStringLiteral(
                "Displacement is given for fresh water: read at 1.000 t/m\u00B3 and converted to 1.025 t/m\u00B3."));
    } else {
        result.densityAssumed = true;
        warnings.add(Rank::routine,
            QStringLiteral("Reference density assumed 1.025 t/m\u00B3 unless explicitly specified in the table."));
    }
    const double densityFactor = referenceDensity / density;

    // 4. Decimal mode; where the vote is unsure, the reading whose draughts are plausible.
    bool ambiguous = false;
    bool decimalComma = decideDecimalComma(sheet.rows, chosen.dataStart, map, ambiguous);
    ReadRows read = readRows(sheet, chosen.dataStart, tableEnd.row, columns, decimalComma, densityFactor);
    if (ambiguous) {
        ReadRows other = readRows(sheet, chosen.dataStart, tableEnd.row, columns, !decimalComma, densityFactor);
        const bool thisPlausible = read.kept.size() >= 2 && read.highestDraught <= maximumDraught;
        const bool otherPlausible = other.kept.size() >= 2 && other.highestDraught <= maximumDraught;
        if (!thisPlausible && otherPlausible) {
            const QString message = QStringLiteral("Text numbers were read with a decimal %1: with a decimal %2 the "
                                                   "draughts would reach %3 m.")
                                        .arg(!decimalComma ? QStringLiteral("comma") : QStringLiteral("point"),
                                            decimalComma ? QStringLiteral("comma") : QStringLiteral("point"),
                                            metres(read.highestDraught));
            decimalComma = !decimalComma;
            read = std::move(other);
            warnings.add(Rank::separator, message);
            addCheck({0, std::nullopt, HydroCheckKind::decimalReading, message, false});
        } else {
            warnings.add(Rank::separator,
                QStringLiteral("Text number separators may be ambiguous. Assumed decimal ")
                    + (decimalComma ? QStringLiteral("comma") : QStringLiteral("point")) + QLatin1Char('.'));
        }
    }
    std::vector<RowValues>& kept = read.kept;
    if (read.skipped > 0)
        warnings.add(Rank::rowsSkipped,
            QString::number(read.skipped) + QStringLiteral(" non-data or invalid rows were skipped")
                + namedRows(read.skippedWhy));
    if (read.dropped > 0)
        warnings.add(Rank::rowsSkipped,
            QString::number(read.dropped) + QStringLiteral(" duplicate or non-increasing rows were skipped")
                + namedRows(read.droppedWhy));

    // Size limits.
    if (kept.size() < 2) {
        warnings.add(Rank::refusal, QStringLiteral("Fewer than two valid rows were found. No data was changed."));
        return finish();
    }
    if (kept.size() > static_cast<std::size_t>(maximumRows)) {
        // The table holds 300 rows: keep 300 spread evenly over the draughts and say how far the
        // lines between them can stray from the rows left out.
        const std::size_t total = kept.size();
        std::vector<RowValues> thinned;
        thinned.reserve(static_cast<std::size_t>(maximumRows));
        std::vector<std::size_t> indices;
        for (int i = 0; i < maximumRows; ++i)
            indices.push_back(static_cast<std::size_t>(
                std::llround(static_cast<double>(i) * static_cast<double>(total - 1) / (maximumRows - 1))));
        double largest = 0.0;
        double largestAt = 0.0;
        for (std::size_t k = 0; k + 1 < indices.size(); ++k) {
            const RowValues& a = kept[indices[k]];
            const RowValues& b = kept[indices[k + 1]];
            const double da = a.at(HydroField::draft);
            const double db = b.at(HydroField::draft);
            for (std::size_t j = indices[k] + 1; j < indices[k + 1]; ++j) {
                const RowValues& left = kept[j];
                const double line = a.at(HydroField::displacement)
                    + (b.at(HydroField::displacement) - a.at(HydroField::displacement))
                        * (left.at(HydroField::draft) - da) / (db - da);
                const double off = std::abs(left.at(HydroField::displacement) - line);
                if (off > largest) {
                    largest = off;
                    largestAt = left.at(HydroField::draft);
                }
            }
        }
        for (std::size_t index : indices)
            thinned.push_back(kept[index]);
        const QString message
            = QStringLiteral(
                  "The table has %1 rows, more than the 300 Keltora keeps: 300 rows spread evenly from %2 to "
                  "%3 m were kept, and linear interpolation between them differs from the full table by "
                  "at most %4 t of displacement")
                  .arg(total)
                  .arg(metres(thinned.front().at(HydroField::draft)), metres(thinned.back().at(HydroField::draft)),
                      QString::number(largest, 'f', 2))
            + (largest > 0.0 ? QStringLiteral(" (at %1 m).").arg(metres(largestAt)) : QStringLiteral("."));
        warnings.add(Rank::plausibility, message);
        kept = std::move(thinned);
    }

    // Position columns: a heading that names no datum is read from the one that puts every row
    // inside the hull; values brought to the kept convention.
    bool positionsUnchecked = false;
    for (ColumnPlan& column : columns) {
        if (!isPosition(column.field) || column.refused)
            continue;
        const QString label = hydroFieldInfo(column.field).label;
        if (column.readingAssumed) {
            const QString assumedText = label + QStringLiteral(": reference not explicit; assumed ")
                + hydroDatumInfo(column.reading.datum).label + QLatin1Char('.');
            if (!haveLbp) {
                warnings.add(Rank::datumOrSign, assumedText);
                positionsUnchecked = true;
            } else {
                const std::vector<double> asAssumed = fromMidships(kept, column.field, column.reading, lbp);
                const HydroPositionReading fromAp {HydroDatum::apForward, false};
                const bool apAlternative = column.reading.datum != HydroDatum::apForward;
                const std::vector<double> asAp
                    = apAlternative ? fromMidships(kept, column.field, fromAp, lbp) : std::vector<double>();
                const bool assumedFits = insideHull(asAssumed, lbp);
                const bool apFits = apAlternative && insideHull(asAp, lbp);
                if (assumedFits && apFits && medianDistance(asAssumed) > lbp / 4.0
                    && medianDistance(asAp) <= lbp / 4.0) {
                    column.reading = fromAp;
                    const QString message = label
                        + QStringLiteral(": the heading names no datum; from midships the values would lie %1 m "
                                         "from midships or more in half the rows, from the AP near midships: "
                                         "read from the AP, positive forward, and converted to midships.")
                              .arg(metres(medianDistance(asAssumed)));
                    warnings.add(Rank::datumChosen, message);
                    addCheck({0, column.field, HydroCheckKind::datumChosen, message, false});
                } else if (assumedFits) {
                    warnings.add(Rank::datumOrSign, assumedText);
                } else if (apFits) {
                    const auto beyond = std::count_if(
                        asAssumed.begin(), asAssumed.end(), [lbp](double m) { return std::abs(m) > lbp / 2.0; });
                    column.reading = fromAp;
                    const QString message = label
                        + QStringLiteral(": the heading names no datum; from midships %1 of %2 rows would lie "
                                         "beyond the hull, and every value lies between 0 and LBP (%3 m): read "
                                         "from the AP, positive forward, and converted to midships.")
                              .arg(beyond)
                              .arg(asAssumed.size())
                              .arg(metres(lbp));
                    warnings.add(Rank::datumChosen, message);
                    addCheck({0, column.field, HydroCheckKind::datumChosen, message, false});
                } else {
                    column.refused = true;
                    const QString message = label
                        + QStringLiteral(": the heading names no datum, and no datum puts every value inside the "
                                         "hull (LBP %1 m). The column was not imported.")
                              .arg(metres(lbp));
                    warnings.add(Rank::datumChosen, message);
                    addCheck({0, column.field, HydroCheckKind::columnRefused, message, false});
                }
            }
        } else if (haveLbp && column.field != HydroField::lcf
            && !insideHull(fromMidships(kept, column.field, column.reading, lbp), lbp)) {
            // An LCA or LCB outside the hull is left out; the table stays usable without it.
            column.refused = true;
            const QString message = label + QStringLiteral(" read ") + hydroPositionLabel(column.reading)
                + QStringLiteral(" lies outside the hull (LBP %1 m) in some rows. The column was not imported.")
                      .arg(metres(lbp));
            warnings.add(Rank::datumChosen, message);
            addCheck({0, column.field, HydroCheckKind::columnRefused, message, false});
        }
        for (RowValues& row : kept) {
            if (!row.has(column.field))
                continue;
            if (column.refused) {
                row.clear(column.field);
                continue;
            }
            const double raw = row.at(column.field);
            std::optional<double> value;
            if (column.field == HydroField::lcf)
                value = hydroPositionFromMidships(column.reading, raw, lbp);
            else if (column.reading.datum == HydroDatum::apForward)
                value = column.reading.negated ? -raw : raw;
            else if (const std::optional<double> m = hydroPositionFromMidships(column.reading, raw, lbp))
                value = lbp / 2.0 - *m;
            // A difference of two table values carries the binary noise of both (55.02 - 55.9 =
            // -0.8799999999999955); the kept value is rounded far below the table's precision.
            if (value && std::isfinite(*value))
                row.set(column.field, std::round(*value * 1e9) / 1e9);
            else
                row.clear(column.field);
        }
    }
    if (positionsUnchecked) {
        const QString message = QStringLiteral("LBP not given: LCF, LCA and LCB could not be checked against the "
                                               "hull. Enter the LBP before importing.");
        warnings.add(Rank::datumOrSign, message);
        addCheck({0, std::nullopt, HydroCheckKind::lbpMissing, message, false});
    }

    // Missing LCF, from LCA or from the buoyancy moment between neighbouring rows.
    const bool everyRowHasLcb
        = std::all_of(kept.begin(), kept.end(), [](const RowValues& row) { return row.has(HydroField::lcb); });
    bool estimated = false;
    int withoutLcf = 0;
    const std::size_t n = kept.size();
    std::vector<std::optional<double>> filled(n);
    for (std::size_t i = 0; i < n; ++i) {
        const RowValues& row = kept[i];
        if (row.has(HydroField::lcf))
            continue;
        if (haveLbp && row.has(HydroField::lca)) {
            filled[i] = lbp / 2.0 - row.at(HydroField::lca);
        } else if (haveLbp && everyRowHasLcb) {
            const RowValues& a = kept[i == 0 ? i : i - 1];
            const RowValues& b = kept[i + 1 == n ? i : i + 1];
            const double da = a.at(HydroField::displacement);
            const double db = b.at(HydroField::displacement);
            filled[i] = lbp / 2.0 - (db * b.at(HydroField::lcb) - da * a.at(HydroField::lcb)) / (db - da);
            estimated = true;
        } else {
            ++withoutLcf;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (filled[i])
            kept[i].set(HydroField::lcf, *filled[i]);
    }
    if (estimated)
        warnings.add(Rank::rowsSkipped,
            QStringLiteral(
                "Missing LCF was estimated from displacement and LCB. Verify against approved hydrostatics."));
    if (withoutLcf > 0)
        warnings.add(Rank::rowsSkipped,
            QString::number(withoutLcf)
                + QStringLiteral(" rows have no LCF. Enter LBP or supply LCF before calculating."));

    // Plausibility of the table as it would be kept; a hard finding keeps the existing data.
    std::vector<HydroCheckRow> checkRows;
    checkRows.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        checkRows.push_back({static_cast<int>(i) + 1, kept[i].toRow()});
    std::vector<HydroCheck> rowChecks = checkHullBounds(checkRows, particulars);
    for (HydroCheck& check : checkHydroRows(checkRows, lbp))
        rowChecks.push_back(std::move(check));
    const QStringList summary = summariseHydroChecks(rowChecks);
    const bool refused = hasHardHydroCheck(rowChecks);
    for (const QString& line : summary)
        warnings.add(Rank::plausibility, line);
    for (HydroCheck& check : rowChecks)
        result.checks.push_back(std::move(check));
    if (refused) {
        warnings.add(Rank::refusal,
            QStringLiteral("The table fails a plausibility check and was not imported: %1 No data was changed.")
                .arg(summary.first()));
        return finish();
    }
    result.rows.reserve(n);
    for (const RowValues& row : kept)
        result.rows.push_back(row.toRow());
    return finish();
}

} // namespace keltora
