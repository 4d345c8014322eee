// A booklet that prints the tables of several trims, each under its own title, one a page or one
// after another on a page, written by Ghostscript and read through the whole PDF import: each
// trim's block becomes a table of the trimmed set, and a block that copies another trim's or
// breaks the trend is named and left out, as a workbook's sheets are.
#include "pdf_test_documents.h"
#include "support/test_registry.h"

#include "hydro/hydro_import.h"
#include "hydro/hydro_pdf_trims.h"
#include "hydro/hydrostatics_import.h"

#include <QTest>

using namespace keltora;
using namespace keltora::test;

namespace {

const QList<int> columns {50, 160, 270, 380};

// The heading and five rows of draughts 2 to 6 m whose displacement is 50 t more for every metre
// of trim by the stern (a sound set), after `shift` tonnes added to each displacement.
TableRows trimRows(double trim, double shift)
{
    TableRows rows {{QStringLiteral("Draught (m)"), QStringLiteral("Displacement (t)"), QStringLiteral("TPC (t/cm)"),
        QStringLiteral("MTC (t.m/cm)")}};
    for (int i = 0; i < 5; ++i) {
        const double draft = 2.0 + i;
        rows.append(
            {QString::number(draft, 'f', 2), QString::number(1000.0 * (draft - 1.0) + 50.0 * trim + shift, 'f', 1),
                QStringLiteral("10.00"), QString::number(100.0 + i, 'f', 1)});
    }
    return rows;
}

// A table of righting levers by displacement, as a booklet prints after its hydrostatics.
TableRows knRows()
{
    TableRows rows {{QStringLiteral("Displacement (t)"), QStringLiteral("KN 10 deg (m)"),
        QStringLiteral("KN 20 deg (m)"), QStringLiteral("KN 30 deg (m)")}};
    for (int i = 1; i <= 5; ++i)
        rows.append({QString::number(1000.0 * i, 'f', 1), QString::number(1.5 - 0.05 * i, 'f', 3),
            QString::number(3.0 - 0.1 * i, 'f', 3), QString::number(4.4 - 0.15 * i, 'f', 3)});
    return rows;
}

// How a title names a trim by the stern (positive), by the head (negative) or none; with
// `headPositive`, as a signed trim counted positive by the head.
QString trimTitle(double trim, bool headPositive = false)
{
    if (headPositive)
        return QStringLiteral("Trim %1 m").arg(trim == 0.0 ? 0.0 : -trim, 0, 'f', 2);
    if (trim == 0.0)
        return QStringLiteral("Even keel");
    return QStringLiteral("Trim %1 m by %2").arg(std::abs(trim), 0, 'f', 2).arg(trim > 0 ? "stern" : "head");
}

} // namespace

class PdfTrimmedBookletTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titles_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("title"); // empty: no title
        QTest::newRow("words of a title")
            << QStringList {"Trim", "0.50", "m", "by", "stern"} << QStringLiteral("Trim 0.50 m by stern");
        QTest::newRow("after the table's name")
            << QStringList {"HYDROSTATIC PARTICULARS", "TRIM 1.00 M BY HEAD"} << QStringLiteral("TRIM 1.00 M BY HEAD");
        QTest::newRow("even keel") << QStringList {"Hydrostatics", "-", "even", "keel"} << QStringLiteral("even keel");
        QTest::newRow("a heading of trim columns")
            << QStringList {"Draught (m)", "Trim 0.5 m", "Trim 1.0 m"} << QString();
        QTest::newRow("a trim column's heading") << QStringList {"Trim (m)", "Volume (m3)"} << QString();
        QTest::newRow("the sign of trim") << QStringList {"Trim", "positive", "by", "the", "head"} << QString();
        QTest::newRow("a note that mentions a trim")
            << QStringList {"Values", "at", "trim", "0.5", "m", "are", "on", "page", "3"} << QString();
        QTest::newRow("a row of figures") << QStringList {"0.50", "1025.0", "10.00"} << QString();
    }

    void titles()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, title);
        QCOMPARE(hydroPdfTrimTitle(cells).value_or(QString()), title);
    }

    void eachTrimIsATable_data()
    {
        QTest::addColumn<QList<double>>("trims");
        // "pages", "one page", "continued" (each trim over two pages), "one heading" (printed once
        // above all the trims, one page) or "head positive" (signed titles, one page)
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("damage"); // "copy FROM TO", "shift TRIM TONNES" or "kn TRIM"
        QTest::addColumn<QList<double>>("kept"); // empty: one table, no set
        QTest::addColumn<QString>("firstWarning");
        const QList<double> four {-0.5, 0.0, 0.5, 1.0};
        QTest::newRow("one trim a page") << four << QStringLiteral("pages") << QString() << four << QString();
        QTest::newRow("one after another on a page")
            << four << QStringLiteral("one page") << QString() << four << QString();
        QTest::newRow("each trim continued on the next page, titled again")
            << four << QStringLiteral("continued") << QString() << four << QString();
        QTest::newRow("one heading over every trim")
            << four << QStringLiteral("one heading") << QString() << four << QString();
        QTest::newRow("a block copies the even-keel one")
            << four << QStringLiteral("one page") << QStringLiteral("copy 0 1") << QList<double> {-0.5, 0.0, 0.5}
            << QStringLiteral("The sheet \"Trim 1.00 m by stern\" (trim 1.00 m) was left out of the trimmed tables: "
                              "its 5 rows are identical to those of the sheet \"Even keel\" (trim 0.00 m)");
        QTest::newRow("a block off the trend")
            << four << QStringLiteral("pages") << QStringLiteral("shift 0.5 100") << QList<double> {-0.5, 0.0, 1.0}
            << QStringLiteral("The sheet \"Trim 0.50 m by stern\" (trim 0.50 m) was left out of the trimmed tables: "
                              "at the same draught its displacement lies 0.100 m of draught");
        QTest::newRow("trims counted positive by the head, said above the tables")
            << four << QStringLiteral("head positive") << QString() << four
            << QStringLiteral("The sheets count trim positive by the head (\"Trim positive by the head\" in the "
                              "sheet \"Trim 0.50 m\"): their trims were turned round to positive by the stern");
        QTest::newRow("a table of levers titled by trim after the hydrostatics")
            << QList<double> {0.0, 0.5} << QStringLiteral("one page") << QStringLiteral("kn 0.5") << QList<double> {}
            << QString();
        QTest::newRow("one titled table stays one table")
            << QList<double> {0.0} << QStringLiteral("one page") << QString() << QList<double> {} << QString();
    }

    void eachTrimIsATable()
    {
        QFETCH(QList<double>, trims);
        QFETCH(QString, layout);
        QFETCH(QString, damage);
        QFETCH(QList<double>, kept);
        QFETCH(QString, firstWarning);
        const QStringList words = damage.split(QLatin1Char(' '));
        const auto rowsOf = [&words](double trim) {
            if (words.value(0) == QLatin1StringView("copy") && trim == words.value(2).toDouble())
                return trimRows(words.value(1).toDouble(), 0.0);
            if (words.value(0) == QLatin1StringView("kn") && trim == words.value(1).toDouble())
                return knRows();
            if (words.value(0) == QLatin1StringView("shift") && trim == words.value(1).toDouble())
                return trimRows(trim, words.value(2).toDouble());
            return trimRows(trim, 0.0);
        };
        const bool headPositive = layout == QLatin1StringView("head positive");
        TableRows preamble {{QStringLiteral("MV TEST VESSEL - HYDROSTATIC PARTICULARS")}};
        if (headPositive)
            preamble.append({QStringLiteral("Trim positive by the head")});
        const bool oneHeading = layout == QLatin1StringView("one heading");
        if (oneHeading)
            preamble.append(trimRows(0.0, 0.0).front());
        QByteArray program;
        TableRows page = preamble;
        for (const double trim : trims) {
            const TableRows rows = rowsOf(trim);
            page.append({trimTitle(trim, headPositive)});
            if (layout == QLatin1StringView("continued")) {
                // The heading and two rows, then the title, the heading and the rest over the page.
                page.append(rows.mid(0, 3));
                program += postscriptTable(page, "Helvetica", columns);
                page = {{trimTitle(trim)}, rows.front()};
                page.append(rows.mid(3));
            } else {
                page.append(oneHeading ? rows.mid(1) : rows);
            }
            if (layout == QLatin1StringView("pages") || layout == QLatin1StringView("continued")) {
                program += postscriptTable(page, "Helvetica", columns);
                page.clear();
            }
        }
        if (!page.isEmpty())
            program += postscriptTable(page, "Helvetica", columns);
        const QByteArray pdf = ghostscriptPdf(program);
        if (pdf.isEmpty())
            QSKIP("Ghostscript (gs) is missing or failed");

        const HydroSheets sheets = hydroSheetsFromBytes(HydroFileKind::pdf, pdf);
        QCOMPARE(sheets.size(), std::size_t(kept.isEmpty() ? 1 : trims.size()));
        const HydroImportOutcome outcome = importHydrostatics(sheets, 0.0);
        const QString warnings = outcome.warnings.join(QLatin1Char('\n'));
        QVERIFY2(outcome.accepted(), qPrintable(warnings));
        QCOMPARE(outcome.table.rows.size(), std::size_t(5));
        QCOMPARE(outcome.table.rows.front().at(HydroField::displacement), 1000.0);
        QVERIFY2(!warnings.contains(QStringLiteral("non-increasing")), qPrintable(warnings));
        QVERIFY2(!warnings.contains(QStringLiteral("were skipped")), qPrintable(warnings));
        QList<double> read;
        for (const HydroTrimmedSheet& sheet : outcome.trimmed.sheets) {
            read << sheet.trim;
            QCOMPARE(sheet.rows.size(), std::size_t(5));
            QCOMPARE(sheet.rows.back().at(HydroField::displacement), 5000.0 + 50.0 * sheet.trim);
        }
        QVERIFY2(read == kept, qPrintable(warnings));
        const qsizetype leftOut = kept.isEmpty() ? 0 : trims.size() - kept.size();
        QCOMPARE(outcome.trimmed.leftOut.size(), std::size_t(leftOut));
        QVERIFY2(outcome.warnings.value(0).startsWith(firstWarning), qPrintable(warnings));
    }

    // A text titled with more trims than any booklet tabulates stays one text; a long text above
    // the first title is read with the first trim, and only its last lines head the others.
    void boundsOfTheSplit_data()
    {
        QTest::addColumn<int>("trimCount");
        QTest::addColumn<int>("linesAbove");
        QTest::addColumn<QList<int>>("sheetRows"); // of each sheet, in order
        const int table = 1 + 6; // the title, the heading and five rows
        QTest::newRow("as many trims as a booklet may hold")
            << int(hydroPdfMaximumTrims) << 1 << QList<int>(qsizetype(hydroPdfMaximumTrims), 1 + table);
        QTest::newRow("one trim more") << int(hydroPdfMaximumTrims) + 1 << 1 << QList<int> {};
        QTest::newRow("a long text above")
            << 2 << int(hydroPdfLinesAboveKept) + 10
            << QList<int> {int(hydroPdfLinesAboveKept) + 10 + table, int(hydroPdfLinesAboveKept) + table};
    }

    void boundsOfTheSplit()
    {
        QFETCH(int, trimCount);
        QFETCH(int, linesAbove);
        QFETCH(QList<int>, sheetRows);
        std::vector<QStringList> rows;
        for (int i = 0; i < linesAbove; ++i)
            rows.push_back({QStringLiteral("Note"), QString::number(i + 1)});
        for (int t = 0; t < trimCount; ++t) {
            const double trim = 0.25 * (t - trimCount / 2);
            rows.push_back({trimTitle(trim)});
            for (const QStringList& row : trimRows(trim, 0.0))
                rows.push_back(row);
        }
        const std::size_t lines = rows.size();
        const HydroSheets sheets = hydroPdfSheets(rows);
        QList<int> read;
        for (const HydroSheet& sheet : sheets)
            read << int(sheet.rows.size());
        if (sheetRows.isEmpty()) {
            QCOMPARE(read, QList<int> {int(lines)});
            QCOMPARE(sheets.front().name, QStringLiteral("PDF text"));
        } else {
            QCOMPARE(read, sheetRows);
        }
    }
};

KELTORA_TEST(PdfTrimmedBookletTest)
#include "tst_pdf_trimmed_booklet.moc"
