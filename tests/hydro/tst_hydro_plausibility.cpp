#include "support/test_registry.h"

#include "hydro/hydro_plausibility.h"
#include "hydro/hydro_recognition.h"

#include <QTest>

using namespace keltora;

namespace {

// Rows "draft|displacement|tpc|mtc|lcf|lcb", empty cells absent; row numbers from 1.
std::vector<HydroCheckRow> rowsOf(const QStringList& lines)
{
    static const HydroField fields[] = {HydroField::draft, HydroField::displacement, HydroField::tpc, HydroField::mtc,
        HydroField::lcf, HydroField::lcb};
    std::vector<HydroCheckRow> rows;
    for (const QString& line : lines) {
        HydroCheckRow row {static_cast<int>(rows.size()) + 1, {}};
        const QStringList cells = line.split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c) {
            if (!cells.at(c).isEmpty())
                row.values[fields[c]] = cells.at(c).toDouble();
        }
        rows.push_back(row);
    }
    return rows;
}

// The table of a hull of LBP 110 m, breadth 18 m and block coefficient 0.7, draught 2 to 8 m, with
// its MTC column under the heading and multiplied by mtcScale, displacement and TPC by scale and
// TPC once more by tpcScale.
double hullTonnesPerMetre()
{
    return 1.025 * 0.7 * 110.0 * 18.0;
}
// GM_L = 0.8 × LBP² / (12 × draught): MTC = displacement × GM_L / (100 × LBP), the same at every draught.
double hullMtc()
{
    return hullTonnesPerMetre() * 0.8 * 110.0 / 1200.0;
}
QStringList hullLines(const QString& mtcHeading, double mtcScale, double scale = 1.0, double tpcScale = 1.0)
{
    QStringList lines {"Hydrostatic density: 1.025", "Draft (m)|Displacement (t)|TPC (t/cm)|" + mtcHeading};
    for (int draft = 2; draft <= 8; ++draft)
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(draft)
                     .arg(hullTonnesPerMetre() * draft * scale, 0, 'f', 3)
                     .arg(hullTonnesPerMetre() / 100.0 * scale * tpcScale, 0, 'f', 5)
                     .arg(hullMtc() * mtcScale, 0, 'f', 5);
    return lines;
}

HydroSheets sheetOf(const QStringList& lines, const QString& name = QStringLiteral("Sheet1"))
{
    std::vector<QStringList> rows;
    for (const QString& line : lines)
        rows.push_back(line.split(QLatin1Char('|')));
    return {HydroSheet {name, rows}};
}

// A sound table: 10 t a 0.1 m step at a TPC of 1, MTC on a straight line.
const QStringList sound {"1.0|1000|1|100|1|90", "1.1|1010|1|101|1|90", "1.2|1020|1|102|1|90", "1.3|1030|1|103|1|90"};

} // namespace

class TestHydroPlausibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("lbp");
        QTest::addColumn<QString>("kind"); // empty: no finding
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("hard");
        QTest::newRow("sound table") << sound << 180.0 << QString() << 0 << false;
        QTest::newRow("draught beyond 40 m")
            << QStringList {"39|1000|1|100", "41|1200|1|101"} << 0.0 << "draughtRange" << 2 << true;
        QTest::newRow("draught 40 m passes")
            << QStringList {"39.9|1000|1|100", "40|1010|1|101"} << 0.0 << QString() << 0 << false;
        QTest::newRow("draught not rising")
            << QStringList {"1.0|1000|1|100", "1.0|1010|1|101"} << 0.0 << "draughtOrder" << 2 << true;
        QTest::newRow("displacement not rising")
            << QStringList {"1.0|1000|1|100", "1.1|1000|1|101"} << 0.0 << "displacementOrder" << 2 << false;
        // 2 % + 1 t: a 10 t step tolerates 1.2 t.
        QTest::newRow("TPC within the tolerance")
            << QStringList {"1.0|1000|1|100", "1.1|1011.1|1|101"} << 0.0 << QString() << 0 << false;
        QTest::newRow("TPC beyond the tolerance")
            << QStringList {"1.0|1000|1|100", "1.1|1011.3|1|101"} << 0.0 << "tpcAgreement" << 2 << false;
        QTest::newRow("TPC given for another density")
            << QStringList {"1.0|10000|102.5|100", "2.0|20000|102.5|101"} << 0.0 << "tpcAgreement" << 2 << false;
        QTest::newRow("MTC not positive")
            << QStringList {"1.0|1000|1|0", "1.1|1010|1|101"} << 0.0 << "mtcNotPositive" << 1 << false;
        QTest::newRow("MTC jump") << QStringList {"1.0|1000|1|100", "1.1|1010|1|130", "1.2|1020|1|102"} << 0.0
                                  << "mtcJump" << 2 << false;
        QTest::newRow("MTC within 15 %") << QStringList {"1.0|1000|1|100", "1.1|1010|1|114", "1.2|1020|1|102"} << 0.0
                                         << QString() << 0 << false;
        QTest::newRow("LCF beyond the stern")
            << QStringList {"1.0|1000|1|100|91", "1.1|1010|1|101|89"} << 180.0 << "outsideHull" << 1 << true;
        QTest::newRow("LCF at the hull's end passes")
            << QStringList {"1.0|1000|1|100|90", "1.1|1010|1|101|-90"} << 180.0 << QString() << 0 << false;
        QTest::newRow("LCF unchecked without LBP")
            << QStringList {"1.0|1000|1|100|91", "1.1|1010|1|101|89"} << 0.0 << QString() << 0 << false;
        QTest::newRow("LCB forward of the FP")
            << QStringList {"1.0|1000|1|100|1|181", "1.1|1010|1|101|1|90"} << 180.0 << "outsideHull" << 1 << false;
    }

    void checks()
    {
        QFETCH(QStringList, rows);
        QFETCH(double, lbp);
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(bool, hard);
        const std::vector<HydroCheck> found = checkHydroRows(rowsOf(rows), lbp);
        if (kind.isEmpty()) {
            QVERIFY2(found.empty(), qPrintable(found.empty() ? QString() : found.front().message));
            return;
        }
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(QString::fromLatin1(hydroCheckKindName(found.front().kind)), kind);
        QCOMPARE(found.front().row, row);
        QCOMPARE(found.front().hard, hard);
        QCOMPARE(hasHardHydroCheck(found), hard);
        QVERIFY2(found.front().message.startsWith(QStringLiteral("Row")), qPrintable(found.front().message));
    }

    void summaryNamesTheOtherRows()
    {
        const std::vector<HydroCheck> found
            = checkHydroRows(rowsOf({"1.0|1000|1|100|95", "1.1|1010|1|101|1", "1.2|1020|1|102|96", "1.3|1030|1|103|97",
                                 "1.4|1040|50|104|1"}),
                180.0);
        const QStringList summary = summariseHydroChecks(found);
        QCOMPARE(summary.size(), 2);
        // Hard findings first, whatever order they were found in.
        QCOMPARE(summary.at(0),
            QStringLiteral("Row 1: LCF 95.00 m aft of midships lies beyond the hull (LBP/2 is 90.00 m). The same in "
                           "rows 3, 4."));
        QVERIFY(summary.at(1).startsWith(QStringLiteral("Rows 4 to 5: displacement rises by 10.00 t")));
    }

    // A table that fails a hard check keeps the existing data, with the reason first.
    void hardFindingRefusesTheTable_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("lbp");
        QTest::addColumn<QString>("reason");
        const QString heading = QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)");
        QTest::newRow("draught in cm read as m")
            << QStringList {heading, "250|1000|1|100", "260|2000|100|110"} << 0.0
            << "The table fails a plausibility check and was not imported: Row 1: draught 250.00 m is outside 0 to "
               "40 m.";
        QTest::newRow("LCF from midships beyond the hull")
            << QStringList {heading + "|LCF from midships, + aft (m)", "2|1000|10|100|60", "3|2000|10|110|61"} << 110.04
            << "The table fails a plausibility check and was not imported: Row 1: LCF 60.00 m aft of midships lies "
               "beyond the hull (LBP/2 is 55.02 m).";
    }

    void hardFindingRefusesTheTable()
    {
        QFETCH(QStringList, lines);
        QFETCH(double, lbp);
        QFETCH(QString, reason);
        const HydroAutoResult result = autoImportHydro(sheetOf(lines), lbp);
        QVERIFY(result.rows.empty());
        QVERIFY2(result.warnings.first().startsWith(reason), qPrintable(result.warnings.first()));
        QVERIFY(result.warnings.first().endsWith(QStringLiteral("No data was changed.")));
        QVERIFY(hasHardHydroCheck(result.checks));
    }

    // MTC in the unit its heading states (t·m per metre for "MCT 1 m", long ton·ft per inch for
    // "LT-ft/in"), and with the LBP a column of another order than the hull allows is refused with
    // the unit it looks like. The table is a hull of LBP 110 m, breadth 18 m, block 0.7.
    void mtcUnitsDecidedByThePhysics_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<double>("scale"); // the MTC written is the hull's (t·m/cm) times this
        QTest::addColumn<QString>("refusal"); // empty: read as the hull's MTC
        const double perLongTonFootInch = 1.0 / (1.0160469088 * 0.3048 / 2.54);
        QTest::newRow("per cm") << "MTC (t\u00B7m/cm)" << 1.0 << "";
        QTest::newRow("MCT 1 m") << "MCT 1 m" << 100.0 << "";
        QTest::newRow("MCT1m") << "MCT1m" << 100.0 << "";
        QTest::newRow("M.C.T. per m") << "M.C.T. per m (t\u00B7m)" << 100.0 << "";
        QTest::newRow("LT-ft/in") << "MTC (LT-ft/in)" << perLongTonFootInch << "";
        QTest::newRow("per metre, unit not stated")
            << "MTC" << 100.0
            << "The table fails a plausibility check and was not imported: MTC looks like t\u00B7m per metre: "
               "divide by 100? State the unit in the heading (\"MTC (t\u00B7m/m)\" or \"MCT 1 m\") and import again. "
               "(MTC \u00D7 1200 \u00D7 draught / (displacement \u00D7 LBP) is 80.00 at the median row";
        QTest::newRow("imperial, unit not stated")
            << "MTC" << perLongTonFootInch
            << "The table fails a plausibility check and was not imported: MTC looks like long ton\u00B7ft per inch: "
               "multiply by 0.122?";
        QTest::newRow("a hundredth, per metre stated")
            << "MTC (t\u00B7m/m)" << 1.0
            << "The table fails a plausibility check and was not imported: MTC looks like t\u00B7m per centimetre "
               "read as per metre: multiply by 100?";
    }
    void mtcUnitsDecidedByThePhysics()
    {
        QFETCH(QString, heading);
        QFETCH(double, scale);
        QFETCH(QString, refusal);
        const double lbp = 110.0;
        const double mtc = hullMtc();
        const HydroAutoResult result = autoImportHydro(sheetOf(hullLines(heading, scale)), lbp);
        if (refusal.isEmpty()) {
            QCOMPARE(result.rows.size(), std::size_t(7));
            QVERIFY2(std::abs(result.rows[3].at(HydroField::mtc) - mtc) < 1e-3,
                qPrintable(QString::number(result.rows[3].at(HydroField::mtc))));
            QVERIFY2(!result.warnings.join(u' ').contains(QStringLiteral("MTC: unit not explicit")),
                qPrintable(result.warnings.join(u'\n')));
        } else {
            QVERIFY(result.rows.empty());
            QVERIFY2(result.warnings.value(0).startsWith(refusal), qPrintable(result.warnings.value(0)));
            QCOMPARE(result.checks.front().kind, HydroCheckKind::mtcUnit);
        }
    }

    // With the vessel's length and breadth, a displacement or TPC that no hull of that size can
    // have refuses the table, row by row; without the breadth nothing is checked.
    void hullBounds_data()
    {
        QTest::addColumn<double>("loa");
        QTest::addColumn<double>("breadth");
        QTest::addColumn<double>("scale"); // of displacement and TPC
        QTest::addColumn<double>("tpcScale"); // of TPC alone
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the hull, LBP and breadth") << 0.0 << 18.0 << 1.0 << 1.0 << "";
        QTest::newRow("the hull, LOA and breadth") << 117.0 << 18.0 << 1.0 << 1.0 << "";
        QTest::newRow("block coefficient 1.05")
            << 0.0 << 18.0 << 1.5 << 1.0
            << "The table fails a plausibility check and was not imported: Row 1: displacement 4261.9 t at draught "
               "2.00 m is more than a box of LBP 110.00 m \u00D7 breadth 18.00 m holds (4078.8 t; a block coefficient "
               "of 1.05): no hull displaces that. Check the column\u2019s unit and the vessel\u2019s particulars, and "
               "import again.";
        QTest::newRow("TPC in t/m")
            << 117.0 << 18.0 << 1.0 << 100.0
            << "The table fails a plausibility check and was not imported: Row 1: TPC 1420.7 t/cm is more than a "
               "waterplane of LOA 117.00 m \u00D7 breadth 18.00 m gives (21.69 t/cm).";
        QTest::newRow("no breadth, not checked") << 117.0 << 0.0 << 1.5 << 1.0 << "";
    }
    void hullBounds()
    {
        QFETCH(double, loa);
        QFETCH(double, breadth);
        QFETCH(double, scale);
        QFETCH(double, tpcScale);
        QFETCH(QString, refusal);
        const HydroAutoResult result = autoImportHydro(
            sheetOf(hullLines(QStringLiteral("MTC (t\u00B7m/cm)"), 1.0, scale, tpcScale)), {110.0, loa, breadth});
        if (refusal.isEmpty()) {
            QCOMPARE(result.rows.size(), std::size_t(7));
            QVERIFY(std::none_of(result.checks.begin(), result.checks.end(),
                [](const HydroCheck& check) { return check.kind == HydroCheckKind::hullBounds; }));
        } else {
            QVERIFY(result.rows.empty());
            QVERIFY2(result.warnings.value(0).startsWith(refusal), qPrintable(result.warnings.value(0)));
        }
    }

    // A bare heading is read from the datum that makes every row plausible, or refused.
    void bareDatumByPlausibility_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("cells"); // of the two rows
        QTest::addColumn<double>("lbp");
        QTest::addColumn<double>("expected"); // row 1's kept value; NaN: column refused
        QTest::addColumn<QString>("warning");
        QTest::newRow("LCF beyond the stern from midships, inside from AP")
            << "LCF"
            << "60|50" << 110.0 << -5.0 << "LCF: the heading names no datum; from midships 1 of 2 rows would";
        QTest::newRow("LCF near midships kept from midships")
            << "LCF"
            << "2|-1" << 110.0 << 2.0 << "LCF: reference not explicit; assumed Midships, positive aft.";
        QTest::newRow("LCF far aft from midships, near midships from AP")
            << "LCF"
            << "52|50" << 110.0 << 3.0 << "LCF: the heading names no datum; from midships the values would lie 52.00 m";
        QTest::newRow("LCF no datum fits") << "LCF"
                                           << "200|-100" << 110.0 << qQNaN()
                                           << "LCF: the heading names no datum, and no datum puts every value inside";
        QTest::newRow("LCB negative from AP refused")
            << "LCB"
            << "-3|-2" << 110.0 << qQNaN() << "LCB: the heading names no datum, and no datum puts every value inside";
    }

    void bareDatumByPlausibility()
    {
        QFETCH(QString, heading);
        QFETCH(QString, cells);
        QFETCH(double, lbp);
        QFETCH(double, expected);
        QFETCH(QString, warning);
        const QStringList values = cells.split(QLatin1Char('|'));
        const HydroAutoResult result
            = autoImportHydro(sheetOf({"Hydrostatic density: 1.025",
                                  "Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|" + heading + " (m)",
                                  "2|1000|10|100|" + values.at(0), "3|2000|10|110|" + values.at(1)}),
                lbp);
        QCOMPARE(result.rows.size(), std::size_t(2));
        const HydroField field = heading == QLatin1StringView("LCF") ? HydroField::lcf : HydroField::lcb;
        if (qIsNaN(expected))
            QVERIFY(!result.rows[0].count(field));
        else
            QCOMPARE(result.rows[0].at(field), expected);
        QVERIFY2(result.warnings.first().startsWith(warning), qPrintable(result.warnings.join(QLatin1Char('\n'))));
    }

    void decimalCommaChosenByTheDraughts()
    {
        // "1,500" could be 1500 or 1.5: only the comma gives draughts a ship can have.
        const HydroAutoResult result = autoImportHydro(
            sheetOf({"Hydrostatic density: 1.025", "Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)",
                "1,500|1000|10|100", "2,500|2000|10|110"}),
            0.0);
        QCOMPARE(result.rows.size(), std::size_t(2));
        QCOMPARE(result.rows[0].at(HydroField::draft), 1.5);
        QCOMPARE(result.warnings.first(),
            QStringLiteral("Text numbers were read with a decimal comma: with a decimal point the draughts would reach "
                           "2500.00 m."));
        QCOMPARE(QString::fromLatin1(hydroCheckKindName(result.checks.front().kind)), QStringLiteral("decimalReading"));
    }

    void lookAlikeColumns()
    {
        // "Draft at LCF" is the draught, "KM at draft" no column, and of the two displacements the
        // salt-water one is taken.
        const HydroAutoResult result = autoImportHydro(
            sheetOf({"Hydrostatic density: 1.025",
                "KM at draft (m)|Draft at LCF (m)|Displacement FW (t)|Displacement SW (t)|TPC (t/cm)|MTC "
                "(t\u00B7m/cm)|LCF from midships, + aft (m)",
                "9|2|975.6|1000|10|100|1", "8|3|1951.2|2000|10|110|1"}),
            0.0);
        QCOMPARE(result.rows.size(), std::size_t(2));
        QCOMPARE(result.rows[0].at(HydroField::draft), 2.0);
        QCOMPARE(result.rows[0].at(HydroField::displacement), 1000.0);
        QCOMPARE(result.rows[0].at(HydroField::lcf), 1.0);
        QCOMPARE(result.warnings,
            QStringList {"Displacement: used the column \"Displacement SW (t)\" (salt water), not \"Displacement FW "
                         "(t)\"."});

        // A table given for fresh water only is read at 1.000 t/m³.
        const HydroAutoResult fresh = autoImportHydro(
            sheetOf({"Draft (m)|Displacement FW (t)|TPC (t/cm)|MTC (t\u00B7m/cm)", "2|1000|10|100", "3|2000|10|110"}),
            0.0);
        QCOMPARE(fresh.rows[0].at(HydroField::displacement), 1025.0);
    }

    void twoRowHeadings_data()
    {
        QTest::addColumn<QStringList>("heading");
        QTest::addColumn<double>("lbp");
        QTest::addColumn<double>("lcf");
        QTest::newRow("units and datums under the names")
            << QStringList {"Draft|Displacement|TPC|MTC|LCF", "(m)|(t)|(t/cm)|(t\u00B7m/cm)|(m) from AP"} << 100.0
            << 5.0;
        QTest::newRow("merged group over two datums, no LBP") << QStringList {
            "Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|LCF (m)|",
            "||||from AP|from midship (+ aft)"} << 0.0 << 1.0;
        QTest::newRow("merged group over two datums, with LBP") << QStringList {
            "Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|LCF (m)|",
            "||||from AP|from midship (+ aft)"} << 100.0 << 5.0;
    }

    void twoRowHeadings()
    {
        QFETCH(QStringList, heading);
        QFETCH(double, lbp);
        QFETCH(double, lcf);
        const HydroAutoResult result = autoImportHydro(sheetOf(QStringList {"Hydrostatic density: 1.025"} + heading
                                                           + QStringList {"2|1000|10|100|45|1", "3|2000|10|110|45|1"}),
            lbp);
        QCOMPARE(result.rows.size(), std::size_t(2));
        QCOMPARE(result.rows[0].at(HydroField::lcf), lcf);
        for (const QString& warning : result.warnings) {
            QVERIFY2(
                !warning.contains(QStringLiteral("unit not explicit")) && !warning.contains(QStringLiteral("skipped")),
                qPrintable(warning));
        }
    }

    void evenKeelSheetAmongTrims()
    {
        const QStringList table {
            "Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)", "2|1000|10|100", "3|2000|10|110"};
        QStringList evenKeel = table;
        evenKeel[1] = QStringLiteral("2|1100|10|100");
        evenKeel[2] = QStringLiteral("3|2100|10|110");
        HydroSheets sheets;
        for (const char* name : {"-1.00", "-0.50", "Even keel", "0.50"})
            sheets.push_back(sheetOf(QString::fromLatin1(name) == QLatin1StringView("Even keel") ? evenKeel : table,
                QString::fromLatin1(name))
                                 .front());
        const HydroAutoResult result = autoImportHydro(sheets, 0.0);
        QCOMPARE(result.sheetName, QStringLiteral("Even keel"));
        QCOMPARE(result.trimmedSheets.size(), std::size_t(4));
        QCOMPARE(result.trimmedSheets[0], (std::pair<QString, double> {QStringLiteral("-1.00"), -1.0}));
        QCOMPARE(result.trimmedSheets[3], (std::pair<QString, double> {QStringLiteral("0.50"), 0.5}));
        QCOMPARE(result.rows[0].at(HydroField::displacement), 1100.0);
        QCOMPARE(result.warnings.first(),
            QStringLiteral("The workbook holds 4 sheets of trimmed hydrostatics: used the even-keel sheet \"Even "
                           "keel\" (trim 0); the sheets of other trims were not imported."));

        // Sheets not named by trims: the first, as before.
        HydroSheets named {
            sheetOf(table, QStringLiteral("Loaded")).front(), sheetOf(evenKeel, QStringLiteral("0.00")).front()};
        QCOMPARE(autoImportHydro(named, 0.0).sheetName, QStringLiteral("Loaded"));
    }

    void perpendicularWithoutLbpIsDecidedOncePerColumn()
    {
        QStringList lines {
            "Hydrostatic density: 1.025", "Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|LCF from AP (m)"};
        for (int i = 0; i < 50; ++i)
            lines.append(QStringLiteral("%1|%2|10|%3|50").arg(2 + 0.1 * i).arg(1000 + 100 * i).arg(100 + i));
        const HydroAutoResult result = autoImportHydro(sheetOf(lines), 0.0);
        QCOMPARE(result.rows.size(), std::size_t(50));
        QVERIFY(!result.rows[0].count(HydroField::lcf));
        QCOMPARE(result.warnings.first(),
            QStringLiteral("LCF is measured from AP, positive forward: enter the LBP and import again to read it. The "
                           "column was not imported."));
        QCOMPARE(result.checks.size(), std::size_t(1));
        QCOMPARE(result.checks.front().kind, HydroCheckKind::columnRefused);
        QCOMPARE(result.checks.front().column, HydroField::lcf);
        QVERIFY(result.warnings.contains(
            QStringLiteral("50 rows have no LCF. Enter LBP or supply LCF before calculating.")));
    }

    void longCellsNameNoColumn()
    {
        QVERIFY(hydroDetect(QStringLiteral("Displacement ") + QString(200, QLatin1Char('x'))) == std::nullopt);
        QCOMPARE(
            hydroDetect(QStringLiteral("Displacement ") + QString(150, QLatin1Char('x'))), HydroField::displacement);
    }
};

KELTORA_TEST(TestHydroPlausibility)
#include "tst_hydro_plausibility.moc"
