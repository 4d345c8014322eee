/*
 * Runs the command-line program as a separate process through runCli and checks its exit code,
 * standard output and standard error. The tests expect 0 for a completed calculation, 1 when a
 * survey fails but the result is still printed, and 2 when the arguments or the file are refused,
 * with nothing on standard output. Most inputs are the example survey or a copy with one member
 * replaced, written into a QTemporaryDir that must outlive the run because its destructor deletes
 * the folder.
 */
#include "support/process_run.h"
#include "support/test_registry.h"
#include "support/unreadable_paths.h"
#include "support/worked_example_variant.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;
using keltora::test::runCli;
using Run = keltora::test::ProcessRun;

namespace {

// KELTORA_SOURCE_DIR has to be defined by the build as a string literal, since it is joined to the
// path by literal concatenation.
const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

// The worked example with one member replaced, written to a temporary file.
QString variantOfWorkedExample(const QTemporaryDir& folder, const std::string& key, const nlohmann::ordered_json& value)
{
    // The inner braces make one key and value pair, which the JSON library turns into an object,
    // not an array.
    return keltora::test::workedExampleVariant(folder, nlohmann::ordered_json {{key, value}});
}

// The worked example's table at each trim, every displacement 50 t a metre of trim heavier.
nlohmann::ordered_json trimmedSet(std::initializer_list<double> trims)
{
    QFile source(workedExample);
    // QVERIFY cannot be used in a function that returns a value, so a failed open returns a null
    // JSON. Its empty() is true, and the callers check that before they go on.
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const nlohmann::ordered_json file = nlohmann::ordered_json::parse(source.readAll().toStdString());
    nlohmann::ordered_json set = nlohmann::ordered_json::array();
    for (double trim : trims) {
        nlohmann::ordered_json table = {{"trim", trim}};
        for (const char* key : {"drafts", "displacements", "tpcs", "mtcs", "lcfs", "lcbs", "lcas"}) {
            // A copy, so that each trim starts from the file's own figures and the added tonnes do
            // not pile up from one table to the next.
            nlohmann::ordered_json cells = file[key];
            if (std::string(key) == "displacements") {
                for (auto& cell : cells) {
                    const std::string text = cell.get<std::string>();
                    // Blank cells stay blank: std::stod throws on an empty text. A cell of 22500
                    // becomes "22600.000000" at trim 2 and "22450.000000" at trim -1.
                    if (!text.empty())
                        cell = std::to_string(std::stod(text) + 50.0 * trim);
                }
            }
            table[key] = cells;
        }
        set.push_back(table);
    }
    return set;
}

} // namespace

// Slots run in the order declared here, but none relies on another: each starts its own processes
// and makes its own folder where it needs one.
class CliTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workedExampleAsJson();
    void workedExampleAsTable();
    void trimmedTablesGiveTheMethodAndTheComparison();
    void setWithoutTrimZeroHasNoComparison();
    void failedSurveyIsReportedInItsPlace();
    void figuresThatAreNotFiniteNeverSucceed_data();
    void figuresThatAreNotFiniteNeverSucceed();
    void badArgumentsAndFiles_data();
    void badArgumentsAndFiles();
    void pathsThatAreNotFilesAreRefusedAtOnce_data();
    void pathsThatAreNotFilesAreRefusedAtOnce();
    void helpAndVersion();
};

// The worked example with its table at trims 0 and 2 m by the stern, the latter 100 t heavier.
void CliTest::trimmedTablesGiveTheMethodAndTheComparison()
{
    const nlohmann::ordered_json set = trimmedSet({0.0, 2.0});
    QVERIFY(!set.empty());
    QTemporaryDir folder;
    const Run run = runCli({"calculate", variantOfWorkedExample(folder, "trimmedHydrostatics", set), "--json"});
    QCOMPARE(run.exitCode, 0);
    const Json result = Json::parse(run.out.toStdString());
    for (const char* survey : {"initial", "final"}) {
        const Json& s = result.at(survey);
        QCOMPARE(s.at("method").get<std::string>(), std::string("trimmed tables"));
        // Trimmed tables already hold the effect of trim, so the correction must be exactly zero,
        // not merely small.
        QCOMPARE(s.at("firstTrimCorrection").get<double>(), 0.0);
        QVERIFY(s.at("methodDifference").get<double>() > 0.0);
        // methodDifference is displacement minus evenKeelDisplacement; the margin covers the
        // rounding of the subtraction.
        QVERIFY(qAbs(s.at("displacement").get<double>() - s.at("evenKeelDisplacement").get<double>()
                    - s.at("methodDifference").get<double>())
            < 1e-6);
    }
    // The even-keel figure is the worked example's own.
    QVERIFY(qAbs(result.at("initial").at("evenKeelDisplacement").get<double>() - 22589.4372) < 5e-5);
}

// A set without a trim-0 table gives no even-keel comparison: null in the JSON, named in
// "notAvailable", and "not available" in the table.
void CliTest::setWithoutTrimZeroHasNoComparison()
{
    // The example's drafts differ fore and aft by 1.62 m at first and 0.36 m at the end, both
    // between these trims. The surveys can therefore still be worked from the set, and just the
    // comparison is lost.
    const nlohmann::ordered_json set = trimmedSet({-1.0, 2.0});
    QVERIFY(!set.empty());
    QTemporaryDir folder;
    const QString path = variantOfWorkedExample(folder, "trimmedHydrostatics", set);
    const Run run = runCli({"calculate", path, "--json"});
    QCOMPARE(run.exitCode, 0);
    const Json result = Json::parse(run.out.toStdString());
    for (const char* survey : {"initial", "final"}) {
        const Json& s = result.at(survey);
        QCOMPARE(s.at("method").get<std::string>(), std::string("trimmed tables"));
        QVERIFY(s.at("evenKeelDisplacement").is_null());
        QVERIFY(s.at("methodDifference").is_null());
        // JSON arrays compare element by element in order, so this fixes the order of the names
        // and allows no third one.
        QVERIFY(s.at("notAvailable") == Json({"evenKeelDisplacement", "methodDifference"}));
        QVERIFY(s.at("mtcDifference").is_number());
    }
    const Run table = runCli({"calculate", path});
    QCOMPARE(table.exitCode, 0);
    // Matches the exact spacing of the columns, initial then final; a change to the table's layout
    // has to be made here too.
    QVERIFY2(table.out.contains("evenKeelDisplacement         not available   not available"), qPrintable(table.out));
}

void CliTest::workedExampleAsJson()
{
    const Run run = runCli({"calculate", workedExample, "--json"});
    QCOMPARE(run.exitCode, 0);
    const Json result = Json::parse(run.out.toStdString());
    // Both surveys, the cargo, its uncertainty and the stages.
    QCOMPARE(result.size(), std::size_t(5));
    // Without intermediate surveys the stages are the two surveys.
    QCOMPARE(result.at("stages").size(), std::size_t(2));
    const Json& initial = result.at("initial");
    const Json& final = result.at("final");
    // Every field of the results by its name, how the table was read and the displacement's uncertainty.
    QCOMPARE(initial.size(), std::size_t(26));
    // An exact count: a field added to the results or taken away fails here until the number
    // follows.
    QCOMPARE(initial.at("method").get<std::string>(), std::string("even keel"));
    // With the even-keel method the comparison's key is absent, whereas a trimmed set without trim
    // 0 has it as null.
    QVERIFY(!initial.contains("evenKeelDisplacement"));
    // Half a unit in the fourth decimal, so the figure must agree with the expected one to the
    // decimals written.
    QVERIFY(qAbs(initial.at("quarterMeanDraft").get<double>() - 7.1150) < 5e-5);
    QVERIFY(qAbs(initial.at("displacement").get<double>() - 22589.4372) < 5e-5);
    QCOMPARE(initial.at("heelSide").get<std::string>(), std::string("TO STARBOARD"));
    // The final net displacement of 24769.0809 t less the lightship of 8000 t.
    QVERIFY(qAbs(final.at("cargoOnBoard").get<double>() - 16769.0809) < 5e-5);
    QVERIFY(qAbs(final.at("secondTrimCorrection").get<double>() - 0.4567) < 5e-5);
    // 24769.0809 - 20289.4372 = 4479.6437 t, written here to three decimals, hence the wider
    // margin.
    QVERIFY(qAbs(result.at("cargoWeight").get<double>() - 4479.644) < 5e-4);
    // Diagnostic lines go to standard error, never into the JSON.
    QVERIFY(run.err.startsWith("INITIAL CALCULATED\n"));
    QVERIFY(run.err.contains("\nFINAL CALCULATED\n"));
    QVERIFY(run.err.contains("Final Disp = "));
}

void CliTest::workedExampleAsTable()
{
    const Run run = runCli({"calculate", workedExample});
    QCOMPARE(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    // The pattern leaves the spacing free but fixes the order: the initial figure stands before
    // the final one.
    QVERIFY(out.contains(QRegularExpression("netDisplacement\\s+20289\\.4372\\s+24769\\.0809")));
    QVERIFY(out.contains("Cargo weight: 4479.644 t"));
}

void CliTest::failedSurveyIsReportedInItsPlace()
{
    QTemporaryDir folder;
    // A decimal comma makes the final survey fail while the initial one is still calculated. The
    // cargo needs both, so its weight is null.
    const QString path = variantOfWorkedExample(folder, "finalAftStbd", "8,50");
    const Run run = runCli({"calculate", path, "--json"});
    QCOMPARE(run.exitCode, 1);
    const Json result = Json::parse(run.out.toStdString());
    QVERIFY(result.at("initial").contains("cargoOnBoard"));
    // Comparing the dumped object as a whole also shows that the failed survey carries no key
    // besides its error.
    QCOMPARE(QString::fromStdString(result.at("final").dump()),
        QStringLiteral(R"({"error":"Enter a valid numeric value for final aft starboard draft. )"
                       R"(Use a decimal point (8.50)."})"));
    QVERIFY(result.at("cargoWeight").is_null());

    // A blank LBP is reported as not greater than zero, not as an invalid number. The final
    // survey's inputs are good here, yet it fails too because it depends on the initial one.
    const QString initialFails = variantOfWorkedExample(folder, "lbpController", "");
    const Run second = runCli({"calculate", initialFails, "--json"});
    QCOMPARE(second.exitCode, 1);
    const Json both = Json::parse(second.out.toStdString());
    QCOMPARE(both.at("initial").at("error").get<std::string>(), std::string("LBP must be greater than zero."));
    QCOMPARE(both.at("final").at("error").get<std::string>(),
        std::string("Calculate the initial survey before the final survey."));
}

void CliTest::figuresThatAreNotFiniteNeverSucceed_data()
{
    QTest::addColumn<QString>("key");
    // Held as JSON text because a value may be an array or a string; the test parses it. The raw
    // strings keep the inner quotes that make "Infinity" a JSON string, as JSON has no such
    // number.
    QTest::addColumn<QString>("value"); // JSON
    QTest::addColumn<QString>("failure");
    const QString numeric = QStringLiteral("Enter a valid numeric value for ");
    QTest::newRow("displacement cell") << "displacements"
                                       << R"(["20000","Infinity","25050","27650"])"
                                       << numeric + "Displacement in hydrostatic row 2.";
    QTest::newRow("lbp") << "lbpController"
                         << R"("Infinity")" << numeric + "LBP.";
    // 1e400 is written like a number but lies above the largest double, about 1.8e308.
    QTest::newRow("breadth") << "breadthController"
                             << R"("1e400")" << numeric + "breadth.";
    QTest::newRow("lightship") << "lightshipController"
                               << R"("NaN")" << numeric + "lightship.";
    QTest::newRow("deduction") << "initialBwController"
                               << R"("Infinity")" << numeric + "initial ballast water.";
    // This value is finite; the range check refuses it, and the message offers it divided by 1000.
    QTest::newRow("density in kg/m3") << "initialDensityController"
                                      << R"("1015")"
                                      << "Water density 1015 is not in t/m³: enter a value "
                                         "between 0.990 and 1.040. 1015 kg/m³ is 1.015 t/m³.";
}

// A survey whose figures would not be finite fails in its place (exit 1) and prints no figure.
void CliTest::figuresThatAreNotFiniteNeverSucceed()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    const QString path
        = variantOfWorkedExample(folder, key.toStdString(), nlohmann::ordered_json::parse(value.toStdString()));
    const Run json = runCli({"calculate", path, "--json"});
    QCOMPARE(json.exitCode, 1);
    const Json result = Json::parse(json.out.toStdString());
    QCOMPARE(QString::fromStdString(result.at("initial").at("error").get<std::string>()), failure);
    QVERIFY(result.at("cargoWeight").is_null());

    const Run table = runCli({"calculate", path});
    QCOMPARE(table.exitCode, 1);
    const QString out = QString::fromUtf8(table.out);
    QVERIFY2(out.contains(QStringLiteral("Cargo weight: —")), qPrintable(out));
    // The search covers the whole output and ignores case, so a label containing "nan" or "inf",
    // such as "info", would fail it as well.
    QVERIFY2(!out.contains(QStringLiteral("nan"), Qt::CaseInsensitive), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("inf"), Qt::CaseInsensitive), qPrintable(out));
}

void CliTest::pathsThatAreNotFilesAreRefusedAtOnce_data()
{
    // The helper has to supply the columns that the test fetches, kind and reason.
    keltora::test::addUnreadableSurveyPathRows(false);
}

// Neither waits for a writer (a pipe) nor reads without end (a device), nor reads a huge file.
void CliTest::pathsThatAreNotFilesAreRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QString skipReason;
    // The size passed is 67108865 bytes, one more than 64 MiB.
    const QString path
        = keltora::test::makeSpecialPath(kind, folder.filePath("survey.klt"), 64 * 1024 * 1024 + 1, skipReason);
    // Looked at before the path: a reason given means that the test is skipped on this system,
    // while an empty path without one is a failure.
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QVERIFY2(!path.isEmpty(), qPrintable(kind));
    const Run run = runCli({"calculate", path});
    QCOMPARE(run.exitCode, 2);
    // Compares all of standard error, so the refusal must be this single line with the path in the
    // platform's separators.
    QCOMPARE(
        QString::fromUtf8(run.err), QStringLiteral("keltora-cli: ") + QDir::toNativeSeparators(path) + reason + u'\n');
    QVERIFY(run.out.isEmpty());
}

void CliTest::badArgumentsAndFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stderrPart");
    QTest::newRow("nothing") << QStringList {} << "usage: keltora-cli";
    QTest::newRow("unknown command") << QStringList {"weigh"} << "unknown command weigh";
    QTest::newRow("no file") << QStringList {"calculate"} << "usage: keltora-cli calculate";
    // The file is a good one, so the option alone can cause the refusal.
    QTest::newRow("unknown option") << QStringList {"calculate", workedExample, "--xml"} << "unexpected argument --xml";
    QTest::newRow("missing file") << QStringList {"calculate", "/nonexistent/survey.klt"}
                                  << QDir::toNativeSeparators("/nonexistent/survey.klt") + " could not be read";
    // The README can be read but is not JSON, so this row gets past the opening of the file and
    // fails in the parsing.
    QTest::newRow("not a survey") << QStringList {"calculate", KELTORA_SOURCE_DIR "/README.md"}
                                  << "is not a survey file: the file is not valid JSON";
}

void CliTest::badArgumentsAndFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stderrPart);
    const Run run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(stderrPart), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

void CliTest::helpAndVersion()
{
    const Run help = runCli({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("calculate FILE.klt [--json]"));
    const Run version = runCli({"--version"});
    QCOMPARE(version.exitCode, 0);
    // The whole output is compared, line end included, so this text has to change together with
    // the program's version.
    QCOMPARE(version.out, QByteArray("keltora-cli 1.0.3\n"));
}

KELTORA_TEST(CliTest)
#include "tst_cli.moc"
