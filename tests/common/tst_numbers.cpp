#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "support/test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

using namespace keltora;

Q_DECLARE_METATYPE(std::shared_ptr<std::exception>)

class NumbersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseDecimal_data();
    void parseDecimal();
    void parseNotANumber();
    void decimalPointHint_data();
    void decimalPointHint();
    void formatFixed_data();
    void formatFixed();
    void shortestDecimal_data();
    void shortestDecimal();
    void errorDescriptions_data();
    void errorDescriptions();
};

void NumbersTest::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("gives");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "180" << true << 180.0;
    QTest::newRow("padded") << "  7.12\t" << true << 7.12;
    QTest::newRow("signed") << "-0.6" << true << -0.6;
    QTest::newRow("plus") << "+2.5" << true << 2.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("exponent") << "1.5e3" << true << 1500.0;
    QTest::newRow("big exponent overflows") << "1e400" << true << std::numeric_limits<double>::infinity();
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("thousands comma") << "1,500" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("unit") << "7.1 m" << false << 0.0;
    QTest::newRow("lonely sign") << "-" << false << 0.0;
    QTest::newRow("lonely point") << "." << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("lower-case nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("signed exponent") << "-1.5E+3" << true << -1500.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("exponent alone") << "e5" << false << 0.0;
    QTest::newRow("point before the exponent only") << ".e1" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("two signs") << "--1" << false << 0.0;
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662") << false << 0.0;
    QTest::newRow("Infinity") << "Infinity" << true << std::numeric_limits<double>::infinity();
    QTest::newRow("-Infinity") << " -Infinity " << true << -std::numeric_limits<double>::infinity();
}

void NumbersTest::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, gives);
    QFETCH(double, value);
    const std::optional<double> parsed = keltora::parseDecimal(text);
    QCOMPARE(parsed.has_value(), gives);
    if (gives)
        QCOMPARE(*parsed, value);
    QCOMPARE(parseFiniteDecimal(text).has_value(), gives && std::isfinite(value));
}

void NumbersTest::parseNotANumber()
{
    QVERIFY(keltora::parseDecimal("NaN").has_value());
    QVERIFY(std::isnan(*keltora::parseDecimal("NaN")));
    QVERIFY(!parseFiniteDecimal("NaN"));
}

void NumbersTest::decimalPointHint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("LBP") << "180,0"
                         << " Use a decimal point (180.0).";
    QTest::newRow("offset") << " 2,5 "
                            << " Use a decimal point (2.5).";
    QTest::newRow("reading") << "6,30"
                             << " Use a decimal point (6.30).";
    QTest::newRow("signed with an exponent") << "-1,5e3"
                                             << " Use a decimal point (-1.5e3).";
    QTest::newRow("a number already") << "180.0"
                                      << "";
    QTest::newRow("thousands, or one and a half") << "1,500"
                                                  << "";
    QTest::newRow("two commas") << "1,80,0"
                                << "";
    QTest::newRow("comma and point") << "1,80.0"
                                     << "";
    QTest::newRow("comma alone") << ","
                                 << "";
    QTest::newRow("a word") << "ab,c"
                            << "";
    QTest::newRow("blank") << ""
                           << "";
    QTest::newRow("not finite after the change") << "1,0e400"
                                                 << "";
}

void NumbersTest::decimalPointHint()
{
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QCOMPARE(keltora::decimalPointHint(text), hint);
}

void NumbersTest::formatFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("exact half rounds away from zero") << 0.125 << 2 << "0.13";
    QTest::newRow("negative half away from zero") << -0.125 << 2 << "-0.13";
    QTest::newRow("2.675 is stored below the half") << 2.675 << 2 << "2.67";
    QTest::newRow("1.0005 is stored below the half") << 1.0005 << 3 << "1.000";
    QTest::newRow("2.5 to integer") << 2.5 << 0 << "3";
    QTest::newRow("carry through nines") << 9.9996 << 3 << "10.000";
    QTest::newRow("three decimals") << 0.43095 << 3 << "0.431";
    QTest::newRow("negative to zero keeps no sign") << -0.0004 << 3 << "0.000";
    QTest::newRow("stored just above the half") << 22793.37485 << 4 << "22793.3749";
    QTest::newRow("padding") << 7.0 << 3 << "7.000";
    QTest::newRow("cargo") << 4479.64375 << 3 << "4479.644";
}

void NumbersTest::formatFixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(keltora::formatFixed(value, decimals), text);
}

void NumbersTest::shortestDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 2.0 << "2.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("sum noise") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("negative") << -1.62 << "-1.62";
    QTest::newRow("large whole") << 123456789.0 << "123456789.0";
    QTest::newRow("1e20 still fixed") << 1e20 << "100000000000000000000.0";
    QTest::newRow("1e21 exponent") << 1e21 << "1e+21";
    QTest::newRow("1e-6 still fixed") << 1e-6 << "0.000001";
    QTest::newRow("below 1e-6 exponent") << 1.5e-7 << "1.5e-7";
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
}

void NumbersTest::shortestDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(keltora::shortestDecimal(value), text);
}

void NumbersTest::errorDescriptions_data()
{
    QTest::addColumn<std::shared_ptr<std::exception>>("error");
    QTest::addColumn<QString>("text");
    // The user reads the message itself, never the type of the error that carried it.
    QTest::newRow("validation") << std::shared_ptr<std::exception>(new FormatError("LBP must be greater than zero."))
                                << "LBP must be greater than zero.";
    QTest::newRow("operation") << std::shared_ptr<std::exception>(new OperationError("the file is not UTF-8 text."))
                               << "the file is not UTF-8 text.";
    QTest::newRow("plain text") << std::shared_ptr<std::exception>(new std::runtime_error("disk full")) << "disk full";
    QTest::newRow("memory") << std::shared_ptr<std::exception>(new std::bad_alloc)
                            << "There is not enough memory to finish this.";
    QTest::newRow("library tag") << std::shared_ptr<std::exception>(
        new std::runtime_error("[json.exception.type_error.302] type must be string, but is number"))
                                 << "type must be string, but is number";
    QTest::newRow("brackets that are not a tag")
        << std::shared_ptr<std::exception>(new std::runtime_error("[draft] is blank")) << "[draft] is blank";
    QTest::newRow("library internals") << std::shared_ptr<std::exception>(new std::length_error(
        "basic_string::_M_create")) << "An unexpected error stopped this.";
}

void NumbersTest::errorDescriptions()
{
    QFETCH(std::shared_ptr<std::exception>, error);
    QFETCH(QString, text);
    QCOMPARE(errorDescription(*error), text);
}

KELTORA_TEST(NumbersTest)
#include "tst_numbers.moc"
