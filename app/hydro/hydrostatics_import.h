#pragma once

#include "hydro/hydro_import.h"
#include "hydro/hydro_recognition.h"
#include "hydro/hydro_trimmed_import.h"

#include <QByteArray>
#include <QStringList>

namespace keltora {

class HydroReadControl;

// Everything an import of a hydrostatic file gives, the same for the window and keltora-cli: the
// even-keel table, and beside it the set of trimmed tables when the file holds one, with the
// warnings both show in the order they show them.
struct HydroImportOutcome
{
    // The even-keel table: its rows (empty when nothing may change), its plausibility findings and
    // the sheet it comes from.
    HydroAutoResult table;
    // Every trim's table when the workbook tabulates several and they were read; empty otherwise.
    HydroTrimmedImport trimmed;
    // The most consequential first: the table's own, then what the set adds.
    QStringList warnings;

    bool accepted() const { return !table.rows.empty(); }
    bool hasTrimmedSet() const { return accepted() && !trimmed.sheets.empty(); }
};

// Recognises the table in the sheets and reads the trimmed set beside it (sheet names count their
// trims positive by the stern), checked against the particulars given.
HydroImportOutcome importHydrostatics(const HydroSheets& sheets, const HydroParticulars& particulars);

// Decodes the file's bytes as its kind is read, then imports as above. Throws as
// hydroSheetsFromBytes does (HydroReadCancelled once the control is cancelled).
HydroImportOutcome importHydrostaticFile(HydroFileKind kind, const QByteArray& bytes,
    const HydroParticulars& particulars, HydroReadControl* control = nullptr);

} // namespace keltora
