// The PDF reader (formats/pdf) against documents of other writers: the words and their order
// agree with pdftotext -layout, and each table row splits into the cells the generator laid out;
// damaged, encrypted and hostile documents stop with plain reasons.
#include "pdf_test_documents.h"
#include "support/test_registry.h"

#include "common/asset_paths.h"
#include "formats/pdf/pdf_document_text.h"
#include "formats/pdf/pdf_reading.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

using namespace keltora;
using namespace keltora::test;

// Lets a whole table travel as a test data column: addColumn and QFETCH carry TableRows through
// Qt's metatype system. The macro specialises a Qt template, so it stands outside the namespaces
// and names the type in full.
Q_DECLARE_METATYPE(keltora::test::TableRows)

namespace {

// Serves both as the input to the writers and as the expected cells, so the text must come back
// exactly. Some cells hold single spaces ("Draught mld (m)", "24 812,5"): a reader that split at
// each space would fail. The brackets need the escaping psString does.
const TableRows hydroTable {
    {QStringLiteral("Draught mld (m)"), QStringLiteral("Displacement (t)"), QStringLiteral("TPC")},
    {QStringLiteral("8"), QStringLiteral("24 812,5"), QStringLiteral("45.2")},
    {QStringLiteral("8.10"), QStringLiteral("25 100,0"), QStringLiteral("45.3")},
    {QStringLiteral("9"), QStringLiteral("26 000,0"), QStringLiteral("45.9")},
};

// The table's numbers only, for the fonts that draw digits alone.
const TableRows numberTable {
    {QStringLiteral("8"), QStringLiteral("24 812,5"), QStringLiteral("45.2")},
    {QStringLiteral("9"), QStringLiteral("26 000,0"), QStringLiteral("45.9")},
};

// Reduces a text to its words so that two layouts can be compared: \s matches the reader's tabs as
// well as the padding, newlines and form feeds of pdftotext. "24 812,5" counts as two words here;
// cell borders are checked through cellsOf instead.
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// Runs pdftotext over a temporary copy and takes the text from its standard output (the last "-").
// An empty result also stands for a copy that could not be written or a program that did not start
// or finish within 30 seconds; callers then skip the comparison.
QString pdftotextLayout(const QByteArray& pdf)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("in.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing flushes what QFile still buffers; pdftotext opens the file by name and must find all
    // of it.
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file.fileName(),
            QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Turns the reader's page texts back into rows: a newline ends a row, a tab parts two cells, and
// the rows of all pages run on in one list. "8\t24 812,5\t45.2\n" gives one row of three cells.
// Blank lines are dropped, but an empty cell between two tabs is kept, so a wrong extra tab shows
// up in the comparison.
TableRows cellsOf(const QStringList& pages)
{
    TableRows rows;
    for (const QString& page : pages) {
        for (const QString& line : page.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            rows.append(line.split(QLatin1Char('\t')));
    }
    return rows;
}

// A Type 3 font drawn in PostScript: every glyph a box, half the size wide, named as the standard
// glyphs are so that the writer can say which character each is.
QByteArray type3Program(const TableRows& rows)
{
    // The font matrix scales by 0.001, so at size 10 a box advances 5 points and a space 2.5.
    // Codes other than the space, comma, period and digits stay /.notdef, so the rows may use just
    // those characters. "24 812,5" is seven boxes and a space, 37.5 points: drawn from 202 it ends
    // at 239.5, well short of the next column at 332.
    QByteArray program = R"(%!PS
/BoxFont 8 dict dup begin
  /FontType 3 def
  /FontMatrix [0.001 0 0 0.001 0 0] def
  /FontBBox [0 0 500 700] def
  /Encoding 256 array def
  0 1 255 { Encoding exch /.notdef put } for
  Encoding 32 /space put Encoding 44 /comma put Encoding 46 /period put
  Encoding 48 /zero put Encoding 49 /one put Encoding 50 /two put Encoding 51 /three put
  Encoding 52 /four put Encoding 53 /five put Encoding 54 /six put Encoding 55 /seven put
  Encoding 56 /eight put Encoding 57 /nine put
  /BuildChar { exch pop dup 32 eq { pop 250 0 setcharwidth }
    { pop 500 0 0 0 500 700 setcachedevice 50 0 moveto 400 0 rlineto 0 700 rlineto -400 0 rlineto closepath fill }
    ifelse } def
end definefont pop
/BoxFont findfont 10 scalefont setfont
)";
    int y = 760;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            program += QByteArray::number(72 + 130 * int(c)) + " " + QByteArray::number(y) + " moveto "
                + psString(row[c]) + " show\n";
        y -= 16;
    }
    return program + "showpage\n";
}

// The table drawn sideways on a portrait sheet: Ghostscript turns the page with /Rotate.
QByteArray landscapeProgram(const TableRows& rows)
{
    // The translation and rotation take a point (x, y) to (612 - y, x) on the sheet. The first
    // row, y = 560, thus becomes a vertical line of text at 52 from the left edge, the second, y =
    // 544, one at 68, and the columns run up the page.
    QByteArray program = "%!PS\n/Helvetica findfont 10 scalefont setfont\n612 0 translate 90 rotate\n";
    int y = 560;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            program += QByteArray::number(72 + 160 * int(c)) + " " + QByteArray::number(y) + " moveto "
                + psString(row[c]) + " show\n";
        y -= 16;
    }
    return program + "showpage\n";
}

// The table by Qt's PDF writer, in Roboto, which it embeds as a composite (CID) font.
QByteArray qtWriterPdf(const TableRows& rows)
{
    // Static, so the font is registered once however often the function is called. A negative id
    // means the file could not be loaded; the empty result then makes the test skip.
    static const int family
        = QFontDatabase::addApplicationFont(assetPath(QStringLiteral("assets/pdf_fonts/roboto-regular.ttf")));
    if (family < 0)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: at its end the painter is destroyed first, then the writer, and
        // by then the closing part of the PDF has been written. Returning bytes from inside the
        // block could give an unfinished document.
        QPdfWriter writer(&buffer);
        // At 72 dots an inch one painter unit is one point, so the columns lie 150 points apart
        // and the rows 16. It is set before the painter starts on the writer. Here y grows
        // downwards, unlike in the PostScript pages.
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font(QFontDatabase::applicationFontFamilies(family).value(0));
        font.setPointSizeF(10);
        painter.setFont(font);
        int y = 60;
        for (const QStringList& row : rows) {
            for (qsizetype c = 0; c < row.size(); ++c)
                painter.drawText(QPointF(40 + 150 * double(c), y), row[c]);
            y += 16;
        }
    }
    return bytes;
}

// The table by cairo, through its Python binding; empty when that is missing.
QByteArray cairoPdf(const TableRows& rows)
{
    QTemporaryDir folder;
    // Passed to Python with -c, so sys.argv[1] is the first argument after the script: the path of
    // the PDF to write.
    QString script = QStringLiteral("import sys, cairo\n"
                                    "s = cairo.PDFSurface(sys.argv[1], 595, 842)\n"
                                    "c = cairo.Context(s)\n"
                                    "c.select_font_face('DejaVu Sans')\n"
                                    "c.set_font_size(10)\n");
    int y = 60;
    for (const QStringList& row : rows) {
        // Each cell goes between single quotes as it stands, so the rows given here must hold no
        // quote or backslash.
        for (qsizetype c = 0; c < row.size(); ++c)
            script += QStringLiteral("c.move_to(%1, %2)\nc.show_text(%3)\n")
                          .arg(40 + 150 * c)
                          .arg(y)
                          .arg(QStringLiteral("'") + row[c] + QStringLiteral("'"));
        y += 16;
    }
    // Finishing the surface completes the PDF, which is read back once Python has exited.
    script += QStringLiteral("s.finish()\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), script, folder.filePath(QStringLiteral("cairo.pdf"))});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QFile file(folder.filePath(QStringLiteral("cairo.pdf")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The reason the reader gives for refusing the document, or an empty string if it reads to the
// end. The tests compare this with a non-empty reason, so a document read by mistake fails them.
// Exceptions of other types pass through.
QString failureOf(const QByteArray& pdf)
{
    try {
        pdf::documentPageTexts(pdf, 5000);
    } catch (const pdf::ReadFailure& failure) {
        return failure.reason;
    }
    return {};
}

} // namespace

// A slot named with _data fills the rows over which QTest runs the slot of the same name; the
// slots without such a partner run once. Because Q_OBJECT stands in a source file, the .moc file
// has to be included after the class.
class PdfReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The documents are made while the rows are filled. A maker that lacks its program or font
    // returns an empty array, and that row alone is skipped with the text in "missing"; a new
    // writer should keep to this.
    void producersAgree_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<TableRows>("table");
        QTest::addColumn<QString>("missing"); // why the document could not be made
        const QString noGs = QStringLiteral("Ghostscript (gs) is missing or failed");
        QTest::newRow("Ghostscript, Helvetica not embedded")
            << ghostscriptPdf(postscriptTable(hydroTable, "Helvetica", {72, 200, 330})) << hydroTable << noGs;
        // Cells far apart, as a booklet spreads its columns over the page.
        QTest::newRow("Ghostscript, Times with wide gaps")
            << ghostscriptPdf(postscriptTable(hydroTable, "Times-Roman", {72, 300, 480})) << hydroTable << noGs;
        // One string a row, the cells apart by runs of spaces, single spaces inside them.
        TableRows spaced;
        QByteArray courier = "%!PS\n/Courier findfont 10 scalefont setfont\n";
        int y = 760;
        for (const QStringList& row : numberTable) {
            // Six spaces part the cells, one stands inside "24 812,5". Courier advances 6 points a
            // character at size 10, so the gaps are 36 points against 6, and the reader has to
            // find the cell borders within a single string.
            courier += "72 " + QByteArray::number(y) + " moveto " + psString(row.join(QStringLiteral("      ")))
                + " show\n";
            y -= 16;
        }
        QTest::newRow("Ghostscript, Courier cells apart by spaces")
            << ghostscriptPdf(courier + "showpage\n") << numberTable << noGs;
        QTest::newRow("Ghostscript, a turned page")
            << ghostscriptPdf(landscapeProgram(hydroTable)) << hydroTable << noGs;
        QTest::newRow("Ghostscript, a Type 3 font") << ghostscriptPdf(type3Program(numberTable)) << numberTable << noGs;
        QTest::newRow("Qt's PDF writer, a CID font")
            << qtWriterPdf(hydroTable) << hydroTable << QStringLiteral("the Roboto asset could not be loaded");
        QTest::newRow("cairo") << cairoPdf(hydroTable) << hydroTable
                               << QStringLiteral("python3 with cairo (Debian package python3-cairo) is missing");
    }

    // Checks each document twice: its cells against the table that was drawn, and its words, in
    // order, against pdftotext.
    void producersAgree()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(TableRows, table);
        QFETCH(QString, missing);
        if (pdf.isEmpty())
            QSKIP(qPrintable(missing));
        const QStringList pages = pdf::documentPageTexts(pdf, 5000);
        QCOMPARE(cellsOf(pages), table);
        // Asked for after the cells have been compared, so a machine without pdftotext still runs
        // the first check and skips just this one.
        const QString reference = pdftotextLayout(pdf);
        if (reference.isEmpty())
            QSKIP("pdftotext (Debian package poppler-utils) is missing");
        QCOMPARE(wordsOf(pages.join(QLatin1Char('\n'))), wordsOf(reference));
    }

    void unreadableDocuments_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("reason");
        // Whole and readable; it is cut for the last row. Without Ghostscript it is empty, and so
        // is its first third, which makes that row skip too.
        const QByteArray table = ghostscriptPdf(postscriptTable(hydroTable, "Helvetica", {72, 200, 330}));
        // The space after \x04 ends the escape; a letter such as "a" straight after it would be
        // read as a further hex digit.
        QTest::newRow("not a PDF") << QByteArray("PK\x03\x04 a workbook, not a PDF")
                                   << QStringLiteral("The file is not a readable PDF document.");
        QTest::newRow("encrypted with a password")
            << ghostscriptPdf(postscriptTable(hydroTable, "Helvetica", {72, 200, 330}),
                   {QStringLiteral("-sOwnerPassword=owner"), QStringLiteral("-sUserPassword=secret")})
            << QStringLiteral("The PDF document is encrypted.");
        // The page's compressed content garbled: the text is gone, and the reason says so.
        QByteArray garbled
            = onePagePdf("<< /Filter /FlateDecode /Length 40 >>\nstream\n" + QByteArray(40, '\x7f') + "\nendstream");
        // The 40 bytes match /Length, so the objects around them stay well formed and just the
        // unpacking fails: 0x7f is no valid first byte of a zlib stream, as its low four bits give
        // method 15 where deflate is 8.
        QTest::newRow("damaged content")
            << garbled << QStringLiteral("The PDF document is damaged: the content of its pages cannot be read.");
        // The first third lacks the cross-reference table and trailer that Ghostscript writes at
        // the end.
        QTest::newRow("cut short") << table.left(table.size() / 3)
                                   << QStringLiteral("The file is not a readable PDF document.");
    }

    void unreadableDocuments()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, reason);
        if (pdf.isEmpty())
            QSKIP("Ghostscript (gs) is missing or failed");
        QCOMPARE(failureOf(pdf), reason);
    }

    void ownerPasswordOnlyReads()
    {
        const QByteArray pdf = ghostscriptPdf(postscriptTable(hydroTable, "Helvetica", {72, 200, 330}),
            {QStringLiteral("-sOwnerPassword=owner"), QStringLiteral("-sUserPassword=")});
        if (pdf.isEmpty())
            QSKIP("Ghostscript (gs) is missing or failed");
        // Guards the premise: were the document written without encryption, the comparison below
        // would pass without decrypting anything.
        QVERIFY(pdf.contains("/Encrypt"));
        QCOMPARE(cellsOf(pdf::documentPageTexts(pdf, 5000)), hydroTable);
    }

    // Each document is built to cross one limit while staying under the others, so the expected
    // reason shows which limit stopped it. Large contents are deflated, which keeps the documents
    // themselves small.
    void hostileDocumentsStop_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("reason");
        // 65 << 20 is 68,157,440 bytes, 1 MB over the limit. Spaces are valid in a content stream,
        // so size is the one thing wrong with it.
        QTest::newRow("a stream that inflates past 64 MB")
            << onePagePdf(streamObject("/Filter /FlateDecode", deflated(QByteArray(65 << 20, ' '))))
            << QStringLiteral("The PDF document holds a stream that unpacks to more than 64 MB, far more than a page "
                              "of text.");
        // One 60 MB content named by nine pages: each page unpacks it again, 540 MB in all.
        QList<QByteArray> shared {"<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 3 0 R 3 0 R 3 0 R 3 0 R 3 0 R 3 0 R 3 0 R 3 0 R] /Count 9 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
            streamObject("/Filter /FlateDecode", deflated(QByteArray(60 << 20, ' ')))};
        // 60 MB passes the limit of 64 MB for one stream, so the total has to stop it: eight pages
        // make 480 MB, the ninth 540 MB.
        QTest::newRow("streams that inflate past 512 MB in all")
            << pdfOfObjects(shared)
            << QStringLiteral("The PDF document unpacks to more than 512 MB, far more than a hydrostatic table.");
        // Object 6 is the drawing, and its own resources name object 6 again as /X, so each level
        // opens the next without end.
        QTest::newRow("a drawing that draws itself")
            << onePagePdf(streamObject({}, "/X Do"), "/XObject << /X 6 0 R >>",
                   {streamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X 6 0 R "
                                 ">> >>",
                       "/X Do")})
            << QStringLiteral("Page 1 of the PDF document nests drawings inside drawings more than 12 deep.");
        // Four levels of twenty: 160,000 drawings from a few hundred bytes.
        QList<QByteArray> forms;
        // The extra objects start at number 6, so level 0 is object 6 and draws object 7, up to
        // level 3, object 9, which draws the text form, object 10. The page draws object 6 once,
        // then come 20, 400, 8,000 and 160,000 drawings. That is five levels of nesting, under the
        // limit of 12, so the count must stop it.
        for (int level = 0; level < 4; ++level) {
            QByteArray draws;
            for (int i = 0; i < 20; ++i)
                draws += "/X Do ";
            forms.append(streamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /X "
                    + QByteArray::number(7 + level) + " 0 R >> >>",
                draws));
        }
        forms.append(streamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "BT /F1 9 Tf (x) Tj ET"));
        QTest::newRow("drawings drawn 160,000 times")
            << onePagePdf(streamObject({}, "/X Do"), "/XObject << /X 6 0 R >>", forms)
            << QStringLiteral("The PDF document draws its shared drawings more than 100,000 times, far more than a "
                              "hydrostatic table.");
        // Each pass adds two operators, 2,000,002 in all, just over the limit. Every q is closed
        // by its Q, so the saved states do not pile up.
        QByteArray operators;
        for (int i = 0; i < 1'000'001; ++i)
            operators += "q Q ";
        QTest::newRow("two million operators on a page")
            << onePagePdf(streamObject("/Filter /FlateDecode", deflated(operators)))
            << QStringLiteral("Page 1 of the PDF document holds more than 2,000,000 drawing operations, far more than "
                              "a table page.");
        // One string shown by one Tj, a single character over the limit: the count has to look
        // inside strings, as the number of operators stays tiny.
        QTest::newRow("a million characters on a page")
            << onePagePdf(streamObject(
                   "/Filter /FlateDecode", deflated("BT /F1 1 Tf (" + QByteArray(1'000'001, 'x') + ") Tj ET")))
            << QStringLiteral("Page 1 of the PDF document draws more than 1,000,000 characters, far more than a table "
                              "page.");
        // Seventy page-tree nodes, each the only kid of the one before.
        QList<QByteArray> tree {"<< /Type /Catalog /Pages 2 0 R >>"};
        // Node i is object 2 + i and names object 3 + i, so the last, object 71, names object 72,
        // the page appended after the loop. Changing the number of nodes keeps the references
        // right, but it must stay above 64.
        for (int i = 0; i < 70; ++i)
            tree.append("<< /Type /Pages /Kids [" + QByteArray::number(3 + i) + " 0 R] /Count 1 >>");
        tree.append("<< /Type /Page /MediaBox [0 0 595 842] >>");
        QTest::newRow("a page tree 70 levels deep")
            << pdfOfObjects(tree)
            << QStringLiteral("The page tree of the PDF document is more than 64 levels deep, or loops back on "
                              "itself.");
    }

    // A stop asked while one long page is read is seen inside that page, not only before the
    // next: the only page of these documents is never read to its end.
    void stopIsSeenInsideAPage_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        // 200,000 operators here and 100,000 characters below stay under the page limits, so the
        // reading can end early just because a stop was asked.
        QByteArray operators;
        for (int i = 0; i < 100'000; ++i)
            operators += "q Q ";
        QTest::newRow("many operators") << onePagePdf(streamObject("/Filter /FlateDecode", deflated(operators)));
        QTest::newRow("many characters in one string") << onePagePdf(streamObject(
            "/Filter /FlateDecode", deflated("BT /F1 1 Tf 10 700 Td (" + QByteArray(100'000, 'x') + ") Tj ET")));
    }

    void stopIsSeenInsideAPage()
    {
        QFETCH(QByteArray, pdf);
        // Read to its end, the page gives its text or none; asked to stop once it has begun, the
        // reading throws.
        int asked = 0;
        // Answers false at the first call and true from the second on. As the document has one
        // page, a second call shows that the reader asks again while inside it.
        const pdf::PageProgress stopOnceBegun = [&asked](int, int) { return ++asked > 1; };
        QVERIFY_THROWS_EXCEPTION(pdf::ReadStopped, pdf::documentPageTexts(pdf, 5000, stopOnceBegun));
        QVERIFY(asked > 1);
        // The same document read through without a stop: an exception here would mean that the
        // document, not the request, had ended the reading above.
        const pdf::PageProgress neverStop = [](int, int) { return false; };
        pdf::documentPageTexts(pdf, 5000, neverStop);
    }

    void aType3FontInItsOwnUnits()
    {
        // A Type 3 font written by hand whose glyph space is the text space (matrix 1), its glyphs
        // half a unit wide: the lines stay apart and the cells too.
        QByteArray procs;
        QByteArray differences = "48 ";
        QList<QByteArray> extra;
        const QByteArray digits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
        // Character codes 48 to 57 are the digits, and /Differences names them in that order from
        // 48. The glyph procedures become objects 7 to 16, since the font goes in before them as
        // object 6.
        for (int d = 0; d < 10; ++d) {
            procs += "/" + digits[d] + " " + QByteArray::number(7 + d) + " 0 R ";
            differences += "/" + digits[d] + " ";
            // d1 declares an advance of 0.5 and the box around the glyph; the filled rectangle is
            // the glyph itself.
            extra.append(streamObject({}, "0.5 0 0 0 0.5 0.7 d1 0.05 0 0.4 0.7 re f"));
        }
        QByteArray widths;
        for (int d = 0; d < 10; ++d)
            widths += "0.5 ";
        // Prepended after the loop so that the font is object 6, the number the page's resources
        // use; appending it would shift all these references. The resources name /Font, so
        // onePagePdf adds no /F1 of its own.
        extra.prepend("<< /Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] /FontBBox [0 0 0.5 0.7] /FirstChar 48 "
                      "/LastChar 57 /Widths ["
            + widths + "] /Encoding << /Type /Encoding /Differences [" + differences + "] >> /CharProcs << " + procs
            + ">> /Resources << >> >>");
        // At size 10 a digit advances 5 points, so "12" runs from 72 to 82. The second Td counts
        // from the start of the line, not the end of the text, and puts "34" at 200. Taken as
        // thousandths, the widths would shrink to 0.005 points.
        const QByteArray content = "BT /T 10 Tf 72 700 Td (12) Tj 128 0 Td (34) Tj ET\n"
                                   "BT /T 10 Tf 72 686 Td (56) Tj 128 0 Td (78) Tj ET\n";
        const QByteArray pdf = onePagePdf(streamObject({}, content), "/Font << /T 6 0 R >>", extra);
        const TableRows table {
            {QStringLiteral("12"), QStringLiteral("34")}, {QStringLiteral("56"), QStringLiteral("78")}};
        const QStringList pages = pdf::documentPageTexts(pdf, 5000);
        QCOMPARE(cellsOf(pages), table);
        const QString reference = pdftotextLayout(pdf);
        if (reference.isEmpty())
            QSKIP("pdftotext (Debian package poppler-utils) is missing");
        QCOMPARE(wordsOf(pages.join(QLatin1Char('\n'))), wordsOf(reference));
    }

    void aDirectFontIsReadOnce()
    {
        // A font written into the page's resources, with a large CMap, chosen 200,000 times: read
        // once, the page reads at once (read per choice, it would take hours).
        QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                          "1 begincodespacerange <00> <FF> endcodespacerange\n";
        // 200 blocks of 100 make 20,000 entries. Just the first maps x (78) to y (79); the others
        // map the space to itself and are there for bulk.
        for (int block = 0; block < 200; ++block) {
            cmap += "100 beginbfchar\n";
            for (int i = 0; i < 100; ++i)
                cmap += i == 0 && block == 0 ? "<78> <0079>\n" : "<20> <0020>\n";
            cmap += "endbfchar\n";
        }
        cmap += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
        QByteArray content;
        // Five operators and one character a pass make 1,000,000 operators and 200,000 characters,
        // under both page limits. The font has no object number of its own by which a repeated
        // choice could be recognised.
        for (int i = 0; i < 200'000; ++i)
            content += "BT /D 9 Tf 40 800 Td (x) Tj ET\n";
        const QByteArray pdf = onePagePdf(streamObject("/Filter /FlateDecode", deflated(content)),
            "/Font << /D << /Type /Font /Subtype /Type1 /BaseFont /Courier /ToUnicode 6 0 R >> >>",
            {streamObject({}, cmap)});
        // The y instead of x shows that the CMap was used, and the single letter that the 200,000
        // drawings on the same spot come out as one.
        QCOMPARE(pdf::documentPageTexts(pdf, 5000), QStringList {QStringLiteral("y\n")});
    }

    // These documents are built without outside programs, so there is nothing to skip for.
    void hostileDocumentsStop()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, reason);
        QCOMPARE(failureOf(pdf), reason);
    }
};

KELTORA_TEST(PdfReaderTest)
#include "tst_pdf_reader.moc"
