#include "support/process_run.h"
#include "support/test_registry.h"

#include "hydro_fixtures.h"
#include "trimmed_workbook.h"

#include "common/user_message.h"
#include "hydro/hydro_import.h"
#include "support/test_document.h"
#include "workspace/survey_model.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cmath>

using Json = nlohmann::json;

namespace {

using Run = keltora::test::ProcessRun;

// keltora-cli import-hydro with the arguments.
Run runCli(const QStringList& arguments)
{
    return keltora::test::runCli(QStringList {QStringLiteral("import-hydro")} + arguments);
}

QString fixture(const char* name)
{
    return keltora::test::hydroFixture(name);
}

// The message the window shows after importing the file with the LBP typed in the form.
keltora::UserMessage windowImport(const QString& path, const QString& lbp)
{
    using namespace keltora;
    SurveyModel state;
    state.field(Particular::lbp)->setText(lbp);
    UserMessage shown;
    QObject::connect(&documentOf(state), &SurveyDocument::messageRequested, &state,
        [&shown](const UserMessage& message) { shown = message; });
    HydroImporter importer(documentOf(state));
    QSignalSpy finished(&importer, &HydroImporter::importFinished);
    importer.importFile(*hydroFileKindOf(path), path);
    if (!finished.wait(30000))
        shown.text = QStringLiteral("the import did not finish");
    return shown;
}

} // namespace

class TestImportHydroCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!fixture("").isEmpty(), "the fixture generator failed"); }

    void jsonRowsAndWarnings()
    {
        const Run run = runCli({fixture("two_sheets.xlsx"), QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        const Json result = Json::parse(run.out.toStdString());
        QCOMPARE(result.size(), std::size_t(3));
        QCOMPARE(result["rows"].size(), std::size_t(10));
        const Json& first = result["rows"][0];
        QCOMPARE(first.size(), std::size_t(4));
        QCOMPARE(first["draft"].get<double>(), 2.0);
        QCOMPARE(first["displacement"].get<double>(), 5000.0);
        QCOMPARE(first["tpc"].get<double>(), 24.69);
        QCOMPARE(first["mtc"].get<double>(), 150.0);
        QCOMPARE(result["warnings"][0].get<std::string>(), std::string("Multiple worksheets match. Used \"Loaded\"."));
        QCOMPARE(result["warnings"].size(), std::size_t(3));
        // The sheet taken is a finding about the table as a whole.
        QCOMPARE(result["checks"].size(), std::size_t(1));
        QVERIFY(result["checks"][0]["row"].is_null());
        QVERIFY(result["checks"][0]["column"].is_null());
        QCOMPARE(result["checks"][0]["kind"].get<std::string>(), std::string("sheetChosen"));
    }

    void jsonChecksNameRowsAndColumns()
    {
        // Row 6 holds a TPC typed ten times too large: both of its neighbouring steps disagree.
        const Run run = runCli({fixture("tpc_slip.xlsx"), QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        const Json checks = Json::parse(run.out.toStdString())["checks"];
        QCOMPARE(checks.size(), std::size_t(2));
        for (std::size_t i = 0; i < 2; ++i) {
            QCOMPARE(checks[i]["column"].get<std::string>(), std::string("tpc"));
            QCOMPARE(checks[i]["kind"].get<std::string>(), std::string("tpcAgreement"));
            QVERIFY(checks[i]["message"].get<std::string>().find("100 \u00D7 mean TPC") != std::string::npos
                || checks[i]["message"].get<std::string>().find("mean TPC") != std::string::npos);
        }
        QCOMPARE(checks[0]["row"].get<int>(), 6);
        QCOMPARE(checks[1]["row"].get<int>(), 7);
        const Json warnings = Json::parse(run.out.toStdString())["warnings"];
        QVERIFY(warnings[0].get<std::string>().rfind("Rows 5 to 6: displacement rises by", 0) == 0);
    }

    void jsonChecksOfATrimmedWorkbook()
    {
        const Run run = runCli({fixture("trimmed_sheets.xlsx"), QStringLiteral("--lbp"), QStringLiteral("110.04"),
            QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        const Json result = Json::parse(run.out.toStdString());
        QCOMPARE(result["rows"].size(), std::size_t(94));
        // Every sheet was read into the set: nothing says the other trims were left out.
        const Json& checks = result["checks"];
        QCOMPARE(checks.size(), std::size_t(1));
        QCOMPARE(checks[0]["kind"].get<std::string>(), std::string("datumChosen"));
        QCOMPARE(checks[0]["column"].get<std::string>(), std::string("lcf"));
        QVERIFY(checks[0]["row"].is_null());
        QVERIFY(run.out.contains("every value lies between 0 and LBP"));
        QVERIFY2(!run.out.contains("not imported"), run.out.constData());
        for (const Json& row : result["rows"])
            QVERIFY(std::abs(row["lcf"].get<double>()) < 110.04 / 2);
        // Every trim's table beside the even-keel one, which is also the trim-0 table of the set.
        QVERIFY(result["trims"] == Json::parse("[-2.0,-1.5,-1.0,-0.5,0.0,0.5,1.0,1.5,2.0]"));
        QCOMPARE(result["tables"].size(), std::size_t(9));
        QCOMPARE(result["tables"][4]["trim"].get<double>(), 0.0);
        QVERIFY(result["tables"][4]["rows"] == result["rows"]);
        QCOMPARE(result["tables"][8]["rows"].size(), std::size_t(94));
        QVERIFY(result["tables"][8]["rows"][50]["tpc"].get<double>()
            > result["tables"][0]["rows"][50]["tpc"].get<double>());
    }

    // The window and keltora-cli import through one function: the same warnings in the same order,
    // for a single table, a trimmed set read whole, one with a sheet left out, a set that fails on
    // one sheet, and a PDF.
    void theWindowAndTheCliWarnAlike_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lbp");
        QTest::addColumn<QString>("firstWarning");
        static QTemporaryDir folder;
        const QString brokenSet = folder.filePath(QStringLiteral("broken_set.xlsx"));
        keltora::test::writeTestFile(brokenSet,
            keltora::test::trimmedTestWorkbook(
                {"-1.00", "0.00", "1.00"}, [](const QString& name, std::vector<keltora::test::TrimmedTestRow>& rows) {
                    if (name == QLatin1StringView("1.00")) {
                        for (auto& row : rows)
                            row.displacement = 0.0;
                    }
                }));
        const QString copiedSheet = folder.filePath(QStringLiteral("copied_sheet.xlsx"));
        keltora::test::writeTestFile(copiedSheet,
            keltora::test::trimmedTestWorkbook({"-1.00", "-0.50", "0.00", "0.50", "1.00"},
                [](const QString& name, std::vector<keltora::test::TrimmedTestRow>& rows) {
                    if (name == QLatin1StringView("0.50"))
                        rows = keltora::test::trimmedTestRows(0.0);
                }));
        QTest::newRow("a sheet left out of the set")
            << copiedSheet << QString() << "The sheet \"0.50\" (trim 0.50 m) was left out of the trimmed tables: its ";
        QTest::newRow("two sheets") << fixture("two_sheets.xlsx") << QString()
                                    << "Multiple worksheets match. Used \"Loaded\".";
        QTest::newRow("trimmed set") << fixture("trimmed_sheets.xlsx") << QStringLiteral("110.04")
                                     << "LCF: the heading names no datum; from midships ";
        QTest::newRow("set without LBP") << fixture("trimmed_sheets.xlsx") << QString() << "";
        QTest::newRow("broken set") << brokenSet << QString()
                                    << "The trimmed tables were not imported: the sheet \"1.00\" gives no usable "
                                       "table: Fewer than two valid rows were found; the even-keel sheet alone was.";
        QTest::newRow("PDF") << fixture("layout.pdf") << QStringLiteral("180") << "";
        QTest::newRow("refused") << fixture("no_tpc.xlsx") << QString()
                                 << "Draft, Displacement, TPC and MTC headings could not be identified. No data was "
                                    "changed.";
    }
    void theWindowAndTheCliWarnAlike()
    {
        QFETCH(QString, path);
        QFETCH(QString, lbp);
        QFETCH(QString, firstWarning);
        QStringList arguments {path, QStringLiteral("--json")};
        if (!lbp.isEmpty())
            arguments << QStringLiteral("--lbp") << lbp;
        const Run run = runCli(arguments);
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, run.err.constData());
        QStringList cliWarnings;
        const Json result = Json::parse(run.out.toStdString());
        for (const Json& warning : result["warnings"])
            cliWarnings << QString::fromStdString(warning.get<std::string>());
        QVERIFY(!cliWarnings.isEmpty());
        if (!firstWarning.isEmpty())
            QVERIFY2(cliWarnings.first().startsWith(firstWarning), qPrintable(cliWarnings.first()));
        const keltora::UserMessage shown = windowImport(path, lbp);
        QCOMPARE(shown.details, keltora::hydroWarningsText(cliWarnings));
        QCOMPARE(shown.text.section(u'\n', 1, 1), QStringLiteral("Warning: ") + cliWarnings.first());
        // An unstated density is said on the line too, not only in Details.
        const bool assumed = cliWarnings.contains(
            QStringLiteral("Reference density assumed 1.025 t/m\u00B3 unless explicitly specified in the table."));
        QCOMPARE(shown.text.contains(QStringLiteral("No density is stated in the table")),
            assumed && !cliWarnings.first().startsWith(QStringLiteral("Reference density")));
    }

    void lbpReachesTheRecognition()
    {
        // The LCF column is measured from midships: LBP only matters for the estimate from LCB.
        const Run withLbp
            = runCli({fixture("layout.pdf"), QStringLiteral("--lbp"), QStringLiteral("180"), QStringLiteral("--json")});
        QCOMPARE(withLbp.exitCode, 0);
        const Json rows = Json::parse(withLbp.out.toStdString())["rows"];
        QCOMPARE(rows.size(), std::size_t(10));
        QCOMPARE(rows[9]["lcf"].get<double>(), 0.375);
        QVERIFY(!rows[0].contains("lcb"));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // a line of standard output, or of standard error for code 2
        QTest::newRow("readable table") << QStringList {fixture("numbers.xlsx")} << 0 << "10 rows";
        QTest::newRow("no headings")
            << QStringList {fixture("no_tpc.xlsx")} << 1
            << "warning: Draft, Displacement, TPC and MTC headings could not be identified. No data was changed.";
        QTest::newRow("over the row limit")
            << QStringList {fixture("rows_6000.xlsx")} << 2
            << "Excel import failed: Worksheet exceeds 5,000 rows. Copy the hydrostatic table to a "
               "separate sheet.";
        QTest::newRow("scanned PDF") << QStringList {fixture("scanned.pdf")} << 2
                                     << "PDF import failed: No selectable text found. Scanned PDFs "
                                        "require OCR.";
        QTest::newRow("not a zip")
            << QStringList {fixture("not_a_zip.xlsx")} << 2
            << "Excel import failed: The file is not an xlsx workbook (it is not a zip archive).";
        QTest::newRow("other extension") << QStringList {QStringLiteral("table.csv")} << 2
                                         << "keltora-cli import-hydro: table.csv is neither a .pdf nor an .xlsx file";
        QTest::newRow("bad LBP") << QStringList {fixture("numbers.xlsx"), QStringLiteral("--lbp"), QStringLiteral("x")}
                                 << 2 << "keltora-cli import-hydro: --lbp needs a number";
    }

    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const Run run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        const QStringList lines = QString::fromUtf8(exitCode == 2 ? run.err : run.out).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(output), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void readableTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("generated") << fixture("trimmed_sheets.xlsx");
        QTest::newRow("OSAMA BEY") << QStringLiteral(
            KELTORA_SHARED_FIXTURES "/hydro/OSAMA_BEY_hydrostatics_tables.xlsx");
    }

    void readableTable()
    {
        QFETCH(QString, path);
        if (!QFileInfo::exists(path))
            QSKIP("The real workbooks are in ../shared/fixtures beside the repository only; the generated "
                  "workbook covers the same behaviour.");
        const Run run = runCli({path});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        QVERIFY(lines.first().startsWith(QLatin1Char('#')));
        QVERIFY(lines.first().contains(QStringLiteral("displacement")));
        QVERIFY(lines.contains(QStringLiteral("94 rows")));
    }
};

KELTORA_TEST(TestImportHydroCli)
#include "tst_import_hydro_cli.moc"
