#pragma once

// Small xlsx workbooks made in a test: the package of sheets given as XML, and the XML of a sheet
// given as rows of cells.

#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <utility>
#include <variant>
#include <vector>

namespace keltora::test {

inline QByteArray xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Little-endian fields of a zip archive; bytes past the value's eight are zero (several fields
// written at once).
inline void appendLittleEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(i < 8 ? (value >> (8 * i)) & 0xFF : 0));
}

// Raw deflate (no zlib header) at the best compression.
inline QByteArray rawDeflated(const QByteArray& bytes)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A zip archive of the parts (name and bytes) in their order, each deflated.
inline QByteArray zipPackage(const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    QByteArray archive;
    QByteArray directory;
    for (const auto& [name, bytes] : parts) {
        const QByteArray data = rawDeflated(bytes);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
        const quint64 offset = quint64(archive.size());
        QByteArray fields; // version, flags, method, time, date, checksum, sizes, name and extra lengths
        appendLittleEndian(fields, 20, 2);
        appendLittleEndian(fields, 0x0800, 2);
        appendLittleEndian(fields, 8, 2);
        appendLittleEndian(fields, 0, 4);
        appendLittleEndian(fields, crc, 4);
        appendLittleEndian(fields, quint64(data.size()), 4);
        appendLittleEndian(fields, quint64(bytes.size()), 4);
        appendLittleEndian(fields, quint64(name.size()), 2);
        appendLittleEndian(fields, 0, 2);
        appendLittleEndian(archive, 0x04034b50, 4);
        archive += fields + name + data;
        appendLittleEndian(directory, 0x02014b50, 4);
        appendLittleEndian(directory, 20, 2); // made by
        directory += fields;
        appendLittleEndian(directory, 0, 2 + 2 + 2 + 4); // comment, disk, attributes
        appendLittleEndian(directory, offset, 4);
        directory += name;
    }
    const quint64 directoryOffset = quint64(archive.size());
    archive += directory;
    appendLittleEndian(archive, 0x06054b50, 4);
    appendLittleEndian(archive, 0, 4); // this disk, the directory's disk
    appendLittleEndian(archive, parts.size(), 2);
    appendLittleEndian(archive, parts.size(), 2);
    appendLittleEndian(archive, quint64(directory.size()), 4);
    appendLittleEndian(archive, directoryOffset, 4);
    appendLittleEndian(archive, 0, 2);
    return archive;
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
