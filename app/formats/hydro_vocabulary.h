#pragma once

#include "common/hydro_table.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace keltora {

// The columns of a hydrostatic table, in the column order of the table screen: field i is the
// catalogue's column i (hydroColumns). The first four are the columns an import requires.
enum class HydroField { draft, displacement, tpc, mtc, lca, lcf, lcb };

constexpr int hydroFieldCount = hydroColumnCount;
constexpr std::array<HydroField, hydroFieldCount> allHydroFields = [] {
    std::array<HydroField, hydroFieldCount> fields {};
    for (int i = 0; i < hydroFieldCount; ++i)
        fields[static_cast<std::size_t>(i)] = static_cast<HydroField>(i);
    return fields;
}();

// The catalogue's entry of a field.
constexpr const HydroColumnInfo& hydroColumnOf(HydroField field)
{
    return hydroColumns[static_cast<std::size_t>(field)];
}
static_assert(hydroColumnOf(HydroField::lcb).column == HydroColumn::lcbs, "fields follow the catalogue's order");

inline bool isRequiredHydroField(HydroField field)
{
    return static_cast<int>(field) < 4;
}

// The longitudinal references a position column of a source table may be measured from.
enum class HydroDatum { midAft, midForward, apForward, fpAft };

struct HydroFieldInfo
{
    QStringList units; // the first is the unit the workspace keeps
    QString label; // used in import warnings
};

const HydroFieldInfo& hydroFieldInfo(HydroField field);

// The member name: "draft", "displacement", "tpc", "mtc", "lca", "lcf", "lcb".
const char* hydroFieldName(HydroField field);

// The workspace column that holds a field.
HydroColumn hydroTableColumn(HydroField field);

struct HydroDatumInfo
{
    QString label;
};

const HydroDatumInfo& hydroDatumInfo(HydroDatum datum);

// A cell text beginning with this character came from a cell the spreadsheet stores as a number.
inline constexpr QChar hydroNumericMarker {0x0001};

// Lower case, letters a to z and digits only.
QString hydroClean(const QString& text);

// A cell longer than this is text, never a heading.
inline constexpr qsizetype hydroHeadingMaximumLength = 200;

// The field a heading cell names, if any. When the heading reads "A at B", A alone names it.
std::optional<HydroField> hydroDetect(const QString& heading);

// Field and cell position, in the order the fields were first met from left to right.
using HydroColumnMap = std::vector<std::pair<HydroField, int>>;

HydroColumnMap hydroSuggest(const QStringList& row);
bool hydroMapHas(const HydroColumnMap& map, HydroField field);
bool hydroMapHasRequired(const HydroColumnMap& map);

// Whether an MTC heading names the moment to change trim one metre ("MCT 1 m", "M.C.T. per m").
bool hydroPerMetreMoment(const QString& heading);

// The heading prepared for the unit-token test: lower case without spaces, "-", "·", "⋅" and "×".
QString hydroUnitHeading(const QString& heading);
// The token in brackets, in square brackets, or at the end after a slash.
bool hydroHasUnitToken(const QString& preparedHeading, QLatin1StringView token);

// The unit the heading states for the field, else the field's first unit.
QString hydroSuggestedUnit(HydroField field, const QString& heading);

// The value converted into the unit kept for its quantity.
double hydroConvert(const QString& unit, double value);

// A plain decimal number (optional sign, digits with an optional point, optional exponent) read in
// full, or none; used where a text is known to hold a number in plain notation.
std::optional<double> hydroPlainNumber(QStringView text);

// A text cell longer than this (after trimming) is no number.
inline constexpr qsizetype hydroNumberMaximumLength = 256;

// The cell's number, or none.
std::optional<double> hydroNumber(const QString& text, bool decimalComma);

// Half the LBP; throws FormatError "Enter a positive LBP for AP/FP references." unless positive.
double halfLbp(double lbp);

// A position measured from the datum, as measured from midships, positive aft.
double toMidAft(HydroDatum datum, double value, double lbp);

} // namespace keltora
