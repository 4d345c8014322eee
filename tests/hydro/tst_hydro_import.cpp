/*
 * Runs hydrostatic tables through the import path at three depths: splitting text lines and
 * workbook cells, reading whole PDF and xlsx files, and importing into a survey state that already
 * holds data. Files come from a generated fixture folder that is set up before the first test, and
 * a few broken ones are derived from good ones just before use. Import tests start the importer,
 * wait for its finished signal, then check the recorded messages, the number of rebuilds and the
 * table's cells. Refused input must leave the earlier table untouched. Two tests also read real
 * workbooks, or are skipped where these are absent.
 */
#include "support/file_bytes.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "support/unreadable_paths.h"

#include "hydro_fixtures.h"

#include "common/decimal_parse.h"
#include "common/errors.h"
#include "formats/hydro_pdf_rows.h"
#include "formats/xlsx_reader.h"
#include "hydro/hydro_import.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace keltora;
using keltora::test::readFileBytes;

namespace {

// Every cell of the table, so a test can tell that nothing changed.
QStringList tableTexts(const HydroTable& table)
{
    // Cells are listed column by column with hydroRowCount texts for each column, empty ones
    // included. Two lists are therefore equal only when the same text stands in the same cell, and
    // a stray write far below the data shows up too.
    QStringList texts;
    for (HydroColumn column : allHydroColumns) {
        for (int row = 0; row < hydroRowCount; ++row)
            texts.append(table.cell(column, row));
    }
    return texts;
}

// A state whose table holds 60 rows of earlier data and which records its messages.
struct Workspace
{
    SurveyModel state;
    std::vector<UserMessage> messages;
    // Counts the changed signals that carry the rebuild flag; other changes are ignored. A
    // successful import must bring this to 1 and a refused one must leave it at 0.
    int updates = 0;

    // The table is filled before the signals are connected, so nothing the filling sets off can
    // reach the counters. The lambdas hold this, so the object has to stay where it was built.
    Workspace()
    {
        // Sixty rows are more than the ten that the small fixtures import, and the "old" LCB texts
        // stand in a column those fixtures lack. Leftovers of either kind can then be seen after
        // an import.
        for (int row = 0; row < 60; ++row) {
            state.table()->setCell(HydroColumn::drafts, row, QString::number(row));
            state.table()->setCell(HydroColumn::lcbs, row, QStringLiteral("old"));
        }
        QObject::connect(&documentOf(state), &SurveyDocument::messageRequested, &state,
            [this](const UserMessage& message) { messages.push_back(message); });
        QObject::connect(&state, &SurveyModel::changed, &state, [this](SurveyChanges what) {
            if (what & SurveyChange::rebuild)
                ++updates;
        });
    }

    // Runs the screen's import of a file to its end.
    void import(HydroFileKind kind, const QString& path)
    {
        // The importer lives only for this call, so the wait below must finish before it goes out
        // of scope.
        HydroImporter importer(documentOf(state));
        // wait() notices a signal that arrives while it is waiting, not one sent earlier. This
        // relies on importFinished being delivered through the event loop and not from inside
        // importFile. A failed QVERIFY here returns from this helper alone, so the calling test
        // runs on to its own checks.
        QSignalSpy finished(&importer, &HydroImporter::importFinished);
        importer.importFile(kind, path);
        QVERIFY(finished.wait(30000));
    }
};

} // namespace

// Qt Test pairs a slot named x_data with the slot x and runs x once for each row. The column names
// and types added in the one must match the QFETCH lines in the other. The state shared between
// tests is the fixture folder; the survey states are built anew inside the tests.
class TestHydroImport : public QObject
{
    Q_OBJECT

    QString m_folder;

    // Needs m_folder, so it works only after initTestCase. Qt Test runs that before any data
    // function, which is why trimmedWorkbook_data can already build a path here.
    QString fixture(const char* name) const { return m_folder + QLatin1Char('/') + QString::fromLatin1(name); }

    // Reads the sheets directly, without the importer, so an OperationError reaches the test as an
    // exception and not as a user message.
    HydroSheets sheetsOf(const char* name) const { return hydroSheetsFromXlsx(readFileBytes(fixture(name))); }

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = keltora::test::hydroFixture("");
        // A failure here makes Qt Test leave out the remaining test functions, so a missing folder
        // is reported once and not as dozens of unreadable files.
        QVERIFY2(!m_folder.isEmpty(), "the fixture generator failed");
    }

    // The rows pin two ways of splitting. If a line has a tab or a run of at least two white-space
    // characters, it is cut at those gaps alone and single spaces stay inside cells. Otherwise it
    // is cut at single spaces, and bracket groups and "from AP" or "from midships" are joined to
    // the word before them.
    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("single-word headings")
            << "Draft Displacement TPC MTC LCF" << QStringList {"Draft", "Displacement", "TPC", "MTC", "LCF"};
        // A heading of plain words with single spaces has nothing that marks it as one cell, so
        // four cells come out.
        QTest::newRow("heading with spaces falls apart")
            << "Moment to change trim" << QStringList {"Moment", "to", "change", "trim"};
        QTest::newRow("bracket groups") << "Draft (m) Displacement (t)"
                                        << QStringList {"Draft (m)", "Displacement (t)"};
        QTest::newRow("long bracket group") << "LCB (m from AP) TPC" << QStringList {"LCB (m from AP)", "TPC"};
        // With single spaces a bracketed number looks just like a unit after a heading. Three
        // printed values become two cells here.
        QTest::newRow("bracketed negative joins the cell before")
            << "2.50 1234.5 (0.35)" << QStringList {"2.50", "1234.5 (0.35)"};
        // Without a closing bracket the group runs to the end of the line, so "to" and "end" do
        // not become cells of their own.
        QTest::newRow("unclosed bracket takes the rest") << "Draft (m to end" << QStringList {"Draft (m to end"};
        QTest::newRow("bracket first is a cell") << "(m) Draft" << QStringList {"(m)", "Draft"};
        // The joining word comes back in lower case, while the datum keeps its spelling: "From
        // Midships" gives "from Midships".
        QTest::newRow("from AP") << "LCB from AP LCF From Midships" << QStringList {"LCB from AP", "LCF from Midships"};
        // Only a known datum is joined. "keel" is not one, so the words fall apart as usual.
        QTest::newRow("from other") << "LCB from keel" << QStringList {"LCB", "from", "keel"};
        // There is no cell before "from" to join it to, so even a known datum stays separate.
        QTest::newRow("from first") << "from AP" << QStringList {"from", "AP"};
        // The double space is the one gap, so both the datum and the unit stay in their cells
        // through the gap rule, without any joining.
        QTest::newRow("two spaces") << "LCF from midships  TPC (t/cm)"
                                    << QStringList {"LCF from midships", "TPC (t/cm)"};
        QTest::newRow("tab") << "Draft\tDisplacement (t)" << QStringList {"Draft", "Displacement (t)"};
        QTest::newRow("one cell") << "Draft" << QStringList {"Draft"};
        // Any white space counts: a no-break space beside a space is a gap, alone it parts words.
        QTest::newRow("no-break spaces") << QString::fromUtf8("Draft\u00a0 (m)\u00a0TPC")
                                         << QStringList {"Draft", "(m)\u00a0TPC"};
        // Gaps at either end give no empty cells, and a tab with spaces around it counts as one
        // gap, not three.
        QTest::newRow("gaps at the ends and a space beside a tab")
            << " \tDraft \t TPC  MTC\t" << QStringList {"Draft", "TPC", "MTC"};
        // The tab switches the whole line to gap splitting, so "TPC MTC" stays one cell although
        // it would be two on a line without the tab.
        QTest::newRow("a space is not a tab") << "Draft (m)\tTPC MTC" << QStringList {"Draft (m)", "TPC MTC"};
    }

    // The warnings' details list each warning; thousands of them are cut after the first 50
    // with the count of the rest, so the dialog that shows them stays quick.
    void warningsTextCountsTheRest_data()
    {
        // The rows stand on both sides of the cut: 50 warnings are shown in full, while 51 show 50
        // and count 1. For 10,000 the rest is 10,000 - 50 = 9,950, written with a thousands
        // separator.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("ending");
        QTest::newRow("two") << 2 << QStringLiteral("\u2022 Row 2 was skipped.");
        QTest::newRow("fifty") << 50 << QStringLiteral("\u2022 Row 50 was skipped.");
        QTest::newRow("fifty-one") << 51 << QStringLiteral("\u2022 Row 50 was skipped.\n\n\u2026 and 1 more warnings.");
        QTest::newRow("10,000") << 10'000
                                << QStringLiteral("\u2022 Row 50 was skipped.\n\n\u2026 and 9,950 more warnings.");
    }

    void warningsTextCountsTheRest()
    {
        QFETCH(int, count);
        QFETCH(QString, ending);
        QStringList warnings;
        for (int row = 1; row <= count; ++row)
            warnings.append(QStringLiteral("Row %1 was skipped.").arg(row));
        const QString text = hydroWarningsText(warnings);
        // The opening is compared with the first two warnings, so count must be at least 2 in the
        // data rows.
        QVERIFY(text.startsWith(QStringLiteral("\u2022 Row 1 was skipped.\n\n\u2022 Row 2 was skipped.")));
        QVERIFY2(text.endsWith(ending), qPrintable(text.right(200)));
        // The closing count line begins with an ellipsis and not a bullet, so it does not add to
        // the number: 51 warnings give 50 bullets.
        QCOMPARE(text.count(QStringLiteral("\u2022 ")), std::min(count, 50));
    }

    void splitLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        // The namespace is needed because the test slot has the same name and would otherwise be
        // found first.
        QCOMPARE(keltora::splitLine(line), cells);
    }

    void pdfRowsDropEmptyLines()
    {
        // Covers Windows line ends, an empty line and one of spaces only. The way of splitting is
        // chosen line by line: the heading is cut at its double space, the numbers at their single
        // one.
        const std::vector<QStringList> rows = hydroPdfRows(QStringLiteral("  Draft  TPC \r\n\r\n   \n2.0 3.0\r\n"));
        QCOMPARE(rows.size(), std::size_t(2));
        // The cell must be exactly "TPC": neither the trailing space nor the carriage return may
        // stick to it.
        QCOMPARE(rows[0], (QStringList {"Draft", "TPC"}));
        QCOMPARE(rows[1], (QStringList {"2.0", "3.0"}));
    }

    void xlsxCellTexts()
    {
        const HydroSheets kinds = sheetsOf("kinds.xlsx");
        QCOMPARE(kinds.size(), std::size_t(1));
        QCOMPARE(kinds[0].name, QStringLiteral("Kinds"));
        QCOMPARE(kinds[0].rows.size(), std::size_t(1));
        const QStringList& cells = kinds[0].rows[0];
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells[0], QStringLiteral("text"));
        // A cell stored as a number comes back with U+0001 in front of its digits, while text,
        // booleans and dates come without it. Later steps can thus tell a stored 42 from a typed
        // "42".
        QCOMPARE(cells[1], QStringLiteral("\u000142"));
        QCOMPARE(cells[2], QStringLiteral("\u00012.5"));
        QCOMPARE(cells[3], QStringLiteral("TRUE"));
        QCOMPARE(cells[4], QStringLiteral("2024-03-15"));
        // Compared as a value because a number this small can be written in several ways, such as
        // 1e-7 or 0.0000001.
        QCOMPARE(hydroNumber(cells[5], false), std::optional<double>(1e-7));

        // Rows and cells where their references put them; formulas by their cached values.
        const HydroSheets raw = sheetsOf("raw_cells.xlsx");
        QCOMPARE(raw.size(), std::size_t(1));
        QCOMPARE(raw[0].rows.size(), std::size_t(5));
        // Rows that hold nothing are kept as empty lists, so index 0 is sheet row 1 and index 4 is
        // sheet row 5. Dropping them would shift the row numbers that warnings give to the user.
        QCOMPARE(raw[0].rows[0], QStringList());
        // Cells skipped in the sheet become empty texts up to the last one used. Rows are not
        // padded to a common width: this one has six cells, the fifth row three.
        QCOMPARE(raw[0].rows[1], (QStringList {"", "inline", "", "\u00012", "ab", "a<b & \u00B7\u2212<raw>"}));
        QCOMPARE(raw[0].rows[3], QStringList());
        // An error value and a boolean are passed on as their texts, without the number mark.
        QCOMPARE(raw[0].rows[4], (QStringList {"#N/A", "", "FALSE"}));
    }

    void xlsxCellForms()
    {
        // Quotes of either kind, attributes in any order, prefixed elements, cells without a
        // reference, comments and CDATA inside a value, spaces around a number; then a megabyte
        // of plain cells read in pieces that cut through them.
        const HydroSheets sheets = sheetsOf("cell_forms.xlsx");
        QCOMPARE(sheets.size(), std::size_t(1));
        const std::vector<QStringList>& rows = sheets[0].rows;
        QCOMPARE(rows.size(), std::size_t(4001));
        // The stored spelling is kept, so "-1e3" does not turn into -1000. "1.5.5" is not a number
        // and therefore comes without the mark.
        QCOMPARE(rows[0],
            (QStringList {"\u00013", "\u00014.5", "\u0001-1e3", "\u00017", "\u00018", "\u00019", "\u000112", "\u000134",
                "", "1.5.5", "x>y", "\u00016"}));
        int wrong = 0;
        // The value in sheet row r and column c is r * 10 + c, so row 2 starts with 20 and row
        // 4001 ends with 40019. No two cells hold the same number, and a lost or shifted cell
        // cannot go unnoticed.
        for (int r = 2; r <= 4001; ++r) {
            const QStringList& cells = rows[std::size_t(r - 1)];
            for (int c = 0; c < 10; ++c) {
                // The size is tested first, so a short row is never indexed past its end; it adds
                // ten to the count instead. Mismatches are added up so that the failure tells how
                // many there are.
                if (cells.size() != 10 || cells[c] != QChar(0x0001) + QString::number(r * 10 + c))
                    ++wrong;
            }
        }
        QCOMPARE(wrong, 0);
    }

    void damagedDeflateStreamIsRefused()
    {
        // The damage is met while the sheet inflates beside the reading of what came before it.
        QStringList messages;
        // Inflating and parsing run side by side, so their timing can differ between runs. Twenty
        // attempts give a race the chance to show itself as a different message.
        for (int attempt = 0; attempt < 20; ++attempt) {
            try {
                sheetsOf("damaged_deflate.xlsx");
                QFAIL("a damaged sheet was read");
            } catch (const OperationError& error) {
                messages.append(error.message());
            }
        }
        messages.removeDuplicates();
        // One text is left only if all twenty attempts reported the same error, whichever side
        // noticed the damage first.
        QCOMPARE(messages.size(), 1);
        // Only the beginning is fixed; what follows the colon is the detailed reason.
        QVERIFY2(messages[0].startsWith(
                     QStringLiteral("The workbook part xl/worksheets/sheet1.xml could not be inflated: ")),
            qPrintable(messages[0]));
    }

    void longPdfKeepsPageOrder()
    {
        // 90 pages are read on several threads; the lines must come back in page order.
        const QStringList pages = extractPdfPageTexts(readFileBytes(fixture("lines_5001.pdf")));
        // The pages are joined with a line break so that the last line of one does not run into
        // the first of the next. The 5,000-row limit is not applied at this level: badInput feeds
        // the same file to the importer and expects a refusal.
        const std::vector<QStringList> rows = hydroPdfRows(pages.join(QLatin1Char('\n')));
        QCOMPARE(rows.size(), std::size_t(5001));
        for (int i = 0; i < 5001; ++i)
            QCOMPARE(rows[static_cast<std::size_t>(i)], (QStringList {QStringLiteral("Row"), QString::number(i)}));
    }

    void xlsxImports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        // The message kind travels as an int, which QFETCH can handle without registering the enum
        // as a meta type.
        QTest::addColumn<int>("kind");
        QTest::newRow("numbers stored as numbers")
            << "numbers.xlsx" << 10 << "Imported 10 hydrostatic rows." << int(MessageKind::confirmation);
        QTest::newRow("numbers stored as text with decimal commas")
            << "text_numbers.xlsx" << 10 << "Imported 10 hydrostatic rows." << int(MessageKind::confirmation);
        QTest::newRow("empty first sheet")
            << "empty_first.xlsx" << 10
            << "Imported 10 hydrostatic rows.\nWarning: Reference density assumed 1.025 t/m\u00B3 unless explicitly "
               "specified in the table."
            << int(MessageKind::importWarnings);
        // This import has three warnings, listed in warningsDetails. The message shows the first
        // one and the assumed density, while the ten rows without LCF appear in the details alone.
        QTest::newRow("two matching sheets")
            << "two_sheets.xlsx" << 10
            << "Imported 10 hydrostatic rows.\nWarning: Multiple worksheets match. Used \"Loaded\".\nNo density is "
               "stated in the table: read at 1.025 t/m\u00B3."
            << int(MessageKind::importWarnings);
    }

    void xlsxImports()
    {
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(QString, message);
        QFETCH(int, kind);
        Workspace workspace;
        workspace.import(HydroFileKind::xlsx, fixture(qPrintable(file)));
        QCOMPARE(workspace.messages.size(), std::size_t(1));
        QCOMPARE(workspace.messages[0].text, message);
        QCOMPARE(int(workspace.messages[0].kind), kind);
        // The whole table is replaced with a single rebuild, not one for each row or column.
        QCOMPARE(workspace.updates, 1);
        const HydroTable& table = *workspace.state.table();
        // The same texts are expected from all four files, so numbers written with decimal commas
        // must arrive with a decimal point.
        QCOMPARE(table.cell(HydroColumn::drafts, 0), QStringLiteral("2.0"));
        QCOMPARE(table.cell(HydroColumn::displacements, 1), QStringLiteral("6234.5"));
        QCOMPARE(table.cell(HydroColumn::mtcs, rows - 1), QStringLiteral("172.5"));
        // Rows beyond the imported ones are emptied, and so is a column the import did not have.
        QCOMPARE(table.cell(HydroColumn::drafts, rows), QString());
        // Row 59 is the last one the workspace filled, so the clearing has to reach the end of the
        // old data and not stop just below the new.
        QCOMPARE(table.cell(HydroColumn::drafts, 59), QString());
        // This cell held "old" before the import.
        QCOMPARE(table.cell(HydroColumn::lcbs, 0), QString());
    }

    void warningsDetails()
    {
        Workspace workspace;
        workspace.import(HydroFileKind::xlsx, fixture("two_sheets.xlsx"));
        QCOMPARE(workspace.messages.size(), std::size_t(1));
        // Pins the order as well as the wording: the choice of sheet comes first, then the missing
        // LCF, and the density assumption last.
        QCOMPARE(workspace.messages[0].details,
            QStringLiteral("\u2022 Multiple worksheets match. Used \"Loaded\".\n\n"
                           "\u2022 10 rows have no LCF. Enter LBP or supply LCF before calculating.\n\n"
                           "\u2022 Reference density assumed 1.025 t/m\u00B3 unless explicitly specified in the "
                           "table."));
    }

    void pdfImports()
    {
        Workspace layout;
        layout.import(HydroFileKind::pdf, fixture("layout.pdf"));
        QCOMPARE(layout.messages.size(), std::size_t(1));
        // The two skipped lines are named by their row in the source, with the required columns
        // each one lacks, so that a user can find them there.
        QCOMPARE(layout.messages[0].details,
            QStringLiteral("\u2022 LCF: reference not explicit; assumed Midships, positive aft.\n\n"
                           // LCF cells with three decimals could be thousands.
                           "\u2022 Text number separators may be ambiguous. Assumed decimal point.\n\n"
                           "\u2022 2 non-data or invalid rows were skipped: sheet rows 8 (no Draft, no TPC, no MTC), "
                           "15 (no Draft, no TPC, no MTC).\n\n"
                           "\u2022 MTC: unit not explicit; assumed t\u00B7m/cm.\n\n"
                           "\u2022 LCF: unit not explicit; assumed m.\n\n"
                           "\u2022 Reference density assumed 1.025 t/m\u00B3 unless explicitly specified in the "
                           "table."));
        const HydroTable& table = *layout.state.table();
        QCOMPARE(table.cell(HydroColumn::drafts, 9), QStringLiteral("6.5"));
        QCOMPARE(table.cell(HydroColumn::displacements, 9), QStringLiteral("16110.5"));
        QCOMPARE(table.cell(HydroColumn::lcfs, 9), QStringLiteral("0.375"));
        // The ten imported rows fill table rows 0 to 9. Table positions count imported rows, not
        // source lines, so the skipped lines leave no blank rows behind.
        QCOMPARE(table.cell(HydroColumn::drafts, 10), QString());

        Workspace single;
        single.import(HydroFileKind::pdf, fixture("single_space.pdf"));
        QCOMPARE(single.messages.size(), std::size_t(1));
        // Only the first line is fixed here, as warnings may follow it.
        QVERIFY2(single.messages[0].text.startsWith(QStringLiteral("Imported 10 hydrostatic rows.")),
            qPrintable(single.messages[0].text));
        QCOMPARE(single.state.table()->cell(HydroColumn::tpcs, 2), QStringLiteral("24.69"));
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const int pdf = int(HydroFileKind::pdf);
        const int xlsx = int(HydroFileKind::xlsx);
        QTest::newRow("scanned PDF") << "scanned.pdf" << pdf
                                     << "PDF import failed: No selectable text found. Scanned PDFs require OCR.";
        QTest::newRow("encrypted PDF") << "encrypted.pdf" << pdf << "PDF import failed: The PDF document is encrypted.";
        QTest::newRow("empty PDF") << "empty.pdf" << pdf
                                   << "PDF import failed: The file is not a readable PDF document.";
        QTest::newRow("damaged PDF") << "damaged.pdf" << pdf
                                     << "PDF import failed: The file is not a readable PDF document.";
        // The file is one line above the limit of 5,000, which makes this the boundary case.
        QTest::newRow("5001 PDF lines") << "lines_5001.pdf" << pdf << "PDF import failed: PDF exceeds 5,000 text rows.";
        // The reason is the system's own wording and differs between platforms, so it is fetched
        // from a helper.
        QTest::newRow("missing PDF file")
            << "nowhere.pdf" << pdf
            << QStringLiteral("PDF import failed: The file could not be read: ") + test::missingFileReason();
        QTest::newRow("6000 rows") << "rows_6000.xlsx" << xlsx
                                   << "Excel import failed: Worksheet exceeds 5,000 rows. Copy the "
                                      "hydrostatic table to a separate sheet.";
        QTest::newRow("300 columns") << "columns_300.xlsx" << xlsx
                                     << "Excel import failed: Worksheet exceeds 256 columns.";
        QTest::newRow("not a zip")
            << "not_a_zip.xlsx" << xlsx
            << "Excel import failed: The file is not an xlsx workbook (it is not a zip archive).";
        QTest::newRow("old binary or encrypted workbook")
            << "encrypted.xlsx" << xlsx
            << "Excel import failed: The workbook is encrypted or in the old binary Excel format; save it as an "
               "unprotected .xlsx workbook.";
        QTest::newRow("missing worksheet part")
            << "missing_sheet.xlsx" << xlsx
            << "Excel import failed: The workbook is incomplete: its part xl/worksheets/sheet1.xml is missing.";
        QTest::newRow("missing workbook part")
            << "missing_workbook.xlsx" << xlsx
            << "Excel import failed: The workbook is incomplete: its part xl/workbook.xml is missing.";
        QTest::newRow("zip bomb") << "bomb.xlsx" << xlsx
                                  << "Excel import failed: The workbook part xl/worksheets/sheet1.xml inflates to more "
                                     "than 128 MB; the file is refused.";
        // This case and the next expect the same message: the document type declaration itself is
        // the ground for refusal, whatever kind of entity it defines.
        QTest::newRow("entity expansion")
            << "entities.xlsx" << xlsx
            << "Excel import failed: The workbook part xl/worksheets/sheet1.xml declares a document type, which is "
               "not accepted.";
        QTest::newRow("external entity")
            << "external_entity.xlsx" << xlsx
            << "Excel import failed: The workbook part xl/worksheets/sheet1.xml declares a document type, which is "
               "not accepted.";
        // A forbidden character is refused both as a reference and as a raw byte, with a different
        // message for each. The next row is its counterpart.
        QTest::newRow("control character by reference")
            << "control_reference.xlsx" << xlsx
            << "Excel import failed: The workbook part xl/worksheets/sheet1.xml is damaged: Invalid character "
               "reference.";
        QTest::newRow("raw control character")
            << "control_raw.xlsx" << xlsx
            << "Excel import failed: The workbook part xl/worksheets/sheet1.xml is damaged: Invalid XML character.";
        QTest::newRow("truncated XML")
            << "truncated_xml.xlsx" << xlsx
            << "Excel import failed: The workbook part xl/worksheets/sheet1.xml is damaged: Premature end of document.";
        // A zip archive keeps its directory at the end. Half a workbook has lost it and is
        // reported just like a file that was never a zip.
        QTest::newRow("truncated zip") << "truncated.xlsx" << xlsx
                                       << "Excel import failed: The file is not an xlsx workbook (it is not a zip "
                                          "archive).";
    }

    void badInput()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(QString, message);
        // Files made from others: empty, cut short, an OLE container as Excel writes encrypted workbooks.
        QFile(fixture("empty.pdf")).open(QIODevice::WriteOnly);
        const QByteArray layout = readFileBytes(fixture("layout.pdf"));
        // The derived files are written again for every data row. WriteOnly empties an existing
        // file first, so repeating this is harmless.
        QFile damaged(fixture("damaged.pdf"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The header is that of a PDF but no object follows it, so the refusal has to come from
        // reading the body.
        damaged.write("%PDF-1.4\n" + QByteArray(2000, 'x'));
        damaged.close();
        const QByteArray numbers = readFileBytes(fixture("numbers.xlsx"));
        QFile truncated(fixture("truncated.xlsx"));
        QVERIFY(truncated.open(QIODevice::WriteOnly));
        truncated.write(numbers.left(numbers.size() / 2));
        truncated.close();
        QFile ole(fixture("encrypted.xlsx"));
        QVERIFY(ole.open(QIODevice::WriteOnly));
        // Nothing usable follows the signature, so these first bytes alone must lead to the
        // message about encrypted or old binary workbooks.
        ole.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0'));
        ole.close();
        QVERIFY(!layout.isEmpty());

        Workspace workspace;
        // Taken after the workspace has filled its 60 rows, so the comparison at the end covers
        // real data and not an empty table.
        const QStringList before = tableTexts(*workspace.state.table());
        workspace.import(static_cast<HydroFileKind>(kind), fixture(qPrintable(file)));
        QCOMPARE(workspace.messages.size(), std::size_t(1));
        QCOMPARE(workspace.messages[0].text, message);
        QCOMPARE(workspace.messages[0].kind, MessageKind::importFailure);
        // A failure gives one message and no rebuild, so the screen has no reason to redraw.
        QCOMPARE(workspace.updates, 0);
        QVERIFY(tableTexts(*workspace.state.table()) == before);
    }

    void bombIsRefusedWhileInflating()
    {
        // A bound below the declared size is refused at once; the reader never holds the part.
        try {
            // The row and column limits are the usual 5,000 and 256. Only the size bound is
            // lowered, to 200, so a small and otherwise good workbook is enough to reach it.
            readXlsx(readFileBytes(fixture("numbers.xlsx")), XlsxLimits {5000, 256, 200});
            QFAIL("a part above the bound was read");
        } catch (const OperationError& error) {
            // Only part of the text is compared, since the full message also names the workbook
            // part and the bound.
            QVERIFY2(error.message().contains(QStringLiteral("inflates to more than")), qPrintable(error.message()));
        }
    }

    void unusableTableKeepsTheData()
    {
        Workspace workspace;
        const QStringList before = tableTexts(*workspace.state.table());
        // The sheets are handed over directly, so no file is read and the result is there when the
        // call returns. Of the four required headings only Draft is present.
        const HydroAutoResult result = importHydroSheets(documentOf(workspace.state),
            {HydroSheet {QStringLiteral("S"), {QStringList {"Draft", "Trim"}, QStringList {"1", "2"}}}});
        QVERIFY(result.rows.empty());
        QCOMPARE(workspace.messages.size(), std::size_t(1));
        QCOMPARE(workspace.messages[0].text,
            QStringLiteral("Import could not identify a usable table. Existing data was kept.\nWarning: Draft, "
                           "Displacement, TPC and MTC headings could not be identified. No data was changed."));
        // An unrecognised table is reported as a warning, unlike a file that cannot be read, which
        // badInput expects as importFailure.
        QCOMPARE(workspace.messages[0].kind, MessageKind::importWarnings);
        QVERIFY(tableTexts(*workspace.state.table()) == before);
        QCOMPARE(workspace.updates, 0);
    }

    void lbpFromTheWorkspace()
    {
        Workspace workspace;
        // The length must be set before the import, because distances from the AP are converted
        // with it while the rows are read. The spaces around the number are ignored.
        workspace.state.field(u"lbpController")->setText(QStringLiteral(" 180 "));
        QCOMPARE(workspaceLbp(workspace.state), 180.0);
        importHydroSheets(documentOf(workspace.state),
            {HydroSheet {QStringLiteral("S"),
                {QStringList {"Draft (m)", "Displacement (t)", "TPC (t/cm)", "MTC (tm/cm)", "LCF from AP (m)",
                     "Hydrostatic density 1.025"},
                    QStringList {"2", "1000", "10", "100", "88.5"}, QStringList {"3", "2000", "11", "110", "88"}}}});
        // Half of 180 is 90, so 88.5 m from the AP becomes 90 - 88.5 = 1.5 m aft of midships, and
        // 88 in the next row becomes 2.0.
        QCOMPARE(workspace.state.table()->cell(HydroColumn::lcfs, 0), QStringLiteral("1.5"));
        QCOMPARE(workspace.state.table()->cell(HydroColumn::lcfs, 1), QStringLiteral("2.0"));
        workspace.state.field(u"lbpController")->setText(QStringLiteral("1,80"));
        // "1,80" is accepted neither as 1.80 nor as 180. An unreadable length gives 0, the value
        // that stands for having no length.
        QCOMPARE(workspaceLbp(workspace.state), 0.0);
    }

    void fillMissingLcf_data()
    {
        QTest::addColumn<QString>("lbp");
        QTest::addColumn<bool>("lcfEverywhere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::newRow("filled from LCA") << "180" << false << "Filled 2 missing LCF values."
                                         << int(MessageKind::confirmation);
        QTest::newRow("nothing to fill") << "180" << true << "No missing LCF values to fill."
                                         << int(MessageKind::confirmation);
        // No LCF is missing in this row, yet the length is what gets reported: it is checked
        // before the search for gaps.
        QTest::newRow("no LBP") << "" << true << "LCF could not be filled: LBP must be greater than zero."
                                << int(MessageKind::failure);
    }

    void fillMissingLcf()
    {
        QFETCH(QString, lbp);
        QFETCH(bool, lcfEverywhere);
        QFETCH(QString, message);
        QFETCH(int, kind);
        // A bare state is used here, since the 60 rows of drafts in Workspace would mix with the
        // three rows under test.
        SurveyModel state;
        std::vector<UserMessage> messages;
        int updates = 0;
        connect(&documentOf(state), &SurveyDocument::messageRequested, &state,
            [&messages](const UserMessage& m) { messages.push_back(m); });
        connect(&state, &SurveyModel::changed, &state, [&updates](SurveyChanges what) {
            if (what & SurveyChange::rebuild)
                ++updates;
        });
        // The counter is already running while the field and the cells are set, so the total of 1
        // checked below also means that this preparation causes no rebuild.
        state.field(u"lbpController")->setText(lbp);
        HydroTable& table = *state.table();
        for (int row = 0; row < 3; ++row) {
            table.setCell(HydroColumn::drafts, row, QString::number(2 + row));
            table.setCell(HydroColumn::displacements, row, QString::number(1000 * (row + 1)));
            table.setCell(HydroColumn::lcas, row, QStringLiteral("85"));
        }
        // Row 0 always has its LCF, so at most rows 1 and 2 are left to fill, which gives the "2"
        // in the message.
        table.setCell(HydroColumn::lcfs, 0, QStringLiteral("1.0"));
        if (lcfEverywhere) {
            table.setCell(HydroColumn::lcfs, 1, QStringLiteral("1.0"));
            table.setCell(HydroColumn::lcfs, 2, QStringLiteral("1.0"));
        }
        fillLcfFromHydrostaticView(documentOf(state));
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text, message);
        QCOMPARE(int(messages[0].kind), kind);
        // One rebuild is expected in all three cases, even when nothing was filled or the length
        // is missing.
        QCOMPARE(updates, 1);
        if (!lcfEverywhere)
            QCOMPARE(table.cell(HydroColumn::lcfs, 2), QStringLiteral("5.000"));
    }

    // A workbook of trimmed tables as stability books give them: every trim's sheet is read as a
    // set, the even-keel sheet fills the table, and its bare LCF, which only makes sense from the
    // AP, is read from there and kept from midships. The real book holds two sheets that copy
    // other trims ("-0.50" is "2.00", "0.50" is "0.00"): they are named first and left out.
    void trimmedWorkbook_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("tables");
        // Holds just the beginning of the warning; the test appends it to the summary line and
        // compares with startsWith.
        QTest::addColumn<QString>("firstWarning");
        QTest::newRow("generated") << fixture("trimmed_sheets.xlsx") << 94 << 9
                                   << "LCF: the heading names no datum; from midships ";
        QTest::newRow("OSAMA BEY") << QStringLiteral(
            KELTORA_SHARED_FIXTURES "/hydro/OSAMA_BEY_hydrostatics_tables.xlsx")
                                   << 94 << 7
                                   << "The sheet \"-0.50\" (trim \u22120.50 m) was left out of the trimmed tables: "
                                      "its 94 rows are identical to those of the sheet \"2.00\" (trim 2.00 m), and "
                                      "no two trims have the same table. Check the sheet\u2019s trim";
    }

    void trimmedWorkbook()
    {
        QFETCH(QString, path);
        QFETCH(int, rows);
        QFETCH(int, tables);
        QFETCH(QString, firstWarning);
        if (!QFileInfo::exists(path))
            QSKIP("The real workbooks are in ../shared/fixtures beside the repository only; the generated "
                  "workbook covers the same behaviour.");
        // Must be the same number as the text put into the field below, as the expected values are
        // worked out from it.
        const double lbp = 110.04;
        Workspace workspace;
        workspace.state.field(u"lbpController")->setText(QStringLiteral("110.04"));
        workspace.import(HydroFileKind::xlsx, path);
        QCOMPARE(workspace.messages.size(), std::size_t(1));
        const UserMessage& imported = workspace.messages[0];
        // The line the user sees names the datum taken, not a routine assumption.
        QVERIFY2(imported.text.startsWith(QStringLiteral("Imported %1 trimmed hydrostatic tables, trims \u22122.00 to "
                                                         "2.00 m (positive by the stern); the even-keel table has %2 "
                                                         "rows.\nWarning: ")
                                              .arg(tables)
                                              .arg(rows)
                     + firstWarning),
            qPrintable(imported.text));
        // A sheet that was turned away would be named with these words, so every sheet must be
        // either imported or left out as a copy.
        QVERIFY2(!imported.details.contains(QStringLiteral("were not imported")), qPrintable(imported.details));
        const TrimmedHydroTables& set = workspace.state.trimmedTables();
        // The set converts to false when no trimmed tables are held, so this check has to come
        // before the first use of ->.
        QVERIFY(set);
        QCOMPARE(set->size(), std::size_t(tables));
        // The tables are ordered by trim, from 2 m by the head to 2 m by the stern, whatever the
        // order of the sheets.
        QCOMPARE(set->front().trim, -2.0);
        QCOMPARE(set->back().trim, 2.0);
        const auto zero
            = std::find_if(set->begin(), set->end(), [](const TrimmedHydroTable& t) { return t.trim == 0.0; });
        QVERIFY(zero != set->end());
        // The set's trim-0 table is the one in the table screen.
        for (HydroColumn column : allHydroColumns) {
            // The loop runs one row past the data, so the first row after the table must agree as
            // well.
            for (int row = 0; row <= rows; ++row)
                QCOMPARE(
                    zero->texts[std::size_t(column)][std::size_t(row)], workspace.state.table()->cell(column, row));
        }
        // The same row must differ between the two extreme trims; otherwise one sheet could have
        // been read for both.
        QVERIFY(set->back().texts[std::size_t(HydroColumn::displacements)][50]
            != set->front().texts[std::size_t(HydroColumn::displacements)][50]);
        QVERIFY(imported.details.indexOf(QStringLiteral("LCF: the heading names no datum"))
            < imported.details.indexOf(QStringLiteral("Reference density assumed")));

        // The workbook is read a second time, without the importer, to give source values that the
        // imported table can be held against.
        const HydroSheets sheets = hydroSheetsFromXlsx(readFileBytes(path));
        const auto evenKeel = std::find_if(
            sheets.begin(), sheets.end(), [](const HydroSheet& s) { return s.name == QLatin1StringView("0.00"); });
        QVERIFY(evenKeel != sheets.end());
        const qsizetype lcfColumn = evenKeel->rows[0].indexOf(QStringLiteral("LCF"));
        const qsizetype displacementColumn = evenKeel->rows[0].indexOf(QStringLiteral("Displacement"));
        // indexOf gives -1 for a missing heading. Position 0 is refused as well, since neither
        // column is expected to come first.
        QVERIFY(lcfColumn > 0 && displacementColumn > 0);
        const HydroTable& table = *workspace.state.table();
        QCOMPARE(table.cell(HydroColumn::drafts, rows), QString());
        for (int row = 0; row < rows; ++row) {
            const std::optional<double> lcf = parseDecimal(table.cell(HydroColumn::lcfs, row));
            QVERIFY(lcf);
            // From midships an LCF lies within half the length, here 55.02 m. A distance from the
            // AP left unconverted, such as 57, would break this bound.
            QVERIFY2(std::abs(*lcf) < lbp / 2.0, qPrintable(QStringLiteral("row %1: LCF %2").arg(row + 1).arg(*lcf)));
            // Each row is the even-keel sheet's: its LCF from the AP, converted to midships, positive aft.
            const QStringList& source = evenKeel->rows[static_cast<std::size_t>(row) + 1];
            const double fromAp = hydroNumber(source.at(lcfColumn), false).value();
            // With 53 m from the AP this gives 55.02 - 53 = 2.02. QCOMPARE allows doubles a tiny
            // relative difference, so rounding in the table may remove floating-point noise but no
            // real digits.
            QCOMPARE(*lcf, lbp / 2.0 - fromAp);
            QCOMPARE(parseDecimal(table.cell(HydroColumn::displacements, row)).value(),
                hydroNumber(source.at(displacementColumn), false).value());
        }
    }

    void twoRowHeading()
    {
        Workspace workspace;
        // No length is set in this workspace, so the LCF column from the AP could not have been
        // converted.
        workspace.import(HydroFileKind::xlsx, fixture("two_row_heading.xlsx"));
        QCOMPARE(workspace.messages.size(), std::size_t(1));
        // The units stood in the second row, and of the two LCF columns under the merged heading the
        // one from midships was taken without an LBP.
        QCOMPARE(workspace.messages[0].text,
            QStringLiteral("Imported 10 hydrostatic rows.\nWarning: LCF: used the column \"LCF (m) from midship, + "
                           "aft\", not \"LCF (m) from A.P.\"."));
        const HydroTable& table = *workspace.state.table();
        QCOMPARE(table.cell(HydroColumn::lcfs, 0), QStringLiteral("1.5"));
        // The tenth value stands in row 9, so the second heading row was not counted as data.
        QCOMPARE(table.cell(HydroColumn::drafts, 9), QStringLiteral("6.5"));
    }

    void realWorkbookWithoutTpc()
    {
        const QString path = QStringLiteral(KELTORA_SHARED_FIXTURES "/hydro/DEL_MONTE_Stability.xlsx");
        // Looked up when the test runs, so a checkout without the shared folder skips the test and
        // does not fail it.
        if (!QFileInfo::exists(path))
            QSKIP("The real workbooks are in ../shared/fixtures beside the repository only; "
                  "unusableTableKeepsTheData covers the same behaviour.");
        Workspace delMonte;
        delMonte.import(HydroFileKind::xlsx, path);
        QCOMPARE(delMonte.messages.size(), std::size_t(1));
        QCOMPARE(delMonte.messages[0].text,
            QStringLiteral("Import could not identify a usable table. Existing data was kept.\nWarning: Draft, "
                           "Displacement, TPC and MTC headings could not be identified. No data was changed."));
        QCOMPARE(delMonte.updates, 0);
    }

    void resultForAGoneScreenIsDropped()
    {
        Workspace workspace;
        const QStringList before = tableTexts(*workspace.state.table());
        auto* screen = new QObject;
        // The importer belongs to the screen, so deleting the screen takes it away while the
        // import may still be running.
        auto* importer = new HydroImporter(documentOf(workspace.state), screen);
        importer->importFile(HydroFileKind::xlsx, fixture("numbers.xlsx"));
        // No events are processed between the start and this line, so a result delivered through
        // the event loop cannot have arrived yet.
        delete screen;
        // Gives the background work time to end and lets pending events run, so a late result
        // would show up in the checks below.
        QTest::qWait(500);
        QCOMPARE(workspace.messages.size(), std::size_t(0));
        QVERIFY(tableTexts(*workspace.state.table()) == before);
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the moc output has
// to be included after it, as the next line does.
KELTORA_TEST(TestHydroImport)
#include "tst_hydro_import.moc"
