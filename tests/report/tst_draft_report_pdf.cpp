/*
 * Builds draft survey reports as PDF bytes and reads them back with the poppler tools, so the
 * checks see what a reader of the document sees. The usual path is a SurveyModel filled from the
 * worked example, workedExampleData to gather a snapshot with a fixed number and date, buildReport
 * to make the PDF, and pdfText or tableLine to find text in it. A model edited after its surveys
 * were calculated no longer has current results, so tests either calculate again or expect dashes.
 * Further tests call the helpers for headlines, report numbers, PDF strings and PDF dates
 * directly, and check that bad logos, fonts and documents are refused.
 */
#include "common/asset_paths.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "report/draft_report_pdf.h"
#include "report/pdf_info_update.h"
#include "report_test_support.h"
#include "support/model_actions.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QtConcurrent>

using namespace keltora;
using namespace keltora::test;

namespace {

// Three decimals show a shift that the two printed in the report would hide: 4479.644 prints there
// as 4479.64.
QString formatFixed3(double value)
{
    return formatFixed(value, 3);
}

// The report of the worked example, with a fixed number and date.
DraftReportPdfData workedExampleData(SurveyModel& state)
{
    // gather draws a new six-digit serial at each call, so the number is replaced by a fixed one
    // that the footer checks can look for. The fixed day gives the report date 2026-03-07.
    DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0)));
    data.reportNumber = QStringLiteral("KT-20260307-481516");
    return data;
}

// Checks that the texts occur in this order in `text`.
void verifyInOrder(const QString& text, const QStringList& expected)
{
    // Each search starts where the last match ended, so a label listed twice has to occur twice,
    // and any other text may stand between two pieces. A QFAIL in here leaves only this helper:
    // the test is marked failed, but the caller runs on.
    qsizetype from = 0;
    for (const QString& piece : expected) {
        const qsizetype at = text.indexOf(piece, from);
        if (at < 0)
            QFAIL(qPrintable(QStringLiteral("\"%1\" not found after position %2").arg(piece).arg(from)));
        from = at + piece.size();
    }
}

} // namespace

class DraftReportPdfTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so every report here is built with the asset
    // root already set. The diagnostic sink drops what it is given.
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        setDiagnosticSink([](const QString&) {});
    }

    void workedExampleReadsInOrder()
    {
        SurveyModel state;
        loadWorkedExample(state);
        const QByteArray pdf = buildReport(workedExampleData(state));
        QVERIFY(pdf.startsWith("%PDF-"));
        // Checked before the texts, since the expectations below are tied to page numbers; a
        // changed page count explains their failures at once.
        QCOMPARE(pdfPageCount(pdf), 4);

        const QString first = pdfText(pdf, 1);
        verifyInOrder(first,
            {"Keltora", "CORVANTA / MARITIME", "DRAFT SURVEY REPORT", "MV Keltora Example",
                "Voyage V-2024-01 • Rotterdam", "Vessel particulars", "LOA 190 m", "LBP 180 m", "Breadth 30 m",
                "Summer draft 12.5 m", "Lightship 8000 t", "Report date 2026-03-07", "Survey comparison", "Description",
                "Initial", "Final", "Forward draft", "Midship draft", "Aft draft", "Quarter mean draft",
                "Trim (AFT - FWD)", "Midship deflection", "Heel", "Displacement", "Total deductions",
                "Net displacement", "CARGO RESULT", "Cargo loaded 4479.64 t"});
        QVERIFY(!first.contains("Hydrostatic calculation details"));

        const QString second = pdfText(pdf, 2);
        verifyInOrder(second,
            {"Observed readings", "Read at", "FWD port / starboard", "FWD mean", "MID port / starboard", "MID mean",
                "AFT port / starboard", "AFT mean", "FWD mark from FP", "MID mark from midships", "AFT mark from AP",
                "Keel thickness", "Water density", "Hydrostatic calculation details", "Interpolated displacement",
                "TPC", "MTC difference", "LCF (+ aft)", "1st trim correction", "2nd trim correction",
                "Corrected displacement", "Density correction", "List correction", "FWD mark correction",
                "MID mark correction", "AFT mark correction"});
        // The body of page 2 starts with the observed readings, right under the page header.
        verifyInOrder(second, {"CORVANTA / MARITIME", "Observed readings"});
        // The uncertainty has a page of its own at the end and must not move up among the
        // readings.
        QVERIFY(!second.contains("Cargo uncertainty"));

        // The corrections with their directions, the deductions and the signatures below them.
        verifyInOrder(pdfText(pdf, 2) + pdfText(pdf, 3),
            {"Corrections applied", "Initial survey draughts:", "Initial survey displacement:",
                "Final survey draughts:", "Final survey displacement:", "Deductions", "Fuel oil", "Diesel oil",
                "Fresh water", "Ballast water", "Others", "Total deductions", "Cargo on board", "Signatures",
                "A. Petrov", "Chief Officer", "J. Hansen", "Master", "M. Okafor", "Draft Surveyor", "Page 3 / 4"});

        // The last page: the cargo with its interval, the allowance, what to read again, the
        // budget's largest lines and the method.
        verifyInOrder(pdfText(pdf, 4),
            {"CORVANTA / MARITIME", "Cargo uncertainty", "4,479.6 t ± ", " t (95 %)", "of the 0.5 % allowance",
                "Most of the uncertainty comes from the initial ballast water", "Uncertainty budget", "Input",
                "Sensitivity", "Contribution", "Initial ballast water (u = 15.0 t)", "1.00 t per t", "15.0 t · 43 %",
                "Uncertainty by the GUM (JCGM 100:2008)", "100,000 Monte Carlo trials", "Page 4 / 4"});
    }

    void workedExampleFigures_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("cells");
        // The label serves twice, as the name of the test row and as the start of the line to
        // find, so it has to be unique. The cells are the initial survey's and then the final
        // one's, as printed with their units.
        const auto row = [](int page, const char* label, QStringList cells) {
            QTest::newRow(label) << page << QString::fromUtf8(label) << cells;
        };
        row(1, "Forward draft", {"6.277 m", "8.095 m"});
        row(1, "Midship draft", {"7.114 m", "8.289 m"});
        row(1, "Aft draft", {"7.957 m", "8.468 m"});
        row(1, "Quarter mean draft", {"7.1150 m", "8.2870 m"});
        // The trim is taken from the unrounded drafts: the printed ones give 7.957 - 6.277 =
        // 1.680, while the report shows 1.681.
        row(1, "Trim (AFT - FWD)", {"1.681 m", "0.373 m"});
        // The sign tells the direction: the initial midship draft 7.114 is below the mean of the
        // ends, (6.277 + 7.957) / 2 = 7.117, which gives -0.003. In the final survey it lies
        // above, so the figure is positive.
        row(1, "Midship deflection", {"-0.003 m", "0.007 m"});
        row(1, "Heel", {"0.10 deg TO STARBOARD", "0.04 deg TO STARBOARD"});
        row(1, "Displacement", {"22589.44 t", "25669.08 t"});
        row(1, "Total deductions", {"2300.00 t", "900.00 t"});
        // Displacement less deductions: 22589.44 - 2300.00 = 20289.44 and 25669.08 - 900.00 =
        // 24769.08. Their difference, 4479.64, is the cargo in the headline.
        row(1, "Net displacement", {"20289.44 t", "24769.08 t"});
        row(2, "Interpolated displacement", {"22793.37 t", "25796.08 t"});
        row(2, "TPC", {"25.56 t/cm", "26.14 t/cm"});
        row(2, "MTC difference", {"10.62 t.m/cm", "11.79 t.m/cm"});
        row(2, "LCF (+ aft)", {"0.431 m", "-0.301 m"});
        // Corrections print their direction as a word and their size without a sign, so a negative
        // value appears as "less".
        row(2, "1st trim correction", {"plus 10.28 t", "less 1.63 t"});
        row(2, "2nd trim correction", {"plus 8.3291 t", "plus 0.4567 t"});
        row(2, "Corrected displacement", {"22811.99 t", "25794.91 t"});
        // The final column can be followed by hand: 25796.08 - 1.63 + 0.4567 = 25794.91 corrected,
        // less 125.83 for density = 25669.08, the displacement on page 1. The initial column
        // misses by a hundredth when added from printed figures, because the sums use unrounded
        // values.
        row(2, "Density correction", {"less 222.56 t", "less 125.83 t"});
        row(2, "List correction", {"0.00 t", "0.00 t"});
        row(2, "FWD mark correction", {"less 0.0233 m", "less 0.0052 m"});
        row(2, "MID mark correction", {"less 0.0056 m", "less 0.0012 m"});
        row(2, "AFT mark correction", {"plus 0.0373 m", "plus 0.0083 m"});
        // Single deductions print as they were typed, without added decimals, while the calculated
        // total has two.
        row(3, "Fuel oil", {"500 t", "450 t"});
        row(3, "Ballast water", {"1500 t", "200 t"});
        row(3, "Others", {"0 t", "10 t"});
        // Net displacement less the lightship of 8000 t: 20289.44 - 8000 = 12289.44 and 24769.08 -
        // 8000 = 16769.08.
        row(3, "Cargo on board", {"12289.44 t", "16769.08 t"});
    }
    void workedExampleFigures()
    {
        QFETCH(int, page);
        QFETCH(QString, label);
        QFETCH(QStringList, cells);
        // The slot runs once for each row, but the report is the same for all of them, so it is
        // built for the first and kept. This holds only while no row changes the model.
        static QByteArray pdf;
        if (pdf.isEmpty()) {
            SurveyModel state;
            loadWorkedExample(state);
            pdf = buildReport(workedExampleData(state));
        }
        // The whole line is compared, so both columns, their order and their units are checked
        // together. tableLine wants the label at the start of the line, which keeps "Displacement"
        // from matching "Interpolated displacement".
        QCOMPARE(tableLine(pdfText(pdf, page), label), label + u' ' + cells.join(u' '));
    }

    // The export builds off the UI thread: the same document comes out there.
    void buildsOnAWorkerThread()
    {
        SurveyModel state;
        loadWorkedExample(state);
        // Everything the build needs is gathered from the model and loaded on this thread; the
        // worker uses only the data and the fonts, never the model.
        const DraftReportPdfData data = workedExampleData(state);
        const ReportFonts fonts = reportFonts();
        QString failure;
        // The exception is turned into text so that the comparison below can show it. result()
        // waits for the worker, so the locals captured by reference outlive it and failure is
        // fully written before it is read.
        const QByteArray pdf = QtConcurrent::run([&]() {
            try {
                return DraftReportPdf::build(data, fonts.regular, fonts.bold);
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
                return QByteArray();
            }
        }).result();
        QCOMPARE(failure, QString());
        QCOMPARE(pdfPageCount(pdf), 4);
        QVERIFY(pdfText(pdf, 1).contains("Cargo loaded 4479.64 t"));
    }

    void footerOnEveryPage()
    {
        SurveyModel state;
        loadWorkedExample(state);
        const DraftReportPdfData data = workedExampleData(state);
        const QByteArray pdf = buildReport(data);
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages >= 2);
        // Pages count from 1, as the poppler tools count them; pdfText takes 0 to mean the whole
        // document. The total after the slash has to be right on page 1 too.
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains("KT-20260307-481516 • 2026-03-07"), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Page %1 / %2").arg(page).arg(pages)), qPrintable(text));
            QVERIFY(text.contains("CORVANTA / MARITIME"));
        }
    }

    void metadataInTheInformationDictionary_data()
    {
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("filedName");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("title");
        QTest::newRow("typed name") << "MV Keltora Example"
                                    << ""
                                    << "Draft survey for MV Keltora Example"
                                    << "MV Keltora Example";
        QTest::newRow("non-ASCII name") << QStringLiteral("MS Jürgen — (Ölfeld)") << ""
                                        << QStringLiteral("Draft survey for MS Jürgen — (Ölfeld)")
                                        << QStringLiteral("MS Jürgen — (Ölfeld)");
        // Three spaces count as no name, so the filed name takes their place in both the subject
        // and the title block.
        QTest::newRow("filed name when the shown one is blank") << "   "
                                                                << "Old Name"
                                                                << "Draft survey for Old Name"
                                                                << "Old Name";
        // The expected subject ends at "for" because entry() trims what pdfinfo prints; spaces
        // after it are not seen by this test.
        QTest::newRow("only spaces, nothing filed") << "   "
                                                    << ""
                                                    << "Draft survey for" << QStringLiteral("—");
    }
    void metadataInTheInformationDictionary()
    {
        QFETCH(QString, shownName);
        QFETCH(QString, filedName);
        QFETCH(QString, subject);
        QFETCH(QString, title);
        SurveyModel state;
        // The metadata and the title block need no results, so the surveys are left uncalculated.
        loadWorkedExample(state, false);
        state.field("finalVesselController")->setText(shownName);
        state.field("vesselNameController")->setText(filedName);
        DraftReportPdfData data = workedExampleData(state);
        data.creationTime = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0), QTimeZone::utc());
        const QByteArray pdf = buildReport(data);

        // popplerTool sets errors only when the tool has finished. If it did not, errors stays
        // empty but info is empty too, and the first entry below fails as "<missing>".
        QString errors;
        const QString info
            = popplerTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf, &errors);
        QCOMPARE(errors, QString()); // the updated cross-reference reads without complaint
        // The multiline option lets ^ and $ match at every line of the output and not just at its
        // ends. Only spaces and tabs are skipped after the colon, since skipping any white space
        // would let an empty value take up the next line. A missing key gives "<missing>", which
        // sets it apart from an empty one.
        const auto entry = [&info](const QString& key) {
            const QRegularExpressionMatch m
                = QRegularExpression(QStringLiteral("^%1:[ \\t]*(.*)$").arg(key), QRegularExpression::MultilineOption)
                      .match(info);
            return m.hasMatch() ? m.captured(1).trimmed() : QStringLiteral("<missing>");
        };
        QCOMPARE(entry("Title"), QStringLiteral("Draft Survey Report"));
        QCOMPARE(entry("Author"), QStringLiteral("Keltora / Corvanta"));
        QCOMPARE(entry("Creator"), QStringLiteral("Keltora"));
        QCOMPARE(entry("Subject"), subject);
        // Only the start is compared, as the rest names the Qt version.
        QVERIFY(entry("Producer").startsWith("Qt "));
        QVERIFY2(entry("CreationDate").contains("2026"), qPrintable(info));
        QVERIFY(entry("CreationDate").contains("09:05:00"));
        // The subject keeps the untrimmed name; the title block shows the trimmed one or "—".
        QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("DRAFT SURVEY REPORT\n\n") + title + u'\n')
            || pdfText(pdf, 1).contains(QStringLiteral("DRAFT SURVEY REPORT\n") + title + u'\n'));
    }

    void incrementalUpdateKeepsTheWrittenDocument()
    {
        SurveyModel state;
        loadWorkedExample(state, false);
        const QByteArray pdf = buildReport(workedExampleData(state));
        // The writer's own document is untouched: the update starts after its end-of-file mark.
        const qsizetype firstEof = pdf.indexOf("%%EOF");
        const qsizetype lastEof = pdf.lastIndexOf("%%EOF");
        // Two end marks are expected, the writer's and the update's; a single one would mean that
        // nothing was appended.
        QVERIFY(firstEof > 0 && lastEof > firstEof);
        // The new cross-reference section points exactly at the new Info object.
        const QByteArray update = pdf.mid(firstEof);
        // The pattern describes a section with one object: its number and the count 1, then an
        // entry with a ten-digit offset, the generation 00000, "n", a space and a newline. A PDF
        // entry is exactly 20 bytes long, so the space before the newline matters. The search
        // covers only the update, so the writer's own table cannot match.
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("xref\\n(\\d+) 1\\n(\\d{10}) 00000 n \\n"))
                  .match(QString::fromLatin1(update));
        QVERIFY(match.hasMatch());
        // Offsets in a PDF count from the start of the file, so this one is applied to the whole
        // document and not to the update.
        const qint64 offset = match.captured(2).toLongLong();
        QVERIFY(pdf.mid(offset).startsWith(QByteArray(match.captured(1).toLatin1() + " 0 obj")));
        // And startxref names the new section, with /Prev naming the writer's one.
        const QRegularExpressionMatch start
            = QRegularExpression(QStringLiteral("startxref\\n(\\d+)\\n%%EOF\\n$")).match(QString::fromLatin1(pdf));
        // Anchored to the end of the file, where a reader begins: it takes the last startxref and
        // ignores the writer's earlier one.
        QVERIFY(start.hasMatch());
        QVERIFY(pdf.mid(start.captured(1).toLongLong()).startsWith("xref\n"));
        QVERIFY(update.contains("/Prev "));
    }

    void bothFontsEmbedded()
    {
        // An empty model is enough: the report is built without any survey and still uses both
        // fonts.
        SurveyModel state;
        const QByteArray pdf = buildReport(workedExampleData(state));
        const QString fonts = popplerTool(QStringLiteral("pdffonts"), {}, pdf);
        // The first two lines that pdffonts prints are the column heads and the rule under them.
        const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 2);
        QStringList names;
        for (const QString& line : lines) {
            const QStringList columns = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            names << columns.first().section(u'+', -1); // a subset prefix would come before '+'
            // The three words are the columns for embedded, subset and Unicode map. The font must
            // be embedded and have a map, without which text could not be reliably copied or
            // searched; whether it is a subset is left open.
            QVERIFY2(
                line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b"))), qPrintable(line));
        }
        // Sorted so that the order in which the fonts were written does not matter.
        names.sort();
#ifdef Q_OS_WIN
        // Qt's Windows font engine names a font by its family and style without the hyphen.
        QCOMPARE(names, QStringList({"RobotoBold", "RobotoRegular"}));
#else
        QCOMPARE(names, QStringList({"Roboto-Bold", "Roboto-Regular"}));
#endif
    }

    // Surveys that are not current print as "—"; typed deductions print whatever the validity.
    void surveysNotCurrent_data()
    {
        QTest::addColumn<int>("calculated"); // 0 none, 1 initial only, 2 both then an initial draught edited
        QTest::addColumn<bool>("initialShown");
        QTest::newRow("nothing calculated") << 0 << false;
        QTest::newRow("only the initial survey") << 1 << true;
        // Editing an initial draught also takes away the final survey, which had been calculated,
        // so both columns show dashes.
        QTest::newRow("initial draught edited after both") << 2 << false;
    }
    void surveysNotCurrent()
    {
        QFETCH(int, calculated);
        QFETCH(bool, initialShown);
        SurveyModel state;
        loadWorkedExample(state, false);
        // The spaces around the number must not reach the page; "12.5 t" is expected below.
        state.field("initialFoController")->setText("  12.5  ");
        state.field("finalOthersController")->setText("");
        if (calculated >= 1)
            calculateAsTheButtonDoes(state, Survey::initial);
        if (calculated == 2) {
            calculateAsTheButtonDoes(state, Survey::final);
            state.field("initialFpPort")->setText("6.31");
        }
        const QByteArray pdf = buildReport(workedExampleData(state));
        QVERIFY(pdfPageCount(pdf) >= 2);
        const QString first = pdfText(pdf, 1);
        const QString second = pdfText(pdf, 2);
        // The deductions follow the details, on the second page or the third.
        const QString deductions = pdfText(pdf, 2) + pdfText(pdf, 3);
        const QString dash = QStringLiteral("—");

        QCOMPARE(tableLine(first, "Forward draft"),
            QStringList({QStringLiteral("Forward draft"), initialShown ? "6.277 m" : dash, dash}).join(u' '));
        QCOMPARE(tableLine(first, "Heel"),
            QStringList({QStringLiteral("Heel"), initialShown ? "0.10 deg TO STARBOARD" : dash, dash}).join(u' '));
        QCOMPARE(tableLine(second, "TPC"),
            QStringList({QStringLiteral("TPC"), initialShown ? "25.56 t/cm" : dash, dash}).join(u' '));
        // Fuel oil went from 500 to 12.5, so the worked example's 2300.00 becomes 2300 - 500 +
        // 12.5 = 1812.50.
        QCOMPARE(tableLine(deductions, "Total deductions"),
            QStringList({QStringLiteral("Total deductions"), initialShown ? "1812.50 t" : dash, dash}).join(u' '));
        // The 487.5 t of fuel no longer deducted count as cargo: 12289.44 + 487.50 = 12776.94.
        QCOMPARE(tableLine(deductions, "Cargo on board"),
            QStringList({QStringLiteral("Cargo on board"), initialShown ? "12776.94 t" : dash, dash}).join(u' '));
        QCOMPARE(
            tableLine(deductions, "Fuel oil"), QStringList({QStringLiteral("Fuel oil"), "12.5 t", "450 t"}).join(u' '));
        // Empty is not zero: the initial 0 prints as "0 t", the cleared final field as a dash.
        QCOMPARE(tableLine(deductions, "Others"), QStringList({QStringLiteral("Others"), "0 t", dash}).join(u' '));
        QVERIFY(pdfText(pdf, 1).contains("Survey calculation pending"));
        QVERIFY(!pdfText(pdf, 1).contains("Cargo loaded"));
    }

    // Odd readings are put on the record beside the figures; a survey without any adds nothing.
    void readingChecksOnTheRecord()
    {
        SurveyModel state;
        loadWorkedExample(state);
        // Shows first that the heading is absent for ordinary readings; otherwise finding it below
        // would prove little.
        const QString plain = pdfText(buildReport(workedExampleData(state)));
        QVERIFY(!plain.contains("Reading checks"));

        state.field("initialDensityController")->setText("0.995");
        state.field("finalOthersController")->setText("-12.5");
        // The edits above made the results out of date, so both surveys are calculated again
        // before the report is built.
        calculateAsTheButtonDoes(state, Survey::initial);
        calculateAsTheButtonDoes(state, Survey::final);
        QVERIFY(state.isCurrent(Survey::final));
        const QString text = pdfText(buildReport(workedExampleData(state)));
        QVERIFY2(text.contains("Reading checks"), qPrintable(text));
        // The sentence may wrap on the page; simplified() turns line breaks and runs of spaces
        // into single spaces before the search.
        QVERIFY2(text.simplified().contains("Initial survey: Water density 0.995 t/m³ is unusually low (below 0.997). "
                                            "Check the hydrometer reading."),
            qPrintable(text));
        // The negative weight is not reported as an odd reading. The colon right after "survey"
        // keeps the correction lines, such as "Final survey draughts:", from matching.
        QVERIFY(!text.contains("Final survey: "));
        // A negative constant is shown as the negative weight it is, and lowers the total.
        QCOMPARE(tableLine(text, "Others"), QStringList({QStringLiteral("Others"), "0 t", "-12.5 t"}).join(u' '));
        // Split at spaces, the line is Total, deductions, 2300.00, t, 877.50, t; two words from
        // index 4 are the final survey's cell.
        QCOMPARE(tableLine(text, "Total deductions").split(u' ').mid(4, 2).join(u' '),
            fmt(2, QStringLiteral("t"), state.results(Survey::final).totalDeductions));
        // 450 + 90 + 150 + 200 - 12.5 = 877.5, which is 22.5 below the example's 900 because
        // Others fell from 10 to -12.5.
        QCOMPARE(state.results(Survey::final).totalDeductions, 450.0 + 90 + 150 + 200 - 12.5);
    }

    void cargoHeadlines_data()
    {
        QTest::addColumn<double>("cargo");
        QTest::addColumn<QString>("headline");
        QTest::newRow("loaded") << 4479.644 << "Cargo loaded  4479.64 t";
        // Zero falls on the side of "loaded".
        QTest::newRow("zero") << 0.0 << "Cargo loaded  0.00 t";
        // The word follows the sign before rounding and the figure is printed without it, so
        // -0.004 reads as discharged 0.00 and never as -0.00.
        QTest::newRow("tiny discharge") << -0.004 << "Cargo discharged  0.00 t";
        QTest::newRow("discharged") << -1520.4 << "Cargo discharged  1520.40 t";
        // 0.125 is exact in binary, so it is a true half; rounding halves to even would give 0.12.
        QTest::newRow("half rounds away") << 0.125 << "Cargo loaded  0.13 t";
    }
    void cargoHeadlines()
    {
        QFETCH(double, cargo);
        QFETCH(QString, headline);
        QCOMPARE(cargoHeadline(cargo), headline);
    }

    void cargoBoxOfTheDocument()
    {
        SurveyModel state;
        loadWorkedExample(state);
        DraftReportPdfData data = workedExampleData(state);
        // The cargo is replaced after gathering, which shows that the box prints the gathered
        // figure and does not work it out again from the surveys.
        data.cargoWeight = -0.004;
        const QString text = pdfText(buildReport(data), 1);
        // cargoHeadline puts two spaces before the figure; in the extracted text they come out as
        // one.
        QVERIFY2(text.contains("Cargo discharged 0.00 t"), qPrintable(text));
    }

    void reportNumberAndDate()
    {
        QCOMPARE(DraftReportPdf::reportDate(QDate(2026, 3, 7)), QStringLiteral("2026-03-07"));
        QCOMPARE(DraftReportPdf::reportNumber(QDate(2026, 3, 7), 481516), QStringLiteral("KT-20260307-481516"));
        const QRegularExpression shape(QStringLiteral("^KT-20260307-([1-9]\\d{5})$"));
        QSet<QString> seen;
        // With 900,000 possible serials a repeat among 200 draws is rare, but it can happen. The
        // limit of 190 lets a few pass and still catches a fixed or barely changing serial.
        for (int i = 0; i < 200; ++i) {
            const QString number = DraftReportPdf::reportNumber(QDate(2026, 3, 7));
            const QRegularExpressionMatch match = shape.match(number);
            QVERIFY2(match.hasMatch(), qPrintable(number));
            const int serial = match.captured(1).toInt();
            QVERIFY(serial >= 100000 && serial <= 999999);
            seen.insert(number);
        }
        QVERIFY(seen.size() > 190); // a fresh number at every export

        SurveyModel state;
        // The date comes from the time handed in and not from today. At 23:59 a shift between time
        // zones could also move it to another day.
        const DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime(QDate(2027, 1, 2), QTime(23, 59)));
        QCOMPARE(data.reportDate, QStringLiteral("2027-01-02"));
        QVERIFY(QRegularExpression(QStringLiteral("^KT-20270102-\\d{6}$")).match(data.reportNumber).hasMatch());
    }

    void gatherReadsTheStateNow()
    {
        SurveyModel state;
        loadWorkedExample(state);
        DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime::currentDateTime());
        QVERIFY(data.initialSurvey.valid && data.finalSurvey.valid);
        QCOMPARE(data.logo, DraftReportPdf::builtInLogo());
        // The order is fixed: fuel oil, diesel oil, fresh water, ballast water, others. The checks
        // below rely on it by index, and the values are the typed texts, without a unit.
        QCOMPARE(data.initialDeductions.size(), std::size_t(5));
        QCOMPARE(data.initialDeductions[3], std::make_pair(QStringLiteral("Ballast water"), QStringLiteral("1500")));
        QCOMPARE(data.finalDeductions[4], std::make_pair(QStringLiteral("Others"), QStringLiteral("10")));
        QCOMPARE(data.signatures[1], std::make_pair(QStringLiteral("Master"), QStringLiteral("J. Hansen")));
        QCOMPARE(formatFixed3(data.cargoWeight), QStringLiteral("4479.644"));
        // Cargo on board at the start plus the cargo gives the final figure: 12289.437 + 4479.644
        // = 16769.081, printed as 16769.08.
        QCOMPARE(formatFixed3(data.initialSurvey.results.cargoOnBoard), QStringLiteral("12289.437"));

        // Validity is read at the export, not at the last rebuild.
        state.field("initialAftStbd")->setText("7.99");
        // These bytes are no image, yet gather takes them as they are; a bad logo is refused only
        // when the report is built.
        state.setCompanyLogo(QByteArray("chosen"));
        data = DraftReportPdf::gather(state, QDateTime::currentDateTime());
        QVERIFY(!data.initialSurvey.valid);
        QVERIFY(!data.finalSurvey.valid);
        QCOMPARE(data.logo, QByteArray("chosen"));
    }

    // Signatory names of 40 characters are set whole inside their own column, wrapped at their
    // spaces or made smaller; none runs into the next column or off the page.
    void longSignatoryNamesStayInTheirColumns_data()
    {
        QTest::addColumn<QString>("name");
        // This name can wrap at its two spaces. The next row has no space to break at, so only a
        // smaller size can make it fit.
        QTest::newRow("words") << QStringLiteral("Konstantinos Alexandros Papadopoulos-Be");
        QTest::newRow("one word") << QStringLiteral("Wolfeschlegelsteinhausenbergerdorffvoral");
    }
    void longSignatoryNamesStayInTheirColumns()
    {
        QFETCH(QString, name);
        SurveyModel state;
        loadWorkedExample(state);
        DraftReportPdfData data = workedExampleData(state);
        // The same name goes into all three places, so every column is tried with it, the last one
        // against the page's right margin too.
        data.signatures = {{QStringLiteral("Chief Officer"), name}, {QStringLiteral("Master"), name},
            {QStringLiteral("Draft Surveyor"), name}};
        const QByteArray pdf = buildReport(data);
        // The signatures close the surveys' pages, before the cargo uncertainty's page.
        const int pages = pdfPageCount(pdf) - (data.uncertainty ? 1 : 0);
        // With -bbox the tool gives each word its box in points, which shows where the text lies
        // and not just that it is there.
        const QString boxes = popplerTool(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
                QString::number(pages)},
            pdf);
        // Columns of the 523.28-point content width, 14 points apart, from the 36-point margin.
        const double width = (595.28 - 72 - 2 * 14) / 3;
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
        // The boxes are given word by word, so the name is compared in its parts; other words on
        // the page are passed over.
        const QStringList parts = name.split(u' ');
        int found = 0;
        for (auto match = word.globalMatch(boxes); match.hasNext();) {
            const auto m = match.next();
            if (!parts.contains(m.captured(3)))
                continue;
            ++found;
            const double left = m.captured(1).toDouble();
            const double right = m.captured(2).toDouble();
            // A column is (595.28 - 72 - 28) / 3 = 165.09 points wide, so the columns start at 36,
            // 215.09 and 394.19. A word starting at 220 gives 184 / 179.09 = 1.03, cut to column
            // 1. A word just left of the margin is also cut to 0, and the check of its left edge
            // then catches it.
            const int column = int((left - 36) / (width + 14));
            QVERIFY2(column >= 0 && column < 3, qPrintable(m.captured(0)));
            const double columnLeft = 36 + column * (width + 14);
            // Half a point is allowed for rounding in the printed boxes.
            QVERIFY2(left >= columnLeft - 0.5 && right <= columnLeft + width + 0.5,
                qPrintable(QStringLiteral("%1 in column %2 (%3 to %4)")
                               .arg(m.captured(0))
                               .arg(column)
                               .arg(columnLeft)
                               .arg(columnLeft + width)));
        }
        // Three columns with three words make 9, the single word makes 3. Without this count the
        // loop would pass when nothing matched, or when a word had been broken in two.
        QCOMPARE(found, 3 * int(parts.size()));
    }

    void logoThatIsNotAnImage()
    {
        SurveyModel state;
        DraftReportPdfData data = workedExampleData(state);
        data.logo = QByteArray("this is a text file named logo.png");
        try {
            // The build has to throw; if it returns, QFAIL ends the test. Only OperationError is
            // caught, so another kind of exception is not taken for the expected refusal.
            buildReport(data);
            QFAIL("a logo that is not an image must fail the build");
        } catch (const OperationError& error) {
            QCOMPARE(error.message(), QStringLiteral("The logo is not a readable image."));
        }
    }

    void fontThatIsNotAFont()
    {
        SurveyModel state;
        const DraftReportPdfData data = workedExampleData(state);
        // Only the regular font is bad and the bold one is real, so the refusal cannot come from
        // the bold one.
        QVERIFY_THROWS_EXCEPTION(
            OperationError, DraftReportPdf::build(data, QByteArray("not a font"), reportFonts().bold));
    }

    void pdfStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << "Keltora" << QByteArray("(Keltora)");
        // In memory the text is a(b)\c. Each parenthesis and the backslash gets a backslash in
        // front, as bare ones could end the PDF string early or start an escape.
        QTest::newRow("escapes") << "a(b)\\c" << QByteArray("(a\\(b\\)\\\\c)");
        QTest::newRow("empty") << "" << QByteArray("()");
        // Text outside ASCII becomes a hexadecimal string in UTF-16, high byte first: the mark
        // FEFF, then 00D6 for the letter and 2014 for the dash.
        QTest::newRow("non-ASCII") << QStringLiteral("Ö—") << QByteArray("<FEFF00D62014>");
    }
    void pdfStrings()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(pdfTextString(text), encoded);
    }

    void pdfDates_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QByteArray>("date");
        QTest::newRow("UTC") << 0 << QByteArray("D:20260307090501Z");
        // 5 * 3600 + 30 * 60 = 19800 seconds gives +05'30'. The clock time stays 09:05:01 in every
        // row; only the suffix changes, with Z for no offset.
        QTest::newRow("east") << 5 * 3600 + 30 * 60 << QByteArray("D:20260307090501+05'30'");
        QTest::newRow("west") << -3 * 3600 << QByteArray("D:20260307090501-03'00'");
    }
    void pdfDates()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(QByteArray, date);
        QCOMPARE(pdfDate(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1), QTimeZone(offsetSeconds))), date);
    }

    void updateRefusesADocumentWithoutTrailer()
    {
        // The text has a PDF header but no trailer, so there is no earlier cross-reference for an
        // update to point back to. It must throw and not return a document that readers could not
        // follow.
        QVERIFY_THROWS_EXCEPTION(OperationError, updatePdfInfo("%PDF-1.4\nnothing here\n", {}, QDateTime()));
    }
};

KELTORA_TEST(DraftReportPdfTest)
#include "tst_draft_report_pdf.moc"
