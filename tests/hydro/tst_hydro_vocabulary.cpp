#include "support/test_registry.h"

#include "common/errors.h"
#include "formats/hydro_vocabulary.h"

#include <QTest>

#include <cmath>

using namespace keltora;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// -1 stands for no field.
int detected(const QString& heading)
{
    const std::optional<HydroField> field = hydroDetect(heading);
    return field ? static_cast<int>(*field) : -1;
}

} // namespace

class TestHydroVocabulary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanKeepsLettersAndDigits()
    {
        QCOMPARE(hydroClean(QStringLiteral("LCF (m, from Midships)")), QStringLiteral("lcfmfrommidships"));
        QCOMPARE(hydroClean(QStringLiteral("MTC t\u00B7m/cm 1Ä")), QStringLiteral("mtctmcm1"));
    }

    void detect_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("field");
        QTest::newRow("Displacement (t)") << "Displacement (t)" << int(HydroField::displacement);
        QTest::newRow("DISPL.") << "DISPL." << int(HydroField::displacement);
        QTest::newRow("Disp") << "Disp" << int(HydroField::displacement);
        QTest::newRow("Dispatch") << "Dispatch" << -1;
        QTest::newRow("Tonnes per cm") << "Tonnes per cm" << int(HydroField::tpc);
        QTest::newRow("MCT 1cm") << "MCT 1cm" << int(HydroField::mtc);
        QTest::newRow("Moment to change trim") << "Moment to change trim" << int(HydroField::mtc);
        QTest::newRow("Longitudinal Centre of Flotation") << "Longitudinal Centre of Flotation" << int(HydroField::lcf);
        QTest::newRow("Longitudinal center of buoyancy") << "Longitudinal center of buoyancy" << int(HydroField::lcb);
        QTest::newRow("LCB from AP") << "LCB from AP" << int(HydroField::lcb);
        QTest::newRow("LCA") << "LCA" << int(HydroField::lca);
        QTest::newRow("Draught") << "Draught" << int(HydroField::draft);
        QTest::newRow("LCF at draft is the position") << "LCF at draft" << int(HydroField::lcf);
        QTest::newRow("TPC at draft") << "TPC at draft" << int(HydroField::tpc);
        QTest::newRow("Trim") << "Trim" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void detect()
    {
        QFETCH(QString, heading);
        QFETCH(int, field);
        QCOMPARE(detected(heading), field);
    }

    void suggestTakesTheLeftmostHeadingInOrderMet()
    {
        const HydroColumnMap map = hydroSuggest({QStringLiteral("TPC"), QStringLiteral("Trim"), QStringLiteral("Draft"),
            QStringLiteral("Draft (ft)"), QStringLiteral("Displacement"), QStringLiteral("MTC")});
        const HydroColumnMap expected {
            {HydroField::tpc, 0}, {HydroField::draft, 2}, {HydroField::displacement, 4}, {HydroField::mtc, 5}};
        QVERIFY(map == expected);
        QVERIFY(hydroMapHasRequired(map));
        QVERIFY(!hydroMapHasRequired(hydroSuggest({QStringLiteral("Draft"), QStringLiteral("TPC")})));
    }

    void suggestedUnit_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("unit");
        const int draft = int(HydroField::draft);
        QTest::newRow("Draft (ft)") << draft << "Draft (ft)"
                                    << "ft";
        QTest::newRow("Draft ft") << draft << "Draft ft"
                                  << "m";
        QTest::newRow("Draft/ft") << draft << "Draft/ft"
                                  << "ft";
        QTest::newRow("Draft [cm]") << draft << "Draft [cm]"
                                    << "cm";
        QTest::newRow("LCB (FT)") << int(HydroField::lcb) << "LCB (FT)"
                                  << "ft";
        QTest::newRow("Displacement (LT)") << int(HydroField::displacement) << "Displacement (LT)"
                                           << "long ton";
        QTest::newRow("Displacement [short ton]") << int(HydroField::displacement) << "Displacement [short ton]"
                                                  << "short ton";
        QTest::newRow("Displacement (kg)") << int(HydroField::displacement) << "Displacement (kg)"
                                           << "kg";
        QTest::newRow("Displacement (t)") << int(HydroField::displacement) << "Displacement (t)"
                                          << "t";
        QTest::newRow("TPC (t/m)") << int(HydroField::tpc) << "TPC (t/m)"
                                   << "t/m";
        QTest::newRow("TPC t/m") << int(HydroField::tpc) << "TPC t/m"
                                 << "t/m";
        QTest::newRow("TPC (LT/in)") << int(HydroField::tpc) << "TPC (LT/in)"
                                     << "long ton/in";
        QTest::newRow("TPC") << int(HydroField::tpc) << "TPC"
                             << "t/cm";
        QTest::newRow("MTC (long ton·ft/in)") << int(HydroField::mtc) << "MTC (long ton\u00B7ft/in)"
                                              << "long ton\u00B7ft/in";
        QTest::newRow("MTI (ft·t/in)") << int(HydroField::mtc) << "MTI (ft\u00B7t/in)"
                                       << "long ton\u00B7ft/in";
        QTest::newRow("MTI (ft-tons/in)") << int(HydroField::mtc) << "MTI (ft-tons/in)"
                                          << "long ton\u00B7ft/in";
        QTest::newRow("MTC t·m/m") << int(HydroField::mtc) << "MTC t\u00B7m/m"
                                   << "t\u00B7m/m";
        QTest::newRow("MTC (t×m/in)") << int(HydroField::mtc) << "MTC (t\u00D7m/in)"
                                      << "t\u00B7m/in";
        QTest::newRow("MTC (t·m/cm) before t·m/m") << int(HydroField::mtc) << "MTC (t\u22C5m/cm)"
                                                   << "t\u00B7m/cm";
        QTest::newRow("MTC (t.m/cm) only by default") << int(HydroField::mtc) << "MTC (t.m/cm)"
                                                      << "t\u00B7m/cm";
        QTest::newRow("MTC (t.m/m) keeps the point") << int(HydroField::mtc) << "MTC (t.m/m)"
                                                     << "t\u00B7m/cm";
    }

    void suggestedUnit()
    {
        QFETCH(int, field);
        QFETCH(QString, heading);
        QFETCH(QString, unit);
        QCOMPARE(hydroSuggestedUnit(static_cast<HydroField>(field), heading), unit);
    }

    void convert_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("ft") << "ft" << 10.0 << 3.048;
        QTest::newRow("cm") << "cm" << 250.0 << 2.5;
        QTest::newRow("long ton") << "long ton" << 1.0 << 1.0160469088;
        QTest::newRow("short ton") << "short ton" << 1.0 << 0.90718474;
        QTest::newRow("kg") << "kg" << 1500.0 << 1.5;
        QTest::newRow("t/m") << "t/m" << 2000.0 << 20.0;
        QTest::newRow("long ton/in") << "long ton/in" << 1.0 << 0.40001846803149604;
        QTest::newRow("t·m/m") << "t\u00B7m/m" << 100.0 << 1.0;
        QTest::newRow("t·m/in") << "t\u00B7m/in" << 1.0 << 0.39370078740157477;
        QTest::newRow("long ton·ft/in") << "long ton\u00B7ft/in" << 1.0 << 0.12192562905599999;
        QTest::newRow("m") << "m" << 5.0 << 5.0;
        QTest::newRow("t·m/cm") << "t\u00B7m/cm" << 7.0 << 7.0;
        QTest::newRow("unknown") << "furlong" << 3.0 << 3.0;
    }

    void convert()
    {
        QFETCH(QString, unit);
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(hydroConvert(unit, value), expected);
    }

    void number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<double> none;
        QTest::newRow("grouped point") << "1,234.56" << false << std::optional(1234.56);
        QTest::newRow("accounting") << "(12.5)" << false << std::optional(-12.5);
        QTest::newRow("minus sign") << "\u22123.2" << false << std::optional(-3.2);
        QTest::newRow("no-break space") << "12\u00A0345.6" << false << std::optional(12345.6);
        QTest::newRow("spaces") << "  12 345.6 " << false << std::optional(12345.6);
        QTest::newRow("plus") << "+12" << false << std::optional(12.0);
        QTest::newRow("1,23 with point") << "1,23" << false << none;
        QTest::newRow("1.234,5 with point") << "1.234,5" << false << none;
        QTest::newRow("empty") << "" << false << none;
        QTest::newRow("abc") << "abc" << false << none;
        QTest::newRow("exponent") << "1e3" << false << none;
        QTest::newRow("leading point") << ".5" << false << none;
        QTest::newRow("trailing point") << "5." << false << none;
        QTest::newRow("unit letters") << "5 m" << false << none;
        QTest::newRow("narrow no-break space") << "12\u202F345.6" << false << none;
        QTest::newRow("thin space") << "12\u2009345.6" << false << none;
        QTest::newRow("bad grouping") << "12,34.5" << false << none;
        QTest::newRow("grouped comma") << "1.234,56" << true << std::optional(1234.56);
        QTest::newRow("0,998") << "0,998" << true << std::optional(0.998);
        QTest::newRow("1234,5") << "1234,5" << true << std::optional(1234.5);
        QTest::newRow("-12 comma") << "-12" << true << std::optional(-12.0);
        QTest::newRow("1.23 with comma") << "1.23" << true << none;
        QTest::newRow("1,234.5 with comma") << "1,234.5" << true << none;
        QTest::newRow("numeric cell exponent") << "\u00011.0E3" << true << std::optional(1000.0);
        QTest::newRow("numeric cell point") << "\u00010.5" << true << std::optional(0.5);
        QTest::newRow("numeric cell not finite") << "\u00011e999" << false << none;
        QTest::newRow("numeric cell text") << "\u0001abc" << false << none;
        QTest::newRow("huge text number") << QString(400, QLatin1Char('9')) << false << none;
    }

    void number()
    {
        QFETCH(QString, text);
        QFETCH(bool, decimalComma);
        QFETCH(std::optional<double>, expected);
        const std::optional<double> actual = hydroNumber(text, decimalComma);
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*actual, *expected);
    }

    void datums()
    {
        QCOMPARE(toMidAft(HydroDatum::midAft, 3.5, 0.0), 3.5);
        QCOMPARE(toMidAft(HydroDatum::midForward, 3.5, 0.0), -3.5);
        QCOMPARE(toMidAft(HydroDatum::apForward, 85.0, 180.0), 5.0);
        QCOMPARE(toMidAft(HydroDatum::fpAft, 95.0, 180.0), 5.0);
        QCOMPARE(halfLbp(180.0), 90.0);
        for (double lbp : {0.0, -10.0, std::nan(""), double(INFINITY)}) {
            for (HydroDatum datum : {HydroDatum::apForward, HydroDatum::fpAft}) {
                try {
                    toMidAft(datum, 85.0, lbp);
                    QFAIL("no error for an LBP that is not positive");
                } catch (const FormatError& error) {
                    QCOMPARE(error.message(), QStringLiteral("Enter a positive LBP for AP/FP references."));
                }
            }
        }
    }

    void labels()
    {
        QCOMPARE(hydroFieldInfo(HydroField::lca).label, QStringLiteral("LCA / LCF from AP"));
        QCOMPARE(hydroFieldInfo(HydroField::mtc).units,
            QStringList({"t\u00B7m/cm", "t\u00B7m/m", "t\u00B7m/in", "long ton\u00B7ft/in"}));
        QCOMPARE(hydroDatumInfo(HydroDatum::fpAft).label, QStringLiteral("FP, positive aft"));
        QCOMPARE(hydroTableColumn(HydroField::lca), HydroColumn::lcas);
        QCOMPARE(hydroTableColumn(HydroField::lcb), HydroColumn::lcbs);
    }
};

KELTORA_TEST(TestHydroVocabulary)
#include "tst_hydro_vocabulary.moc"
