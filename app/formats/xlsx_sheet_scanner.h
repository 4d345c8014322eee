#pragma once

#include "formats/xlsx_reader.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace keltora {

// The reasons given for a text over the limits of XlsxLimits.
QString xlsxCellTooLong(qsizetype maxCharacters);
QString xlsxSheetTextTooLong(const QString& sheet, qint64 maxCharacters);
QString xlsxTooManyCells(qint64 maxCells);
QString xlsxTooManyElements(const QString& part, qint64 maxElements);
QString xlsxNestedTooDeep(const QString& part, int maxDepth);

// One cell as the workbook stores it.
struct XlsxCell
{
    enum class Kind { empty, number, text };
    Kind kind = Kind::empty;
    QString text;
};

// What the cells of every worksheet need from the rest of the package.
struct XlsxWorkbookContext
{
    std::vector<QString> sharedStrings;
    std::vector<bool> dateStyles; // for each cell style index, whether it shows a date or time
    bool date1904 = false;
    XlsxLimits limits;
    // Cells laid out so far over all the sheets read, held to limits.maxWorkbookCells.
    mutable qint64 cellsLaidOut = 0;
};

// The texts of a sheet's number cells, written side by side into shared blocks: each text is a
// QString over its own stretch of a block that holds a reference to the block, so a block lives
// as long as any text in it (a copied cell text owns its characters as any QString does), and a
// sheet of numbers costs one allocation a block instead of one a cell.
class XlsxNumberTexts
{
public:
    // The prefix and the ASCII text as one QString.
    QString add(QChar prefix, std::string_view ascii);

private:
    static constexpr qsizetype blockSize = 1 << 14; // characters
    QString m_block; // the block being filled
    qsizetype m_used = 0; // characters of m_block given to texts
};

// The raw values of a cell's attributes r (reference), s (style) and t (type).
struct XlsxCellAttributes
{
    std::string_view r;
    std::string_view s;
    std::string_view t;
    bool haveR = false;
    bool haveS = false;
    bool haveT = false;

    // Keeps the value of a one-letter attribute the first time the name is met.
    void keep(char name, std::string_view value);
};

// Reads one worksheet part. Worksheets are the bulk of a workbook, so their XML is scanned by a
// small reader of our own that knows only what a sheet's cells need (elements, attributes, text,
// the five predefined entities and character references); like the rest of the package it
// refuses document type declarations and undeclared entities. The part is fed as it inflates and
// only an unfinished item is kept between two pieces.
class XlsxSheetScanner
{
public:
    XlsxSheetScanner(const QString& partName, const XlsxWorkbookContext& context, XlsxSheet& sheet);

    // Scans every complete item of the piece; keeps an unfinished one for the next piece.
    void feed(const char* data, std::size_t size);

    // Throws when the part ended before its root element did.
    void finish() const;

private:
    [[noreturn]] void damaged(const QString& reason) const;
    std::size_t scan(const char* data, std::size_t size);
    std::size_t item(const char* data, std::size_t size, std::size_t position);
    std::size_t plainCell(const char* data, std::size_t size, std::size_t position);
    void tag(std::string_view inside);
    void startElement(std::string_view name, std::string_view inside);
    void endElement(std::string_view name);
    void startCell(const XlsxCellAttributes& attributes);
    void text(std::string_view raw);
    void appendDecoded(std::string_view raw);
    void placeCell();
    void checkCellLength(qsizetype characters) const;
    void countElements(qint64 elements);
    bool isDateStyle(int style) const;

    QString m_partName;
    const XlsxWorkbookContext& m_context;
    XlsxSheet& m_sheet;
    XlsxNumberTexts m_numberTexts;
    std::string m_carry; // an unfinished item from the end of the last piece
    std::string m_rootName;
    int m_depth = 0;
    qint64 m_elements = 0;
    bool m_ended = false;
    bool m_inSheetData = false;
    int m_row = -1;
    int m_column = -1;
    qsizetype m_rowWidth = 0; // cells of the last row that held any, to size the next one
    bool m_inCell = false;
    bool m_inInline = false;
    int m_phonetic = 0;
    bool m_collect = false;
    bool m_numberValue = false;
    bool m_checkedNumber = false; // the value is exactly one plain number, already behind the prefix
    QString m_text;
    int m_cellColumn = 0;
    int m_cellStyle = -1;
    std::string m_cellType;
    QString m_cellValue;
    QString m_cellInline;
    qint64 m_sheetText = 0; // characters of the text cells placed so far
};

} // namespace keltora
