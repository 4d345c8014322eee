#pragma once

// Workbooks of trimmed hydrostatics made in a test: one sheet a trim, each a small sound table
// whose displacement grows with the trim, written as a stability book names its sheets.

#include "xlsx_package.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace keltora::test {

// One row of a trimmed sheet: draught (m), displacement (t), TPC (t/cm), MTC (t·m/cm).
struct TrimmedTestRow
{
    double draft;
    double displacement;
    double tpc;
    double mtc;
};

// Five rows from 2 to 6 m whose displacement is 50 t more for every metre of trim by the stern.
inline std::vector<TrimmedTestRow> trimmedTestRows(double trim)
{
    std::vector<TrimmedTestRow> rows;
    for (int i = 0; i < 5; ++i) {
        const double draft = 2.0 + i;
        rows.push_back({draft, 1000.0 * (draft - 1.0) + 50.0 * trim, 10.0, 100.0 + i});
    }
    return rows;
}

// The worksheet XML of the rows under a heading with units.
inline QByteArray trimmedTestSheet(const std::vector<TrimmedTestRow>& rows)
{
    std::vector<XlsxTestRow> cells {{QStringLiteral("Draft (m)"), QStringLiteral("Displacement (t)"),
        QStringLiteral("TPC (t/cm)"), QStringLiteral("MTC (t\u00B7m/cm)")}};
    for (const TrimmedTestRow& row : rows)
        cells.push_back({row.draft, row.displacement, row.tpc, row.mtc});
    return xlsxSheetXml(cells);
}

// A workbook with one sheet a name, each holding trimmedTestRows of the trim its name gives, after
// `change` has had its way with the rows of each (by sheet name).
inline QByteArray trimmedTestWorkbook(
    const QStringList& names, const std::function<void(const QString&, std::vector<TrimmedTestRow>&)>& change = {})
{
    std::vector<std::pair<QString, QByteArray>> sheets;
    for (const QString& name : names) {
        std::vector<TrimmedTestRow> rows = trimmedTestRows(name.toDouble());
        if (change)
            change(name, rows);
        sheets.emplace_back(name, trimmedTestSheet(rows));
    }
    return xlsxPackage(sheets);
}

// Writes bytes to a file; false when it cannot.
inline bool writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace keltora::test
