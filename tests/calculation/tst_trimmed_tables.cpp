#include "calculation/survey_calculation.h"
#include "support/model_actions.h"
#include "support/test_registry.h"
#include "worked_example.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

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

} // namespace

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
        QVERIFY2(outcome.failure.startsWith(QStringLiteral("FormatException: The true trim of 1.")),
            qPrintable(outcome.failure));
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
