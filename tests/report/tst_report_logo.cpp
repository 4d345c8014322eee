// The logo the report's header embeds: the built-in one comes pre-scaled from the assets and must
// be, pixel for pixel and in the same format, what scaling the 512-pixel logo gives, so the PDF is
// the same either way; a chosen logo is scaled to at most 300 pixels as before.
#include "report/draft_report_pdf.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace keltora;

namespace {

QImage scaledAsTheReportDoes(const QImage& logo)
{
    return logo.width() > 300 || logo.height() > 300
        ? logo.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : logo;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture with detail in both directions and soft edges, so any other scaling shows.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, (x * y) % 256, (x + y) % 256));
    }
    return image;
}

} // namespace

class ReportLogoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInLogoIsTheScaledOne()
    {
        const QByteArray builtIn = DraftReportPdf::builtInLogo();
        const QImage expected = scaledAsTheReportDoes(QImage::fromData(builtIn));
        QVERIFY(!expected.isNull());
        const QImage shipped = DraftReportPdf::headerLogo(builtIn);
        QCOMPARE(shipped.size(), expected.size());
        QCOMPARE(shipped.format(), expected.format());
        QVERIFY(shipped == expected);
    }

    void chosenLogoIsScaledToThreeHundredPixels_data()
    {
        QTest::addColumn<QImage>("logo");
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide, over the bound") << pattern(600, 240) << QSize(300, 120);
        QTest::newRow("tall, over the bound") << pattern(200, 400) << QSize(150, 300);
        QTest::newRow("within the bound, kept") << pattern(120, 80) << QSize(120, 80);
    }

    void chosenLogoIsScaledToThreeHundredPixels()
    {
        QFETCH(QImage, logo);
        QFETCH(QSize, size);
        const QImage header = DraftReportPdf::headerLogo(pngOf(logo));
        QCOMPARE(header.size(), size);
        QVERIFY(header == scaledAsTheReportDoes(QImage::fromData(pngOf(logo))));
    }
};

KELTORA_TEST(ReportLogoTest)
#include "tst_report_logo.moc"
