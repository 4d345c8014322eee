// How a hydrostatic table is read out of a whole booklet page: where it ends when other tables
// follow it, which displacement is taken when moulded and extreme stand side by side, draughts in
// feet and inches, and a position datum that only the title names.
#include "support/test_registry.h"

#include "formats/hydro_feet_inches.h"
#include "formats/hydro_vocabulary.h"
#include "hydro/hydro_recognition.h"

#include <QTest>

#include <cmath>

using namespace keltora;

namespace {

std::vector<QStringList> rowsOf(const QStringList& lines)
{
    std::vector<QStringList> rows;
    for (const QString& line : lines)
        rows.push_back(line.isEmpty() ? QStringList() : line.split(QLatin1Char('|')));
    return rows;
}

const QString heading
    = QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|LCF from midships, + aft (m)");
const QString density = QStringLiteral("Hydrostatic density: 1.025");

// Hydrostatic rows from draught `first` in 0.1 m steps; displacement and TPC agree.
QStringList hydroLines(int count, double first = 1.0)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const double draught = first + 0.1 * i;
        lines << QStringLiteral("%1|%2|10.00|%3|1.0")
                     .arg(draught, 0, 'f', 2)
                     .arg(1000.0 + 100.0 * (draught - 1.0) * 10.0, 0, 'f', 1)
                     .arg(100.0 + i * 0.5, 0, 'f', 1);
    }
    return lines;
}

// Rows of a following table whose numbers would pass for hydrostatics: rising first column.
QStringList followingLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(3.0 + 0.1 * i, 0, 'f', 2)
                     .arg(1500.0 + 120.0 * i, 0, 'f', 1)
                     .arg(12.0 + i, 0, 'f', 2)
                     .arg(140.0 + i, 0, 'f', 1)
                     .arg(2.0, 0, 'f', 1);
    return lines;
}

bool anyContains(const QStringList& warnings, const QString& part)
{
    for (const QString& warning : warnings) {
        if (warning.contains(part))
            return true;
    }
    return false;
}

QString joined(const QStringList& warnings)
{
    return warnings.join(QLatin1Char('\n'));
}

} // namespace

class HydroBookletTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableEndsWhereItsColumnsEnd_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("endWarning");
        const QStringList table = QStringList {density, heading} + hydroLines(10);
        QTest::newRow("tank capacities follow")
            << table
                + QStringList {QStringLiteral("TANK CAPACITIES"),
                    QStringLiteral("Tank|Sounding (m)|Volume (m3)|LCG (m)|VCG (m)")}
                + followingLines(6)
            << 10
            << QStringLiteral("The table ends at sheet row 14, where another table begins (\"Tank \u00B7 Sounding (m) "
                              "\u00B7 Volume (m3) \u00B7 LCG (m) \u00B7 VCG (m)\"): its 6 rows of numbers below (sheet "
                              "rows 15 to 20) were not read.");
        QTest::newRow("KN curves follow, heading of angles")
            << table + QStringList {QStringLiteral("Displacement (t)|KN 10 deg|KN 20 deg|KN 30 deg|KN 40 deg")}
                + followingLines(1)
            << 10
            << QStringLiteral(
                   "The table ends at sheet row 13, where another table begins (\"Displacement (t) \u00B7 KN "
                   "10 deg \u00B7 KN 20 deg \u00B7 KN 30 deg \u00B7 KN 40 deg\"): its 1 row of numbers "
                   "below (sheet row 14) was not read.");
        QTest::newRow("page break: running title, heading again") << table
                + QStringList {QStringLiteral("MV KELTORA TRADER|Hydrostatic particulars|page 2"), heading}
                + hydroLines(5, 2.0) << 15 << QString();
        QTest::newRow("page break: heading and units row again") << table
                + QStringList {QStringLiteral("Draft|Displacement|TPC|MTC|LCF"),
                    QStringLiteral("(m)|(t)|(t/cm)|(t\u00B7m/cm)|(m)")}
                + hydroLines(5, 2.0) << 15 << QString();
        QTest::newRow("notes below the table, no numbers")
            << table + QStringList {QStringLiteral("Note|Values in salt water")} << 10 << QString();
    }

    void tableEndsWhereItsColumnsEnd()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, rows);
        QFETCH(QString, endWarning);
        const HydroAutoResult result = autoImportHydro({HydroSheet {QStringLiteral("Booklet"), rowsOf(lines)}}, 0.0);
        QVERIFY2(result.rows.size() == std::size_t(rows), qPrintable(joined(result.warnings)));
        for (std::size_t i = 1; i < result.rows.size(); ++i)
            QVERIFY(result.rows[i].at(HydroField::draft) > result.rows[i - 1].at(HydroField::draft));
        QCOMPARE(result.rows.back().at(HydroField::draft), 1.0 + 0.1 * (rows - 1));
        if (endWarning.isEmpty())
            QVERIFY2(
                !anyContains(result.warnings, QStringLiteral("The table ends")), qPrintable(joined(result.warnings)));
        else
            QVERIFY2(result.warnings.contains(endWarning), qPrintable(joined(result.warnings)));
        QVERIFY2(!anyContains(result.warnings, QStringLiteral("non-increasing")), qPrintable(joined(result.warnings)));
    }

    void extremeDisplacementIsTaken_data()
    {
        QTest::addColumn<QString>("displacements");
        QTest::addColumn<double>("taken");
        QTest::addColumn<QString>("warning");
        QTest::newRow("moulded then extreme")
            << QStringLiteral("Displacement moulded (t)|Displacement extreme (t)") << 1004.0
            << QStringLiteral("Displacement: used the column \"Displacement extreme (t)\" (extreme: with the shell "
                              "and appendages, the ship\u2019s weight), not \"Displacement moulded (t)\".");
        QTest::newRow("extreme then moulded, short words")
            << QStringLiteral("Displ. ext. (t)|Displ. mld (t)") << 1004.0
            << QStringLiteral("Displacement: used the column \"Displ. ext. (t)\" (extreme: with the shell and "
                              "appendages, the ship\u2019s weight), not \"Displ. mld (t)\".");
        QTest::newRow("salt and fresh water, no extreme")
            << QStringLiteral("Displacement FW (t)|Displacement SW (t)") << 1004.0
            << QStringLiteral("Displacement: used the column \"Displacement SW (t)\" (salt water), not "
                              "\"Displacement FW (t)\".");
    }

    void extremeDisplacementIsTaken()
    {
        QFETCH(QString, displacements);
        QFETCH(double, taken);
        QFETCH(QString, warning);
        const bool extremeFirst = displacements.startsWith(QStringLiteral("Displ. ext"));
        QStringList lines {density, QStringLiteral("Draft (m)|%1|TPC (t/cm)|MTC (t\u00B7m/cm)").arg(displacements)};
        for (int i = 0; i < 4; ++i) {
            const double extreme = 1004.0 + 100.0 * i;
            const double moulded = 1000.0 + 100.0 * i;
            lines << QStringLiteral("%1|%2|%3|10.00|100.0")
                         .arg(1.0 + 0.1 * i, 0, 'f', 2)
                         .arg(extremeFirst ? extreme : moulded, 0, 'f', 1)
                         .arg(extremeFirst ? moulded : extreme, 0, 'f', 1);
        }
        const HydroAutoResult result = autoImportHydro({HydroSheet {QStringLiteral("Sheet1"), rowsOf(lines)}}, 0.0);
        QVERIFY2(result.rows.size() == 4, qPrintable(joined(result.warnings)));
        QCOMPARE(result.rows.front().at(HydroField::displacement), taken);
        QVERIFY2(result.warnings.contains(warning), qPrintable(joined(result.warnings)));
    }

    void feetAndInches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("feet"); // negative: not a length in feet and inches
        QTest::newRow("feet and inches marks") << QStringLiteral("24' 6\"") << 24.5;
        QTest::newRow("typographic marks") << QStringLiteral("24\u2032 6\u2033") << 24.5;
        QTest::newRow("hyphen between") << QStringLiteral("24'-6\"") << 24.5;
        QTest::newRow("words") << QStringLiteral("24 ft 6 in") << 24.5;
        QTest::newRow("two digits of inches after a hyphen") << QStringLiteral("24-06") << 24.5;
        QTest::newRow("two digits of inches after a point") << QStringLiteral("24.06") << 24.5;
        QTest::newRow("half an inch as a fraction") << QStringLiteral("24' 6 1/2\"") << 24.0 + 6.5 / 12.0;
        QTest::newRow("half an inch as one character") << QStringLiteral("24' 6\u00BD\"") << 24.0 + 6.5 / 12.0;
        QTest::newRow("whole feet") << QStringLiteral("24'") << 24.0;
        QTest::newRow("a spreadsheet's whole number") << QString(hydroNumericMarker) + QStringLiteral("24") << 24.0;
        QTest::newRow("one decimal: half a foot or five inches") << QStringLiteral("24.5") << -1.0;
        QTest::newRow("twelve inches") << QStringLiteral("24' 12\"") << -1.0;
        QTest::newRow("two numbers without marks") << QStringLiteral("24 6") << -1.0;
        QTest::newRow("words only") << QStringLiteral("n/a") << -1.0;
    }

    void feetAndInches()
    {
        QFETCH(QString, text);
        QFETCH(double, feet);
        const std::optional<double> read = hydroFeetAndInches(text);
        if (feet < 0.0) {
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0.0))));
        } else {
            QVERIFY(read);
            QCOMPARE(*read, feet);
        }
    }

    void imperialDraughtsImport_data()
    {
        QTest::addColumn<QString>("draftHeading");
        QTest::addColumn<QStringList>("draughts");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("warning");
        const QStringList written {
            QStringLiteral("10' 0\""), QStringLiteral("10' 6\""), QStringLiteral("11' 0\""), QStringLiteral("11' 6\"")};
        QTest::newRow("ft-in heading, marks") << QStringLiteral("Draft (ft-in)") << written << 4 << QString();
        QTest::newRow("ft-in heading, booklet points") << QStringLiteral("Draught (ft in)")
                                                       << QStringList {QStringLiteral("10.00"), QStringLiteral("10.06"),
                                                              QStringLiteral("11.00"), QStringLiteral("11.06")}
                                                       << 4 << QString();
        QTest::newRow("ft heading, cells in feet and inches")
            << QStringLiteral("Draft (ft)") << written << 4 << QString();
        QTest::newRow("ft-in heading, a decimal foot is not guessed")
            << QStringLiteral("Draft (ft-in)")
            << QStringList {QStringLiteral("10' 0\""), QStringLiteral("10.5"), QStringLiteral("11' 0\""),
                   QStringLiteral("11' 6\"")}
            << 3 << QStringLiteral("1 non-data or invalid rows were skipped: sheet row 4 (no Draft).");
    }

    void imperialDraughtsImport()
    {
        QFETCH(QString, draftHeading);
        QFETCH(QStringList, draughts);
        QFETCH(int, rows);
        QFETCH(QString, warning);
        QStringList lines {density, draftHeading + QStringLiteral("|Displacement (LT)|TPI (LT/in)|MTI (LT-ft/in)")};
        for (int i = 0; i < draughts.size(); ++i)
            lines << draughts[i] + QStringLiteral("|%1|30.0|900").arg(5000 + 180 * i);
        const HydroAutoResult result = autoImportHydro({HydroSheet {QStringLiteral("Sheet1"), rowsOf(lines)}}, 0.0);
        QVERIFY2(result.rows.size() == std::size_t(rows), qPrintable(joined(result.warnings)));
        QVERIFY2(!anyContains(result.warnings, QStringLiteral("Draft: unit not explicit")),
            qPrintable(joined(result.warnings)));
        QCOMPARE(result.rows.front().at(HydroField::draft), 10.0 * 0.3048);
        QCOMPARE(result.rows.back().at(HydroField::draft), 11.5 * 0.3048);
        if (!warning.isEmpty())
            QVERIFY2(result.warnings.contains(warning), qPrintable(joined(result.warnings)));
    }

    void datumOfTheZeroPoint_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("written"); // the LCF as the table writes it
        QTest::addColumn<double>("lcf"); // from midships, positive aft
        QTest::addColumn<QString>("warning");
        QTest::newRow("zero point at the AP")
            << QStringLiteral("Longitudinal positions measured from the zero point at the AP") << 92.0 << -2.0
            << QStringLiteral("LCF: \"LCF from zero pt. (m)\" is read from the AP, where the title puts the zero "
                              "point (\"Longitudinal positions measured from the zero point at the AP\").");
        QTest::newRow("zero point at the F.P.")
            << QStringLiteral("Zero point: F.P.") << 88.0 << -2.0
            << QStringLiteral("LCF: \"LCF from zero pt. (m)\" is read from the FP, where the title puts the zero "
                              "point (\"Zero point: F.P.\").");
        QTest::newRow("zero point (AP) in brackets")
            << QStringLiteral("All distances from the zero point (AP)") << 92.0 << -2.0
            << QStringLiteral("LCF: \"LCF from zero pt. (m)\" is read from the AP, where the title puts the zero "
                              "point (\"All distances from the zero point (AP)\").");
        QTest::newRow("zero point amidships, sign assumed")
            << QStringLiteral("Zero point is amidships") << -2.0 << -2.0
            << QStringLiteral("LCF: reference not explicit; assumed Midships, positive aft.");
    }

    void datumOfTheZeroPoint()
    {
        QFETCH(QString, title);
        QFETCH(double, written);
        QFETCH(double, lcf);
        QFETCH(QString, warning);
        QStringList lines {title, density,
            QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|LCF from zero pt. (m)")};
        for (int i = 0; i < 4; ++i)
            lines << QStringLiteral("%1|%2|10.00|100.0|%3")
                         .arg(1.0 + 0.1 * i, 0, 'f', 2)
                         .arg(1000 + 100 * i)
                         .arg(written);
        const HydroAutoResult result = autoImportHydro({HydroSheet {QStringLiteral("Sheet1"), rowsOf(lines)}}, 180.0);
        QVERIFY2(result.rows.size() == 4, qPrintable(joined(result.warnings)));
        QCOMPARE(result.rows.front().at(HydroField::lcf), lcf);
        QVERIFY2(result.warnings.contains(warning), qPrintable(joined(result.warnings)));
    }

    void zeroPointWithoutTitleIsNotGuessedFromTheTitle()
    {
        QStringList lines {
            density, QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|LCF from zero pt. (m)")};
        for (int i = 0; i < 4; ++i)
            lines << QStringLiteral("%1|%2|10.00|100.0|92.0").arg(1.0 + 0.1 * i, 0, 'f', 2).arg(1000 + 100 * i);
        const HydroAutoResult result = autoImportHydro({HydroSheet {QStringLiteral("Sheet1"), rowsOf(lines)}}, 180.0);
        QVERIFY2(
            !anyContains(result.warnings, QStringLiteral("where the title puts")), qPrintable(joined(result.warnings)));
        // Beyond the hull from midships, near midships from the AP: the values decide.
        QVERIFY2(result.rows.size() == 4, qPrintable(joined(result.warnings)));
        QCOMPARE(result.rows.front().at(HydroField::lcf), -2.0);
        QVERIFY2(anyContains(result.warnings, QStringLiteral("LCF: the heading names no datum")),
            qPrintable(joined(result.warnings)));
    }
};

KELTORA_TEST(HydroBookletTablesTest)
#include "tst_hydro_booklet_tables.moc"
