#include "hydro_trimmed_import.h"

#include "common/number_format.h"
#include "formats/hydro_vocabulary.h"

#include <algorithm>
#include <set>

namespace keltora {

namespace {

std::set<HydroField> fieldsOf(const std::vector<HydroRow>& rows)
{
    std::set<HydroField> fields;
    for (const HydroRow& row : rows) {
        for (const auto& entry : row)
            fields.insert(entry.first);
    }
    return fields;
}

} // namespace

HydroTrimmedImport importTrimmedSheets(
    const HydroSheets& sheets, const HydroAutoResult& evenKeel, double lbp, SheetTrimSign sign)
{
    HydroTrimmedImport set;
    const std::set<HydroField> columns = fieldsOf(evenKeel.rows);
    for (const auto& [name, namedTrim] : evenKeel.trimmedSheets) {
        const auto sheet = std::find_if(
            sheets.begin(), sheets.end(), [&name = name](const HydroSheet& s) { return s.name == name; });
        if (sheet == sheets.end())
            continue;
        const HydroAutoResult read = autoImportHydro(HydroSheets {*sheet}, lbp);
        if (read.rows.empty()) {
            set.sheets.clear();
            // The refusal's own "No data was changed." would not hold here: the even-keel sheet still is.
            QString why = read.warnings.isEmpty() ? QString() : read.warnings.first();
            why.remove(QStringLiteral(" No data was changed."));
            if (why.endsWith(u'.'))
                why.chop(1);
            set.failure = QStringLiteral("the sheet \"%1\" gives no usable table").arg(name)
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            return set;
        }
        if (fieldsOf(read.rows) != columns) {
            set.sheets.clear();
            set.failure = QStringLiteral("the sheet \"%1\" does not have the columns of the even-keel sheet \"%2\"")
                              .arg(name, evenKeel.sheetName);
            return set;
        }
        // What every sheet of a book shares (an unstated unit, an assumed datum) is said once.
        for (const QString& warning : read.warnings) {
            if (!evenKeel.warnings.contains(warning))
                set.warnings << QStringLiteral("Sheet \"%1\": %2").arg(name, warning);
        }
        const double trim = sign == SheetTrimSign::positiveByTheHead ? -namedTrim : namedTrim;
        set.sheets.push_back({name, trim == 0.0 ? 0.0 : trim, read.rows});
    }
    std::sort(set.sheets.begin(), set.sheets.end(),
        [](const HydroTrimmedSheet& a, const HydroTrimmedSheet& b) { return a.trim < b.trim; });
    return set;
}

HydroTexts hydroRowTexts(const std::vector<HydroRow>& rows)
{
    HydroTexts texts;
    for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(hydroRowCount); ++i) {
        for (const auto& [field, value] : rows[i])
            texts[static_cast<std::size_t>(hydroTableColumn(field))][i] = shortestDecimal(value);
    }
    return texts;
}

TrimmedHydroTables trimmedTablesOf(const HydroTrimmedImport& set)
{
    std::vector<TrimmedHydroTable> tables;
    for (const HydroTrimmedSheet& sheet : set.sheets)
        tables.push_back({sheet.trim, hydroRowTexts(sheet.rows), {}});
    return makeTrimmedTables(std::move(tables));
}

} // namespace keltora
