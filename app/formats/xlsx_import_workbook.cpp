/*
 * Reads a workbook through readXlsx with the import's numeric marker and progress control, and
 * turns its cancel and limit exceptions into the import's own.
 */
#include "xlsx_import_workbook.h"

#include "formats/hydro_read_control.h"
#include "formats/hydro_vocabulary.h"

#include "common/errors.h"

namespace keltora {

std::vector<XlsxSheet> readImportWorkbook(const QByteArray& bytes, const QString& rowsAdvice, HydroReadControl* control)
{
    try {
        XlsxLimits limits;
        limits.numberPrefix = hydroNumericMarker;
        if (control) {
            limits.progress = [control](qint64 done, qint64 total) {
                control->setProgress(done, total);
                // The sense is inverted: true lets the reading go on.
                return !control->cancelled();
            };
        }
        return readXlsx(bytes, limits);
    } catch (const XlsxCancelled&) {
        throw HydroReadCancelled {};
    } catch (const XlsxLimitError& limit) {
        // Only the row message carries the caller's advice; any other kind is reported as too many
        // columns.
        if (limit.kind == XlsxLimitError::Kind::rows)
            throw FormatError(QStringLiteral("Worksheet exceeds 5,000 rows. ") + rowsAdvice);
        throw FormatError(QStringLiteral("Worksheet exceeds 256 columns."));
    }
}

} // namespace keltora
