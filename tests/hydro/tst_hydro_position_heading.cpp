#include "support/test_registry.h"

#include "hydro/hydro_position_heading.h"
#include "hydro/hydro_sheet_trim.h"

#include <QTest>

using namespace keltora;

namespace {

// "midAft", "midForward", "apForward", "fpAft", a "-" suffix when negated, or "open".
QString readingName(const std::optional<HydroPositionReading>& reading)
{
    if (!reading)
        return QStringLiteral("open");
    static const char* const names[] = {"midAft", "midForward", "apForward", "fpAft"};
    return QString::fromLatin1(names[static_cast<int>(reading->datum)])
        + (reading->negated ? QStringLiteral("-") : QString());
}

} // namespace

class TestHydroPositionHeading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordings_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("reading");
        // Datums spelled out or abbreviated.
        QTest::newRow("aft perpendicular") << "LCF from aft perpendicular (m)"
                                           << "apForward";
        QTest::newRow("after perp.") << "LCB from after perp. (m)"
                                     << "apForward";
        QTest::newRow("A.P.") << "LCF from A.P."
                              << "apForward";
        QTest::newRow("AP") << "LCB AP"
                            << "apForward";
        QTest::newRow("fwd of AP") << "LCB fwd of AP (m)"
                                   << "apForward";
        QTest::newRow("forward perpendicular") << "LCF from forward perpendicular"
                                               << "fpAft";
        QTest::newRow("F.P.") << "LCB from F.P. (m)"
                              << "fpAft";
        QTest::newRow("aft of FP") << "LCF aft of FP (m)"
                                   << "fpAft";
        QTest::newRow("written without spaces") << "LCFfromAP"
                                                << "apForward";
        QTest::newRow("midship without sign") << "LCF from midship (m)"
                                              << "open";
        QTest::newRow("amidships forward of") << "LCF forward of amidships"
                                              << "midForward";
        QTest::newRow("aft of midships") << "LCB aft of midships (m)"
                                         << "midAft";
        QTest::newRow("abaft midships") << "LCF abaft midships"
                                        << "midAft";
        QTest::newRow("midships symbol") << "LCF \u2297 fwd +ve"
                                         << "midForward";
        QTest::newRow("MS") << "LCF from MS, + aft"
                            << "midAft";
        // Sign legends in any order and spelling, with every kind of plus and minus.
        QTest::newRow("(+fwd/-aft)") << "LCF (+fwd/-aft)"
                                     << "midForward";
        QTest::newRow("(+fwd/minus sign aft)") << "LCF (+fwd/\u2212aft)"
                                               << "midForward";
        QTest::newRow("+ aft / en dash forward") << "LCB from midship + aft / \u2013 forward"
                                                 << "midAft";
        QTest::newRow("(+F)") << "LCF (m) (+F)"
                              << "midForward";
        QTest::newRow("fullwidth plus A") << "LCF \uFF0BA"
                                          << "midAft";
        QTest::newRow("fwd +ve") << "LCF fwd +ve (m)"
                                 << "midForward";
        QTest::newRow("fwd +ve aft -ve") << "LCF fwd +ve aft -ve"
                                         << "midForward";
        QTest::newRow("positive aft") << "LCF from midships, positive aft"
                                      << "midAft";
        QTest::newRow("negative forward") << "LCF midships negative forward"
                                          << "midAft";
        QTest::newRow("F/A") << "LCF (m) F/A"
                             << "midForward";
        QTest::newRow("AP positive aft") << "LCB from AP, positive aft"
                                         << "apForward-";
        QTest::newRow("FP + fwd") << "LCF from FP (+ fwd)"
                                  << "fpAft-";
        // Nothing to go by, or a contradiction.
        QTest::newRow("bare") << "LCF"
                              << "open";
        QTest::newRow("unit only") << "LCB (m)"
                                   << "open";
        QTest::newRow("contradicting legends") << "LCF (+fwd) positive aft"
                                               << "open";
    }

    void wordings()
    {
        QFETCH(QString, heading);
        QFETCH(QString, reading);
        QCOMPARE(readingName(statedHydroPosition(readHydroPositionHeading(heading))), reading);
    }

    void conversionNeedsNoException()
    {
        // Datums from a perpendicular give no value without an LBP, and throw nothing.
        QVERIFY(!hydroPositionFromMidships({HydroDatum::apForward, false}, 60.0, 0.0));
        QVERIFY(!hydroPositionFromMidships({HydroDatum::fpAft, false}, 60.0, qQNaN()));
        QCOMPARE(hydroPositionFromMidships({HydroDatum::apForward, false}, 60.0, 110.0).value(), -5.0);
        QCOMPARE(hydroPositionFromMidships({HydroDatum::apForward, true}, -60.0, 110.0).value(), -5.0);
        QCOMPARE(hydroPositionFromMidships({HydroDatum::midForward, false}, 2.0, 0.0).value(), -2.0);
    }

    void sheetTrims_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("trim"); // NaN: not a trim
        const double none = qQNaN();
        QTest::newRow("-2.00") << "-2.00" << -2.0;
        QTest::newRow("0.00") << "0.00" << 0.0;
        QTest::newRow("1.50") << "1.50" << 1.5;
        QTest::newRow("minus sign") << "\u22120.50" << -0.5;
        QTest::newRow("Trim 0.5 m") << "Trim 0.5 m" << 0.5;
        QTest::newRow("Trim = -1,0") << "Trim = -1,0" << -1.0;
        QTest::newRow("T+1.5") << "T+1.5" << 1.5;
        QTest::newRow("trim by the head") << "Trim 1.0 m by the head" << -1.0;
        QTest::newRow("aft") << "Trim 1.0 m A" << 1.0;
        QTest::newRow("forward") << "Trim 1.0 m F" << -1.0;
        QTest::newRow("by stern in brackets") << "T=+0.5 (by stern)" << 0.5;
        QTest::newRow("bare, by head") << "0.50 by head" << -0.5;
        QTest::newRow("Even keel") << "Even keel" << 0.0;
        QTest::newRow("EVEN-KEEL") << "EVEN-KEEL" << 0.0;
        QTest::newRow("Hydrostatics") << "Hydrostatics" << none;
        QTest::newRow("Sheet1") << "Sheet1" << none;
        QTest::newRow("year") << "2024" << none;
        QTest::newRow("whole number") << "1" << none;
    }

    void sheetTrims()
    {
        QFETCH(QString, name);
        QFETCH(double, trim);
        const std::optional<double> parsed = hydroSheetTrim(name);
        if (qIsNaN(trim)) {
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        } else {
            QVERIFY(parsed);
            QCOMPARE(*parsed, trim);
        }
    }
};

KELTORA_TEST(TestHydroPositionHeading)
#include "tst_hydro_position_heading.moc"
