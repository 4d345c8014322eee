#include "support/hostile_files.h"

#include "hydro/xlsx_package.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace keltora::test {

namespace {

// One part of a zip archive, deflated once: the sheets of a hostile workbook are one part
// given under many names, and deflating a 40 MB part twelve times would slow every test run.
struct DeflatedPart
{
    QByteArray name;
    QByteArray data;
    quint32 crc;
    quint64 size;
};

DeflatedPart deflatedPart(const QByteArray& name, const QByteArray& bytes)
{
    return {name, rawDeflated(bytes),
        quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))),
        quint64(bytes.size())};
}

QByteArray zipOf(const std::vector<DeflatedPart>& parts)
{
    QByteArray archive;
    QByteArray directory;
    for (const DeflatedPart& part : parts) {
        const quint64 offset = quint64(archive.size());
        QByteArray fields; // version, flags, method, time, date, checksum, sizes, name and extra lengths
        appendLittleEndian(fields, 20, 2);
        appendLittleEndian(fields, 0x0800, 2);
        appendLittleEndian(fields, 8, 2);
        appendLittleEndian(fields, 0, 4);
        appendLittleEndian(fields, part.crc, 4);
        appendLittleEndian(fields, quint64(part.data.size()), 4);
        appendLittleEndian(fields, part.size, 4);
        appendLittleEndian(fields, quint64(part.name.size()), 2);
        appendLittleEndian(fields, 0, 2);
        appendLittleEndian(archive, 0x04034b50, 4);
        archive += fields + part.name + part.data;
        appendLittleEndian(directory, 0x02014b50, 4);
        appendLittleEndian(directory, 20, 2);
        directory += fields;
        appendLittleEndian(directory, 0, 2 + 2 + 2 + 4);
        appendLittleEndian(directory, offset, 4);
        directory += part.name;
    }
    const quint64 directoryOffset = quint64(archive.size());
    archive += directory;
    appendLittleEndian(archive, 0x06054b50, 4);
    appendLittleEndian(archive, 0, 4);
    appendLittleEndian(archive, parts.size(), 2);
    appendLittleEndian(archive, parts.size(), 2);
    appendLittleEndian(archive, quint64(directory.size()), 4);
    appendLittleEndian(archive, directoryOffset, 4);
    appendLittleEndian(archive, 0, 2);
    return archive;
}

} // namespace

QByteArray pdfOfManyOperators(int pages, int operators)
{
    QByteArray content = "BT /F1 10 Tf 50 800 Td (Draft) Tj ET\n";
    content.reserve(content.size() + qsizetype(operators) * 15);
    for (int i = 0; i < operators; ++i)
        content += "1 0 0 1 0 0 cm\n";
    const QByteArray deflated = qCompress(content, 9).mid(4); // a zlib stream without Qt's size
    content.clear();

    std::vector<QByteArray> objects
        = {"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (int page = 0; page < pages; ++page) {
        const QByteArray number = QByteArray::number(qulonglong(objects.size() + 1));
        kids += number + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
                          ">> >> /Contents "
            + QByteArray::number(qulonglong(objects.size() + 2)) + " 0 R >>");
        objects.push_back("<< /Filter /FlateDecode /Length " + QByteArray::number(deflated.size()) + " >>\nstream\n"
            + deflated + "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";

    QByteArray out = "%PDF-1.7\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray workbookOfManyElements(int sheets, int elements)
{
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row "
                       "r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Draft</t></is></c></row>";
    sheet.reserve(sheet.size() + qsizetype(elements) * 4 + 32);
    for (int i = 0; i < elements; ++i)
        sheet += "<x/>";
    sheet += "</sheetData></worksheet>";
    const DeflatedPart sheetPart = deflatedPart(QByteArray(), sheet);
    sheet.clear();

    QByteArray workbookSheets;
    QByteArray relationships;
    std::vector<DeflatedPart> parts = {
        deflatedPart("[Content_Types].xml",
            "<?xml version=\"1.0\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
            "ContentType=\"application/xml\"/></Types>"),
        deflatedPart("_rels/.rels",
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>"),
    };
    for (int i = 1; i <= sheets; ++i) {
        const QByteArray number = QByteArray::number(i);
        workbookSheets += "<sheet name=\"Sheet" + number + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
        relationships += "<Relationship Id=\"rId" + number
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet"
            + number + ".xml\"/>";
        DeflatedPart part = sheetPart;
        part.name = "xl/worksheets/sheet" + number + ".xml";
        parts.push_back(std::move(part));
    }
    parts.push_back(deflatedPart("xl/workbook.xml",
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            + workbookSheets + "</sheets></workbook>"));
    parts.push_back(deflatedPart("xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            + relationships + "</Relationships>"));
    return zipOf(parts);
}

QByteArray objOfLargeFaces(int faces, int corners)
{
    QByteArray text = "g hull\n";
    text.reserve(qsizetype(faces) * corners * 40);
    // Each face runs round a circle of its own, a little further along the ship than the last.
    for (int face = 0; face < faces; ++face) {
        for (int i = 0; i < corners; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / corners;
            text += "v " + QByteArray::number(0.1 * face, 'f', 1) + " "
                + QByteArray::number(10.0 + 10.0 * std::sin(angle), 'f', 4) + " "
                + QByteArray::number(15.0 * std::cos(angle), 'f', 4) + "\n";
        }
    }
    for (int face = 0; face < faces; ++face) {
        text += "f";
        for (int i = 1; i <= corners; ++i)
            text += " " + QByteArray::number(qint64(face) * corners + i);
        text += "\n";
    }
    return text;
}

QByteArray surveyOfManyValues(const QByteArray& survey, int lists)
{
    const QByteArray empty = "\"finalTrimming\":{}";
    const qsizetype at = survey.indexOf(empty);
    if (at < 0)
        return {};
    QByteArray zeros = "[0";
    zeros.reserve(200'002);
    for (int i = 1; i < 100'000; ++i)
        zeros += ",0";
    zeros += "]";
    QByteArray settings = "\"finalTrimming\":{";
    settings.reserve(qsizetype(lists) * (zeros.size() + 16) + 20);
    for (int i = 0; i < lists; ++i)
        settings += (i > 0 ? ",\"hostile" : "\"hostile") + QByteArray::number(i) + "\":" + zeros;
    settings += "}";
    QByteArray out = survey;
    return out.replace(at, empty.size(), settings);
}

} // namespace keltora::test
