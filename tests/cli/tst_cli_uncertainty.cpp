/*
 * Runs calculate with --json on the worked example and on variants with other uncertainty
 * settings, and checks the "uncertainty" object that comes back. The first test recomputes the
 * standard uncertainty, the expanded one and the interval from the budget and the cargo weight, so
 * the figures must agree with one another rather than with stored values. The other two change the
 * file's settings: a valid one must move the uncertainty but not the cargo, and an invalid one
 * must stop the run.
 */
#include "support/process_run.h"
#include "support/test_registry.h"
#include "support/worked_example_variant.h"

#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

using Json = nlohmann::ordered_json;
using keltora::test::runCli;

namespace {

const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

// A run that fails gives a null Json, on which at() throws; the tests call is_object() first to
// fail with a plain check instead.
Json calculated(const QString& path)
{
    const auto run = runCli({"calculate", path, "--json"});
    if (run.exitCode != 0)
        return Json();
    return Json::parse(run.out.toStdString());
}

} // namespace

class CliUncertaintyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The cargo's uncertainty with its members, a budget that adds up, and each displacement's own.
    void workedExampleGivesTheUncertaintyAndItsBudget()
    {
        const Json result = calculated(workedExample);
        QVERIFY(result.is_object());
        const Json& uncertainty = result.at("uncertainty");
        // ordered_json keeps the members as the program wrote them, so this comparison fixes their
        // order as well as their names.
        std::vector<std::string> keys;
        for (const auto& member : uncertainty.items())
            keys.push_back(member.key());
        QCOMPARE(keys,
            (std::vector<std::string> {
                "standard", "expanded", "coverageFactor", "interval", "method", "monteCarlo", "budget"}));
        const double cargo = result.at("cargoWeight").get<double>();
        const double standard = uncertainty.at("standard").get<double>();
        const double expanded = uncertainty.at("expanded").get<double>();
        QCOMPARE(uncertainty.at("method").get<std::string>(), std::string("GUM"));
        QCOMPARE(uncertainty.at("coverageFactor").get<double>(), 2.0);
        QVERIFY(std::fabs(expanded - 2.0 * standard) < 1e-9);
        // The interval is centred on the cargo: a cargo of 1000 with an expanded uncertainty of 50
        // would give 950 and 1050.
        QVERIFY(std::fabs(uncertainty.at("interval")[0].get<double>() - (cargo - expanded)) < 1e-6);
        QVERIFY(std::fabs(uncertainty.at("interval")[1].get<double>() - (cargo + expanded)) < 1e-6);
        QCOMPARE(uncertainty.at("monteCarlo").at("trials").get<int>(), 100000);
        QCOMPARE(uncertainty.at("monteCarlo").at("interval").size(), std::size_t(2));

        double variance = 0.0;
        double shares = 0.0;
        // Starting from infinity lets the first line pass; after it, contributions may only fall
        // or stay equal, so the largest come first.
        double previous = INFINITY;
        std::set<std::string> inputs;
        for (const Json& line : uncertainty.at("budget")) {
            QCOMPARE(line.size(), std::size_t(6));
            const double contribution = line.at("contribution").get<double>();
            QVERIFY(contribution <= previous);
            previous = contribution;
            // A contribution carries no sign: a sensitivity of -2 with a standard uncertainty of
            // 0.5 counts as 1.
            QVERIFY(
                std::fabs(contribution
                    - std::fabs(line.at("sensitivity").get<double>() * line.at("standardUncertainty").get<double>()))
                < 1e-9);
            // Contributions combine as the root of the sum of their squares, so 3 and 4 would make
            // 5, not 7. The shares are fractions that add up to 1, not percentages.
            variance += contribution * contribution;
            shares += line.at("share").get<double>();
            inputs.insert(line.at("input").get<std::string>());
        }
        QVERIFY(std::fabs(std::sqrt(variance) - standard) < 1e-9 * standard);
        QVERIFY(std::fabs(shares - 1.0) < 1e-9);
        // Inputs are named by their keys in the file. In a set the count is 0 or 1, so this asks
        // only that the input is present.
        for (const char* key : {"finalFpPort", "initialDensityController", "initialBwController",
                 "keelThicknessController", "hydrostaticTable.displacements", "lbpController"})
            QVERIFY2(inputs.count(key) == 1, key);

        for (const char* survey : {"initial", "final"}) {
            const Json& displacement = result.at(survey).at("uncertainty");
            QCOMPARE(displacement.size(), std::size_t(4));
            QVERIFY(displacement.at("standard").get<double>() > 0.0);
        }
    }

    // The file's settings are the ones used: a swell at the final survey widens the interval.
    void theFilesSettingsAreUsed()
    {
        QTemporaryDir folder;
        // The double braces matter: nlohmann reads {{"final", "swell"}} as an object with one
        // member, but {"final", "swell"} as an array of two strings.
        const QString swell = keltora::test::workedExampleVariant(
            folder, nlohmann::ordered_json {{"uncertainty", {{"readingConditions", {{"final", "swell"}}}}}});
        const Json calm = calculated(workedExample);
        const Json rough = calculated(swell);
        QVERIFY(rough.is_object());
        QCOMPARE(rough.at("cargoWeight").get<double>(), calm.at("cargoWeight").get<double>());
        QVERIFY(rough.at("uncertainty").at("expanded").get<double>()
            > 1.5 * calm.at("uncertainty").at("expanded").get<double>());
    }

    // A negative uncertainty stops the run with exit code 2 and the setting's name on stderr. The
    // test calls runCli itself because calculated() drops both.
    void aBadSettingRefusesTheFile()
    {
        QTemporaryDir folder;
        const QString bad = keltora::test::workedExampleVariant(
            folder, nlohmann::ordered_json {{"uncertainty", {{"hydrometer", -0.001}}}});
        const auto run = runCli({"calculate", bad, "--json"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("hydrometer"), qPrintable(run.err));
    }
};

KELTORA_TEST(CliUncertaintyTest)
#include "tst_cli_uncertainty.moc"
