#include "support/test_registry.h"

#include "formats/hydro_vocabulary.h"
#include "hydro/hydro_recognition.h"

#include <QTest>

using namespace keltora;

// Warnings one per line, so a failing comparison shows them.
#define COMPARE_WARNINGS(actual, ...)                                                                                  \
    QCOMPARE((actual).join(QLatin1Char('\n')), QStringList(__VA_ARGS__).join(QLatin1Char('\n')))

namespace {

// Rows written as "a|b|c".
std::vector<QStringList> rowsOf(const QStringList& lines)
{
    std::vector<QStringList> rows;
    for (const QString& line : lines)
        rows.push_back(line.isEmpty() ? QStringList() : line.split(QLatin1Char('|')));
    return rows;
}

HydroSheets oneSheet(const QStringList& lines, const QString& name = QStringLiteral("Sheet1"))
{
    return {HydroSheet {name, rowsOf(lines)}};
}

const QString requiredHeading = QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)");
const QString plainHeading = requiredHeading + QStringLiteral("|LCF from midships, + aft (m)");
const QString densityTitle = QStringLiteral("Hydrostatic density: 1.025");
const QString densityWarning
    = QStringLiteral("Reference density assumed 1.025 t/m\u00B3 unless explicitly specified in the table.");

// "d|disp|tpc|mtc" rows with increasing values; displacement and TPC agree (10 t a 0.1 m step).
QStringList dataLines(int count, const QString& extra = QString())
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(1.0 + i * 0.1, 0, 'f', 2)
                         .arg(1000.0 + i * 10.0, 0, 'f', 1)
                         .arg(1.0, 0, 'f', 2)
                         .arg(100.0 + i * 0.5, 0, 'f', 1)
            + QStringLiteral("|1.0") + extra);
    return lines;
}

} // namespace

class TestHydroRecognition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void explicitHeadingsGiveConvertedRowsWithoutWarnings()
    {
        const HydroSheets sheets = oneSheet({densityTitle,
            QStringLiteral("Draft (ft)|Displacement (LT)|TPC (t/m)|MTC (t\u00B7m/m)|LCF from midships, + aft (m)"),
            QStringLiteral("10|1000|333.33|10000|1.5"), QStringLiteral("20|2000|333.33|12000|-0.5")});
        const HydroAutoResult result = autoImportHydro(sheets, 0.0);
        COMPARE_WARNINGS(result.warnings, QStringList());
        QCOMPARE(result.rows.size(), std::size_t(2));
        QCOMPARE(result.rows[0].at(HydroField::draft), 3.048);
        QCOMPARE(result.rows[0].at(HydroField::displacement), 1016.0469088);
        QCOMPARE(result.rows[0].at(HydroField::tpc), 3.3333);
        QCOMPARE(result.rows[0].at(HydroField::mtc), 100.0);
        QCOMPARE(result.rows[1].at(HydroField::lcf), -0.5);
        QVERIFY(!result.rows[0].count(HydroField::lcb));
    }

    void headingNotFound_data()
    {
        QTest::addColumn<int>("blankRowsAbove");
        QTest::addColumn<bool>("found");
        QTest::newRow("heading in row 200 (the 200th)") << 198 << true;
        QTest::newRow("heading in row 250") << 248 << false;
    }

    void headingNotFound()
    {
        QFETCH(int, blankRowsAbove);
        QFETCH(bool, found);
        QStringList lines;
        for (int i = 0; i < blankRowsAbove; ++i)
            lines.append(QStringLiteral("note"));
        lines << densityTitle << plainHeading << dataLines(3);
        const HydroAutoResult result = autoImportHydro(oneSheet(lines), 0.0);
        if (found) {
            QCOMPARE(result.rows.size(), std::size_t(3));
        } else {
            QVERIFY(result.rows.empty());
            QCOMPARE(result.warnings,
                QStringList {QStringLiteral("Draft, Displacement, TPC and MTC headings could not be identified. "
                                            "No data was changed.")});
        }
    }

    void sheetChoice()
    {
        const QStringList table = QStringList {densityTitle, requiredHeading} + dataLines(3);
        HydroSheets same {HydroSheet {QStringLiteral("Loaded"), rowsOf(table)},
            HydroSheet {QStringLiteral("Ballast"), rowsOf(table)}};
        const HydroAutoResult first = autoImportHydro(same, 0.0);
        QCOMPARE(first.warnings.first(), QStringLiteral("Multiple worksheets match. Used \"Loaded\"."));
        QCOMPARE(first.rows.size(), std::size_t(3));

        HydroSheets richer {HydroSheet {QStringLiteral("Loaded"), rowsOf(table)},
            HydroSheet {QStringLiteral("Ballast"),
                rowsOf(QStringList {densityTitle, requiredHeading + QStringLiteral("|LCF from midships, + aft (m)")}
                    + dataLines(4))}};
        const HydroAutoResult second = autoImportHydro(richer, 0.0);
        COMPARE_WARNINGS(second.warnings, QStringList());
        QCOMPARE(second.rows.size(), std::size_t(4));
        QCOMPARE(second.rows[0].at(HydroField::lcf), 1.0);
    }

    void unitAndReferenceWarnings_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("warnings"); // in the Part's order
        QTest::addColumn<bool>("lbpMissing"); // a datum assumed without the LBP to check it
        QTest::newRow("all explicit") << plainHeading << QStringList() << false;
        QTest::newRow("unit inside a longer bracket") << requiredHeading + "|LCF (m, from midships, + aft)"
                                                      << QStringList {"LCF: unit not explicit; assumed m."} << false;
        QTest::newRow("bare headings")
            << "Draft|Displacement|TPC|MTC|LCF|LCB"
            << QStringList {"Draft: unit not explicit; assumed m.", "Displacement: unit not explicit; assumed t.",
                   "TPC: unit not explicit; assumed t/cm.", "MTC: unit not explicit; assumed t\u00B7m/cm.",
                   "LCF: unit not explicit; assumed m.", "LCF: reference not explicit; assumed Midships, positive aft.",
                   "LCB: unit not explicit; assumed m.", "LCB: reference not explicit; assumed AP, positive forward."}
            << true;
        QTest::newRow("LCA notice after the column warnings")
            << "MTC (tm/m)|Draft [m]|Displ (mt)|TPC t/cm|LCA (m)|LCF midships aft (m)"
            << QStringList {"LCA / LCF from AP: reference not explicit; assumed AP, positive forward.",
                   "LCA is treated as the flotation centre. Verify this matches the source."}
            << true;
    }

    void unitAndReferenceWarnings()
    {
        QFETCH(QString, heading);
        QFETCH(QStringList, warnings);
        QFETCH(bool, lbpMissing);
        const QStringList columns = heading.split(QLatin1Char('|'));
        QStringList lines {densityTitle, heading};
        for (int i = 0; i < 3; ++i) {
            QStringList cells;
            for (const QString& column : columns) {
                // Values that agree with each other whatever the column order.
                switch (hydroDetect(column).value_or(HydroField::lcb)) {
                case HydroField::draft:
                    cells.append(QString::number(2 + i));
                    break;
                case HydroField::displacement:
                    cells.append(QString::number(1000 + 1000 * i));
                    break;
                case HydroField::tpc:
                    cells.append(QStringLiteral("10"));
                    break;
                case HydroField::mtc:
                    cells.append(QString::number(100 + 10 * i));
                    break;
                default:
                    cells.append(QString::number(1 + i));
                }
            }
            lines.append(cells.join(QLatin1Char('|')));
        }
        const HydroAutoResult result = autoImportHydro(oneSheet(lines), 0.0);
        // Datums and signs come before the routine unit warnings; the order within a kind is kept.
        QStringList ordered;
        for (const QString& w : warnings) {
            if (w.contains(QLatin1StringView("reference not explicit")))
                ordered.append(w);
        }
        if (lbpMissing)
            ordered.append(QStringLiteral("LBP not given: LCF, LCA and LCB could not be checked against the hull. "
                                          "Enter the LBP before importing."));
        for (const QString& w : warnings) {
            if (w.startsWith(QLatin1StringView("LCA is")))
                ordered.append(w);
        }
        for (const QString& w : warnings) {
            if (w.contains(QLatin1StringView("unit not explicit")))
                ordered.append(w);
        }
        COMPARE_WARNINGS(result.warnings, ordered);
        QCOMPARE(result.rows.size(), std::size_t(3));
    }

    void positionsByDatum_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<double>("lbp");
        QTest::addColumn<double>("cell");
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("expected"); // NaN: dropped
        const double dropped = qQNaN();
        const int lcf = int(HydroField::lcf);
        const int lcb = int(HydroField::lcb);
        QTest::newRow("LCF from AP") << "LCF from AP (m)" << 180.0 << 88.5 << lcf << 1.5;
        // Without the LBP the column from midships beside it is taken.
        QTest::newRow("LCF from AP without LBP") << "LCF from AP (m)" << 0.0 << 88.5 << lcf << 0.5;
        QTest::newRow("LCF from FP") << "LCF from FP (m)" << 180.0 << 95.0 << lcf << 5.0;
        QTest::newRow("LCF midships forward") << "LCF midship forward (m)" << 0.0 << 2.0 << lcf << -2.0;
        QTest::newRow("LCF aft of FP") << "LCF aft of FP (m)" << 180.0 << 100.0 << lcf << 10.0;
        QTest::newRow("LCB from FP") << "LCB (from FP) (m)" << 180.0 << 95.0 << lcb << 85.0;
        QTest::newRow("LCB above AP") << "LCB above AP (m)" << 0.0 << 95.0 << lcb << 95.0;
        QTest::newRow("LCB midships aft") << "LCB mid aft (m)" << 180.0 << 5.0 << lcb << 85.0;
        QTest::newRow("LCB midships without LBP") << "LCB mid aft (m)" << 0.0 << 5.0 << lcb << dropped;
        QTest::newRow("LCF in feet from AP") << "LCF from AP (ft)" << 180.0 << 100.0 << lcf << 90.0 - 30.48;
    }

    void positionsByDatum()
    {
        QFETCH(QString, heading);
        QFETCH(double, lbp);
        QFETCH(double, cell);
        QFETCH(int, field);
        QFETCH(double, expected);
        const QString c = QString::number(cell);
        const HydroSheets sheets
            = oneSheet({densityTitle, requiredHeading + "|" + heading + "|LCF from midships, + aft (m)",
                "2.0|1000|10|100|" + c + "|0.5", "3.0|2000|10|110|" + c + "|0.5"});
        const HydroAutoResult result = autoImportHydro(sheets, lbp);
        QCOMPARE(result.rows.size(), std::size_t(2));
        const auto key = static_cast<HydroField>(field);
        if (qIsNaN(expected)) {
            QVERIFY(!result.rows[0].count(key));
            if (key == HydroField::lcf)
                QCOMPARE(result.warnings.last(),
                    QStringLiteral("2 rows have no LCF. Enter LBP or supply LCF before calculating."));
        } else {
            QVERIFY(result.rows[0].count(key));
            QCOMPARE(result.rows[0].at(key), expected);
        }
    }

    void decimalSeparators_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<double>("displacement");
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("comma votes") << QStringList {"2,0|1.234,5|10,00|100,5", "3,0|2.234,5|10,00|110,5"} << 1234.5
                                     << QString();
        QTest::newRow("comma with an ambiguous cell") << QStringList {"2,0|1,000|22,34|100,5",
            "3,0|2.234,5|22,34|110,5"} << 1.0 << "Text number separators may be ambiguous. Assumed decimal comma.";
        QTest::newRow("point votes") << QStringList {"2.0|1,234.5|10.00|100.5", "3.0|2,234.5|10.00|110.5"} << 1234.5
                                     << QString();
        QTest::newRow("tie is point") << QStringList {"2.0|1234.5|10|100", "3.0|2234.5|10|110", "4|3000|12,5|120",
            "5|4000|13,5|130"} << 1234.5
                                      << "Text number separators may be ambiguous. Assumed decimal point.|2 non-data "
                                         "or invalid rows were skipped: sheet rows 5 (no TPC), 6 (no TPC).";
        QTest::newRow("numeric cells do not vote")
            << QStringList {"\u00012|\u00011000.5|10,00|\u0001100", "\u00013|\u00012000.5|10,00|\u0001110"} << 1000.5
            << QString();
    }

    void decimalSeparators()
    {
        QFETCH(QStringList, cells);
        QFETCH(double, displacement);
        QFETCH(QString, warning);
        QStringList lines {densityTitle, plainHeading};
        for (const QString& cell : cells)
            lines.append(cell + QStringLiteral("|\u00011"));
        const HydroAutoResult result = autoImportHydro(oneSheet(lines), 0.0);
        COMPARE_WARNINGS(result.warnings, warning.isEmpty() ? QStringList() : warning.split(QLatin1Char('|')));
        QVERIFY(result.rows.size() >= 2);
        QCOMPARE(result.rows[0].at(HydroField::displacement), displacement);
    }

    void referenceDensity_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("warned");
        QTest::newRow("hydrostatic density 1.000") << "Hydrostatic density: 1.000" << 1.025 << false;
        QTest::newRow("reference water density = 1,025")
            << "Tables for Reference water density = 1,025 t/m3" << 1.0 << false;
        QTest::newRow("split over cells") << "Table|REFERENCE DENSITY|1.000" << 1.025 << false;
        QTest::newRow("zero density") << "Hydrostatic density 0.000" << 1.0 << true;
        QTest::newRow("no density") << "Hydrostatic table" << 1.0 << true;
        QTest::newRow("numeric marker removed") << "Reference density|\u00011.000" << 1.025 << false;
        QTest::newRow("S.G.") << "Hydrostatic particulars, S.G. 1.000" << 1.025 << false;
        QTest::newRow("density with unit") << "Calculated at density 1.000 t/m\u00B3" << 1.025 << false;
        QTest::newRow("kg per cubic metre") << "Water density: 1000 kg/m3" << 1.025 << false;
        QTest::newRow("in salt water of") << "Hydrostatics in salt water of 1.025" << 1.0 << false;
        QTest::newRow("in fresh water") << "Hydrostatics in fresh water" << 1.025 << false;
        QTest::newRow("FW in the title") << "HYDROSTATIC TABLE FW" << 1.025 << false;
        QTest::newRow("fresh water allowance is no density") << "Fresh water allowance 150 mm" << 1.0 << true;
        QTest::newRow("a number that is no water's") << "Density 7.85 (steel)" << 1.0 << true;
    }

    // A density stated in a note below the table is read, and the notice says where.
    void densityBelowTheTable_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("notice"); // empty: no density stated
        QTest::newRow("fresh water footnote")
            << "* Displacements in fresh water, S.G. 1.000" << 1.025
            << "Reference density 1.000 t/m\u00B3 read from the note \"* Displacements in fresh water, S.G. 1.000\" "
               "below the table: converted to 1.025 t/m\u00B3.";
        QTest::newRow("salt water footnote") << "Note: density 1.025 t/m3" << 1.0
                                             << "Reference density 1.025 t/m\u00B3 read from the note \"Note: density "
                                                "1.025 t/m3\" below the table.";
        QTest::newRow("a note without a density") << "Note: LCF from AP" << 1.0 << "";
    }
    void densityBelowTheTable()
    {
        QFETCH(QString, note);
        QFETCH(double, factor);
        QFETCH(QString, notice);
        const HydroAutoResult result
            = autoImportHydro(oneSheet({plainHeading, "2.0|1000|10|100|1", "3.0|2000|10|200|1", note}), 0.0);
        QCOMPARE(result.rows.size(), std::size_t(2));
        QCOMPARE(result.rows[1].at(HydroField::displacement), 2000.0 * factor);
        if (notice.isEmpty()) {
            QVERIFY(result.warnings.contains(densityWarning));
        } else {
            QVERIFY2(result.warnings.contains(notice), qPrintable(result.warnings.join(u'\n')));
            QVERIFY(!result.warnings.contains(densityWarning));
        }
    }

    void referenceDensity()
    {
        QFETCH(QString, title);
        QFETCH(double, factor);
        QFETCH(bool, warned);
        const HydroAutoResult result
            = autoImportHydro(oneSheet({title, plainHeading, "2.0|1000|10|100|1", "3.0|2000|10|200|1"}), 0.0);
        COMPARE_WARNINGS(result.warnings, warned ? QStringList {densityWarning} : QStringList());
        QCOMPARE(result.rows.size(), std::size_t(2));
        QCOMPARE(result.rows[1].at(HydroField::displacement), 2000.0 * factor);
        QCOMPARE(result.rows[1].at(HydroField::tpc), 10.0 * factor);
        QCOMPARE(result.rows[1].at(HydroField::mtc), 200.0 * factor);
        QCOMPARE(result.rows[1].at(HydroField::draft), 3.0);
    }

    void repeatedHeadingsBlankRowsAndFooters()
    {
        const HydroSheets sheets
            = oneSheet({"HYDROSTATIC TABLE", "Draft|Displacement|TPC|MTC|LCF", "2.0|1000|10|100|1", "", "  |  ",
                           "Page 1", "Draft|Displacement|TPC|MTC|LCF", "3.0|2000|10|110|1"},
                QStringLiteral("PDF text"));
        const HydroAutoResult result = autoImportHydro(sheets, 0.0);
        QCOMPARE(result.rows.size(), std::size_t(2));
        QVERIFY2(result.warnings.contains(
                     QStringLiteral("1 non-data or invalid rows were skipped: sheet row 6 (no numbers).")),
            qPrintable(result.warnings.join(QLatin1Char('\n'))));
    }

    void invalidRowsAreSkipped()
    {
        const HydroSheets sheets
            = oneSheet({densityTitle, plainHeading, "2.0|1500|5|100|1", "-0.5|900|9|90|1", "2.5|0|10|100|1",
                "2.6|1100|-1|100|1", "2.7|1100|10", "abc|1100|10|100|1", "3.0|2000|5|110|1", "0|500|5|50|1"});
        const HydroAutoResult result = autoImportHydro(sheets, 0.0);
        COMPARE_WARNINGS(result.warnings,
            QStringList {"5 non-data or invalid rows were skipped: sheet rows 4 (Draft negative), 5 (Displacement not "
                         "positive), 6 (TPC not positive), 7 (no MTC), 8 (no Draft)."});
        QCOMPARE(result.rows.size(), std::size_t(3));
        QCOMPARE(result.rows[0].at(HydroField::draft), 0.0);
        QCOMPARE(result.rows[2].at(HydroField::draft), 3.0);
    }

    void thinning()
    {
        const HydroSheets sheets
            = oneSheet({densityTitle, plainHeading, "2.0|900|10|100|1", "2.0|950|10|100|1", "1.5|425|9|90|1"});
        const HydroAutoResult result = autoImportHydro(sheets, 0.0);
        COMPARE_WARNINGS(result.warnings,
            QStringList {
                "1 duplicate or non-increasing rows were skipped: sheet row 4 (draught 2.00 m not above 2.00 m)."});
        QCOMPARE(result.rows.size(), std::size_t(2));
        QCOMPARE(result.rows[0].at(HydroField::draft), 1.5);
        QCOMPARE(result.rows[1].at(HydroField::displacement), 900.0); // the first of the two, source order kept
    }

    void sizeLimits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("warning"); // empty: accepted
        QTest::newRow("1 row") << 1 << "Fewer than two valid rows were found. No data was changed.";
        QTest::newRow("2 rows") << 2 << QString();
        QTest::newRow("300 rows") << 300 << QString();
    }

    // A table longer than the 300 rows the table holds keeps 300 rows spread evenly over its range,
    // and says how far interpolation between them strays from the rows left out.
    void longTablesAreThinned_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("bend"); // t added to every third row's displacement
        QTest::addColumn<QString>("warning");
        QTest::newRow("301 straight rows")
            << 301 << 0.0
            << "The table has 301 rows, more than the 300 Keltora keeps: 300 rows spread evenly from 2.00 to 5.00 m "
               "were kept, and linear interpolation between them differs from the full table by at most 0.00 t of "
               "displacement";
        QTest::newRow("1204 rows with a bend")
            << 1204 << 3.0
            << "The table has 1204 rows, more than the 300 Keltora keeps: 300 rows spread evenly from 2.00 to "
               "14.03 m were kept, and linear interpolation between them differs from the full table by at most 3.00 t "
               "of displacement";
    }
    void longTablesAreThinned()
    {
        QFETCH(int, count);
        QFETCH(double, bend);
        QFETCH(QString, warning);
        // Draughts 1 cm apart from 2 m, 10 t a centimetre.
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("%1|%2|10|%3|1.0")
                         .arg(2.0 + i * 0.01, 0, 'f', 2)
                         .arg(1000.0 + i * 10.0 + (i % 3 == 0 ? bend : 0.0), 0, 'f', 1)
                         .arg(100.0 + i * 0.05, 0, 'f', 2);
        const HydroAutoResult result = autoImportHydro(oneSheet(QStringList {densityTitle, plainHeading} + lines), 0);
        QCOMPARE(result.rows.size(), std::size_t(300));
        QCOMPARE(result.rows.front().at(HydroField::draft), 2.0);
        QVERIFY(std::abs(result.rows.back().at(HydroField::draft) - (2.0 + (count - 1) * 0.01)) < 1e-9);
        QVERIFY2(result.warnings.value(0).startsWith(warning), qPrintable(result.warnings.join(u'\n')));
        if (bend > 0.0)
            QVERIFY(!result.warnings.value(0).contains(QStringLiteral("at most 0.00 t")));
    }

    void sizeLimits()
    {
        QFETCH(int, count);
        QFETCH(QString, warning);
        const HydroAutoResult result
            = autoImportHydro(oneSheet(QStringList {densityTitle, plainHeading} + dataLines(count)), 0);
        if (warning.isEmpty()) {
            COMPARE_WARNINGS(result.warnings, QStringList());
            QCOMPARE(result.rows.size(), std::size_t(count));
        } else {
            COMPARE_WARNINGS(result.warnings, QStringList {warning});
            QVERIFY(result.rows.empty());
        }
    }

    void missingLcf()
    {
        // From LCA: lbp / 2 - LCA.
        const HydroAutoResult fromLca
            = autoImportHydro(oneSheet({densityTitle, requiredHeading + "|LCA from AP (m)|LCF from midships, + aft (m)",
                                  "2.0|1000|10|100|85|", "3.0|2000|10|110|84|0.5"}),
                180.0);
        QCOMPARE(fromLca.rows[0].at(HydroField::lcf), 5.0);
        QCOMPARE(fromLca.rows[1].at(HydroField::lcf), 0.5);
        QCOMPARE(
            fromLca.warnings, QStringList {"LCA is treated as the flotation centre. Verify this matches the source."});

        // From LCB of every row, between the neighbouring rows.
        const QStringList withLcb {densityTitle, requiredHeading + "|LCB from AP (m)", "2.0|1000|10|100|90",
            "3.0|2000|10|110|89", "4.0|4000|30|120|88"};
        const HydroAutoResult estimated = autoImportHydro(oneSheet(withLcb), 180.0);
        QCOMPARE(estimated.rows.size(), std::size_t(3));
        QCOMPARE(estimated.rows[0].at(HydroField::lcf), 90.0 - (2000.0 * 89 - 1000.0 * 90) / 1000.0);
        QCOMPARE(estimated.rows[1].at(HydroField::lcf), 90.0 - (4000.0 * 88 - 1000.0 * 90) / 3000.0);
        QCOMPARE(estimated.rows[2].at(HydroField::lcf), 90.0 - (4000.0 * 88 - 2000.0 * 89) / 2000.0);
        QCOMPARE(estimated.warnings,
            QStringList {"Missing LCF was estimated from displacement and LCB. Verify against approved hydrostatics."});

        const HydroAutoResult noLbp = autoImportHydro(oneSheet(withLcb), 0.0);
        QCOMPARE(noLbp.warnings, QStringList {"3 rows have no LCF. Enter LBP or supply LCF before calculating."});
        QVERIFY(!noLbp.rows[0].count(HydroField::lcf));
    }

    void warningsInTheirOrder()
    {
        const HydroSheets sheets {HydroSheet {QStringLiteral("A"),
                                      rowsOf({"Draft|Displacement (t)|TPC (t/cm)|MTC (tm/cm)|LCA", "2,0|1000|10|100|85",
                                          "1,000|1000|10|100|85", "2,0|1100|10|100|85", "junk", "3,0|2000|11|110|84"})},
            HydroSheet {
                QStringLiteral("B"), rowsOf({"Draft|Displacement (t)|TPC (t/cm)|MTC (tm/cm)|LCA", "1|2|3|4|5"})}};
        const HydroAutoResult result = autoImportHydro(sheets, 0.0);
        QCOMPARE(result.rows.size(), std::size_t(3));
        QCOMPARE(result.rows[0].at(HydroField::draft), 1.0);
        QCOMPARE(result.rows[1].at(HydroField::displacement), 1100.0);
        QCOMPARE(result.rows[2].at(HydroField::lca), 84.0);
        // The most consequential first: the datum assumed, the plausibility findings, the sheet taken,
        // the separators, the rows left out, the notices, and last the routine assumptions.
        COMPARE_WARNINGS(result.warnings,
            QStringList({"LCA / LCF from AP: reference not explicit; assumed AP, positive forward.",
                "LBP not given: LCF, LCA and LCB could not be checked against the hull. Enter the LBP before "
                "importing.",
                "Rows 1 to 2: displacement rises by 100.00 t, but 100 \u00D7 mean TPC \u00D7 draught difference gives "
                "1000.0 t (expected within 3.00 t). The same in row 3.",
                "Multiple worksheets match. Used \"A\".",
                "Text number separators may be ambiguous. Assumed decimal comma.",
                "1 non-data or invalid rows were skipped: sheet row 5 (no numbers).",
                "1 duplicate or non-increasing rows were skipped: sheet row 2 (displacement 1000.00 t not above "
                "1000.00 "
                "t).",
                "3 rows have no LCF. Enter LBP or supply LCF before calculating.",
                "LCA is treated as the flotation centre. Verify this matches the source.",
                "Draft: unit not explicit; assumed m.", "LCA / LCF from AP: unit not explicit; assumed m.",
                densityWarning}));
    }

    void hasUnitRules_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("stated");
        QTest::newRow("Draft (m)") << int(HydroField::draft) << "Draft (m)" << true;
        QTest::newRow("Draft m") << int(HydroField::draft) << "Draft m" << false;
        QTest::newRow("Displacement (MT)") << int(HydroField::displacement) << "Displacement (MT)" << true;
        QTest::newRow("Displacement/st") << int(HydroField::displacement) << "Displacement/st" << true;
        QTest::newRow("Displacement tonnes") << int(HydroField::displacement) << "Displacement tonnes" << false;
        QTest::newRow("TPC ton/in") << int(HydroField::tpc) << "TPC long ton/in" << true;
        QTest::newRow("MTC ft/in") << int(HydroField::mtc) << "MTC LT ft/in" << true;
        QTest::newRow("MTC t.m/cm") << int(HydroField::mtc) << "MTC t.m/cm" << false;
    }

    void hasUnitRules()
    {
        QFETCH(int, field);
        QFETCH(QString, heading);
        QFETCH(bool, stated);
        QCOMPARE(hasUnit(static_cast<HydroField>(field), heading), stated);
    }
};

KELTORA_TEST(TestHydroRecognition)
#include "tst_hydro_recognition.moc"
