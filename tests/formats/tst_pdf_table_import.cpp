// A hydrostatic table written by Ghostscript through the whole PDF import (the reader module,
// the rows, the recognition): the cells apart by wide gaps import cell by cell, a number written
// with a space ("24 812,5") stays one number, the rows whose draught is a whole number stay, and
// a booklet's next table is not read into this one.
#include "pdf_test_documents.h"
#include "support/test_registry.h"

#include "hydro/hydro_import.h"
#include "hydro/hydro_recognition.h"

#include <QTest>

#include <cmath>

using namespace keltora;
using namespace keltora::test;

// Prints small made-up hydrostatic tables to PDF and compares what is read back with the numbers
// that went in. Each test builds rows of text, has postscriptTable and Ghostscript turn them into
// a PDF, and passes the bytes through hydroSheetsFromBytes and then autoImportHydro. The first
// test also checks the sheet between those two steps, so a fault in cutting cells shows apart from
// one in recognising columns. The other two judge by row counts, chosen values and the wording of
// warnings. The class keeps no state: Qt Test feeds each test from the function of the same name
// ending in _data.
class PdfTableImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wideGapsImportCellByCell_data()
    {
        QTest::addColumn<QByteArray>("font");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QChar>("decimal");
        // One position for each of the five headings; a column added to the table needs a position
        // in both lists.
        const QList<int> farApart {50, 160, 270, 360, 460};
        const QList<int> close {50, 130, 210, 270, 340};
        QTest::newRow("Helvetica, columns far apart, decimal commas")
            << QByteArray("Helvetica") << farApart << QChar(u',');
        QTest::newRow("Helvetica, columns far apart, decimal points")
            << QByteArray("Helvetica") << farApart << QChar(u'.');
        QTest::newRow("Times, columns close, decimal commas") << QByteArray("Times-Roman") << close << QChar(u',');
    }

    void wideGapsImportCellByCell()
    {
        QFETCH(QByteArray, font);
        QFETCH(QList<int>, columns);
        QFETCH(QChar, decimal);
        // QString::number writes a decimal point whatever the locale, so one replacement gives
        // either style: 812.5 with one decimal becomes "812,5" or stays "812.5".
        const auto number = [decimal](double value, int decimals) {
            return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), decimal);
        };
        // The heading is row 0 of the table, so the draught numbered i below stands in row i + 1.
        TableRows table {{QStringLiteral("Draught mld (m)"), QStringLiteral("Displacement (t)"),
            QStringLiteral("TPC (t/cm)"), QStringLiteral("MTC (t.m/cm)"), QStringLiteral("LCF (m)")}};
        // Draughts 8, 8.5 ... 10: the whole ones written without decimals.
        const int rows = 5;
        for (int i = 0; i < rows; ++i) {
            const double draught = 8.0 + 0.5 * i;
            // For i = 0 this is 24812.5: the integer division gives 24, the remainder 812.5 is
            // printed as "812,5", and the cell reads "24 812,5". The remainder is padded with
            // zeros to five characters, since 12.5 after a thousands group has to read "012,5" to
            // keep its value.
            const double displacement = 24812.5 + 1500.0 * i;
            // "24 812,5": a space between the thousands, as the booklet prints it.
            const QString grouped = QString::number(int(displacement) / 1000) + QLatin1Char(' ')
                + number(displacement - 1000 * (int(displacement) / 1000), 1).rightJustified(5, QLatin1Char('0'));
            // An even i gives a whole draught, so the column runs "8", "8,5", "9", "9,5", "10"
            // with decimal commas; the cast to int loses nothing for those rows.
            table.append({i % 2 == 0 ? QString::number(int(draught)) : number(draught, 1), grouped,
                number(30.0 + 0.2 * i, 2), number(300.0 + 5 * i, 1), number(1.5 - 0.1 * i, 2)});
        }
        const QByteArray pdf = ghostscriptPdf(postscriptTable(table, font, columns));
        // An empty result means no PDF was made, which says nothing about the import, so the case
        // is skipped instead of failed.
        if (pdf.isEmpty())
            QSKIP("Ghostscript (gs) is missing or failed");

        const HydroSheets sheets = hydroSheetsFromBytes(HydroFileKind::pdf, pdf);
        // The sheet count and then the row count are compared first, because a failed QCOMPARE
        // leaves the function before the loop can index past the end.
        QCOMPARE(sheets.size(), std::size_t(1));
        QCOMPARE(sheets[0].rows.size(), std::size_t(table.size()));
        // Cells are compared as printed text, heading included: at this stage "24 812,5" must
        // still have its space and comma. Turning it into a number is left to the recognition
        // below.
        for (qsizetype r = 0; r < table.size(); ++r)
            QCOMPARE(sheets[0].rows[std::size_t(r)], table[r]);

        const HydroAutoResult result = autoImportHydro(sheets, 180.0);
        // The warnings serve as the failure message, so a lost row comes with the import's own
        // reason.
        QVERIFY2(result.rows.size() == std::size_t(rows), qPrintable(result.warnings.join(QLatin1Char('\n'))));
        for (int i = 0; i < rows; ++i) {
            // The expected values are worked out again from i, not parsed from the printed cells,
            // so a misread separator shows: the first displacement has to be 24812.5, not 24 or
            // 248125.
            QCOMPARE(result.rows[std::size_t(i)].at(HydroField::draft), 8.0 + 0.5 * double(i));
            QCOMPARE(result.rows[std::size_t(i)].at(HydroField::displacement), 24812.5 + 1500.0 * double(i));
        }
    }

    // A booklet page: the hydrostatics with whole-number draughts, then what the page adds below.
    // Every row of the table is imported or named; the rows of a following table are never merged.
    void bookletPageEveryRowAccountedFor_data()
    {
        QTest::addColumn<TableRows>("below");
        QTest::addColumn<QString>("tpcOfRow3"); // the third row's TPC as printed
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("warning");
        // A title of words apart by single spaces reads as words: it ends the table itself.
        const TableRows tanks {{QStringLiteral("TANK CAPACITIES")},
            {QStringLiteral("Tank"), QStringLiteral("Sounding (m)"), QStringLiteral("Volume (m3)"),
                QStringLiteral("LCG (m)"), QStringLiteral("VCG (m)")},
            {QStringLiteral("1"), QStringLiteral("12.50"), QStringLiteral("30000.0"), QStringLiteral("40.00"),
                QStringLiteral("300.0")},
            {QStringLiteral("2"), QStringLiteral("13.50"), QStringLiteral("31000.0"), QStringLiteral("42.00"),
                QStringLiteral("310.0")}};
        // The heading is sheet row 1 and the five draughts are rows 2 to 6, so the title falls on
        // row 7, the tank heading on row 8 and the two rows of numbers on 9 and 10, as the message
        // says.
        QTest::newRow("tank capacities follow the table")
            << tanks << QStringLiteral("30.40") << 5
            << QStringLiteral("The table ends at sheet row 7, where another table begins (\"TANK \u00B7 "
                              "CAPACITIES\"): its 2 rows of numbers below (sheet rows 9 to 10) were not read.");
        // The dash replaces the TPC of the third draught, 9 m, which is sheet row 4 counting the
        // heading. That row drops out and 8, 8.5, 9.5 and 10 remain.
        QTest::newRow("a row without its TPC is named")
            << TableRows {} << QStringLiteral("-") << 4
            << QStringLiteral("1 non-data or invalid rows were skipped: sheet row 4 (no TPC).");
    }

    void bookletPageEveryRowAccountedFor()
    {
        QFETCH(TableRows, below);
        QFETCH(QString, tpcOfRow3);
        QFETCH(int, imported);
        QFETCH(QString, warning);
        TableRows table {{QStringLiteral("Draught (m)"), QStringLiteral("Displacement (t)"),
            QStringLiteral("TPC (t/cm)"), QStringLiteral("MTC (t.m/cm)"), QStringLiteral("LCF (m)")}};
        for (int i = 0; i < 5; ++i) {
            const double draught = 8.0 + 0.5 * i;
            table.append({i % 2 == 0 ? QString::number(int(draught)) : QString::number(draught, 'f', 1),
                QString::number(24000.0 + 1520.0 * i, 'f', 1), i == 2 ? tpcOfRow3 : QStringLiteral("30.40"),
                QString::number(300.0 + 5 * i, 'f', 1), QString::number(1.5 - 0.1 * i, 'f', 2)});
        }
        // Appends the rows one by one under the last draught; an empty list leaves the table as it
        // is.
        table.append(below);
        const QByteArray pdf = ghostscriptPdf(postscriptTable(table, "Helvetica", {50, 160, 270, 360, 460}));
        if (pdf.isEmpty())
            QSKIP("Ghostscript (gs) is missing or failed");

        const HydroAutoResult result = autoImportHydro(hydroSheetsFromBytes(HydroFileKind::pdf, pdf), 180.0);
        const QString warnings = result.warnings.join(QLatin1Char('\n'));
        // Checked before the rows are used, as front() and back() below need at least one row.
        QVERIFY2(result.rows.size() == std::size_t(imported), qPrintable(warnings));
        // The list must hold this exact message as a whole entry, so the row numbers in it are
        // checked too.
        QVERIFY2(result.warnings.contains(warning), qPrintable(warnings));
        QCOMPARE(result.rows.front().at(HydroField::draft), 8.0);
        // If the tank rows had been read on into the table, the last value of the first column
        // would be tank number 2, not draught 10.
        QCOMPARE(result.rows.back().at(HydroField::draft), 10.0);
        QVERIFY2(!warnings.contains(QStringLiteral("non-increasing")), qPrintable(warnings));
    }

    // A PDF's table goes through the checks and conventions of a workbook's: a unit slip refused
    // with the unit named, a density read from the footnote, a sound table accepted.
    void rulesAsForWorkbooks_data()
    {
        QTest::addColumn<double>("mtcFactor");
        QTest::addColumn<QString>("footnote");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("firstWarning");
        // Even the sound table brings a warning about the LCF reference, so this test cannot ask
        // for an empty list.
        QTest::newRow("sound") << 1.0 << QString() << 5 << QStringLiteral("LCF: reference not explicit");
        // The factor turns the first MTC from 300.0 into 30000.0 while the heading still says
        // t.m/cm. No row at all may be imported then, although the other columns are good.
        QTest::newRow("MTC per metre under a per-cm heading")
            << 100.0 << QString() << 0
            << QStringLiteral("The table fails a plausibility check and was not imported: MTC looks like t\u00B7m per "
                              "metre: divide by 100?");
        // The density message need not come first, so the first warning is the same as for the
        // sound table and the note is looked for separately.
        QTest::newRow("fresh water stated in a footnote")
            << 1.0 << QStringLiteral("Values for fresh water of density 1.000") << 5
            << QStringLiteral("LCF: reference not explicit");
    }

    void rulesAsForWorkbooks()
    {
        QFETCH(double, mtcFactor);
        QFETCH(QString, footnote);
        QFETCH(int, imported);
        QFETCH(QString, firstWarning);
        TableRows table {{QStringLiteral("Draught (m)"), QStringLiteral("Displacement (t)"),
            QStringLiteral("TPC (t/cm)"), QStringLiteral("MTC (t.m/cm)"), QStringLiteral("LCF (m)")}};
        for (int i = 0; i < 5; ++i)
            table.append({QString::number(8.0 + 0.5 * i, 'f', 1), QString::number(24000.0 + 1520.0 * i, 'f', 1),
                QStringLiteral("30.40"), QString::number((300.0 + 5 * i) * mtcFactor, 'f', 1),
                QString::number(1.5 - 0.1 * i, 'f', 2)});
        // The note is a row with a single cell, directly below the last draught.
        if (!footnote.isEmpty())
            table.append({footnote});
        const QByteArray pdf = ghostscriptPdf(postscriptTable(table, "Helvetica", {50, 160, 270, 360, 460}));
        if (pdf.isEmpty())
            QSKIP("Ghostscript (gs) is missing or failed");

        const HydroAutoResult result = autoImportHydro(hydroSheetsFromBytes(HydroFileKind::pdf, pdf), 180.0);
        const QString warnings = result.warnings.join(QLatin1Char('\n'));
        QVERIFY2(result.rows.size() == std::size_t(imported), qPrintable(warnings));
        // value(0) gives an empty string when there are no warnings, so that case fails the check
        // instead of reading past the list.
        QVERIFY2(result.warnings.value(0).startsWith(firstWarning), qPrintable(warnings));
        // The first displacement, 24000 t as printed, has to come out as 24000 * 1.025 = 24600 t.
        if (!footnote.isEmpty()) {
            QVERIFY2(result.warnings.contains(QStringLiteral("Reference density 1.000 t/m\u00B3 read from the note \"")
                         + footnote + QStringLiteral("\" below the table: converted to 1.025 t/m\u00B3.")),
                qPrintable(warnings));
            // Read at 1.000 and brought to 1.025.
            QCOMPARE(result.rows.front().at(HydroField::displacement), 24000.0 * 1.025);
        }
    }
};

// Registers the class with the test runner. The moc output is included after it because a Q_OBJECT
// class declared in a source file needs its meta-object code in that same file.
KELTORA_TEST(PdfTableImportTest)
#include "tst_pdf_table_import.moc"
