// A hydrostatic table written by Ghostscript through the whole PDF import (the reader module,
// the rows, the recognition): the cells apart by wide gaps import cell by cell, a number written
// with a space ("24 812.5") stays one number, and the rows whose draught is a whole number stay.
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
        QTest::newRow("Helvetica, columns far apart") << QByteArray("Helvetica") << QList<int> {50, 160, 270, 360, 460};
        QTest::newRow("Times, columns close") << QByteArray("Times-Roman") << QList<int> {50, 130, 210, 270, 340};
    }

    void wideGapsImportCellByCell()
    {
        QFETCH(QByteArray, font);
        QFETCH(QList<int>, columns);
        TableRows table {{QStringLiteral("Draught mld (m)"), QStringLiteral("Displacement (t)"),
            QStringLiteral("TPC (t/cm)"), QStringLiteral("MTC (t.m/cm)"), QStringLiteral("LCF (m)")}};
        const QStringList draughts {"8", "8.5", "9", "9.5", "10"};
        for (qsizetype i = 0; i < draughts.size(); ++i) {
            const double displacement = 24812.5 + 1500.0 * double(i);
            const QString thousands = QString::number(int(displacement) / 1000);
            const QString rest = QStringLiteral("%1.%2")
                                     .arg(int(displacement) % 1000, 3, 10, QLatin1Char('0'))
                                     .arg(int(std::lround(displacement * 10)) % 10);
            table.append(
                {draughts[i], thousands + QLatin1Char(' ') + rest, QString::number(30.0 + 0.2 * double(i), 'f', 2),
                    QString::number(300.0 + 5 * double(i), 'f', 1), QString::number(1.5 - 0.1 * double(i), 'f', 2)});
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
        QVERIFY2(
            result.rows.size() == std::size_t(draughts.size()), qPrintable(result.warnings.join(QLatin1Char('\n'))));
        for (qsizetype i = 0; i < draughts.size(); ++i) {
            QCOMPARE(result.rows[std::size_t(i)].at(HydroField::draft), 8.0 + 0.5 * double(i));
            QCOMPARE(result.rows[std::size_t(i)].at(HydroField::displacement), 24812.5 + 1500.0 * double(i));
        }
    }
};

KELTORA_TEST(PdfTableImportTest)
#include "tst_pdf_table_import.moc"
