#pragma once

// Small xlsx workbooks made in a test: the package of sheets given as XML, and the XML of a sheet
// given as rows of cells.

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <utility>
#include <variant>
#include <vector>

namespace keltora::test {

inline QByteArray xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// A zip archive of the parts (name and bytes) in their order, each deflated.
inline QByteArray zipPackage(const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    zip_close(archive); // reads the part buffers, which live until here
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    QByteArray package(qsizetype(size), Qt::Uninitialized);
    zip_source_read(target, package.data(), zip_uint64_t(size));
    zip_source_close(target);
    zip_source_free(target);
    return package;
}

// An xlsx package of the sheets (name and worksheet XML) in their order, with the shared strings
// part when one is given.
inline QByteArray xlsxPackage(
    const std::vector<std::pair<QString, QByteArray>>& sheets, const QByteArray& sharedStrings = {})
{
    QByteArray workbookSheets;
    QByteArray relationships;
    std::vector<std::pair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml",
            "<?xml version=\"1.0\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
            "ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels",
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>"},
    };
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const QByteArray number = QByteArray::number(qulonglong(i + 1));
        workbookSheets += "<sheet name=\"" + xmlEscaped(sheets[i].first) + "\" sheetId=\"" + number + "\" r:id=\"rId"
            + number + "\"/>";
        relationships += "<Relationship Id=\"rId" + number
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet"
            + number + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + number + ".xml", sheets[i].second);
    }
    if (!sharedStrings.isEmpty()) {
        relationships += "<Relationship Id=\"rIdShared\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                         "Target=\"sharedStrings.xml\"/>";
        parts.emplace_back("xl/sharedStrings.xml", sharedStrings);
    }
    parts.emplace_back("xl/workbook.xml",
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            + workbookSheets + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            + relationships + "</Relationships>");

    return zipPackage(parts);
}

// A cell of a generated sheet: blank, a number cell, or a text cell (an inline string).
using XlsxTestCell = std::variant<std::monostate, double, QString>;
using XlsxTestRow = std::vector<XlsxTestCell>;

// "A", "B", ... "Z", "AA": the letters of a column from 0.
inline QByteArray xlsxColumnLetters(int column)
{
    QByteArray letters;
    for (++column; column > 0; column = (column - 1) / 26)
        letters.prepend(char('A' + (column - 1) % 26));
    return letters;
}

// The worksheet XML of the rows, the first being row 1; blank cells are left out.
inline QByteArray xlsxSheetXml(const std::vector<XlsxTestRow>& rows)
{
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QByteArray rowNumber = QByteArray::number(qulonglong(r + 1));
        sheet += "<row r=\"" + rowNumber + "\">";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const QByteArray reference = xlsxColumnLetters(int(c)) + rowNumber;
            if (const double* number = std::get_if<double>(&rows[r][c]))
                sheet += "<c r=\"" + reference + "\"><v>" + QByteArray::number(*number, 'g', 17) + "</v></c>";
            else if (const QString* text = std::get_if<QString>(&rows[r][c]))
                sheet += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + xmlEscaped(*text) + "</t></is></c>";
        }
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

} // namespace keltora::test
