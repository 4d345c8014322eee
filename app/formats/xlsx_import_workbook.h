#pragma once

#include "formats/xlsx_reader.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace keltora {

class HydroReadControl;

// The worksheets of a workbook read for an import, empty ones included, in workbook order: numbers
// carry the numeric-cell marker, and a sheet over 5,000 rows or 256 cells in a row fails the
// reading. Throws FormatError "Worksheet exceeds 5,000 rows. " followed by `rowsAdvice` (what to do
// about it, for the table being imported) or "Worksheet exceeds 256 columns.", OperationError for a
// file that is not a workbook or is damaged. With a control, its progress is the bytes inflated and
// HydroReadCancelled is thrown once it is cancelled.
std::vector<XlsxSheet> readImportWorkbook(
    const QByteArray& bytes, const QString& rowsAdvice, HydroReadControl* control = nullptr);

} // namespace keltora
