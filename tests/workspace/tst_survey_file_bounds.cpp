// Survey files that are small but ask for much work or memory: each is refused with a plain
// reason once a count passes its bound, long before it could take minutes or gigabytes; files at
// the bounds still open.
#include "support/test_registry.h"
#include "workspace/survey_file.h"

#include <QTest>

using namespace keltora;

namespace {

// "[e,e,...]" of `count` elements.
QByteArray listOf(const QByteArray& element, int count)
{
    // The reserve covers each element with a comma plus the two brackets, which is one byte more
    // than needed, as the first element has no comma. For listOf("0", 3) it asks for 3 * 2 + 2 = 8
    // bytes and [0,0,0] takes 7, so a list of 300,000 elements grows without moving.
    QByteArray list;
    list.reserve(qsizetype(count) * (element.size() + 1) + 2);
    list += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            list += ',';
        list += element;
    }
    return list + ']';
}

// An object of `count` members "k0".."k{count-1}", each 0.
QByteArray objectOfMembers(int count)
{
    // A count of 2 gives {"k0":0,"k1":0}. The names all differ, so the file cannot be refused for
    // a member given twice before the count is reached.
    QByteArray object = "{";
    for (int i = 0; i < count; ++i)
        object += (i > 0 ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    return object + '}';
}

// `lists` members, each a list of `perList` copies of `element`.
QByteArray membersOfLists(int lists, const QByteArray& element, int perList)
{
    // The list is built once and copied into each member, so the total is lists * perList while no
    // single list holds more than perList.
    const QByteArray list = listOf(element, perList);
    QByteArray file = "{";
    for (int i = 0; i < lists; ++i)
        file += (i > 0 ? ",\"l" : "\"l") + QByteArray::number(i) + "\":" + list;
    return file + '}';
}

// Names run from T0 to T{count-1}, the same scheme that lines() uses, so tanks(n) and lines(n)
// pair up one to one. The two rows have rising soundings and one volume each, which keeps the
// tanks sound and leaves their number as the thing under test.
QByteArray tanks(int count)
{
    QByteArray list = "[";
    for (int i = 0; i < count; ++i) {
        list += (i > 0 ? "," : "") + QByteArray(R"({"name":"T)") + QByteArray::number(i)
            + R"(","kind":"ballast","rows":[[0,0],[1,10]]})";
    }
    return list + ']';
}

// Readings are written as text, not as numbers, because a number there makes the whole member
// unreadable.
QByteArray lines(int count)
{
    QByteArray list = "[";
    for (int i = 0; i < count; ++i)
        list += (i > 0 ? "," : "") + QByteArray(R"({"tank":"T)") + QByteArray::number(i) + R"(","reading":"0.5"})";
    return list + ']';
}

} // namespace

// Qt Test runs overTheBoundsIsRefused once for each row its _data slot adds. The class is declared
// in a source file, so the .moc include at the end has to stay.
class SurveyFileBoundsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overTheBoundsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("an object of 10,001 members") << objectOfMembers(
            10'001) << "an object of the file has more than 10,000 members, far more than any survey.";
        // The excess sits one level down, in a member of the file, so the bound has to hold for
        // nested objects as well as the outermost one.
        QTest::newRow("planner settings of 300,000 members")
            << "{\"finalTrimming\":" + objectOfMembers(300'000) + "}"
            << "an object of the file has more than 10,000 members, far more than any survey.";
        QTest::newRow("300,000 empty objects") << listOf("{}", 300'000)
                                               << "a list of the file has more than 100,000 elements, far more than "
                                                  "any survey.";
        QTest::newRow("a column of 100,001 texts")
            << "{\"drafts\":" + listOf("\"\"", 100'001) + "}"
            << "a list of the file has more than 100,000 elements, far more than any survey.";
        // Ten lists of 100,000 make exactly 1,000,000 texts. The pair "]}" occurs only at the very
        // end, so the replace adds a single text to the last list. That text passes the list bound
        // too, and the expected reason is the one for the total.
        QTest::newRow("1,000,001 empty texts") << membersOfLists(10, "\"\"", 100'000).replace("]}", ",\"\"]}")
                                               << "the file holds more than 1,000,000 texts, far more than any survey.";
        // The same construction with numbers: 80 * 100,000 is 8,000,000, and the replace adds one
        // more at the end.
        QTest::newRow("8,000,001 numbers") << membersOfLists(80, "0", 100'000).replace("]}", ",0]}")
                                           << "the file holds more than 8,000,000 values, far more than any survey.";
        // A tank's rows are read as numbers while the file is parsed, under the same bounds, and a
        // fault of the text is found before a row that is not numbers.
        const auto tankWithRows = [](const QByteArray& rows) {
            // The rows are pasted in unchecked, so a case can hand over text that is too deep, too
            // long or of the wrong type.
            QByteArray file = R"({"tanks":[{"name":"T","kind":"ballast","rows":)";
            file += rows;
            file += "}]}";
            return file;
        };
        QTest::newRow("a tank of 100,001 rows") << tankWithRows(
            listOf("[0,0]", 100'001)) << "a list of the file has more than 100,000 elements, far more than any survey.";
        QTest::newRow("a row of 100,001 numbers")
            << tankWithRows('[' + listOf("0", 100'001) + ']')
            << "a list of the file has more than 100,000 elements, far more than any survey.";
        QTest::newRow("8,000,001 numbers in rows") << tankWithRows(listOf(listOf("0", 100'000), 80))
                                                   << "the file holds more than 8,000,000 values, far more than any "
                                                      "survey.";
        // Here "]]" occurs only where the last row and the list of rows close. The replace
        // therefore adds an eleventh row with one text, and no row goes over 100,000 elements.
        QTest::newRow("1,000,001 texts in rows")
            << tankWithRows(listOf(listOf("\"\"", 100'000), 10).replace("]]", "],[\"\"]]"))
            << "the file holds more than 1,000,000 texts, far more than any survey.";
        // The row with "x" comes first and is itself a fault, yet the repeated member after it is
        // the reason expected.
        QTest::newRow("a member twice after a row of texts")
            << tankWithRows(R"([["x"],[{"b":1,"b":2}]])") << QStringLiteral("the member \u201Cb\u201D is given twice.");
        QTest::newRow("rows nested 70 deep") << tankWithRows("[[0," + QByteArray(70, '[') + QByteArray(70, ']') + "]]")
                                             << "the file nests deeper than 64 levels.";
        // The replace leaves a comma before the closing bracket of the tanks. Counting from 1, the
        // rows end at byte 53, the tank's brace is 54, the comma 55 and the unexpected bracket 56,
        // so a change to the text in tankWithRows moves this number.
        QTest::newRow("not JSON after a row of texts") << QByteArray(tankWithRows(R"([["x"]])")).replace("}]}", "},]}")
                                                       << "the file is not valid JSON (error near byte 56).";
        QTest::newRow("2,001 tanks") << R"({"tanks":)" + tanks(2'001) + "}"
                                     << QStringLiteral("the member \u201Ctanks\u201D holds more than 2,000 tanks, far "
                                                       "more than any vessel has.");
        // No tanks are listed in this file, so each line also names an unknown tank. The expected
        // reason shows that the lines are counted before their tanks are looked up.
        QTest::newRow("2,001 lines of a survey")
            << R"({"tankLines":{"final":)" + lines(2'001) + "}}"
            << QStringLiteral("the member \u201CtankLines\u201D holds more than 2,000 lines for one survey.");
    }

    void overTheBoundsIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Keeps each case below the size limit, so that a refusal comes from what the file holds
        // and not from its length.
        QVERIFY(bytes.size() < maxSurveyFileBytes);
        try {
            parseSurveyFile(bytes);
            QFAIL("the file was read");
        } catch (const OperationError& refused) {
            // The whole message is compared, so a file refused for some other reason fails the
            // test. An exception of another type is not caught here and fails it as well.
            QCOMPARE(refused.message(), reason);
        }
    }

    void atTheBoundsOpens()
    {
        // Members are appended in their order, not sorted or looked up.
        const SurveyFileContent members
            = parseSurveyFile("{\"finalTrimming\":" + objectOfMembers(10'000) + ",\"lbpController\":\"180\"}");
        QCOMPARE(members.finalTrimming.size(), std::size_t(10'000));
        QCOMPARE(members.finalTrimming.begin().key(), std::string("k0"));
        QCOMPARE((--members.finalTrimming.end()).key(), std::string("k9999"));
        QVERIFY(members.finalTrimming.contains("k5000"));

        // Every tank with its line: each line finds its own tank among the 2,000.
        const SurveyFileContent vessel = parseSurveyFile(R"({"tanks":)" + tanks(2'000) + R"(,"tankLines":{"initial":)"
            + lines(2'000) + R"(,"final":)" + lines(2'000) + "}}");
        // The bound on lines is for one survey: 2,000 initial and 2,000 final lines open together,
        // 4,000 in all. Names start at T0, so the last of 2,000 is T1999.
        QCOMPARE(vessel.tanks.size(), std::size_t(2'000));
        QCOMPARE(vessel.tankLines[0].size(), std::size_t(2'000));
        QCOMPARE(vessel.tankLines[1].back().tank, QStringLiteral("T1999"));
    }

    void aLineForATankNotListedIsRefusedAmongMany()
    {
        // The tanks are T0 to T999 and the lines T0 to T998. Chopping the closing bracket lets one
        // more line be added, for T1000, just past the last tank. The text added then closes the
        // list, the tankLines object and the file.
        QByteArray file = R"({"tanks":)" + tanks(1'000) + R"(,"tankLines":{"initial":)" + lines(999);
        file.chop(1);
        file += R"(,{"tank":"T1000","reading":"1"}]}})";
        try {
            parseSurveyFile(file);
            QFAIL("the file was read");
        } catch (const OperationError& refused) {
            QVERIFY2(
                refused.message().contains(u"tank T1000, which is not in the vessel"), qPrintable(refused.message()));
        }
    }
};

KELTORA_TEST(SurveyFileBoundsTest)
#include "tst_survey_file_bounds.moc"
