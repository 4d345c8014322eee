#include "library/imo_number.h"
#include "support/test_registry.h"

#include <QTest>

using namespace keltora;

class ImoNumberTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkDigit_data();
    void checkDigit();
};

void ImoNumberTest::checkDigit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number"); // empty when refused
    QTest::addColumn<QString>("failure");
    // 9·7 + 0·6 + 7·5 + 4·4 + 7·3 + 2·2 = 139: check digit 9.
    QTest::newRow("valid") << "9074729"
                           << "9074729"
                           << "";
    QTest::newRow("with IMO and spaces") << "  IMO 9074729 "
                                         << "9074729"
                                         << "";
    QTest::newRow("lower-case imo, no space") << "imo9074729"
                                              << "9074729"
                                              << "";
    // 9·7 + 3·6 + 2·5 + 1·4 + 4·3 + 8·2 = 123: check digit 3.
    QTest::newRow("another valid") << "9321483"
                                   << "9321483"
                                   << "";
    // 0 · anything: sum 0, check digit 0.
    QTest::newRow("all zeros") << "0000000"
                               << "0000000"
                               << "";
    QTest::newRow("wrong check digit")
        << "9074728"
        << ""
        << "The IMO number \u201C9074728\u201D is not valid: its check digit would be 9, "
           "not 8.";
    // 9·7 + 7·6 + 0·5 + 4·4 + 7·3 + 2·2 = 146: check digit 6.
    QTest::newRow("two digits swapped")
        << "9704729"
        << ""
        << "The IMO number \u201C9704729\u201D is not valid: its check digit would be 6, "
           "not 9.";
    QTest::newRow("six digits") << "907472"
                                << ""
                                << "The IMO number \u201C907472\u201D does not have seven digits.";
    QTest::newRow("eight digits") << "90747290"
                                  << ""
                                  << "The IMO number \u201C90747290\u201D does not have seven digits.";
    QTest::newRow("a letter O for a zero") << "9O74729"
                                           << ""
                                           << "The IMO number \u201C9O74729\u201D does not have seven digits.";
    QTest::newRow("empty") << ""
                           << ""
                           << "The IMO number \u201C\u201D does not have seven digits.";
}

void ImoNumberTest::checkDigit()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, failure);
    const ImoCheck check = checkImoNumber(text);
    QCOMPARE(check.number, number);
    QCOMPARE(check.failure, failure);
    QCOMPARE(check.valid(), failure.isEmpty());
}

KELTORA_TEST(ImoNumberTest)
#include "tst_imo_number.moc"
