#include "calculation/hydrostatic_lookups.h"
#include "calculation/particular_values.h"
#include "common/errors.h"
#include "support/format_failure.h"
#include "support/test_registry.h"
#include "worked_example.h"

#include <QTest>

#include <functional>

using namespace keltora;
using keltora::test::failureOf;
using keltora::test::fillTable;
using keltora::test::HydroRow;

namespace {

// The lookups read the table and the LBP as numbers; these read texts through them, as the
// calculation does.
HydrostaticValues interpolateTable(const HydroTable& table, const QString& lbp, double draft)
{
    HydroValues values = hydroValues(table);
    std::vector<LcfCell> derived;
    return interpolateHydrostatic(values, lbpValue(lbp), draft, derived);
}

double tpcAt(const HydroTable& table, double draft)
{
    return getTpcAtDraft(hydroValues(table), draft);
}

double mtcAt(const HydroTable& table, double draft)
{
    return getMtcAtDraft(hydroValues(table), draft);
}

QStringList column(const HydroTable& table, HydroColumn column, int rows)
{
    QStringList texts;
    for (int row = 0; row < rows; ++row)
        texts << table.cell(column, row);
    return texts;
}

// Four rows with displacement and LCB only, and an empty row between the first two.
std::vector<HydroRow> lcbRows()
{
    return {
        {"6.0", "20000", "25.0", "300", "", "92.0", ""},
        {"", "", "", "", "", "", ""},
        {"7.0", "22500", "25.5", "310", "", "91.5", ""},
        {"8.0", "25050", "26.0", "321", "", "91.2", ""},
        {"9.0", "27650", "26.5", "333", "", "90.8", ""},
    };
}

const QString outsideTail
    = QStringLiteral(" m is outside the hydrostatic table range or the draft rows are not in ascending order.");

} // namespace

class HydrostaticLookupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void interpolatesEveryColumn_data()
    {
        QTest::addColumn<double>("draft");
        QTest::addColumn<double>("displacement");
        QTest::addColumn<double>("tpc");
        QTest::addColumn<double>("mtcDifference");
        QTest::addColumn<double>("lcf");
        // MTC 7.75 - 6.75 = 318.25 - 307.5.
        QTest::newRow("between rows 2 and 3") << 7.25 << 23137.5 << 25.625 << 10.75 << 0.35;
        // At a row's draught the row's own values; MTC 7.5 - 6.5 = 315.5 - 305.
        QTest::newRow("at row 2") << 7.0 << 22500.0 << 25.5 << 10.5 << 0.5;
        QTest::newRow("at the first row plus half a metre") << 6.5 << 21250.0 << 25.25 << 10.0 << 0.75;
    }
    void interpolatesEveryColumn()
    {
        QFETCH(double, draft);
        QFETCH(double, displacement);
        QFETCH(double, tpc);
        QFETCH(double, mtcDifference);
        QFETCH(double, lcf);
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        const HydrostaticValues values = interpolateTable(table, QStringLiteral("180"), draft);
        QCOMPARE(values.displacement, displacement);
        QVERIFY2(qAbs(values.tpc - tpc) < 1e-12, qPrintable(QString::number(values.tpc, 'g', 17)));
        QVERIFY2(qAbs(values.mtcDifference - mtcDifference) < 1e-9,
            qPrintable(QString::number(values.mtcDifference, 'g', 17)));
        QVERIFY2(qAbs(values.lcf - lcf) < 1e-12, qPrintable(QString::number(values.lcf, 'g', 17)));
    }

    // The pair that ends at a row's draught is the one used, and the first qualifying pair is
    // final: when its cells are empty, the complete pair after it is not tried.
    void firstQualifyingPairIsFinal_data()
    {
        QTest::addColumn<int>("emptyColumn");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("displacement") << int(HydroColumn::displacements) << "interpolate"
                                      << "Hydrostatic displacement values are missing or invalid.";
        QTest::newRow("tpc at the quarter mean") << int(HydroColumn::tpcs) << "interpolate"
                                                 << "Hydrostatic TPC values are missing or invalid.";
        QTest::newRow("mtc at the quarter mean") << int(HydroColumn::mtcs) << "interpolate"
                                                 << "Hydrostatic MTC values are missing or invalid.";
        QTest::newRow("tpc for the list") << int(HydroColumn::tpcs) << "tpc"
                                          << "TPC values needed for list correction are missing.";
        QTest::newRow("mtc for the trim") << int(HydroColumn::mtcs) << "mtc"
                                          << "MTC values needed for the second trim correction are missing or invalid.";
    }
    void firstQualifyingPairIsFinal()
    {
        QFETCH(int, emptyColumn);
        QFETCH(QString, lookup);
        QFETCH(QString, expected);
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        table.setCell(static_cast<HydroColumn>(emptyColumn), 0, QString());
        const double draft = 7.0; // row 2: pair (1, 2) qualifies before the complete pair (2, 3)
        const QString message = failureOf([&] {
            if (lookup == QLatin1String("interpolate"))
                interpolateTable(table, QStringLiteral("180"), draft);
            else if (lookup == QLatin1String("tpc"))
                tpcAt(table, draft);
            else
                mtcAt(table, draft);
        });
        QCOMPARE(message, expected);
    }

    void descendingTableIsOutsideTheRange_data()
    {
        QTest::addColumn<double>("draft");
        QTest::addColumn<QString>("shown");
        QTest::newRow("between rows") << 7.5 << "7.500";
        QTest::newRow("at a row") << 8.0 << "8.000";
        QTest::newRow("rounded to three decimals") << 6.12345 << "6.123";
    }
    void descendingTableIsOutsideTheRange()
    {
        QFETCH(double, draft);
        QFETCH(QString, shown);
        HydroTable table;
        fillTable(table,
            {{"9.0", "27650", "26.5", "333", "-0.80"}, {"8.0", "25050", "26.0", "321", "-0.10"},
                {"7.0", "22500", "25.5", "310", "0.50"}, {"6.0", "20000", "25.0", "300", "1.00"}});
        QCOMPARE(failureOf([&] { interpolateTable(table, QStringLiteral("180"), draft); }),
            QStringLiteral("Mean draft ") + shown + outsideTail);
        QCOMPARE(failureOf([&] { tpcAt(table, draft); }),
            QStringLiteral("Hydrostatic table does not cover the midship side draft ") + shown
                + QStringLiteral(" m needed for list correction."));
    }

    void repeatedDraught()
    {
        HydroTable table;
        // Repeated at the draught searched for, as the first pair: refused.
        fillTable(table,
            {{"7.0", "22500", "25.5", "310", "0.50"}, {"7.0", "22500", "25.5", "310", "0.50"},
                {"8.0", "25050", "26.0", "321", "-0.10"}, {"9.0", "27650", "26.5", "333", "-0.80"}});
        QCOMPARE(failureOf([&] { interpolateTable(table, QStringLiteral("180"), 7.0); }),
            QStringLiteral("Hydrostatic draft rows must be strictly ascending."));

        // Repeated elsewhere: not noticed, the bracketing pair is used.
        fillTable(table,
            {{"6.0", "20000", "25.0", "300", "1.00"}, {"7.0", "22500", "25.5", "310", "0.50"},
                {"8.0", "25050", "26.0", "321", "-0.10"}, {"8.0", "25050", "26.0", "321", "-0.10"},
                {"9.0", "27650", "26.5", "333", "-0.80"}});
        QCOMPARE(interpolateTable(table, QStringLiteral("180"), 7.5).displacement, 23775.0);
        QCOMPARE(tpcAt(table, 8.5), 26.25);
    }

    // An empty draught cell counts as 0 for the quarter-mean and MTC searches, so the pair that
    // starts at the empty row brackets the draught and fails on its empty cells; the TPC search
    // skips that pair and so does not cover the draught at all.
    void emptyDraughtCellBetweenRows()
    {
        HydroTable table;
        fillTable(table,
            {{"6.0", "20000", "25.0", "300", "1.00"}, {"7.0", "22500", "25.5", "310", "0.50"}, {"", "", "", "", ""},
                {"8.0", "25050", "26.0", "321", "-0.10"}, {"9.0", "27650", "26.5", "333", "-0.80"}});
        QCOMPARE(failureOf([&] { interpolateTable(table, QStringLiteral("180"), 7.5); }),
            QStringLiteral("Hydrostatic displacement values are missing or invalid."));
        QCOMPARE(failureOf([&] { mtcAt(table, 7.5); }),
            QStringLiteral("MTC values needed for the second trim correction are missing or invalid."));
        QCOMPARE(failureOf([&] { tpcAt(table, 7.5); }),
            QStringLiteral("Hydrostatic table does not cover the midship side draft 7.500 m needed for list "
                           "correction."));
        QCOMPARE(tpcAt(table, 6.5), 25.25);
        QCOMPARE(tpcAt(table, 8.5), 26.25);
        QCOMPARE(interpolateTable(table, QStringLiteral("180"), 6.5).displacement, 21250.0);
    }

    // A row without draught but with values is bracketed by the 0 of its draught; its empty LCF
    // is not derived (it is no numeric row) and fails the interpolation.
    void lcfMissingInThePair()
    {
        HydroTable table;
        fillTable(table,
            {{"", "20000", "25.0", "300", ""}, {"7.0", "22500", "25.5", "310", "0.50"},
                {"8.0", "25050", "26.0", "321", "-0.10"}});
        QCOMPARE(failureOf([&] { interpolateTable(table, QStringLiteral("180"), 6.5); }),
            QStringLiteral("Hydrostatic LCF values are missing or invalid."));
        QCOMPARE(table.cell(HydroColumn::lcfs, 0), QString());
    }

    void mtcLookupNearTheTableEnds_data()
    {
        QTest::addColumn<double>("draft");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper end") << 8.7
                                   << "Hydrostatic table does not cover the MTC draft 9.200 m needed for the "
                                      "second trim correction.";
        QTest::newRow("lower end") << 6.3
                                   << "Hydrostatic table does not cover the MTC draft 5.800 m needed for the "
                                      "second trim correction.";
        QTest::newRow("last row") << 9.0
                                  << "Hydrostatic table does not cover the MTC draft 9.500 m needed for the "
                                     "second trim correction.";
    }
    void mtcLookupNearTheTableEnds()
    {
        QFETCH(double, draft);
        QFETCH(QString, expected);
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        QCOMPARE(failureOf([&] { interpolateTable(table, QStringLiteral("180"), draft); }), expected);
    }

    void mtcMustBePositive_data()
    {
        QTest::addColumn<QString>("mtc");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-310";
        QTest::newRow("not a number") << "NaN";
        QTest::newRow("comma") << "310,5";
    }
    void mtcMustBePositive()
    {
        QFETCH(QString, mtc);
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        table.setCell(HydroColumn::mtcs, 1, mtc);
        QCOMPARE(failureOf([&] { mtcAt(table, 6.5); }),
            QStringLiteral("MTC values needed for the second trim correction are missing or invalid."));
        // Either end of the pair: row 2 is the upper row of (1, 2) and the lower row of (2, 3).
        QCOMPARE(failureOf([&] { mtcAt(table, 7.5); }),
            QStringLiteral("MTC values needed for the second trim correction are missing or invalid."));
        QCOMPARE(mtcAt(table, 8.5), 327.0);
    }

    void tpcOutsideTheTable_data()
    {
        QTest::addColumn<double>("draft");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above") << 9.1 << "9.100";
        QTest::newRow("just below, rounded") << 5.9999 << "6.000";
        QTest::newRow("negative") << -0.25 << "-0.250";
    }
    void tpcOutsideTheTable()
    {
        QFETCH(double, draft);
        QFETCH(QString, shown);
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        QCOMPARE(failureOf([&] { tpcAt(table, draft); }),
            QStringLiteral("Hydrostatic table does not cover the midship side draft ") + shown
                + QStringLiteral(" m needed for list correction."));
        QCOMPARE(tpcAt(table, 9.0), 26.5);
        QCOMPARE(tpcAt(table, 6.0), 25.0);
    }

    void lcfFromLca()
    {
        HydroTable table;
        fillTable(table,
            {{"6.0", "20000", "25.0", "300", "", "", "89"}, {"7.0", "22500", "25.5", "310", "", "", "89.5"},
                {"8.0", "25050", "26.0", "321", "", "", "90.1"}, {"9.0", "27650", "26.5", "333", "", "", "90.8"}});
        fillMissingLcfValues(table, QStringLiteral("180"));
        QCOMPARE(column(table, HydroColumn::lcfs, 5), (QStringList {"1.000", "0.500", "-0.100", "-0.800", ""}));
        QCOMPARE(column(table, HydroColumn::lcbs, 4), (QStringList {"", "", "", ""}));
    }

    // First row forward difference, last row backward, the rest central; the empty row between
    // is no neighbour and stays empty.
    void lcfFromDisplacementAndLcb()
    {
        HydroTable table;
        fillTable(table, lcbRows());
        fillMissingLcfValues(table, QStringLiteral("180"));
        QCOMPARE(column(table, HydroColumn::lcfs, 6), (QStringList {"2.500", "", "1.968", "2.258", "3.054", ""}));
    }

    // Given LCF cells stay, LCA comes first, and the LCB pass reads only displacement and LCB.
    void lcfFromMixedColumns()
    {
        HydroTable table;
        fillTable(table, lcbRows());
        table.setCell(HydroColumn::lcfs, 0, QStringLiteral("1.234"));
        table.setCell(HydroColumn::lcas, 2, QStringLiteral("89"));
        table.setCell(HydroColumn::lcas, 0, QStringLiteral("10")); // LCF given: not used
        fillMissingLcfValues(table, QStringLiteral("180"));
        QCOMPARE(column(table, HydroColumn::lcfs, 5), (QStringList {"1.234", "", "1.000", "2.258", "3.054"}));
    }

    void lcfDerivationFailures_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("lcfsAfter");
        QTest::newRow("single numeric row with LCA")
            << QStringList {"drafts[3]=", "drafts[4]=", "drafts[5]=", "lcas[1]=89"}
            << "At least two hydrostatic rows are required to derive LCF." << QStringList {"", "", "", "", ""};
        // Row 1 (forward difference with row 3) is written before row 3 fails on row 4's LCB.
        QTest::newRow("missing LCB of a neighbour")
            << QStringList {"lcbs[4]="} << "LCF row 3 needs numeric displacement and LCB values for derivation."
            << QStringList {"2.500", "", "", "", ""};
        QTest::newRow("missing own displacement")
            << QStringList {"displacements[1]=", "lcfs[3]=1"}
            << "LCF row 1 needs numeric displacement and LCB values for derivation."
            << QStringList {"", "", "1", "", ""};
        QTest::newRow("displacement does not change")
            << QStringList {"displacements[5]=25050"}
            << "LCF cannot be derived at hydrostatic row 5: displacement does not change."
            << QStringList {"2.500", "", "1.968", "5.376", ""};
    }
    void lcfDerivationFailures()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, expected);
        QFETCH(QStringList, lcfsAfter);
        HydroTable table;
        fillTable(table, lcbRows());
        for (const QString& edit : edits)
            keltora::test::applyCellEdit(table, edit);
        QCOMPARE(failureOf([&] { fillMissingLcfValues(table, QStringLiteral("180")); }), expected);
        QCOMPARE(column(table, HydroColumn::lcfs, 5), lcfsAfter);
    }

    void invalidLbpFailsEvenWhenEveryLcfIsGiven_data()
    {
        QTest::addColumn<QString>("lbp");
        QTest::addColumn<QString>("message");
        // The calculation's own messages: one reader of the LBP.
        const QString notPositive = QStringLiteral("LBP must be greater than zero.");
        const QString notFinite = QStringLiteral("Enter a valid numeric value for LBP.");
        QTest::newRow("empty") << "" << notPositive;
        QTest::newRow("zero") << "0" << notPositive;
        QTest::newRow("negative") << "-180" << notPositive;
        QTest::newRow("comma") << "180,5" << notPositive + " Use a decimal point (180.5).";
        QTest::newRow("not a number") << "NaN" << notFinite;
        QTest::newRow("infinite") << "Infinity" << notFinite;
        QTest::newRow("overflow") << "1e400" << notFinite;
    }
    void invalidLbpFailsEvenWhenEveryLcfIsGiven()
    {
        QFETCH(QString, lbp);
        QFETCH(QString, message);
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        int changes = 0;
        connect(&table, &HydroTable::cellChanged, this, [&changes] { ++changes; });
        QCOMPARE(failureOf([&] { fillMissingLcfValues(table, lbp); }), message);
        QCOMPARE(failureOf([&] { interpolateTable(table, lbp, 7.5); }), message);
        QCOMPARE(changes, 0);
    }

    // A cell such as "Infinity" never feeds a figure or a derived LCF: the first one, row by row
    // in the screen's column order, is named, and nothing is written.
    void cellsThatAreNotFiniteAreNamed_data()
    {
        QTest::addColumn<QStringList>("cells"); // column:row(1-based)=text
        QTest::addColumn<QString>("message");
        const QString numeric = QStringLiteral("Enter a valid numeric value for ");
        QTest::newRow("displacement") << QStringList {"displacements:2=Infinity"}
                                      << numeric + "Displacement in hydrostatic row 2.";
        QTest::newRow("lca before lcf in a row")
            << QStringList {"lcfs:3=NaN", "lcas:3=1e400"} << numeric + "LCA in hydrostatic row 3.";
        QTest::newRow("earlier row first")
            << QStringList {"drafts:9=-Infinity", "lcbs:5= NaN "} << numeric + "LCB in hydrostatic row 5.";
        QTest::newRow("last row") << QStringList {"mtcs:300=-1e999"} << numeric + "MTC in hydrostatic row 300.";
    }
    void cellsThatAreNotFiniteAreNamed()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        table.setCell(HydroColumn::lcfs, 1, QString()); // one LCF to derive
        for (const QString& cell : cells) {
            const QString column = cell.section(u':', 0, 0);
            const int row = cell.section(u':', 1).section(u'=', 0, 0).toInt() - 1;
            for (HydroColumn c : allHydroColumns) {
                if (hydroColumnKey(c) == column)
                    table.setCell(c, row, cell.section(u'=', 1));
            }
        }
        int changes = 0;
        connect(&table, &HydroTable::cellChanged, this, [&changes] { ++changes; });
        QCOMPARE(failureOf([&] { fillMissingLcfValues(table, QStringLiteral("180")); }), message);
        QCOMPARE(failureOf([&] { interpolateTable(table, QStringLiteral("180"), 7.5); }), message);
        QCOMPARE(changes, 0);
        QVERIFY(table.cell(HydroColumn::lcfs, 1).isEmpty());
    }

    void everyLcfGivenLeavesTheTableUntouched()
    {
        HydroTable table;
        fillTable(table, keltora::test::workedExampleRows());
        table.setCell(HydroColumn::lcas, 0, QStringLiteral("50"));
        table.setCell(HydroColumn::lcbs, 1, QStringLiteral("91"));
        int changes = 0;
        connect(&table, &HydroTable::cellChanged, this, [&changes] { ++changes; });
        fillMissingLcfValues(table, QStringLiteral("180"));
        QCOMPARE(changes, 0);
        QCOMPARE(column(table, HydroColumn::lcfs, 4), (QStringList {"1.00", "0.50", "-0.10", "-0.80"}));

        // One numeric row is enough when nothing needs deriving.
        fillTable(table, {{"7.0", "22500", "25.5", "310", "0.50"}});
        changes = 0;
        fillMissingLcfValues(table, QStringLiteral("180"));
        QCOMPARE(changes, 0);
    }
};

KELTORA_TEST(HydrostaticLookupsTest)
#include "tst_hydrostatic_lookups.moc"
