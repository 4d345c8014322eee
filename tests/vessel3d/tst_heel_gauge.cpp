#include "common/ui/theme.h"
#include "support/test_registry.h"
#include "vessel3d/ui/heel_gauge.h"

#include <QImage>
#include <QTest>

using namespace keltora;

namespace {

// How much lower (in pixels) the hull's left half sits than its right half in the picture.
double leftSideLower(HeelGauge& gauge)
{
    const QImage picture = gauge.grab().toImage();
    double leftSum = 0.0, rightSum = 0.0;
    int left = 0, right = 0;
    const QRgb hull = theme::border.rgb();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) | 0xff000000u) != hull)
                continue;
            if (x < picture.width() / 2) {
                leftSum += y;
                ++left;
            } else {
                rightSum += y;
                ++right;
            }
        }
    }
    if (left == 0 || right == 0)
        return 0.0;
    return leftSum / left - rightSum / right;
}

} // namespace

class HeelGaugeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leansToTheDeeperSide_data()
    {
        QTest::addColumn<double>("heel");
        QTest::addColumn<double>("tilt"); // degrees clockwise on the screen
        QTest::addColumn<int>("lowerSide"); // -1 port (left), 0 level, +1 starboard (right)
        QTest::newRow("port deeper") << 0.8 << -9.2 << -1;
        QTest::newRow("starboard deeper") << -0.5749 << 8.2996 << 1;
        QTest::newRow("a small heel still shows") << 0.04 << -6.16 << -1;
        QTest::newRow("shows as 0.00") << -0.004 << 0.0 << 0;
        QTest::newRow("upright") << 0.0 << 0.0 << 0;
        QTest::newRow("a large heel is capped") << -7.5 << 20.0 << 1;
        QTest::newRow("no number") << std::nan("") << 0.0 << 0;
    }

    void leansToTheDeeperSide()
    {
        QFETCH(double, heel);
        QFETCH(double, tilt);
        QFETCH(int, lowerSide);
        QVERIFY(std::fabs(HeelGauge::tiltFor(heel) - tilt) < 1e-9);
        HeelGauge gauge;
        gauge.setHeel(heel);
        const double lower = leftSideLower(gauge);
        if (lowerSide < 0)
            QVERIFY2(lower > 1.0, qPrintable(QString::number(lower)));
        else if (lowerSide > 0)
            QVERIFY2(lower < -1.0, qPrintable(QString::number(lower)));
        else
            QVERIFY2(std::fabs(lower) < 0.5, qPrintable(QString::number(lower)));
    }
};

KELTORA_TEST(HeelGaugeTest)
#include "tst_heel_gauge.moc"
