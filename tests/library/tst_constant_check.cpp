/*
 * Checks the test of a vessel's constant against its earlier surveys, from the bare arithmetic up
 * to a stored history. The first test feeds lists of constants to checkConstant; the second checks
 * which end of a survey the constant is taken from. The third joins the two: generated surveys are
 * recorded in an SQLite library, their constants are read back, and a usual and a mistyped survey
 * are judged against them.
 */
#include "library/constant_check.h"
#include "library/survey_for_library.h"
#include "library/vessel_library.h"
#include "library_fixtures.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace keltora;
using keltora::test::fileBytes;

class ConstantCheckTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void spreadOfEarlierConstants_data();
    void spreadOfEarlierConstants();
    void constantOfTheLightSurvey_data();
    void constantOfTheLightSurvey();
    void warningOnAHistoryOfGeneratedSurveys();
};

// The usual range is the median plus or minus a margin. The margin is three standard deviations
// estimated from the MAD (the median of the distances from the median), but not less than the
// survey's own precision. Two earlier surveys give no range, while three already do.
void ConstantCheckTest::spreadOfEarlierConstants_data()
{
    QTest::addColumn<QList<double>>("earlier");
    QTest::addColumn<double>("constant");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("outside");
    // Turns a MAD into an estimate of the standard deviation, usually by a factor of about 1.4826.
    // For a MAD of 15 the margin is then about 66.7 t, so 270 t is just inside 205 + 66.7. In the
    // row with the wild 900 t the MAD is only 1.5, which would give about 7 t, so the 40 t holds.
    const double sigma = madToStandardDeviation;
    // Lightship 8000 t: no margin below 40 t.
    QTest::newRow("two earlier: too few") << QList<double> {200, 210} << 900.0 << false << 0.0 << 0.0 << false;
    // Equal constants have a MAD of 0, and without the lower limit any difference at all would
    // warn. The limit of 40 t puts the upper end at 240 t, between this row's 239.9 and the next
    // row's 240.1.
    QTest::newRow("steady: the survey's own precision, inside")
        << QList<double> {200, 200, 200, 200, 200} << 239.9 << true << 200.0 << 40.0 << false;
    QTest::newRow("steady: the survey's own precision, outside")
        << QList<double> {200, 200, 200, 200, 200} << 240.1 << true << 200.0 << 40.0 << true;
    // Deviations from 205: 25 15 5 5 15 25 → MAD 15.
    QTest::newRow("spread wider than the precision")
        << QList<double> {180, 190, 200, 210, 220, 230} << 270.0 << true << 205.0 << 3 * sigma * 15 << false;
    QTest::newRow("412 t against 180–230 t")
        << QList<double> {180, 190, 200, 210, 220, 230} << 412.0 << true << 205.0 << 3 * sigma * 15 << true;
    // One wild survey among steady ones moves neither the median nor the MAD much.
    QTest::newRow("one wild earlier survey")
        << QList<double> {200, 201, 199, 202, 198, 900} << 300.0 << true << 200.5 << 40.0 << true;
    // The range has a lower end too: 200 - 40 = 160 t, and 150 t is below it.
    QTest::newRow("below the range") << QList<double> {200, 200, 200} << 150.0 << true << 200.0 << 40.0 << true;
}

void ConstantCheckTest::spreadOfEarlierConstants()
{
    QFETCH(QList<double>, earlier);
    QFETCH(double, constant);
    QFETCH(bool, checked);
    QFETCH(double, median);
    QFETCH(double, margin);
    QFETCH(bool, outside);
    const ConstantCheck check = checkConstant(constant, std::vector<double>(earlier.begin(), earlier.end()), 8000.0);
    QCOMPARE(check.spread.has_value(), checked);
    QCOMPARE(check.outside, outside);
    // A warning text goes with a constant outside the range and with no other, so too few surveys
    // give none.
    QCOMPARE(check.warning.isEmpty(), !outside);
    // Without a range there is no median or margin to read.
    if (!checked)
        return;
    QVERIFY(qAbs(check.spread->median - median) < 1e-9);
    QVERIFY(qAbs(check.spread->margin - margin) < 1e-9);
    QCOMPARE(check.spread->count, int(earlier.size()));
}

// The constant comes from the survey with the cargo off: the first one of a loading, the last one
// of a discharging.
void ConstantCheckTest::constantOfTheLightSurvey_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("initialIsLight");
    QTest::newRow("loading: the initial survey") << "loading" << true;
    QTest::newRow("discharging: the final survey") << "discharging" << false;
}

void ConstantCheckTest::constantOfTheLightSurvey()
{
    QFETCH(QString, operation);
    QFETCH(bool, initialIsLight);
    nlohmann::ordered_json file = test::exampleSurvey("worked-example.klt");
    file["operation"] = operation.toStdString();
    const SurveyForLibrary read = surveyForLibrary(fileBytes(file), {}, QDate(2026, 1, 1));
    QVERIFY(!read.operationFromFigures);
    QCOMPARE(operationKey(read.survey.operation), operation);
    // The figures are stored as JSON text. The constant is the net displacement of the light
    // survey less the 8000 t lightship.
    const nlohmann::json light
        = nlohmann::json::parse((initialIsLight ? read.survey.initialFigures : read.survey.finalFigures).toStdString());
    QVERIFY(read.survey.constant);
    QCOMPARE(*read.survey.constant, light.at("netDisplacement").get<double>() - 8000.0);

    // Without an operation, the figures tell it: more on board at the end is a loading.
    file.erase("operation");
    // Both rows expect a loading here, the discharging one too: the operation was only a label,
    // and the figures of the example are the same in both.
    const SurveyForLibrary bare = surveyForLibrary(fileBytes(file), {}, QDate(2026, 1, 1));
    QVERIFY(bare.operationFromFigures);
    QCOMPARE(bare.survey.operation, SurveyOperation::loading);
    QVERIFY(bare.survey.cargo > 0.0);
}

// A ship surveyed eight times, its fuel oil on arrival a little different each time; then once
// more as usual, and once with 50 t typed for the 500 t on board.
void ConstantCheckTest::warningOnAHistoryOfGeneratedSurveys()
{
    QTemporaryDir folder;
    const auto library = VesselLibrary::open(parseLibraryAddress(folder.filePath(QStringLiteral("library.sqlite"))));
    // The day is counted from 1 January 2026 and written into the file as its survey date.
    const auto read = [](double fuelOil, int day) {
        return surveyForLibrary(
            fileBytes(test::surveyWithInitialFuelOil(fuelOil, QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate))),
            {}, QDate());
    };
    // The constant at 500 t of fuel oil, from which the expected values below are worked out.
    const double base = *read(500, 0).survey.constant;
    qint64 vesselId = 0;
    const double offsets[] = {-25, 10, -5, 20, 0, -15, 25, 5};
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        SurveyForLibrary survey = read(500 + offsets[i], int(i) * 30);
        // More fuel on board, the same displacement: that much less of the constant.
        QVERIFY(qAbs(*survey.survey.constant - (base - offsets[i])) < 1e-6);
        // The vessel is saved once, with the first survey; the others take its id, so that all
        // eight form one history.
        if (vesselId == 0)
            vesselId = library->saveVessel(survey.vessel).stored.id;
        survey.survey.vesselId = vesselId;
        library->recordSurvey(survey.survey);
    }
    // Offsets sorted: -25 -15 -5 0 5 10 20 25, median 2.5; their deviations from it give MAD 12.5.
    const std::vector<double> earlier = library->constantsBefore(vesselId, QDate(2026, 12, 31));
    // The eight surveys are 30 days apart, from 1 January to 30 July, so all are counted. The date
    // given is itself included: the last check of this test asks for 2 March, the day of the third
    // survey, and expects three.
    QCOMPARE(earlier.size(), std::size(offsets));
    const double median = base - 2.5;
    // About 55.6 t at the usual factor, so here the spread decides and not the 40 t of the
    // survey's precision.
    const double margin = 3 * madToStandardDeviation * 12.5;

    // Eight tonnes less fuel oil than 500 gives a constant of base + 8, which is 10.5 t from the
    // median and well inside.
    const SurveyForLibrary usual = read(492, 300);
    const ConstantCheck fine = checkConstant(*usual.survey.constant, earlier, *usual.lightship);
    QVERIFY(fine.spread);
    QVERIFY(qAbs(fine.spread->median - median) < 1e-6);
    QVERIFY(qAbs(fine.spread->margin - margin) < 1e-6);
    QVERIFY(!fine.outside);
    QVERIFY(fine.warning.isEmpty());

    // The 450 t missing from the fuel oil turn up in the constant, 452.5 t above the median.
    const SurveyForLibrary wrong = read(50, 300);
    QVERIFY(qAbs(*wrong.survey.constant - (base + 450)) < 1e-6);
    const ConstantCheck warned = checkConstant(*wrong.survey.constant, earlier, *wrong.lightship);
    QVERIFY(warned.outside);
    // The whole text is compared, with every figure rounded to one decimal.
    QCOMPARE(warned.warning,
        QStringLiteral("The constant %1 t lies outside the vessel\u2019s usual range %2\u2013%3 t (median %4 t of 8 "
                       "earlier surveys): check the draught readings, the soundings and the hydrostatic table before "
                       "the survey is signed.")
            .arg(QString::number(base + 450, 'f', 1), QString::number(median - margin, 'f', 1),
                QString::number(median + margin, 'f', 1), QString::number(median, 'f', 1)));

    // Only the surveys dated before count: against the first three alone the same survey is checked
    // on their spread.
    QCOMPARE(library->constantsBefore(vesselId, QDate(2026, 3, 2)).size(), std::size_t(3));
}

KELTORA_TEST(ConstantCheckTest)
#include "tst_constant_check.moc"
