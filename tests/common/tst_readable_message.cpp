// A message of any length is shown at a readable length, with the count of what was left out.
#include "common/readable_message.h"
#include "support/test_registry.h"

#include <QTest>

using namespace keltora;

class ReadableMessageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readableMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString sheetMissing = QStringLiteral("Sheet 1 was not read.");
        QTest::newRow("short") << sheetMissing << sheetMissing;
        QTest::newRow("eight lines") << QStringLiteral("a\n").repeated(7) + QStringLiteral("a")
                                     << QStringLiteral("a\n").repeated(7) + QStringLiteral("a");
        QTest::newRow("nine lines") << QStringLiteral("line\n").repeated(8) + QStringLiteral("last")
                                    << QStringLiteral("line\n").repeated(7)
                + QStringLiteral("line \u2026 and 5 more characters.");
        // 100,000 words of five letters and a space: cut at the last word that ends within 800.
        QTest::newRow("one long line") << QStringLiteral("sheet ").repeated(100'000)
                                       << QStringLiteral("sheet ").repeated(133).trimmed()
                + QStringLiteral(" \u2026 and 599,203 more characters.");
        // No word ends near the limit: the cut is where the limit is.
        QTest::newRow("no spaces") << QString(5'000,
            QLatin1Char('x')) << QString(800, QLatin1Char('x')) + QStringLiteral(" \u2026 and 4,200 more characters.");
        // A character outside the basic plane (two UTF-16 units) is never split.
        QTest::newRow("clef on the limit")
            << QString(799, QLatin1Char('x')) + QStringLiteral("\U0001D11E").repeated(10)
            << QString(799, QLatin1Char('x')) + QStringLiteral(" \u2026 and 20 more characters.");
    }

    void readableMessage()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(keltora::readableMessage(text), shown);
    }
};

KELTORA_TEST(ReadableMessageTest)
#include "tst_readable_message.moc"
