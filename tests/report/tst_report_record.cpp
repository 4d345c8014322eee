/*
 * Checks the report's account of a survey at three levels: the functions that word it, the text of
 * the finished PDF, and the Report tab with its export button. The wording tests run on tables of
 * rows and small hand-filled structs. The PDF tests fill a SurveyModel, gather report data from
 * it, build the PDF and read its text back with pdfText. The view tests change the same kind of
 * model under a shown DraftReportView and wait for its labels to follow. Figures belong to the
 * inputs they were calculated from, so a test that changes such an input must calculate again
 * before it expects figures.
 */
#include "common/asset_paths.h"
#include "common/diagnostics.h"
#include "report/draft_report_pdf.h"
#include "report/report_record.h"
#include "report/ui/draft_report_view.h"
#include "report/ui/report_actions.h"
#include "report/ui/report_services.h"
#include "report_test_support.h"
#include "support/fake_file_dialogs.h"
#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace keltora;
using namespace keltora::test;

namespace {

// Nothing reaches the printer from an export; a call here would be the print dialog.
class NoPrinter : public ReportServices
{
public:
    // Goes up with each print request; the export test expects it still to be 0 after all its
    // clicks.
    int prints = 0;
    std::optional<ChosenFile> chooseImage() override { return std::nullopt; }
    void print(const ReportDocument&, const QString&) override { ++prints; }
};

// Fills only when and where the surveys were made. These inputs leave calculated surveys current,
// so this can run after loadWorkedExample without calculating again.
void typeRecord(SurveyModel& state)
{
    state.field(Particular::initialSurveyDate)->setText(QStringLiteral("2026-05-01"));
    state.field(Particular::initialSurveyTime)->setText(QStringLiteral("06:30"));
    state.field(Particular::finalSurveyDate)->setText(QStringLiteral("2026-05-02"));
    state.field(Particular::finalSurveyTime)->setText(QStringLiteral("18:45"));
    state.field(Particular::surveyPlace)->setText(QStringLiteral("Rotterdam, Maasvlakte berth 3"));
}

// Report data with a fixed time and number, so that nothing in these two depends on when the test
// runs. The number is set after gather, which returns the whole structure.
DraftReportPdfData reportOf(SurveyModel& state)
{
    DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0)));
    data.reportNumber = QStringLiteral("KT-20260307-481516");
    return data;
}

// The worked example with a lightship above the initial net displacement (20289.44 t): its
// initial cargo on board is -1740.56 t, the final one stays positive.
void makeLight(SurveyModel& state)
{
    // In the example the initial cargo on board is 12289.44 t, so its lightship is 20289.44 -
    // 12289.44 = 8000 t. With 22030 t instead, the final survey's 16769.08 t becomes 16769.08 +
    // 8000 - 22030 = 2739.08 t.
    state.field(Particular::lightship)->setText(QStringLiteral("22030"));
    // The new lightship reaches the results only through a calculation, and a survey that is not
    // current gets no flag, so both are worked out again.
    calculateAsTheButtonDoes(state, Survey::initial);
    calculateAsTheButtonDoes(state, Survey::final);
}

// The expected flag for -1740.56 t: rounded to whole tonnes, thousands grouped with a comma, and a
// true minus sign (U+2212) instead of a hyphen.
const QString lightFlag
    = QStringLiteral("cargo on board \u22121,741 t: check the lightship, the readings and the deductions");

} // namespace

// A test that needs a model makes its own, so the tests do not depend on each other's order. Only
// the asset root and the diagnostic sink are shared.
class ReportRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the asset root is in place before any
    // report is built.
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        // The sink drops every message, which keeps diagnostics out of the test output.
        setDiagnosticSink([](const QString&) {});
    }

    // Qt Test calls the _data function first and then runs the test of the same name once per row.
    // The column names and types here must match the QFETCH lines there.
    void correctionSaysItsDirection_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("expected");
        // With added false the value is one that gets subtracted, so a positive figure reads
        // "less" and a negative one "plus". With added true it is the other way round. The number
        // itself is printed without a sign.
        QTest::newRow("density, lighter water") << 30.594 << false << "less density correction 30.59 t";
        QTest::newRow("density, denser water") << -12.5 << false << "plus density correction 12.50 t";
        QTest::newRow("trim, added") << 10.28 << true << "plus density correction 10.28 t";
        QTest::newRow("trim, negative") << -1.634 << true << "less density correction 1.63 t";
        // A term in the workings keeps its direction word even at 0.00, whereas a detail row drops
        // it.
        QTest::newRow("rounds to nothing") << -0.004 << false << "plus density correction 0.00 t";
    }
    void correctionSaysItsDirection()
    {
        QFETCH(double, value);
        QFETCH(bool, added);
        QFETCH(QString, expected);
        QCOMPARE(correctionTerm(value, added, QStringLiteral("density correction"), 2, QStringLiteral("t")), expected);
    }

    // The details' rows put the direction in front of each correction; other figures are bare.
    void detailRowsSayTheDirection_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("expected");
        // The density correction is subtracted from the displacement, so +30.594 reads "less". The
        // trim and mark corrections below are added, so there a negative value reads "less".
        QTest::newRow("density, lighter water") << "densityCorrection" << 30.594 << true << "less 30.59 t";
        QTest::newRow("density, denser water") << "densityCorrection" << -4.2 << false << "plus 4.20 t";
        QTest::newRow("1st trim, by the head") << "firstTrimCorrection" << -1.634 << true << "less 1.63 t";
        // The 2nd trim correction is shown to four decimals, the 1st to two: 8.32914 becomes
        // 8.3291.
        QTest::newRow("2nd trim") << "secondTrimCorrection" << 8.32914 << true << "plus 8.3291 t";
        QTest::newRow("list, nothing") << "listCorrection" << 0.0 << false << "0.00 t";
        // The direction depends on the rounded figure: -0.00004 is 0.0000 at four decimals, so
        // neither "less" nor a minus sign may appear.
        QTest::newRow("mark, rounds to nothing") << "aftMarkCorrection" << -0.00004 << true << "0.0000 m";
        QTest::newRow("mark, aft of the perpendicular")
            << "forwardMarkCorrection" << -0.0233 << false << "less 0.0233 m";
        // A figure that is not a correction keeps its own sign and gets no direction word.
        QTest::newRow("not a correction") << "displacement" << -12.0 << true << "-12.00 t";
    }
    void detailRowsSayTheDirection()
    {
        QFETCH(QString, figure);
        QFETCH(double, value);
        QFETCH(bool, print);
        QFETCH(QString, expected);
        // found is used after the loop ends, so the entries that resultFigures() gives must
        // outlive it. A key that matches nothing leaves it null and fails the check below.
        const ResultFigure* found = nullptr;
        for (const ResultFigure& f : resultFigures()) {
            if (figure == QLatin1String(f.key))
                found = &f;
        }
        QVERIFY(found);
        DraftReportSurvey survey;
        survey.valid = true;
        // The figure carries a pointer to its member in the results, so one line can set whichever
        // figure the row names.
        survey.results.*found->member = value;
        QCOMPARE(detailFigureText(survey, *found, print), expected);
        // The value is still there, but a survey that is not valid must show a dash for it.
        survey.valid = false;
        QCOMPARE(detailFigureText(survey, *found, print), QStringLiteral("—"));
    }

    // Each survey's workings of the worked example, read in the order the calculation applies them.
    void workingsOfTheWorkedExample()
    {
        SurveyModel state;
        loadWorkedExample(state);
        const SurveySnapshot snapshot = state.snapshot();
        const DraftReportSurvey initial = reportSurvey(snapshot, Survey::initial);
        const DraftReportSurvey final = reportSurvey(snapshot, Survey::final);
        // Each figure is rounded on its own, so the printed terms need not add up to the last
        // digit: 22793.37 + 10.28 + 8.3291 + 0.00 is 22811.98, yet the corrected displacement
        // reads 22811.99. Expected texts cannot be worked out from the rounded terms.
        QCOMPARE(displacementWorking(initial),
            QStringLiteral("22793.37 t read in the table; plus 1st trim correction 10.28 t; plus 2nd trim correction "
                           "8.3291 t; plus list correction 0.00 t; corrected displacement 22811.99 t; less density "
                           "correction 222.56 t; displacement 22589.44 t"));
        QVERIFY(displacementWorking(final).contains(QStringLiteral("less 1st trim correction 1.63 t")));
        QVERIFY(displacementWorking(final).contains(QStringLiteral("less density correction 125.83 t")));
        // The keel thickness is passed as typed, "0.02", and comes out with three decimals; the
        // mark corrections have four.
        QCOMPARE(draughtWorking(initial, QStringLiteral("0.02")),
            QStringLiteral("less keel thickness 0.020 m; less FWD mark correction 0.0233 m; less MID mark correction "
                           "0.0056 m; plus AFT mark correction 0.0373 m"));
        // A survey whose figures no longer belong to its inputs has no working.
        state.field("initialFpPort")->setText(QStringLiteral("6.50"));
        // A new snapshot is needed to see the edit; the one taken above still describes the
        // calculated state.
        const DraftReportSurvey stale = reportSurvey(state.snapshot(), Survey::initial);
        QCOMPARE(displacementWorking(stale), QString());
        QCOMPARE(draughtWorking(stale, QStringLiteral("0.02")), QString());
    }

    void lightSurveyIsFlagged_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("cargoOnBoard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below the lightship") << true << -1740.56 << lightFlag;
        // -12345.4 rounds to 12,345, which shows both the rounding and the grouping with five
        // digits.
        QTest::newRow("grouped thousands")
            << true << -12345.4
            << QStringLiteral("cargo on board \u221212,345 t: check the lightship, the readings and the deductions");
        // The flag goes by the value before rounding: -0.2 t is below zero and is flagged, though
        // it prints as 0 t without a minus sign.
        QTest::newRow("just below") << true << -0.2
                                    << QStringLiteral(
                                           "cargo on board 0 t: check the lightship, the readings and the deductions");
        // Exactly zero is the boundary and is not flagged.
        QTest::newRow("light ship, nothing more") << true << 0.0 << QString();
        QTest::newRow("cargo on board") << true << 12289.44 << QString();
        // The same negative cargo as in the first row, but from a survey that is not current: no
        // flag.
        QTest::newRow("not current") << false << -1740.56 << QString();
    }
    void lightSurveyIsFlagged()
    {
        QFETCH(bool, valid);
        QFETCH(double, cargoOnBoard);
        QFETCH(QString, expected);
        DraftReportSurvey survey;
        survey.valid = valid;
        survey.results.cargoOnBoard = cargoOnBoard;
        QCOMPARE(lightSurveyFlag(survey), expected);
    }

    // The record shows the readings as typed; a mean only where both sides read as numbers.
    void recordAsTyped_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("starboard");
        QTest::addColumn<QString>("readAt");
        QTest::addColumn<QString>("mean");
        // The port reading is fixed at 6.30 in the test, so the mean is (6.30 + 6.28) / 2 = 6.290,
        // shown to three decimals.
        QTest::newRow("both") << "2026-05-01"
                              << "06:30"
                              << "6.28"
                              << "2026-05-01 06:30"
                              << "6.290 m";
        // Spaces around the date are dropped, and a missing time leaves no trailing space.
        QTest::newRow("date only") << " 2026-05-01 "
                                   << ""
                                   << "6.31"
                                   << "2026-05-01"
                                   << "6.305 m";
        QTest::newRow("time only") << ""
                                   << "06:30"
                                   << "6.30"
                                   << "06:30"
                                   << "6.300 m";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "—"
                                 << "—";
        // A decimal comma does not read as a number. The reading is still shown as "6,28 m", but
        // the mean is a dash.
        QTest::newRow("not a number") << ""
                                      << ""
                                      << "6,28"
                                      << "—"
                                      << "—";
    }
    void recordAsTyped()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, starboard);
        QFETCH(QString, readAt);
        QFETCH(QString, mean);
        SurveyModel state;
        state.field(Particular::finalSurveyDate)->setText(date);
        state.field(Particular::finalSurveyTime)->setText(time);
        state.field("finalFpPort")->setText(QStringLiteral("6.30"));
        state.field("finalFpStbd")->setText(starboard);
        state.field("finalDensityController")->setText(QStringLiteral("1.015"));
        const ReportSurveyRecord record = reportSurveyRecord(state.snapshot(), Survey::final, false);
        QCOMPARE(record.readAt, readAt);
        QCOMPARE(record.marks[0].port, QStringLiteral("6.30 m"));
        QCOMPARE(record.marks[0].starboard, starboard.isEmpty() ? QStringLiteral("—") : starboard + " m");
        QCOMPARE(record.marks[0].mean, mean);
        // Nothing was entered for this mark, so it has no mean to show.
        QCOMPARE(record.marks[1].mean, QStringLiteral("—"));
        QCOMPARE(record.density, QStringLiteral("1.015 t/m³"));
        // The last argument selects the form for print, which writes the unit with a plain 3
        // instead of the superscript.
        QCOMPARE(reportSurveyRecord(state.snapshot(), Survey::final, true).density, QStringLiteral("1.015 t/m3"));
        // The other survey is not touched.
        QCOMPARE(reportSurveyRecord(state.snapshot(), Survey::initial, false).readAt, QStringLiteral("—"));
    }

    // The PDF holds what the surveyor read, when and where, and each correction with its direction.
    void pdfHoldsTheRecord()
    {
        // typeRecord comes after the example is loaded; the figures checked further down show that
        // the surveys stayed valid.
        SurveyModel state;
        loadWorkedExample(state);
        typeRecord(state);
        const QString text = pdfText(buildReport(reportOf(state)));
        const QStringList lines {
            "Place of survey Rotterdam, Maasvlakte berth 3",
            "Read at 2026-05-01 06:30 2026-05-02 18:45",
            "FWD port / starboard 6.30 m / 6.34 m 8.10 m / 8.14 m",
            "FWD mean 6.320 m 8.120 m",
            "MID port / starboard 7.12 m / 7.16 m 8.32 m / 8.30 m",
            "AFT mean 7.940 m 8.480 m",
            "FWD mark from FP 2.5 m 2.5 m",
            "AFT mark from AP 4.0 m 4.0 m",
            "Keel thickness 0.02 m 0.02 m",
            "Water density 1.015 t/m3 1.020 t/m3",
        };
        // The line break pins the end of each line, so an extra value after the final survey's
        // column would fail. The start is not pinned.
        for (const QString& line : lines)
            QVERIFY2(text.contains(line + u'\n'), qPrintable(line));
        // The workings wrap over lines; read as one text.
        const QString flowing = QString(text).replace(u'\n', u' ');
        for (const char* term : {"Initial survey draughts: less keel thickness 0.020 m; less FWD mark correction",
                 "less density correction 222.56 t", "less 1st trim correction 1.63 t",
                 "less density correction 125.83 t; displacement 25669.08 t."})
            QVERIFY2(flowing.contains(QString::fromUtf8(term)), term);
        // Both surveys of the example have cargo on board above zero, so neither is flagged.
        QVERIFY(!text.contains(QStringLiteral("check the lightship")));
        // The figures stay exactly as they were.
        QCOMPARE(
            tableLine(text, "Density correction"), QStringLiteral("Density correction less 222.56 t less 125.83 t"));
        QCOMPARE(tableLine(text, "Cargo on board"), QStringLiteral("Cargo on board 12289.44 t 16769.08 t"));
        // The final cargo less the initial one: 16769.08 - 12289.44 = 4479.64 t.
        QVERIFY(text.contains(QStringLiteral("Cargo loaded 4479.64 t")));
    }

    void pdfFlagsALightSurvey()
    {
        SurveyModel state;
        loadWorkedExample(state);
        makeLight(state);
        // Only the first page is read, so a flag that appears further back does not pass.
        const QString first = pdfText(buildReport(reportOf(state)), 1);
        QVERIFY2(first.contains(QStringLiteral("Initial survey: ") + lightFlag), qPrintable(first));
        QVERIFY(!first.contains(QStringLiteral("Final survey: cargo on board")));
    }

    // However many lines come before them, the signatures share their page with figures: the
    // body of that page never begins with them. The tank lines move the end of the figures down a
    // page, one row at a time.
    void signaturesNeverStandAlone()
    {
        SurveyModel state;
        loadWorkedExample(state);
        // No uncertainty is passed in, so that section is left out and the signatures come last.
        DraftReportPdfData data = DraftReportPdf::gather(state.snapshot(), std::nullopt, QDateTime::currentDateTime());
        QVERIFY(!data.uncertainty); // the signatures end the report
        for (int count = 0; count <= 40; ++count) {
            // Emptied on each pass; otherwise the lines of earlier counts would pile up and the
            // page would not move one row at a time.
            data.initialTanks = {};
            for (int i = 0; i < count; ++i) {
                // Each tank holds 25.00 × 1.0250 = 25.625 t, shown as 25.63 t. The total below
                // multiplies that rounded figure, so 40 tanks give 1025.20 t.
                data.initialTanks.lines.push_back({QStringLiteral("Tank %1").arg(i + 1),
                    QStringLiteral("Ballast water"), QStringLiteral("sounding 1.250 m"), QStringLiteral("25.00 m³"),
                    QStringLiteral("1.0250 t/m³"), QStringLiteral("25.63 t")});
            }
            data.initialTanks.valid = true;
            data.initialTanks.total = QStringLiteral("%1 t").arg(count * 25.63, 0, 'f', 2);
            // pdfText separates pages with a form feed, so each part of the split is the text of
            // one page.
            const QStringList pages = pdfText(buildReport(data)).split(u'\f');
            int signaturePages = 0;
            for (const QString& page : pages) {
                // The heading must be a line of its own with text before it. If it were the very
                // first line of a page it would not be found, and the count after the loop would
                // fail.
                const qsizetype at = page.indexOf(QStringLiteral("\nSignatures\n"));
                if (at < 0)
                    continue;
                ++signaturePages;
                const QString before = page.left(at).trimmed();
                // After trimming, a line break that is left means at least two lines stand above
                // the heading; a single line is not enough.
                QVERIFY2(before.contains(u'\n'),
                    qPrintable(QStringLiteral("%1 tank lines: the signatures open their page").arg(count)));
                QVERIFY(page.contains(QStringLiteral("Draft Surveyor")));
            }
            // Exactly one page carries the heading: it is neither missing nor repeated.
            QCOMPARE(signaturePages, 1);
        }
    }

    void reportTabShowsTheRecord()
    {
        SurveyModel state;
        loadWorkedExample(state);
        typeRecord(state);
        DraftReportView view(&documentOf(state));
        view.resize(1200, 900);
        view.show();
        // isVisible() is true only when the parents are shown too, so the visibility checks below
        // need the window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Both panels use the same label names, so the panel is found first and the label inside
        // it. A label that is not there gives "<missing>", which shows up in the failed
        // comparison.
        const auto shown = [&view](const char* panel, const QString& name) {
            auto* label = view.findChild<QWidget*>(panel)->findChild<QLabel*>(name);
            return label ? label->text() : QStringLiteral("<missing>");
        };
        QCOMPARE(view.findChild<QLabel*>("particular:Place of survey")->text(),
            QStringLiteral("Rotterdam, Maasvlakte berth 3"));
        QCOMPARE(shown("initialSurveyPanel", "record:Read at"), QStringLiteral("2026-05-01 06:30"));
        QCOMPARE(shown("finalSurveyPanel", "record:MID port / starboard"), QStringLiteral("8.32 m / 8.30 m"));
        QCOMPARE(shown("finalSurveyPanel", "record:MID mean"), QStringLiteral("8.310 m"));
        QCOMPARE(shown("initialSurveyPanel", "record:MID mark from midships"), QStringLiteral("0.6 m"));
        QCOMPARE(shown("finalSurveyPanel", "record:Water density"), QStringLiteral("1.020 t/m³"));
        QVERIFY(shown("initialSurveyPanel", "displacementWorking")
                    .contains(QStringLiteral("less density correction 222.56 t")));
        QVERIFY(shown("finalSurveyPanel", "markCorrectionWorking")
                    .startsWith(QStringLiteral("Draughts: less keel thickness 0.020 m;")));
        // This pointer is used again after the edits below, so the view has to update this label
        // in place and not replace it.
        auto* flag = view.findChild<QWidget*>("initialSurveyPanel")->findChild<QLabel*>("lightSurveyFlag");
        QVERIFY(!flag->isVisible());

        // Typing follows at once; a light survey says so on its own panel only.
        state.field(Particular::initialSurveyTime)->setText(QStringLiteral("07:10"));
        // The view follows through the event loop, so this tries again until the text arrives. The
        // label is looked up anew each time.
        QTRY_COMPARE(shown("initialSurveyPanel", "record:Read at"), QStringLiteral("2026-05-01 07:10"));
        // When and where change no figure: the surveys stay current.
        QVERIFY(state.isCurrent(Survey::initial));
        QVERIFY(state.isCurrent(Survey::final));
        QVERIFY(!view.findChild<QWidget*>("initialSurveyPanel")->findChild<QLabel*>("staleNotice")->isVisible());
        makeLight(state);
        QTRY_VERIFY(flag->isVisible());
        QCOMPARE(flag->text(), lightFlag);
        // The accessible name carries the whole warning, so a screen reader announces the same
        // text.
        QCOMPARE(flag->accessibleName(), lightFlag);
        QVERIFY(!view.findChild<QWidget*>("finalSurveyPanel")->findChild<QLabel*>("lightSurveyFlag")->isVisible());
    }

    void exportSuggestsTheSurveysOwnName_data()
    {
        QTest::addColumn<QString>("surveyFile");
        QTest::addColumn<QString>("vessel");
        QTest::addColumn<QString>("expected");
        // With a survey file the vessel's name plays no part: the folder and base name come from
        // the file.
        QTest::newRow("survey file") << "/surveys/2026/voyage-12.klt"
                                     << "MV Ada"
                                     << "/surveys/2026/voyage-12.pdf";
        // Only the last suffix is replaced, so "ada.v2" keeps its inner dot.
        QTest::newRow("dots in the name") << "/surveys/ada.v2.klt"
                                          << ""
                                          << "/surveys/ada.v2.pdf";
        QTest::newRow("no file yet") << ""
                                     << "MV Ada"
                                     << "MV Ada.pdf";
        // Slash, backslash and colon each become a hyphen; spaces stay.
        QTest::newRow("separators in the name") << ""
                                                << "MV A/B \\ C:D"
                                                << "MV A-B - C-D.pdf";
        // The slashes turn into hyphens, giving "..-..-etc-x", and the dots at the start are
        // dropped. What is left is a plain file name that cannot lead to another folder.
        QTest::newRow("a path for a name") << ""
                                           << "../../etc/x"
                                           << "-..-etc-x.pdf";
        // A name of spaces counts as no name, and the fixed default is used.
        QTest::newRow("no name") << ""
                                 << "  "
                                 << "draft-survey-report.pdf";
    }
    void exportSuggestsTheSurveysOwnName()
    {
        QFETCH(QString, surveyFile);
        QFETCH(QString, vessel);
        QFETCH(QString, expected);
        // Beside a survey file the path is absolute: on Windows "/surveys" is on the current drive.
        if (!surveyFile.isEmpty())
            expected = QFileInfo(expected).absoluteFilePath();
        // Without a survey file the suggestion is a bare file name with no folder, so expected is
        // compared as it stands in the row.
        QCOMPARE(suggestedReportPath(surveyFile, vessel), expected);
    }

    // Export PDF asks the save dialog (never the printer), in the survey's folder with its name,
    // writes the report there and says where it went.
    void exportSavesWhereTheDialogSays()
    {
        QTemporaryDir folder;
        SurveyModel state;
        loadWorkedExample(state);
        typeRecord(state);
        SurveyDocument& document = documentOf(state);
        // This sets only the path; no survey file is written, so the folder is still empty for the
        // check after the cancelled export.
        document.setFilePath(folder.filePath(QStringLiteral("voyage-12.klt")));
        FakeFileDialogs dialogs;
        document.setFileDialogs(&dialogs);
        std::vector<UserMessage> messages;
        QObject::connect(
            &document, &SurveyDocument::messageRequested, [&messages](const UserMessage& m) { messages.push_back(m); });
        NoPrinter printer;
        DraftReportView view(&documentOf(state));
        view.setReportServices(&printer);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Cancelled: nothing is built, written or said.
        QTest::mouseClick(view.exportPdfButton(), Qt::LeftButton);
        // saveAnswer has not been set yet, so this first click acts as a cancelled dialog, though
        // the dialog was asked and given the suggested name.
        QCOMPARE(dialogs.saveCalls, 1);
        QCOMPARE(dialogs.lastSuggestedName, folder.filePath(QStringLiteral("voyage-12.pdf")));
        // Lets the event loop run for a moment, so that a message or file arriving late would be
        // caught by the next two checks.
        QTest::qWait(50);
        QVERIFY(messages.empty());
        QVERIFY(QDir(folder.path()).isEmpty());

        const QString chosen = folder.filePath(QStringLiteral("report of voyage 12.pdf"));
        dialogs.saveAnswer = chosen;
        QTest::mouseClick(view.exportPdfButton(), Qt::LeftButton);
        // The message comes after the click has returned, so the test waits for it. The file is
        // read only after that, when the export has finished.
        QTRY_COMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text, QStringLiteral("PDF report saved to ") + QDir::toNativeSeparators(chosen));
        QCOMPARE(messages[0].kind, MessageKind::confirmation);
        QFile written(chosen);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray pdf = written.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        // The saved file holds the record typed above, not just a valid PDF header.
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Read at 2026-05-01 06:30 2026-05-02 18:45")));
        QCOMPARE(printer.prints, 0);

        // A folder that is not there: the reason, and nothing written.
        const QString missing = folder.filePath(QStringLiteral("gone/report.pdf"));
        dialogs.saveAnswer = missing;
        QTest::mouseClick(view.exportPdfButton(), Qt::LeftButton);
        QTRY_COMPARE(messages.size(), std::size_t(2));
        // Only the start is compared, because the reason in the brackets comes from the system and
        // its wording can differ.
        QVERIFY2(messages[1].text.startsWith(QStringLiteral("PDF export failed: ") + QDir::toNativeSeparators(missing)
                     + " could not be written ("),
            qPrintable(messages[1].text));
        QCOMPARE(messages[1].kind, MessageKind::failure);
        QVERIFY(!QFile::exists(missing));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class is defined.
KELTORA_TEST(ReportRecordTest)
#include "tst_report_record.moc"
