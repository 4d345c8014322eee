#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace keltora {

// One worksheet: the texts of its cells, rows and cells placed by their references; a missing
// cell is an empty text. A number is in plain notation with a point and, when the limits name a
// number prefix, begins with it; dates, booleans and errors are texts. No text begins with the
// prefix: it is a control character, which XML text cannot hold.
struct XlsxSheet
{
    QString name;
    std::vector<QStringList> rows;
};

struct XlsxLimits
{
    int maxRows = 5000; // rows holding a value; more raises XlsxLimitError::rows
    int maxColumns = 256; // cells of one row; more raises XlsxLimitError::columns
    qint64 maxPartBytes = 128 << 20; // inflated size of any part of the package
    QChar numberPrefix; // when set, the text of every number cell begins with it (a control character)
    // Characters of one cell's text: what a spreadsheet cell can hold at most. A longer text, in a
    // cell or among the shared strings, fails the reading with OperationError.
    qsizetype maxCellCharacters = 32767;
    // Characters of all text cells of one sheet together (number cells are not counted): a
    // hydrostatic sheet holds a few thousand; more fails the reading with OperationError.
    qint64 maxSheetTextCharacters = 2000000;
    // When set, called before the reading starts, between the inflated chunks of every part and
    // between sheets with the bytes inflated so far and the inflated size the archive states for
    // all its parts; false stops the reading with XlsxCancelled.
    std::function<bool(qint64 done, qint64 total)> progress;
    // Bounds on the work of the whole workbook, far beyond any table and each refused with
    // OperationError: sheets of the workbook; cells of all sheets together, counted as they are
    // laid out (a missing cell before one that is given counts too); elements of one XML part;
    // levels of nesting of the parts read by the XML reader, which keeps every open element (the
    // worksheets' own scanner keeps only a count). A part is read for one sheet only: two sheets
    // naming one part are refused.
    int maxSheets = 1000;
    qint64 maxWorkbookCells = 4'000'000;
    qint64 maxPartElements = 10'000'000;
    int maxXmlDepth = 64;
};

// The reading was stopped by XlsxLimits::progress.
struct XlsxCancelled
{
};

// A sheet over one of the limits; reading stops as soon as it is seen.
struct XlsxLimitError
{
    enum class Kind { rows, columns } kind;
};

// Reads the worksheets of an xlsx workbook in workbook order. The XML is read as it inflates,
// so a part that inflates past the bound is refused without being held in memory. Throws
// OperationError with a plain reason for a file that is not a workbook, is damaged or holds more
// text than the limits allow, and XlsxLimitError for a sheet over the row or column limit.
std::vector<XlsxSheet> readXlsx(const QByteArray& bytes, const XlsxLimits& limits = {});

} // namespace keltora
