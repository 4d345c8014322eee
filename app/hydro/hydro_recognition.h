#pragma once

#include "formats/hydro_vocabulary.h"
#include "hydro/hydro_check.h"

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace keltora {

// One sheet of cell texts: its name and its rows (rows may differ in length).
struct HydroSheet
{
    QString name;
    std::vector<QStringList> rows;
};

// Sheets in workbook order.
using HydroSheets = std::vector<HydroSheet>;

// One accepted row: every value in the unit and convention the workspace keeps.
using HydroRow = std::map<HydroField, double>;

struct HydroAutoResult
{
    std::vector<HydroRow> rows; // ascending draught; empty means nothing may change
    QStringList warnings; // the most consequential first
    std::vector<HydroCheck> checks; // the plausibility findings, row by row
    QString sheetName; // the sheet the rows come from; empty when none was found
    // The matching sheets named by trims, with their trims in metres, when the table was chosen
    // among them (a stability book's trimmed hydrostatics); empty otherwise.
    std::vector<std::pair<QString, double>> trimmedSheets;
    // No heading, title, note or column stated the density the table was made for.
    bool densityAssumed = false;
};

// The vessel's particulars an import checks the table against (m); a value that is not positive
// and finite is not given. Made from the LBP alone where only it is known.
struct HydroParticulars
{
    HydroParticulars(double lbp = 0.0, double loa = 0.0, double breadth = 0.0)
        : lbp(lbp)
        , loa(loa)
        , breadth(breadth)
    {
    }
    double lbp;
    double loa;
    double breadth;
};

// Whether a column's heading states a unit for the field.
bool hasUnit(HydroField field, const QString& heading);

// Finds the hydrostatic table in the sheets and returns its rows converted, with warnings.
HydroAutoResult autoImportHydro(const HydroSheets& sheets, const HydroParticulars& particulars);

} // namespace keltora
