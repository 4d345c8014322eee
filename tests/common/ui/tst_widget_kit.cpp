#include "common/ui/icon_painter.h"
#include "common/ui/message_bar.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "common/user_message.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace keltora;

Q_DECLARE_METATYPE(keltora::Icon)

namespace {

// The colour the label's text is drawn in once its rules are applied.
QColor shownTextColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

bool drawsIn(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

} // namespace

class WidgetKitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aScreenBuiltAloneGetsTheApplicationSheet();
    void labelTakesItsColour_data();
    void labelTakesItsColour();
    void colourChangesOnAShownLabel();
    void messageBarTakesTheColourOfEachMessage();
    void messageBarCutsALongMessage();
    void everyIconIsDrawn_data();
    void everyIconIsDrawn();
};

void WidgetKitTest::aScreenBuiltAloneGetsTheApplicationSheet()
{
    qApp->setStyleSheet(QString());
    QWidget screen;
    screen.resize(200, 120);
    auto* layout = new QVBoxLayout(&screen);
    QFrame* card = kit::card(QStringLiteral("testCard"), &screen);
    layout->addWidget(card);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(qApp->styleSheet(), style::applicationStyleSheet());
    // The card's own colour fills its middle.
    const QImage picture = card->grab().toImage();
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb(), theme::card.rgb());
}

void WidgetKitTest::labelTakesItsColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("text") << theme::text;
    QTest::newRow("muted") << theme::mutedText;
    QTest::newRow("light blue") << theme::lightBlue;
    QTest::newRow("orange") << theme::orange;
    QTest::newRow("a colour the sheet does not name") << QColor(0x0F, 0x2D, 0x4F);
}

void WidgetKitTest::labelTakesItsColour()
{
    QFETCH(QColor, colour);
    QWidget screen;
    QLabel* label = kit::label(QStringLiteral("Draft readings"), theme::font(14), colour, &screen);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(shownTextColour(label), colour);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void WidgetKitTest::colourChangesOnAShownLabel()
{
    QWidget screen;
    QLabel* label = kit::label(QStringLiteral("Trim"), theme::font(14), theme::text, &screen);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(shownTextColour(label), theme::text);
    // A shown label takes a new colour at once, a named one or one set through the palette, and
    // back: a tone left over from before never hides the palette's colour.
    for (const QColor& colour : {theme::orange, QColor(0x9A, 0x5B, 0x00), theme::mutedText, QColor(0x5F, 0x6B, 0x7A)}) {
        kit::setTextColour(label, colour);
        QCOMPARE(shownTextColour(label), colour);
    }
}

void WidgetKitTest::messageBarTakesTheColourOfEachMessage()
{
    QWidget screen;
    screen.resize(600, 80);
    auto* layout = new QVBoxLayout(&screen);
    auto* bar = new MessageBar(&screen);
    layout->addWidget(bar);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The left margin, clear of the text and the corners.
    const auto background = [bar]() {
        const QImage picture = bar->grab().toImage();
        return picture.pixelColor(8, picture.height() / 2);
    };
    bar->showMessage({QStringLiteral("Survey Saved"), MessageKind::confirmation, {}});
    QCOMPARE(background().rgb(), theme::success.rgb());
    bar->showMessage({QStringLiteral("Survey save failed: disk full"), MessageKind::failure, {}});
    const QColor failure = background();
    QVERIFY(failure.rgb() != theme::success.rgb());
    QVERIFY(failure.red() > failure.green() && failure.red() > failure.blue());
    bar->showMessage({QStringLiteral("Survey Loaded"), MessageKind::confirmation, {}});
    QCOMPARE(background().rgb(), theme::success.rgb());
}

void WidgetKitTest::messageBarCutsALongMessage()
{
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    auto* bar = new MessageBar(&screen);
    layout->addWidget(bar);
    screen.show();
    // A failure naming 100,000 sheets, 2.3 million characters: its start and the count of the rest.
    QString failure = QStringLiteral("Excel import failed:");
    for (int sheet = 1; sheet <= 100'000; ++sheet)
        failure += QStringLiteral(" Sheet %1 is empty.").arg(sheet, 6, 10, QLatin1Char('0'));
    bar->showMessage({failure, MessageKind::importFailure, {}});
    QVERIFY(bar->text().startsWith(QStringLiteral("Excel import failed: Sheet 000001 is empty. Sheet 000002")));
    QVERIFY2(bar->text().size() < 900, qPrintable(bar->text().right(100)));
    QVERIFY2(bar->text().endsWith(QStringLiteral(" more characters.")), qPrintable(bar->text().right(100)));
    QVERIFY(bar->text().contains(QStringLiteral("\u2026 and 2,")));
}

void WidgetKitTest::everyIconIsDrawn_data()
{
    QTest::addColumn<Icon>("icon");
    for (int value = static_cast<int>(Icon::ship); value <= static_cast<int>(Icon::printer); ++value)
        QTest::newRow(qPrintable(QString::number(value))) << static_cast<Icon>(value);
}

void WidgetKitTest::everyIconIsDrawn()
{
    QFETCH(Icon, icon);
    const QImage image = iconPixmap(icon, theme::amber, 48, 1.0).toImage();
    QCOMPARE(image.size(), QSize(48, 48));
    // Drawn in its colour, and inside its square: the corners stay clear.
    QVERIFY(drawsIn(image, theme::amber));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(47, 47).alpha(), 0);
}

KELTORA_TEST(WidgetKitTest)
#include "tst_widget_kit.moc"
