#include "hydrostatics_import.h"

#include <algorithm>

namespace keltora {

HydroImportOutcome importHydrostatics(const HydroSheets& sheets, const HydroParticulars& particulars)
{
    HydroImportOutcome outcome;
    outcome.table = autoImportHydro(sheets, particulars);
    HydroAutoResult& table = outcome.table;
    if (table.rows.empty() || table.trimmedSheets.empty()) {
        outcome.warnings = table.warnings;
        return outcome;
    }
    outcome.trimmed = importTrimmedSheets(sheets, table, particulars, SheetTrimSign::positiveByTheStern);
    const HydroTrimmedImport& set = outcome.trimmed;
    // A sheet kept out of the set is the quantity most in doubt.
    QStringList leftOut;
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
