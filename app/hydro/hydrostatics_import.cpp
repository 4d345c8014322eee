#include "hydrostatics_import.h"

#include "hydro/hydro_sheet_trim.h"

#include <algorithm>

namespace keltora {

namespace {

// How the sheets of a trimmed set count their trims: positive by the stern unless a sheet says
// otherwise in its text ("Trim positive by the head") and no sheet's name says its side itself.
// `said` becomes the warning that names where the book said so.
SheetTrimSign statedTrimSign(const HydroSheets& sheets, const HydroAutoResult& table, QString& said)
{
    for (const auto& [name, trim] : table.trimmedSheets) {
        if (hydroSheetTrimNamesSide(name))
            return SheetTrimSign::positiveByTheStern;
    }
    constexpr std::size_t edgeRows = 30; // the title block above, the notes below
    for (const auto& [name, trim] : table.trimmedSheets) {
        const auto sheet = std::find_if(
            sheets.begin(), sheets.end(), [&name = name](const HydroSheet& s) { return s.name == name; });
        if (sheet == sheets.end())
            continue;
        QStringList cells;
        for (std::size_t r = 0; r < sheet->rows.size(); ++r) {
            if (r < edgeRows || r + edgeRows >= sheet->rows.size()) {
                QStringList words;
                for (const QString& cell : sheet->rows[r]) {
                    if (!cell.isEmpty() && !cell.startsWith(hydroNumericMarker))
                        words << cell;
                }
                cells << words;
                // A PDF line of single spaces comes as words: the note is the whole line.
                if (words.size() > 1)
                    cells << words.join(QLatin1Char(' '));
            }
        }
        if (const std::optional<QString> quote = hydroTrimPositiveByTheHead(cells)) {
            said = QStringLiteral("The sheets count trim positive by the head (\"%1\" in the sheet \"%2\"): their "
                                  "trims were turned round to positive by the stern, as the survey counts them.")
                       .arg(*quote, name);
            return SheetTrimSign::positiveByTheHead;
        }
    }
    return SheetTrimSign::positiveByTheStern;
}

} // namespace

HydroImportOutcome importHydrostatics(const HydroSheets& sheets, const HydroParticulars& particulars)
{
    HydroImportOutcome outcome;
    outcome.table = autoImportHydro(sheets, particulars);
    HydroAutoResult& table = outcome.table;
    if (table.rows.empty() || table.trimmedSheets.empty()) {
        outcome.warnings = table.warnings;
        return outcome;
    }
    QString convention;
    const SheetTrimSign sign = statedTrimSign(sheets, table, convention);
    outcome.trimmed = importTrimmedSheets(sheets, table, particulars, sign);
    const HydroTrimmedImport& set = outcome.trimmed;
    // A sheet kept out of the set is the quantity most in doubt.
    QStringList leftOut;
    if (!convention.isEmpty())
        leftOut << convention;
    for (const HydroLeftOutSheet& left : set.leftOut)
        leftOut << left.reason;
    if (set.failure.isEmpty()) {
        outcome.warnings << leftOut;
        // The recognition alone says that the sheets of other trims were not imported; they were.
        QStringList setAside;
        const auto chosen = [](const HydroCheck& check) { return check.kind == HydroCheckKind::sheetChosen; };
        for (const HydroCheck& check : table.checks) {
            if (chosen(check))
                setAside << check.message;
        }
        table.checks.erase(std::remove_if(table.checks.begin(), table.checks.end(), chosen), table.checks.end());
        for (const QString& warning : table.warnings) {
            if (!setAside.contains(warning))
                outcome.warnings << warning;
        }
    } else {
        outcome.warnings << QStringLiteral("The trimmed tables were not imported: ") + set.failure
                + QStringLiteral("; the even-keel sheet alone was.");
        outcome.warnings << leftOut << table.warnings;
    }
    outcome.warnings << set.warnings;
    return outcome;
}

HydroImportOutcome importHydrostaticFile(
    HydroFileKind kind, const QByteArray& bytes, const HydroParticulars& particulars, HydroReadControl* control)
{
    return importHydrostatics(hydroSheetsFromBytes(kind, bytes, control), particulars);
}

} // namespace keltora
