// A message made of many sentences stays readable: the first ones are shown, the rest counted.
#include "common/sentence_list.h"
#include "support/test_registry.h"

#include <QTest>

using namespace keltora;

// Up to ten sentences are joined whole with spaces. Beyond that the first ten stay and the rest
// become a number: 12 sentences end in "and 2 more like them."
class SentenceListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinSentences_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("three") << 3 << "Sheet 1 was not read. Sheet 2 was not read. Sheet 3 was not read.";
        // The column stays empty because the slot builds this text itself. In the two rows below
        // it holds just the ending that follows the tenth sentence.
        QTest::newRow("ten, all shown") << 10 << QString();
        QTest::newRow("twelve") << 12 << QStringLiteral(" \u2026 and 2 more like them.");
        QTest::newRow("100,000") << 100'000 << QStringLiteral(" \u2026 and 99,990 more like them.");
    }

    void joinSentences()
    {
        QFETCH(int, count);
        QFETCH(QString, joined);
        QStringList sentences;
        for (int i = 1; i <= count; ++i)
            sentences.append(QStringLiteral("Sheet %1 was not read.").arg(i));
        const QString message = keltora::joinSentences(sentences);
        // mid() stops at the end of a shorter list, so for ten sentences this is the whole
        // message.
        const QString firstTen = sentences.mid(0, 10).join(QLatin1Char(' '));
        if (count <= 3)
            QCOMPARE(message, joined);
        else if (count == 10)
            QCOMPARE(message, firstTen);
        else
            QCOMPARE(message, firstTen + joined);
    }
};

KELTORA_TEST(SentenceListTest)
#include "tst_sentence_list.moc"
