#include "calculation/survey_calculation.h"
#include "hydro/hydro_import.h"
#include "report/draft_report_survey.h"
#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "worked_example.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace keltora;

namespace {

// Displacement linear in draught and trim, TPC and MTC constant and LCF zero: interpolation in
// both gives the plane's own value, and the list correction and MTC difference vanish.
double plane(double draft, double trim)
{
    return 20000.0 + 2500.0 * (draft - 6.0) + 310.0 * trim;
}

TrimmedHydroTable linearTable(double trim)
{
    TrimmedHydroTable table;
    table.trim = trim;
    for (int row = 0; row < 4; ++row) {
        const double draft = 6.0 + row;
        table.texts[std::size_t(HydroColumn::drafts)][std::size_t(row)] = QString::number(draft);
        table.texts[std::size_t(HydroColumn::displacements)][std::size_t(row)]
            = QString::number(plane(draft, trim), 'g', 17);
        table.texts[std::size_t(HydroColumn::tpcs)][std::size_t(row)] = QStringLiteral("25.0");
        table.texts[std::size_t(HydroColumn::mtcs)][std::size_t(row)] = QStringLiteral("300");
        table.texts[std::size_t(HydroColumn::lcfs)][std::size_t(row)] = QStringLiteral("0");
    }
    return table;
}

TrimmedHydroTables linearSet(std::initializer_list<double> trims)
{
    std::vector<TrimmedHydroTable> tables;
    for (double trim : trims)
        tables.push_back(linearTable(trim));
    return makeTrimmedTables(std::move(tables));
}

// A job on its own, no screen: the worked example's particulars and an initial survey floating
// level across at a mean draught and a trim, its marks on the perpendiculars and midships (no
// mark correction), in water of the table's density (no density correction).
SurveySnapshot surveyAt(double mean, double trim, TrimmedHydroTables tables)
{
    SurveySnapshot snapshot;
    snapshot.particulars[std::size_t(Particular::lbp)] = QStringLiteral("180");
    snapshot.particulars[std::size_t(Particular::breadth)] = QStringLiteral("30");
    snapshot.particulars[std::size_t(Particular::lightship)] = QStringLiteral("8000");
    auto& inputs = snapshot.inputs[std::size_t(Survey::initial)];
    const auto set
        = [&inputs](SurveyRole role, double value) { inputs[std::size_t(role)] = QString::number(value, 'g', 17); };
    for (SurveyRole role : {SurveyRole::fpPort, SurveyRole::fpStbd})
        set(role, mean - trim / 2.0);
    for (SurveyRole role : {SurveyRole::midPort, SurveyRole::midStbd})
        set(role, mean);
    for (SurveyRole role : {SurveyRole::aftPort, SurveyRole::aftStbd})
        set(role, mean + trim / 2.0);
    for (SurveyRole role :
        {SurveyRole::keelThickness, SurveyRole::fpDistance, SurveyRole::midDistance, SurveyRole::aftDistance})
        set(role, 0.0);
    set(SurveyRole::density, 1.025);
    for (const TrimmedHydroTable& table : *tables) {
        if (table.trim == 0.0 || snapshot.tableTexts[0][0].isEmpty())
            snapshot.tableTexts = table.texts;
    }
    snapshot.table = hydroValues(snapshot.tableTexts);
    snapshot.trimmedTables = std::move(tables);
    return snapshot;
}

} // namespace

Q_DECLARE_METATYPE(keltora::SurveyResults::Method)

class TrimmedTablesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Between two tabulated trims and on one of them, the trimmed tables give the plane's value
    // at the survey's quarter-mean draught and true trim, with no trim correction.
    void linearSetGivesTheExactFigure_data()
    {
        QTest::addColumn<bool>("onATabulatedTrim");
        QTest::newRow("between trims") << false;
        QTest::newRow("on a tabulated trim") << true;
    }
    void linearSetGivesTheExactFigure()
    {
        QFETCH(bool, onATabulatedTrim);
        SurveyModel state;
        test::loadWorkedExample(state);
        const SurveyCalculation evenKeel = calculateSurvey(state.snapshot(), Survey::initial);
        QVERIFY(evenKeel.succeeded());
        const double trim = evenKeel.results.trim;
        QVERIFY(trim > 1.0 && trim < 2.0);
        state.setTrimmedTables(onATabulatedTrim ? linearSet({-1.0, 0.0, trim, 2.5}) : linearSet({-1.0, 0.0, 1.0, 2.0}));

        const SurveyCalculation outcome = calculateSurvey(state.snapshot(), Survey::initial);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        const SurveyResults& r = outcome.results;
        // The set's trim-0 table is now the job's table: today's calculation over it, without the set.
        SurveySnapshot withoutSet = state.snapshot();
        withoutSet.trimmedTables = nullptr;
        const SurveyCalculation evenKeelOfTheSet = calculateSurvey(withoutSet, Survey::initial);
        QCOMPARE(state.table()->cell(HydroColumn::displacements, 0), QStringLiteral("20000"));
        QCOMPARE(r.method, SurveyResults::Method::trimmedTables);
        QCOMPARE(r.trim, trim);
        QVERIFY(std::fabs(r.interpolatedDisplacement - plane(r.quarterMeanDraft, trim)) < 1e-9);
        QCOMPARE(r.firstTrimCorrection, 0.0);
        QCOMPARE(r.secondTrimCorrection, 0.0);
        QCOMPARE(r.listCorrection, 0.0);
        QCOMPARE(r.correctedDisplacement, r.interpolatedDisplacement);
        QCOMPARE(r.densityCorrection, r.correctedDisplacement * (1.025 - 1.015) / 1.025);
        // The even-keel figure is today's, bit for bit, and the difference is between the two.
        QCOMPARE(r.evenKeelDisplacement, evenKeelOfTheSet.results.displacement);
        QCOMPARE(r.methodDifference, r.displacement - evenKeelOfTheSet.results.displacement);
        QCOMPARE(r.netDisplacement, r.displacement - r.totalDeductions);
    }

    // The trimmed method applies no trim correction, so it needs no MTC half a metre away: a
    // survey near the ends of the tables is worked, and what it cannot give (the even-keel
    // comparison, the MTC difference) is not available rather than a reason to refuse. A set
    // without a trim-0 table gives no comparison, not one from another trim's table.
    void nearTheEndsOfTheTables_data()
    {
        QTest::addColumn<QList<double>>("trims");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("trim");
        QTest::addColumn<bool>("evenKeelAvailable");
        QTest::addColumn<bool>("mtcDifferenceAvailable");
        const QList<double> withTrimZero {-1.0, 0.0, 1.0};
        QTest::newRow("inside the tables") << withTrimZero << 7.5 << 0.5 << true << true;
        QTest::newRow("0.3 m above the bottom") << withTrimZero << 6.3 << 0.5 << false << false;
        QTest::newRow("on the bottom row") << withTrimZero << 6.0 << -0.4 << false << false;
        QTest::newRow("0.2 m below the top") << withTrimZero << 8.8 << -0.5 << false << false;
        QTest::newRow("no trim-0 table") << QList<double> {0.5, 1.0} << 7.5 << 0.7 << false << true;
        QTest::newRow("no trim-0 table, near the top") << QList<double> {0.5, 1.0} << 8.9 << 0.7 << false << false;
    }
    void nearTheEndsOfTheTables()
    {
        QFETCH(QList<double>, trims);
        QFETCH(double, mean);
        QFETCH(double, trim);
        QFETCH(bool, evenKeelAvailable);
        QFETCH(bool, mtcDifferenceAvailable);
        std::vector<TrimmedHydroTable> tables;
        for (double t : trims)
            tables.push_back(linearTable(t));
        const SurveyCalculation outcome
            = calculateSurvey(surveyAt(mean, trim, makeTrimmedTables(tables)), Survey::initial);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        const SurveyResults& r = outcome.results;
        QCOMPARE(r.method, SurveyResults::Method::trimmedTables);
        QVERIFY(std::fabs(r.interpolatedDisplacement - plane(mean, r.trim)) < 1e-9);
        QCOMPARE(r.displacement, r.interpolatedDisplacement);
        QCOMPARE(r.evenKeelAvailable, evenKeelAvailable);
        QCOMPARE(r.mtcDifferenceAvailable, mtcDifferenceAvailable);
        QVERIFY(outcome.derivedLcf.empty());
        using R = SurveyResults;
        for (double R::*member : {&R::evenKeelDisplacement, &R::methodDifference})
            QCOMPARE(figureAvailable(r, resultFigure(member)), evenKeelAvailable);
        QCOMPARE(figureAvailable(r, resultFigure(&R::mtcDifference)), mtcDifferenceAvailable);
        if (evenKeelAvailable) {
            QVERIFY(r.evenKeelDisplacement > 0.0);
            QCOMPARE(r.methodDifference, r.displacement - r.evenKeelDisplacement);
        } else {
            QCOMPARE(r.evenKeelDisplacement, 0.0);
            QCOMPARE(r.methodDifference, 0.0);
        }
        // The reports show it in words.
        const DraftReportSurvey shown {true, r};
        for (bool print : {false, true}) {
            QCOMPARE(figureText(shown, resultFigure(&R::evenKeelDisplacement), print) == notAvailableText(),
                !evenKeelAvailable);
            QCOMPARE(figureText(shown, resultFigure(&R::mtcDifference), print) == notAvailableText(),
                !mtcDifferenceAvailable);
        }
    }

    // The real book of nine trims (0.1 to 9.4 m): the half metre at either end, refused before
    // for the even-keel check's MTC, is worked by the trimmed tables.
    void realBookNearItsEnds_data()
    {
        QTest::addColumn<double>("mean");
        QTest::addColumn<bool>("evenKeelAvailable");
        QTest::newRow("0.20 m") << 0.20 << false;
        QTest::newRow("0.45 m") << 0.45 << false;
        QTest::newRow("0.65 m") << 0.65 << true;
        QTest::newRow("8.85 m") << 8.85 << true;
        QTest::newRow("9.15 m") << 9.15 << false;
        QTest::newRow("9.30 m") << 9.30 << false;
    }
    void realBookNearItsEnds()
    {
        QFETCH(double, mean);
        QFETCH(bool, evenKeelAvailable);
        QFile file(QStringLiteral(KELTORA_SHARED_FIXTURES "/hydro/OSAMA_BEY_hydrostatics_tables.xlsx"));
        if (!file.exists())
            QSKIP("The real workbook is in ../shared/fixtures beside the repository only; the generated sets above "
                  "cover the same behaviour.");
        QVERIFY(file.open(QIODevice::ReadOnly));
        SurveyModel state;
        importHydroSheets(documentOf(state), hydroSheetsFromXlsx(file.readAll()));
        QVERIFY(state.trimmedTables());
        SurveySnapshot snapshot = surveyAt(mean, 0.2, state.trimmedTables());
        snapshot.particulars[std::size_t(Particular::lbp)] = QStringLiteral("110.04");
        snapshot.particulars[std::size_t(Particular::breadth)] = QStringLiteral("18");
        const SurveyCalculation outcome = calculateSurvey(snapshot, Survey::initial);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failure));
        QCOMPARE(outcome.results.method, SurveyResults::Method::trimmedTables);
        QCOMPARE(outcome.results.evenKeelAvailable, evenKeelAvailable);
        QVERIFY(outcome.results.displacement > 0.0);
    }

    // Outside the tables' draughts the trimmed method refuses, naming the table it read.
    void belowTheTablesIsRefused()
    {
        const SurveyCalculation outcome
            = calculateSurvey(surveyAt(5.9, 0.5, linearSet({-1.0, 0.0, 1.0})), Survey::initial);
        QCOMPARE(outcome.failure,
            QStringLiteral("In the hydrostatic table for trim 0.00 m: Mean draft 5.900 m is outside the "
                           "hydrostatic table range or the draft rows are not in ascending order."));
    }

    // A trim just past the range is written with the decimals that show why it is outside.
    void trimJustPastTheRange_data()
    {
        QTest::addColumn<double>("trim");
        QTest::addColumn<QString>("shown");
        QTest::newRow("just above") << 2.004 << QStringLiteral("2.004");
        QTest::newRow("just below") << -2.004 << QStringLiteral("\u22122.004");
        QTest::newRow("a hair above") << 2.00002 << QStringLiteral("2.00002");
        QTest::newRow("well above") << 2.5 << QStringLiteral("2.50");
    }
    void trimJustPastTheRange()
    {
        QFETCH(double, trim);
        QFETCH(QString, shown);
        const SurveyCalculation outcome
            = calculateSurvey(surveyAt(7.5, trim, linearSet({-2.0, 0.0, 2.0})), Survey::initial);
        QCOMPARE(outcome.failure,
            QStringLiteral("The true trim of ") + shown
                + QStringLiteral(" m is outside the trimmed hydrostatic tables, which cover \u22122.00 to 2.00 m "
                                 "(positive by the stern)."));
    }

    // Beyond the tabulated trims the calculation refuses and offers the even-keel method when the
    // set has a trim-0 table; chosen, that method reads the trim-0 table with the trim corrections,
    // exactly as the calculation over that one table, and the results say which method it was.
    void evenKeelBeyondTheTrims_data()
    {
        QTest::addColumn<double>("trim");
        QTest::addColumn<TrimmedHydroTables>("tables");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<SurveyResults::Method>("chosenMethod");
        QTest::newRow("above the trims") << 2.5 << linearSet({-1.0, 0.0, 1.0}) << true
                                         << SurveyResults::Method::evenKeelBeyondTrims;
        QTest::newRow("below the trims") << -1.5 << linearSet({-1.0, 0.0, 1.0}) << true
                                         << SurveyResults::Method::evenKeelBeyondTrims;
        QTest::newRow("no trim-0 table") << 2.5 << linearSet({0.5, 1.0}) << false << SurveyResults::Method::evenKeel;
        // Inside the trims the choice changes nothing: the trimmed tables are read.
        QTest::newRow("inside the trims")
            << 0.5 << linearSet({-1.0, 0.0, 1.0}) << false << SurveyResults::Method::trimmedTables;
    }
    void evenKeelBeyondTheTrims()
    {
        QFETCH(double, trim);
        QFETCH(TrimmedHydroTables, tables);
        QFETCH(bool, offered);
        QFETCH(SurveyResults::Method, chosenMethod);
        const SurveySnapshot snapshot = surveyAt(7.5, trim, tables);
        const bool inside = chosenMethod == SurveyResults::Method::trimmedTables;

        const SurveyCalculation refused = calculateSurvey(snapshot, Survey::initial);
        QCOMPARE(refused.succeeded(), inside);
        QCOMPARE(refused.evenKeelOffered, offered);
        if (!inside)
            QVERIFY2(refused.failure.startsWith(QStringLiteral("The true trim of ")), qPrintable(refused.failure));

        const SurveyCalculation chosen = calculateSurvey(snapshot, Survey::initial, TrimBeyondTables::useEvenKeel);
        if (!offered && !inside) {
            QCOMPARE(chosen.failure, refused.failure);
            return;
        }
        QVERIFY2(chosen.succeeded(), qPrintable(chosen.failure));
        QCOMPARE(chosen.results.method, chosenMethod);
        if (inside)
            return;
        SurveySnapshot oneTable = snapshot;
        oneTable.trimmedTables = {};
        const SurveyCalculation evenKeel = calculateSurvey(oneTable, Survey::initial);
        QVERIFY(evenKeel.succeeded());
        QCOMPARE(chosen.results.firstTrimCorrection, evenKeel.results.firstTrimCorrection);
        QCOMPARE(chosen.results.secondTrimCorrection, evenKeel.results.secondTrimCorrection);
        QCOMPARE(chosen.results.displacement, evenKeel.results.displacement);
        QCOMPARE(chosen.diagnostics, evenKeel.diagnostics);
        QCOMPARE(methodName(chosen.results.method), QStringLiteral("even keel (trim outside tables)"));
        // No comparison: the even-keel figure is the result itself.
        QVERIFY(!givesFigure(chosen.results, resultFigure(&SurveyResults::methodDifference)));
    }

    // Without a set nothing changes: the method is the even-keel one and no comparison is made.
    void oneTableIsTodaysCalculation()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        const SurveyCalculation outcome = calculateSurvey(state.snapshot(), Survey::initial);
        QCOMPARE(outcome.results.method, SurveyResults::Method::evenKeel);
        QCOMPARE(outcome.results.evenKeelDisplacement, 0.0);
        QVERIFY(outcome.results.firstTrimCorrection != 0.0);
    }

    // No extrapolation: a trim outside the tabulated ones fails and gives the range; a table
    // that cannot give a value fails with its trim named.
    void outOfRangeAndBrokenTables()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        state.setTrimmedTables(linearSet({-2.0, -1.0, 0.0, 1.0}));
        SurveyCalculation outcome = calculateSurvey(state.snapshot(), Survey::initial);
        QVERIFY2(outcome.failure.startsWith(QStringLiteral("The true trim of 1.")), qPrintable(outcome.failure));
        QVERIFY2(outcome.failure.endsWith(QStringLiteral(" m is outside the trimmed hydrostatic tables, which cover "
                                                         "\u22122.00 to 1.00 m (positive by the stern).")),
            qPrintable(outcome.failure));

        std::vector<TrimmedHydroTable> tables {linearTable(0.0), linearTable(2.0)};
        tables[1].texts[std::size_t(HydroColumn::tpcs)][1] = QString();
        state.setTrimmedTables(makeTrimmedTables(std::move(tables)));
        outcome = calculateSurvey(state.snapshot(), Survey::initial);
        QVERIFY2(outcome.failure.contains(QStringLiteral("In the hydrostatic table for trim 2.00 m: ")),
            qPrintable(outcome.failure));

        QVERIFY_THROWS_EXCEPTION(FormatError, makeTrimmedTables({linearTable(0.5), linearTable(0.5)}));
    }

    // A set changes the signature: results calculated before it are no longer current.
    void aSetChangesTheSignature()
    {
        SurveyModel state;
        test::loadWorkedExample(state);
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCurrent(Survey::initial));
        state.setTrimmedTables(linearSet({0.0, 2.0}));
        QVERIFY(!state.isCurrent(Survey::initial));
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY(state.isCurrent(Survey::initial));
        QCOMPARE(state.results(Survey::initial).method, SurveyResults::Method::trimmedTables);
    }

    // The survey file keeps the set in a member of its own; a file without it opens with none,
    // and a damaged member refuses the whole file.
    void surveyFileKeepsTheSet()
    {
        SurveyModel saved;
        test::loadWorkedExample(saved);
        saved.setTrimmedTables(linearSet({1.0, -1.0, 0.0}));
        const QByteArray bytes = surveyFileBytes(saved);
        QVERIFY(bytes.contains("\"trimmedHydrostatics\":[{\"trim\":-1.0,\"drafts\":[\"6\""));

        SurveyModel opened;
        applySurveyFile(opened, parseSurveyFile(bytes));
        QVERIFY(opened.trimmedTables());
        QCOMPARE(opened.trimmedTables()->size(), std::size_t(3));
        QCOMPARE(opened.trimmedTables()->at(2).trim, 1.0);
        QCOMPARE(opened.trimmedTables()->at(2).texts[std::size_t(HydroColumn::displacements)][0],
            saved.trimmedTables()->at(2).texts[std::size_t(HydroColumn::displacements)][0]);
        QCOMPARE(surveyFileBytes(opened), bytes);
        // What an older Keltora reads of it: the members of one table, which hold the trim-0 table.
        const SurveyFileContent content = parseSurveyFile(bytes);
        QCOMPARE(content.columns[std::size_t(HydroColumn::displacements)]->at(0),
            saved.trimmedTables()->at(1).texts[std::size_t(HydroColumn::displacements)][0]);
        QCOMPARE(saved.trimmedTables()->at(1).trim, 0.0);

        // The same survey as an older Keltora wrote it: no set.
        SurveyModel plain;
        test::loadWorkedExample(plain);
        applySurveyFile(opened, parseSurveyFile(surveyFileBytes(plain)));
        QVERIFY(!opened.trimmedTables());

        const QList<QByteArray> damaged {
            R"({"trimmedHydrostatics":{}})",
            R"({"trimmedHydrostatics":[{"drafts":[]}]})",
            R"({"trimmedHydrostatics":[{"trim":"0.5"}]})",
            R"({"trimmedHydrostatics":[{"trim":0.5,"drafts":[1]}]})",
            R"({"trimmedHydrostatics":[{"trim":0.5},{"trim":0.5}]})",
        };
        for (const QByteArray& file : damaged)
            QVERIFY_THROWS_EXCEPTION(OperationError, parseSurveyFile(file));
    }
};

KELTORA_TEST(TrimmedTablesTest)
#include "tst_trimmed_tables.moc"
