// Hostile files for the hydrostatic readers, made here and small on disk: each one ends quickly
// with a plain message instead of running for minutes, and the PDF page layout keeps cells apart.
#include "formats/pdf_test_documents.h"
#include "support/test_registry.h"
#include "xlsx_package.h"

#include "common/errors.h"
#include "common/module_entry.h"
#include "common/module_file.h"
#include "formats/hydro_pdf_rows.h"
#include "formats/hydro_vocabulary.h"
#include "formats/pdf_text/pdf_text_entry.h"
#include "formats/xlsx_reader.h"
#include "hydro/hydro_import.h"
#include "support/unreadable_paths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace keltora;

namespace {

// An xlsx package of one sheet "Long" from the given shared strings and sheet XML.
QByteArray workbook(const QByteArray& sharedStrings, const QByteArray& sheet)
{
    return test::xlsxPackage({{QStringLiteral("Long"), sheet}}, sharedStrings);
}

QByteArray sheetOfSharedCells(int cells, int sharedIndex)
{
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int row = 1; row <= cells; ++row)
        sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\" t=\"s\"><v>"
            + QByteArray::number(sharedIndex) + "</v></c></row>";
    return sheet + "</sheetData></worksheet>";
}

QByteArray sharedStrings(const QByteArray& text)
{
    return "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<si><t>Draft</t></si><si><t>"
        + text + "</t></si></sst>";
}

// A PDF whose page tree gives `fan` to the power `levels` pages, all the same page object with
// the content stream given (a few hundred bytes however many pages it has).
QByteArray pdfWithPages(int levels, int fan, const QByteArray& content, const QByteArray& filter = {})
{
    QList<QByteArray> objects;
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    const int leaf = levels + 2;
    long long count = 1;
    for (int i = 0; i < levels; ++i)
        count *= fan;
    for (int i = 0; i < levels; ++i) {
        const int number = 2 + i;
        const int child = i + 1 < levels ? number + 1 : leaf;
        QByteArray kids;
        for (int k = 0; k < fan; ++k)
            kids += QByteArray::number(child) + " 0 R ";
        objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count)
            + (i > 0 ? " /Parent " + QByteArray::number(number - 1) + " 0 R" : QByteArray()) + " >>");
        count /= fan;
    }
    objects.append("<< /Type /Page /Parent " + QByteArray::number(levels + 1)
        + " 0 R /MediaBox [0 0 595 842] /Contents " + QByteArray::number(levels + 3)
        + " 0 R /Resources << /Font << /F1 " + QByteArray::number(levels + 4) + " 0 R >> >> >>");
    objects.append(
        "<< /Length " + QByteArray::number(content.size()) + filter + " >>\nstream\n" + content + "\nendstream");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    return keltora::test::pdfOfObjects(objects);
}

// A legal table of `rows` rows of ten numbers: about 1 MB of sheet XML, inflated in several chunks.
QByteArray sheetOfNumbers(int rows)
{
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int row = 1; row <= rows; ++row) {
        sheet += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int column = 0; column < 10; ++column)
            sheet += "<c r=\"" + QByteArray(1, char('A' + column)) + QByteArray::number(row) + "\"><v>"
                + QByteArray::number(row * 0.013 + column, 'f', 6) + "</v></c>";
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

// Forty pages of three lines of text.
QByteArray pdfOfFortyPages()
{
    return pdfWithPages(1, 40, "BT /F1 9 Tf 40 800 Td (Draft 1) Tj 0 -14 Td (Draft 2) Tj 0 -14 Td (Draft 3) Tj ET");
}

// A workbook package of the given workbook part, its relationships and further parts.
QByteArray packageOf(const QByteArray& workbookBody, const QByteArray& relationshipsBody,
    std::vector<std::pair<QByteArray, QByteArray>> parts = {})
{
    parts.insert(parts.begin(),
        {{"_rels/.rels",
             "<?xml version=\"1.0\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
             "Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
                "<?xml version=\"1.0\"?><workbook "
                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                    + workbookBody},
            {"xl/_rels/workbook.xml.rels",
                "<?xml version=\"1.0\"?><Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    + relationshipsBody}});
    return test::zipPackage(parts);
}

QByteArray sheetEntries(int count)
{
    QByteArray sheets = "<sheets>";
    for (int i = 1; i <= count; ++i)
        sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i) + "\" r:id=\"rId"
            + QByteArray::number(i) + "\"/>";
    return sheets + "</sheets></workbook>";
}

QByteArray worksheetRelationship(int id, const QByteArray& target)
{
    return "<Relationship Id=\"rId" + QByteArray::number(id)
        + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"" + target
        + "\"/>";
}

// A sheet of `rows` rows of `columns` number cells.
QByteArray numberSheet(int rows, int columns)
{
    std::vector<test::XlsxTestRow> cells(std::size_t(rows), test::XlsxTestRow(std::size_t(columns), 1.5));
    return test::xlsxSheetXml(cells);
}

// The same, its cells without references (each follows the one before), which packs very small.
QByteArray plainSheet(int rows, int columns)
{
    const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(columns) + "</row>";
    return "<?xml version=\"1.0\"?><worksheet><sheetData>" + row.repeated(rows) + "</sheetData></worksheet>";
}

QString failureOf(HydroFileKind kind, const QByteArray& bytes)
{
    try {
        hydroSheetsFromBytes(kind, bytes);
    } catch (const std::exception& error) {
        return errorDescription(error);
    }
    return QString();
}

} // namespace

class ReaderBoundsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A workbook or PDF that is a folder, a device, a pipe or far too large is refused at once,
    // without a read that would never end or a whole gigabyte held.
    void onlyRegularFilesAreImported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("reason");
        const QString notRegular = QStringLiteral(
            "The file is not a regular file (a device, a pipe or a socket cannot hold a hydrostatic table).");
        for (const char* suffix : {"xlsx", "pdf"}) {
            const QByteArray name(suffix);
            QTest::newRow(QByteArray(name + " folder").constData())
                << "folder" << suffix << "The file is a folder, not a hydrostatic table.";
            QTest::newRow(QByteArray(name + " device").constData()) << "device" << suffix << notRegular;
            QTest::newRow(QByteArray(name + " pipe").constData()) << "pipe" << suffix << notRegular;
            QTest::newRow(QByteArray(name + " over 128 MB").constData())
                << "large" << suffix << "The file is larger than 128 MB, far more than any hydrostatic table.";
        }
    }

    void onlyRegularFilesAreImported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, suffix);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QString skip;
        const QString path = test::makeSpecialPath(
            kind, folder.filePath(QStringLiteral("table.") + suffix), (qint64(128) << 20) + 1, skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY(!path.isEmpty());
        HydroReadControl control;
        try {
            readHydroFileBytes(path, control);
            QFAIL("the file was read");
        } catch (const OperationError& refused) {
            QCOMPARE(refused.message(), reason);
        }
    }

    // Small workbooks that ask for much work: refused at the bound, with the bound in the message.
    void xlsxWorkBounds_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("message");
        const QByteArray oneSheet = numberSheet(2, 2);
        QTest::newRow("1,001 sheets") << packageOf(sheetEntries(1'001), "</Relationships>")
                                      << "The workbook has more than 1,000 sheets, far more than any table.";
        QByteArray shared;
        for (int i = 1; i <= 100; ++i)
            shared += worksheetRelationship(i, "worksheets/sheet1.xml");
        QTest::newRow("100 sheets naming one part")
            << packageOf(sheetEntries(100), shared + "</Relationships>",
                   {{"xl/worksheets/sheet1.xml", plainSheet(5000, 256)}})
            << "The workbook is damaged: its sheets \"S1\" and \"S2\" name one part, xl/worksheets/sheet1.xml.";
        QTest::newRow("a workbook part nested 65 deep") << packageOf(QByteArray("<a>").repeated(64),
            "</Relationships>") << "The workbook part xl/workbook.xml nests its XML deeper than 64 levels.";
        QByteArray manyRelationships;
        for (int i = 1; i <= 10'001; ++i)
            manyRelationships += worksheetRelationship(i, "worksheets/sheet1.xml");
        QTest::newRow("10,001 relationships")
            << packageOf(
                   sheetEntries(1), manyRelationships + "</Relationships>", {{"xl/worksheets/sheet1.xml", oneSheet}})
            << "The workbook part xl/_rels/workbook.xml.rels holds more than 10,000 relationships, far more than "
               "any workbook.";
        QTest::newRow("65,537 cell formats")
            << packageOf(sheetEntries(1),
                   worksheetRelationship(1, "worksheets/sheet1.xml")
                       + "<Relationship Id=\"rIdStyles\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                         "Target=\"styles.xml\"/></Relationships>",
                   {{"xl/worksheets/sheet1.xml", oneSheet},
                       {"xl/styles.xml",
                           "<?xml version=\"1.0\"?><styleSheet><cellXfs>"
                               + QByteArray("<xf numFmtId=\"0\"/>").repeated(65'537) + "</cellXfs></styleSheet>"}})
            << "The workbook part xl/styles.xml holds more than 65,536 cell formats, more than a spreadsheet holds.";
        QTest::newRow("relationships nested a million deep")
            << packageOf(
                   sheetEntries(1), QByteArray("<a>").repeated(1'000'000), {{"xl/worksheets/sheet1.xml", oneSheet}})
            << "The workbook part xl/_rels/workbook.xml.rels nests its XML deeper than 64 levels.";
    }

    void xlsxWorkBounds()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, message);
        QVERIFY2(package.size() < 500 << 10, qPrintable(QString::number(package.size())));
        QCOMPARE(failureOf(HydroFileKind::xlsx, package), message);
    }

    // The counts over a workbook, shown with small bounds so the files stay small.
    void xlsxCountsOverTheWorkbook_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("message");
        const QByteArray threeSheets = sheetEntries(3);
        const QByteArray threeParts = worksheetRelationship(1, "worksheets/a.xml")
            + worksheetRelationship(2, "worksheets/b.xml") + worksheetRelationship(3, "worksheets/c.xml")
            + "</Relationships>";
        const QString tooManyCells
            = QStringLiteral("The workbook holds more than 100 cells over all its sheets, far more than any table.");
        QTest::newRow("cells of three sheets together") << packageOf(threeSheets, threeParts,
            {{"xl/worksheets/a.xml", numberSheet(4, 10)}, {"xl/worksheets/b.xml", numberSheet(4, 10)},
                {"xl/worksheets/c.xml", numberSheet(4, 10)}})
                                                        << tooManyCells;
        const QByteArray farCell = "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\"><c r=\"EA1\"><v>1</v>"
                                   "</c></row></sheetData></worksheet>";
        QTest::newRow("the empty cells before a far one") << packageOf(sheetEntries(1),
            worksheetRelationship(1, "worksheets/a.xml") + "</Relationships>", {{"xl/worksheets/a.xml", farCell}})
                                                          << tooManyCells;
        QTest::newRow("elements of the workbook part")
            << packageOf(QByteArray("<x/>").repeated(1'001) + "</workbook>", "</Relationships>")
            << "The workbook part xl/workbook.xml holds more than 1,000 XML elements, far more than any table.";
        const QByteArray manyElements = "<?xml version=\"1.0\"?><worksheet><sheetData>"
            + QByteArray("<row/>").repeated(1'001) + "</sheetData></worksheet>";
        QTest::newRow("elements of a worksheet")
            << packageOf(sheetEntries(1), worksheetRelationship(1, "worksheets/a.xml") + "</Relationships>",
                   {{"xl/worksheets/a.xml", manyElements}})
            << "The workbook part xl/worksheets/a.xml holds more than 1,000 XML elements, far more than any table.";
    }

    void xlsxCountsOverTheWorkbook()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, message);
        XlsxLimits limits;
        limits.maxWorkbookCells = 100;
        limits.maxPartElements = 1'000;
        try {
            readXlsx(package, limits);
            QFAIL("the workbook was read");
        } catch (const OperationError& refused) {
            QCOMPARE(refused.message(), message);
        }
        // Within the bounds the same workbook reads.
        limits.maxWorkbookCells = 1'000;
        limits.maxPartElements = 10'000;
        readXlsx(package, limits);
    }

    void xlsxTextBounds_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("message");
        // One 100 MB shared string that 8,000 cells refer to: a 100 KB file.
        QTest::newRow("a shared string longer than a cell")
            << workbook(sharedStrings(QByteArray(100 << 20, 'x')), sheetOfSharedCells(8000, 1))
            << "The workbook holds a text of more than 32,767 characters, longer than a spreadsheet cell can hold.";
        // Texts a cell can hold, but 8,000 of them are far more text than any table.
        QTest::newRow("a sheet of long texts")
            << workbook(sharedStrings(QByteArray(30000, 'y')), sheetOfSharedCells(8000, 1))
            << "The worksheet \"Long\" holds more than 2,000,000 characters of text, far more than a hydrostatic "
               "table.";
        QTest::newRow("an inline text longer than a cell")
            << workbook(sharedStrings("a"),
                   "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                       + QByteArray(40000, 'z') + "</t></is></c></row></sheetData></worksheet>")
            << "The workbook holds a text of more than 32,767 characters, longer than a spreadsheet cell can hold.";
    }

    void xlsxTextBounds()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, message);
        QVERIFY2(package.size() < 200 << 10, qPrintable(QString::number(package.size())));
        QCOMPARE(failureOf(HydroFileKind::xlsx, package), message);
    }

    void xlsxWithinTheBoundsReads()
    {
        // The largest text a cell holds, in a few cells, is read as it is.
        const QByteArray longest(32767, 'w');
        const std::vector<XlsxSheet> sheets
            = readXlsx(workbook(sharedStrings(longest), sheetOfSharedCells(3, 1)), XlsxLimits {});
        QCOMPARE(sheets.size(), std::size_t(1));
        QCOMPARE(sheets[0].rows.size(), std::size_t(3));
        QCOMPARE(sheets[0].rows[2].at(0), QString::fromLatin1(longest));
    }

    void pdfBounds_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("message");
        QTest::newRow("200,000 pages") << pdfWithPages(5, 12, "BT /F1 9 Tf 40 800 Td (Row) Tj ET")
                                       << "The PDF document has more than 2,000 pages, far more than a hydrostatic "
                                          "table.";
        QTest::newRow("200,000 empty pages") << pdfWithPages(
            5, 12, "") << "The PDF document has more than 2,000 pages, far more than a hydrostatic table.";
        // Pages with three lines each: past 5,000 lines on page 1,667 of 1,728.
        QTest::newRow("more rows than a table")
            << pdfWithPages(3, 12, "BT /F1 9 Tf 40 800 Td (Draft 1) Tj 0 -14 Td (Draft 2) Tj 0 -14 Td (Draft 3) Tj ET")
            << "PDF exceeds 5,000 text rows.";
        // A content stream that claims to be compressed but is not: damaged, not a scan.
        QTest::newRow("damaged stream") << pdfWithPages(1, 1, QByteArray(400, 'q'), " /Filter /FlateDecode")
                                        << "The PDF document is damaged: the content of its pages cannot be read.";
    }

    void pdfBounds()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, message);
        QVERIFY(pdf.size() < 4096);
        QCOMPARE(failureOf(HydroFileKind::pdf, pdf), message);
    }

    void pdfReadingStopsPastTheRowLimit()
    {
        const QByteArray pdf
            = pdfWithPages(3, 12, "BT /F1 9 Tf 40 800 Td (Draft 1) Tj 0 -14 Td (Draft 2) Tj 0 -14 Td (Draft 3) Tj ET");
        const QStringList pages = extractPdfPageTexts(pdf);
        // 1,728 pages, but the reading stops at the first page past 5,000 lines.
        QCOMPARE(pages.size(), 1667);
        QCOMPARE(pages.first(), QStringLiteral("Draft 1\nDraft 2\nDraft 3\n"));
    }

    void numberTextsOutliveTheirWorkbook()
    {
        // A cell's text copied out of the sheets owns its characters: it still reads the same once
        // the workbook is gone and its memory handed out again (under the sanitizer a text that
        // pointed into the sheet's memory is a use after free).
        XlsxLimits limits;
        limits.numberPrefix = hydroNumericMarker;
        QStringList lastRow;
        QString firstRowCell;
        {
            const std::vector<XlsxSheet> sheets = readXlsx(workbook(sharedStrings("a"), sheetOfNumbers(3000)), limits);
            QCOMPARE(sheets.size(), std::size_t(1));
            QCOMPARE(sheets.at(0).rows.size(), std::size_t(3000));
            lastRow = sheets.at(0).rows.back();
            firstRowCell = sheets.at(0).rows.front().at(3);
        }
        std::vector<QString> filler;
        for (int i = 0; i < 64; ++i)
            filler.emplace_back(1 << 15, QLatin1Char('#'));
        QCOMPARE(firstRowCell, hydroNumericMarker + QStringLiteral("3.013000"));
        QCOMPARE(lastRow.size(), 10);
        // Changing one text leaves its neighbour in the same block as it was.
        QString grown = lastRow.at(0);
        grown += QStringLiteral("99");
        grown[1] = QLatin1Char('7');
        for (int column = 0; column < 10; ++column)
            QCOMPARE(lastRow.at(column), hydroNumericMarker + QString::number(3000 * 0.013 + column, 'f', 6));
    }

    // A number cell in plain notation beyond the range of a double ("-1e328") is no number the
    // table can hold: it is read as the text it is, never as a number cell (which would be -inf),
    // however the sheet's bytes are cut into pieces.
    void numbersBeyondADoubleAreText()
    {
        XlsxLimits limits;
        limits.numberPrefix = hydroNumericMarker;
        const QByteArray sheet = "<?xml version=\"1.0\"?><worksheet "
                                 "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                                 "<row r=\"1\"><c r=\"A1\"><v>-1e328</v></c><c r=\"B1\"><v>1e308</v></c>"
                                 "<c r=\"C1\" t=\"n\"><v>+2e400</v></c></row></sheetData></worksheet>";
        const std::vector<XlsxSheet> sheets = readXlsx(workbook(sharedStrings("a"), sheet), limits);
        QCOMPARE(sheets.size(), std::size_t(1));
        const QStringList& row = sheets[0].rows.at(0);
        QCOMPARE(row.at(0), QStringLiteral("-1e328"));
        QCOMPARE(row.at(1), hydroNumericMarker + QStringLiteral("1e308"));
        QCOMPARE(row.at(2), QStringLiteral("+2e400"));
    }

    void xlsxReadingStopsWhenCancelled()
    {
        const QByteArray package = workbook(sharedStrings("a"), sheetOfNumbers(4000));
        // The whole read, for its reports.
        std::vector<std::pair<qint64, qint64>> reports;
        XlsxLimits limits;
        limits.progress = [&reports](qint64 done, qint64 total) {
            reports.emplace_back(done, total);
            return true;
        };
        QCOMPARE(readXlsx(package, limits).at(0).rows.size(), std::size_t(4000));
        QVERIFY2(reports.size() > 5, qPrintable(QString::number(reports.size())));
        const qint64 total = reports.front().second;
        QVERIFY(total > 1000000);
        for (std::size_t i = 1; i < reports.size(); ++i) {
            QCOMPARE(reports[i].second, total);
            QVERIFY(reports[i].first >= reports[i - 1].first);
        }
        QVERIFY(reports.back().first > total * 9 / 10);

        // Cancelled in the middle of the sheet: the reader stops at its next check.
        int calls = 0;
        qint64 stoppedAt = 0;
        limits.progress = [&](qint64 done, qint64) {
            stoppedAt = done;
            return ++calls < 4;
        };
        QVERIFY_THROWS_EXCEPTION(XlsxCancelled, readXlsx(package, limits));
        QCOMPARE(calls, 4);
        QVERIFY(stoppedAt < total / 2);

        // Through the import's control: cancelled before it starts, nothing is read.
        HydroReadControl control;
        control.cancel();
        QVERIFY_THROWS_EXCEPTION(HydroReadCancelled, hydroSheetsFromXlsx(package, &control));
    }

    void pdfReadingStopsWhenCancelled()
    {
        const QByteArray pdf = pdfOfFortyPages();
        QString failure;
        const auto entry = reinterpret_cast<KeltoraPdfPageTexts>(loadModuleEntry(
            QCoreApplication::applicationDirPath() + QStringLiteral("/data/pdf_text" KELTORA_MODULE_SUFFIX),
            KELTORA_PDF_TEXT_ENTRY_SYMBOL, failure));
        QVERIFY2(entry, qPrintable(failure));
        struct Seen
        {
            int calls = 0;
            int lastRead = -1;
            int pageCount = 0;
        } seen;
        // Asked to stop before page 11: pages 0 to 10 were announced, nothing is returned.
        const KeltoraPdfProgress stopAtTen = [](void* context, int pagesRead, int pageCount) {
            auto* s = static_cast<Seen*>(context);
            ++s->calls;
            s->lastRead = pagesRead;
            s->pageCount = pageCount;
            return pagesRead == 10 ? 1 : 0;
        };
        QStringList pages {QStringLiteral("left over")};
        QCOMPARE(entry(&pdf, 5000, stopAtTen, &seen, &pages, &failure), 2);
        QCOMPARE(seen.calls, 11);
        QCOMPARE(seen.lastRead, 10);
        QCOMPARE(seen.pageCount, 40);
        QVERIFY(pages.isEmpty());

        // Through the import's control: read to the end, the progress follows the pages.
        HydroReadControl control;
        QCOMPARE(extractPdfPageTexts(pdf, &control).size(), 40);
        QCOMPARE(control.perMille(), 39 * 1000 / 40);
        control.cancel();
        QVERIFY_THROWS_EXCEPTION(HydroReadCancelled, extractPdfPageTexts(pdf, &control));
    }
};

KELTORA_TEST(ReaderBoundsTest)
#include "tst_reader_bounds.moc"
