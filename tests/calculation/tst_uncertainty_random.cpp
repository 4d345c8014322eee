/*
 * Checks the numeric base of the uncertainty trials: portableLog and portableExp against std::log
 * and std::exp, then the draws of a TrialStream against the distributions they should follow. Qt
 * Test runs each of the two comparisons once for every row of the slot with the same name and
 * _data, handing x over through QFETCH. Their tolerances are relative to the expected value. Those
 * of the third test are statistical, and its seeds are fixed so that a pass or a failure repeats.
 */
#include "calculation/uncertainty_random.h"
#include "support/test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace keltora;

class UncertaintyRandomTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The trials' own logarithm is the C library's to within a few units in the last place,
    // across the mantissa's split at √½, near 1 and at the ends of the doubles.
    void theLogarithmIsTheLibrarys_data()
    {
        QTest::addColumn<double>("x");
        QTest::newRow("one") << 1.0;
        QTest::newRow("a half") << 0.5;
        QTest::newRow("two") << 2.0;
        QTest::newRow("just below the split") << 0.7071067811865475;
        QTest::newRow("just above the split") << 0.7071067811865476;
        QTest::newRow("just below one") << 0.9999999999;
        QTest::newRow("just above one") << 1.0000000001;
        QTest::newRow("a polar draw's s") << 0.3183098861837907;
        QTest::newRow("a small s") << 3.0e-16;
        QTest::newRow("large") << 1.0e300;
        QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
        QTest::newRow("subnormal") << 4.9e-320;
    }
    void theLogarithmIsTheLibrarys()
    {
        QFETCH(double, x);
        const double expected = std::log(x);
        const double actual = portableLog(x);
        // The allowance is about 8.9e-16 of the result. For x = 1 the expected logarithm is 0 and
        // so is the tolerance: nothing but an exact zero passes. Just below one the logarithm is
        // about -1e-10, which allows about 8.9e-26.
        const double tolerance = 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(expected);
        QVERIFY2(std::fabs(actual - expected) <= tolerance,
            qPrintable(QStringLiteral("%1 against %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    // Its exponential likewise, over the range the ziggurat's layers and wedges use and beyond.
    void theExponentialIsTheLibrarys_data()
    {
        QTest::addColumn<double>("x");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("a wedge's") << -0.0123456789;
        QTest::newRow("the tail's edge") << -0.5 * 3.442619855899 * 3.442619855899;
        QTest::newRow("half ln 2") << 0.34657359027997264;
        QTest::newRow("minus one") << -1.0;
        // e^700 is about 1e304 and e^-700 about 1e-304, both still normal doubles, so a relative
        // tolerance keeps its meaning in this row and the next.
        QTest::newRow("large") << 700.0;
        QTest::newRow("very small") << -700.0;
    }
    void theExponentialIsTheLibrarys()
    {
        QFETCH(double, x);
        const double expected = std::exp(x);
        const double actual = portableExp(x);
        const double tolerance = 4.0 * std::numeric_limits<double>::epsilon() * expected;
        QVERIFY2(std::fabs(actual - expected) <= tolerance,
            qPrintable(QStringLiteral("%1 against %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    // A stream's uniforms lie in [0, 1) about a half, its normals have mean 0, variance 1 and
    // 95 % within ±1.96 and 0.27 % beyond ±3 (the ziggurat's tail); two chunks of one seed draw different numbers.
    void aStreamDrawsItsDistributions()
    {
        constexpr int draws = 200000;
        TrialStream stream(20080901, 0);
        double uniformSum = 0.0;
        for (int i = 0; i < draws; ++i) {
            const double u = stream.uniform();
            QVERIFY(u >= 0.0 && u < 1.0);
            uniformSum += u;
        }
        // The mean of 200000 uniforms has a standard error of 0.2887 / √200000, about 0.00065, so
        // the bound leaves more than seven of them.
        QVERIFY(std::fabs(uniformSum / draws - 0.5) < 0.005);
        double sum = 0.0;
        double squares = 0.0;
        int within = 0;
        int beyondThree = 0;
        for (int i = 0; i < draws; ++i) {
            const double n = stream.normal();
            sum += n;
            squares += n * n;
            within += std::fabs(n) < 1.959964 ? 1 : 0;
            beyondThree += std::fabs(n) > 3.0 ? 1 : 0;
        }
        const double mean = sum / draws;
        QVERIFY2(std::fabs(mean) < 0.01, qPrintable(QString::number(mean)));
        const double variance = squares / draws - mean * mean;
        QVERIFY2(std::fabs(variance - 1.0) < 0.015, qPrintable(QString::number(variance)));
        QVERIFY2(std::fabs(static_cast<double>(within) / draws - 0.95) < 0.003, qPrintable(QString::number(within)));
        // About 540 of the 200000 draws belong beyond ±3, with a standard deviation of about 23.
        // The bound accepts counts between 440 and 640, so a tail cut off or doubled fails.
        QVERIFY2(std::fabs(static_cast<double>(beyondThree) / draws - 0.0027) < 0.0005,
            qPrintable(QString::number(beyondThree)));

        TrialStream first(7, 0);
        TrialStream second(7, 1);
        TrialStream again(7, 0);
        const std::uint64_t drawn = first.next();
        QVERIFY(drawn != second.next());
        QCOMPARE(again.next(), drawn);
    }
};

// A class with Q_OBJECT in a .cpp needs its moc output included after it, under the source file's
// own name: renaming the file means renaming the include.
KELTORA_TEST(UncertaintyRandomTest)
#include "tst_uncertainty_random.moc"
