#include "support/process_run.h"
#include "support/test_registry.h"
#include "support/worked_example_variant.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

using Run = keltora::test::ProcessRun;

Run calculateJson(const QString& path)
{
    return keltora::test::runCli({QStringLiteral("calculate"), path, QStringLiteral("--json")});
}

// The worked example with a ballast tank of 200 m³ per metre of sounding and a lubricating oil
// tank of 10 m³ per metre, read on the initial survey, and the final lines given.
QString workedExampleWithTanks(const QTemporaryDir& folder, const Json& finalLines)
{
    Json members = Json::object();
    members["tanks"] = Json::parse(R"([
        {"name":"DB","kind":"ballast","readingType":"sounding","rows":[[0,0],[10,2000]]},
        {"name":"LO","kind":"lubricatingOil","readingType":"sounding","rows":[[0,0],[1,10]]}])");
    members["tankLines"] = Json {{"initial", Json::parse(R"([{"tank":"DB","reading":"5","density":""},
                                              {"tank":"LO","reading":"1.0","density":"0.9"}])")},
        {"final", finalLines}};
    return keltora::test::workedExampleVariant(folder, members);
}

} // namespace

class CliTanksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A survey with tank lines lists them worked out and the deductions they gave; a survey
    // without them has the members it always had.
    void surveysListTheirTanks()
    {
        QTemporaryDir folder;
        const Run run = calculateJson(workedExampleWithTanks(folder, Json::array()));
        QCOMPARE(run.exitCode, 0);
        const Json result = Json::parse(run.out.toStdString());
        const Json& initial = result.at("initial");
        const Json& final = result.at("final");

        // The 25 members of a survey without tanks, the two of its tanks, the displacement's uncertainty.
        QCOMPARE(initial.size(), std::size_t(28));
        const Json& tanks = initial.at("tanks");
        QCOMPARE(tanks.size(), std::size_t(2));
        QStringList keys;
        for (const auto& member : tanks[0].items())
            keys << QString::fromStdString(member.key());
        QCOMPARE(keys, (QStringList {"name", "kind", "reading", "volume", "density", "weight"}));
        // A blank ballast density is the survey's water density (1.015).
        Json first = tanks[0];
        QVERIFY(qAbs(first.at("weight").get<double>() - 1015.0) < 1e-9);
        first.erase("weight");
        QVERIFY(
            first == Json::parse(R"({"name":"DB","kind":"ballast","reading":5.0,"volume":1000.0,"density":1.015})"));
        QCOMPARE(tanks[1].at("kind").get<std::string>(), std::string("lubricatingOil"));
        QVERIFY(qAbs(tanks[1].at("weight").get<double>() - 9.0) < 1e-9);
        // Ballast from the tanks; the lubricating oil is part of Others.
        const Json& fromTanks = initial.at("deductionsFromTanks");
        QCOMPARE(fromTanks.size(), std::size_t(2));
        QVERIFY(qAbs(fromTanks.at("ballastWater").get<double>() - 1015.0) < 1e-9);
        QVERIFY(qAbs(fromTanks.at("others").get<double>() - 9.0) < 1e-9);
        // Typed: fuel oil 500, diesel oil 100, fresh water 200.
        QVERIFY(qAbs(initial.at("totalDeductions").get<double>() - 1824.0) < 1e-9);
        QVERIFY(qAbs(initial.at("netDisplacement").get<double>() - (22589.4372 - 1824.0)) < 5e-5);

        QCOMPARE(final.size(), std::size_t(26));
        QVERIFY(final.contains("uncertainty"));
        QVERIFY(!final.contains("tanks") && !final.contains("deductionsFromTanks"));
        QVERIFY(qAbs(final.at("totalDeductions").get<double>() - 900.0) < 1e-9);
        QVERIFY(qAbs(result.at("cargoWeight").get<double>()
                    - (final.at("cargoOnBoard").get<double>() - initial.at("cargoOnBoard").get<double>()))
            < 1e-6);
    }

    // A tank line the table cannot answer fails its survey in its place, naming the tank.
    void tankFaultIsTheSurveysError()
    {
        QTemporaryDir folder;
        const Run run = calculateJson(workedExampleWithTanks(folder, Json::parse(R"([{"tank":"DB","reading":"12"}])")));
        QCOMPARE(run.exitCode, 1);
        const Json result = Json::parse(run.out.toStdString());
        QVERIFY(result.at("initial").contains("tanks"));
        QVERIFY(result.at("final")
            == Json::parse(R"({"error":"The sounding 12.0 m of tank DB is above the top of its )"
                           R"(calibration table (10.0 m)."})"));
        QVERIFY(result.at("cargoWeight").is_null());
    }

    // The plain table lists each survey's tank lines under its figures, then the subtotal of each
    // kind and the total, in columns that line up; a survey that failed lists its lines without
    // figures, and a survey without lines lists nothing.
    void tableListsTheTanks_data()
    {
        QTest::addColumn<QByteArray>("finalLines");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("final without lines")
            << QByteArray("[]")
            << QStringList {"Initial tanks Kind Type Reading Volume Density Weight",
                   "DB ballast sounding 5.0000 1000.0000 1.0150 1015.0000",
                   "LO lubricatingOil sounding 1.0000 10.0000 0.9000 9.0000", "subtotal ballast 1015.0000",
                   "subtotal lubricatingOil 9.0000", "total 1024.0000", "Cargo weight:"}
            << QStringList {"Final tanks"};
        QTest::newRow("final fails") << QByteArray(R"([{"tank":"DB","reading":"12"}])")
                                     << QStringList {"Initial tanks Kind Type Reading Volume Density Weight",
                                            "total 1024.0000", "Final tanks Kind Type Reading Volume Density Weight",
                                            "DB ballast sounding — — — —", "Cargo weight: —"}
                                     << QStringList {"total 0.0000"};
    }
    void tableListsTheTanks()
    {
        QFETCH(QByteArray, finalLines);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        QTemporaryDir folder;
        const Run run = keltora::test::runCli(
            {QStringLiteral("calculate"), workedExampleWithTanks(folder, Json::parse(finalLines.toStdString()))});
        QVERIFY(run.finished);
        const QStringList lines = QString::fromUtf8(run.out).split(u'\n');
        QStringList simplified;
        for (const QString& line : lines)
            simplified << line.simplified();
        qsizetype at = 0;
        for (const QString& want : expected) {
            while (at < simplified.size() && !simplified[at].startsWith(want))
                ++at;
            QVERIFY2(at < simplified.size(), qPrintable(QStringLiteral("missing: ") + want + u'\n' + run.out));
        }
        for (const QString& unwanted : absent)
            QVERIFY2(!run.out.contains(unwanted.toUtf8()), qPrintable(unwanted));
        // Every line of a tank block is as wide as its header: the figures stand in columns.
        const qsizetype header
            = simplified.indexOf(QStringLiteral("Initial tanks Kind Type Reading Volume Density Weight"));
        QVERIFY(header >= 0);
        for (qsizetype i = header + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
            QCOMPARE(lines[i].size(), lines[header].size());
    }
};

KELTORA_TEST(CliTanksTest)
#include "tst_cli_tanks.moc"
