// A hydrostatic table written by Ghostscript through the whole PDF import (the reader module,
// the rows, the recognition): the cells apart by wide gaps import cell by cell, a number written
// with a space ("24 812,5") stays one number, and the rows whose draught is a whole number stay.
#include "pdf_test_documents.h"
#include "support/test_registry.h"

#include "hydro/hydro_import.h"
#include "hydro/hydro_recognition.h"

#include <QTest>

#include <cmath>

using namespace keltora;
using namespace keltora::test;

class PdfTableImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wideGapsImportCellByCell_data()
    {
        QTest::addColumn<QByteArray>("font");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QChar>("decimal");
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
        const auto number = [decimal](double value, int decimals) {
            return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), decimal);
        };
        TableRows table {{QStringLiteral("Draught mld (m)"), QStringLiteral("Displacement (t)"),
            QStringLiteral("TPC (t/cm)"), QStringLiteral("MTC (t.m/cm)"), QStringLiteral("LCF (m)")}};
        // Draughts 8, 8.5 ... 10: the whole ones written without decimals.
        const int rows = 5;
        for (int i = 0; i < rows; ++i) {
            const double draught = 8.0 + 0.5 * i;
            const double displacement = 24812.5 + 1500.0 * i;
            // "24 812,5": a space between the thousands, as the booklet prints it.
            const QString grouped = QString::number(int(displacement) / 1000) + QLatin1Char(' ')
                + number(displacement - 1000 * (int(displacement) / 1000), 1).rightJustified(5, QLatin1Char('0'));
            table.append({i % 2 == 0 ? QString::number(int(draught)) : number(draught, 1), grouped,
                number(30.0 + 0.2 * i, 2), number(300.0 + 5 * i, 1), number(1.5 - 0.1 * i, 2)});
        }
        const QByteArray pdf = ghostscriptPdf(postscriptTable(table, font, columns));
        if (pdf.isEmpty())
            QSKIP("Ghostscript (gs) is missing or failed");

        const HydroSheets sheets = hydroSheetsFromBytes(HydroFileKind::pdf, pdf);
        QCOMPARE(sheets.size(), std::size_t(1));
        QCOMPARE(sheets[0].rows.size(), std::size_t(table.size()));
        for (qsizetype r = 0; r < table.size(); ++r)
            QCOMPARE(sheets[0].rows[std::size_t(r)], table[r]);

        const HydroAutoResult result = autoImportHydro(sheets, 180.0);
        QVERIFY2(result.rows.size() == std::size_t(rows), qPrintable(result.warnings.join(QLatin1Char('\n'))));
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(result.rows[std::size_t(i)].at(HydroField::draft), 8.0 + 0.5 * double(i));
            QCOMPARE(result.rows[std::size_t(i)].at(HydroField::displacement), 24812.5 + 1500.0 * double(i));
        }
    }
};

KELTORA_TEST(PdfTableImportTest)
#include "tst_pdf_table_import.moc"
