#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "hydro_fixtures.h"

#include "common/user_message.h"
#include "hydro/hydro_import.h"
#include "hydro/hydro_sheet_trim.h"
#include "hydro/hydro_trimmed_import.h"
#include "hydro/hydrostatics_import.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cmath>

using namespace keltora;

namespace {

// A sheet of "a|b|c" lines under a heading with units.
HydroSheet sheet(const QString& name, const QStringList& lines,
    const QString& heading = QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)"))
{
    HydroSheet result {name, {}};
    result.rows.push_back(heading.split(u'|'));
    for (const QString& line : lines)
        result.rows.push_back(line.split(u'|'));
    return result;
}

// A sound table whose displacement grows with the trim.
QStringList rows(double trim)
{
    QStringList lines;
    for (int i = 0; i < 5; ++i) {
        const double draft = 2.0 + i;
        lines << QStringLiteral("%1|%2|10|%3").arg(draft).arg(1000.0 * (draft - 1.0) + 50.0 * trim).arg(100 + i);
    }
    return lines;
}

HydroSheets trimmedBook(const QStringList& names = {"-1.00", "0.00", "1.00"})
{
    HydroSheets sheets;
    for (const QString& name : names)
        sheets.push_back(sheet(name, rows(name.toDouble())));
    return sheets;
}

// A book of the trims whose damage is done: "copy A B" writes sheet A's rows into sheet B,
// "shift A T" adds T tonnes to every displacement of sheet A, "tpc A V" writes V as every TPC
// of sheet A, "lcf A M" gives every sheet an LCF column (changing smoothly with trim) and moves
// sheet A's by M metres.
HydroSheets damagedBook(const QStringList& names, const QString& damage)
{
    HydroSheets sheets = trimmedBook(names);
    const QStringList words = damage.split(u' ', Qt::SkipEmptyParts);
    const auto named = [&sheets](const QString& name) {
        return std::find_if(sheets.begin(), sheets.end(), [&name](const HydroSheet& s) { return s.name == name; });
    };
    if (words.value(0) == QLatin1StringView("copy")) {
        named(words.at(2))->rows = named(words.at(1))->rows;
    } else if (words.value(0) == QLatin1StringView("shift")) {
        for (std::size_t row = 1; row < named(words.at(1))->rows.size(); ++row) {
            QString& cell = named(words.at(1))->rows[row][1];
            cell = QString::number(cell.toDouble() + words.at(2).toDouble());
        }
    } else if (words.value(0) == QLatin1StringView("tpc")) {
        for (std::size_t row = 1; row < named(words.at(1))->rows.size(); ++row)
            named(words.at(1))->rows[row][2] = words.at(2);
    } else if (words.value(0) == QLatin1StringView("lcf")) {
        for (HydroSheet& each : sheets) {
            const double shift = each.name == words.at(1) ? words.at(2).toDouble() : 0.0;
            each.rows[0] << QStringLiteral("LCF from midships, + aft (m)");
            for (std::size_t row = 1; row < each.rows.size(); ++row)
                each.rows[row] << QString::number(1.0 + 0.2 * each.name.toDouble() + 0.1 * double(row) + shift);
        }
    }
    return sheets;
}

struct Workspace
{
    SurveyModel state;
    std::vector<UserMessage> messages;
    Workspace()
    {
        QObject::connect(&documentOf(state), &SurveyDocument::messageRequested,
            [this](const UserMessage& message) { messages.push_back(message); });
    }
};

} // namespace

class HydroTrimmedImportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each sheet is read by itself into the set, in rising trim; the trim-0 sheet fills the table.
    void aTrimmedBookBecomesASet()
    {
        Workspace workspace;
        importHydroSheets(documentOf(workspace.state), trimmedBook({"1.00", "-1.00", "0.00"}));
        const TrimmedHydroTables& set = workspace.state.trimmedTables();
        QVERIFY(set);
        QCOMPARE(set->size(), std::size_t(3));
        QCOMPARE(set->front().trim, -1.0);
        QCOMPARE(set->front().texts[std::size_t(HydroColumn::displacements)][0], QStringLiteral("950.0"));
        QCOMPARE(set->back().texts[std::size_t(HydroColumn::displacements)][0], QStringLiteral("1050.0"));
        QCOMPARE(workspace.state.table()->cell(HydroColumn::displacements, 0), QStringLiteral("1000.0"));
        QCOMPARE(workspace.messages.back().text.section(u'\n', 0, 0),
            QStringLiteral("Imported 3 trimmed hydrostatic tables, trims \u22121.00 to 1.00 m (positive by the stern); "
                           "the even-keel table has 5 rows."));

        // A single table read afterwards replaces the set.
        importHydroSheets(documentOf(workspace.state), {sheet(QStringLiteral("Hydrostatics"), rows(0.0))});
        QVERIFY(!workspace.state.trimmedTables());
    }

    // A sheet that gives no table, or other columns, fails the set with its name; the even-keel
    // sheet is imported alone, as before, and the message says why.
    void aBadSheetFailsTheSet_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no table") << 0
                                  << QStringLiteral("the sheet \"1.00\" gives no usable table: Fewer than two valid "
                                                    "rows were found");
        QTest::newRow("other columns")
            << 1 << QStringLiteral("the sheet \"1.00\" does not have the columns of the even-keel sheet \"0.00\"");
    }
    void aBadSheetFailsTheSet()
    {
        QFETCH(int, damage);
        QFETCH(QString, reason);
        const HydroSheets sound = trimmedBook();
        HydroSheets sheets = sound;
        if (damage == 0) {
            for (std::size_t row = 1; row < sheets[2].rows.size(); ++row)
                sheets[2].rows[row][1] = QStringLiteral("n/a");
        } else {
            sheets[2] = sheet(QStringLiteral("1.00"),
                {"2|1000|10|100|5", "3|2000|10|101|5", "4|3000|10|102|5", "5|4000|10|103|5"},
                QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)|LCF (m)"));
        }
        // The set found in the sound book, read from the damaged one.
        const HydroTrimmedImport set
            = importTrimmedSheets(sheets, autoImportHydro(sound, 0.0), 0.0, SheetTrimSign::positiveByTheStern);
        QCOMPARE(set.failure, reason);
        QVERIFY(set.sheets.empty());
        if (damage == 0) {
            // Through the import: the even-keel sheet alone, and the message says why.
            Workspace workspace;
            importHydroSheets(documentOf(workspace.state), sheets);
            QVERIFY(!workspace.state.trimmedTables());
            QCOMPARE(workspace.state.table()->cell(HydroColumn::displacements, 0), QStringLiteral("1000.0"));
            QVERIFY2(workspace.messages.back().text.contains(
                         QStringLiteral("Warning: The trimmed tables were not imported: ") + reason),
                qPrintable(workspace.messages.back().text));
        }
    }

    // A survey at 1.3 m by the stern over a real book of nine trims: the displacement is read at
    // that trim, between the tables of 1.0 and 1.5 m, without trim corrections, and the even-keel
    // figure with its corrections stands beside it.
    void surveyOverATrimmedBook_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("generated") << test::hydroFixture("trimmed_sheets.xlsx");
        QTest::newRow("OSAMA BEY") << QStringLiteral(
            KELTORA_SHARED_FIXTURES "/hydro/OSAMA_BEY_hydrostatics_tables.xlsx");
    }
    void surveyOverATrimmedBook()
    {
        QFETCH(QString, path);
        if (!QFileInfo::exists(path))
            QSKIP("The real workbooks are in ../shared/fixtures beside the repository only; the generated "
                  "workbook covers the same behaviour.");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Workspace workspace;
        SurveyModel& state = workspace.state;
        const std::pair<Particular, const char*> particulars[] {{Particular::lbp, "110.04"}, {Particular::loa, "117"},
            {Particular::breadth, "18"}, {Particular::lightship, "3000"}};
        for (const auto& [particular, text] : particulars)
            state.field(particular)->setText(QString::fromLatin1(text));
        importHydroSheets(documentOf(state), hydroSheetsFromXlsx(file.readAll()));
        QVERIFY(state.trimmedTables());
        // The real book's two sheets that copy other trims are left out.
        QCOMPARE(
            state.trimmedTables()->size(), std::size_t(QTest::currentDataTag() == QByteArray("OSAMA BEY") ? 7 : 9));

        // Marks at the perpendiculars and midships, level athwartships: 4.60 forward, 5.90 aft.
        const std::pair<SurveyRole, const char*> readings[] {{SurveyRole::fpPort, "4.60"}, {SurveyRole::fpStbd, "4.60"},
            {SurveyRole::midPort, "5.25"}, {SurveyRole::midStbd, "5.25"}, {SurveyRole::aftPort, "5.90"},
            {SurveyRole::aftStbd, "5.90"}, {SurveyRole::keelThickness, "0"}, {SurveyRole::density, "1.025"},
            {SurveyRole::fpDistance, "0"}, {SurveyRole::midDistance, "0"}, {SurveyRole::aftDistance, "0"}};
        for (const auto& [role, text] : readings)
            state.field(Survey::initial, role)->setText(QString::fromLatin1(text));
        calculateAsTheButtonDoes(state, Survey::initial);
        QVERIFY2(state.isCurrent(Survey::initial), qPrintable(workspace.messages.back().text));
        const SurveyResults& r = state.results(Survey::initial);
        QCOMPARE(r.method, SurveyResults::Method::trimmedTables);
        QVERIFY(std::fabs(r.trim - 1.3) < 1e-9);
        QCOMPARE(r.firstTrimCorrection, 0.0);

        const SurveySnapshot snapshot = state.snapshot();
        const auto at = [&](double trim) {
            return lookUpTrimmedTables(*snapshot.trimmedTables, 110.04, r.quarterMeanDraft, trim, 5.25, 5.25)
                .values.displacement;
        };
        const double lower = at(1.0);
        const double upper = at(1.5);
        QVERIFY(lower != upper);
        QVERIFY(std::fabs(r.interpolatedDisplacement - (lower + (upper - lower) * 0.6)) < 1e-6);
        QCOMPARE(r.methodDifference, r.displacement - r.evenKeelDisplacement);
        QVERIFY(r.evenKeelDisplacement > 0.0 && r.evenKeelDisplacement != r.displacement);
        qInfo("trim %.3f m, quarter-mean draft %.4f m: trimmed tables %.2f t, even keel with trim corrections "
              "%.2f t, difference %.2f t",
            r.trim, r.quarterMeanDraft, r.displacement, r.evenKeelDisplacement, r.methodDifference);
    }

    // A sheet that copies another trim's table, or whose displacement breaks the trend of the
    // others, is named and left out of the set; the trim-0 sheet never is, and the rest is kept.
    void doubtfulSheetsAreLeftOut_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QList<double>>("kept");
        QTest::addColumn<QString>("firstWarning");
        const QStringList five {"-1.00", "-0.50", "0.00", "0.50", "1.00"};
        QTest::newRow("sound book") << five << "" << QList<double> {-1.0, -0.5, 0.0, 0.5, 1.0} << "";
        QTest::newRow("copy of the even-keel sheet")
            << five << "copy 0.00 0.50" << QList<double> {-1.0, -0.5, 0.0, 1.0}
            << "The sheet \"0.50\" (trim 0.50 m) was left out of the trimmed tables: its 5 rows are identical to "
               "those of the sheet \"0.00\" (trim 0.00 m), and no two trims have the same table. Check the "
               "sheet\u2019s trim and its figures, and import again.";
        QTest::newRow("copy of another trim, told by the trend")
            << five << "copy -0.50 1.00" << QList<double> {-1.0, -0.5, 0.0, 0.5}
            << "The sheet \"1.00\" (trim 1.00 m) was left out of the trimmed tables: its 5 rows are identical to "
               "those of the sheet \"-0.50\" (trim \u22120.50 m)";
        QTest::newRow("a copy that cannot be told")
            << QStringList {"-1.00", "0.00", "1.00"} << "copy -1.00 1.00" << QList<double> {}
            << "The trimmed tables were not imported: every sheet but the even-keel one was left out; the even-keel "
               "sheet alone was.";
        QTest::newRow("trend broken inside")
            << five << "shift 0.50 100" << QList<double> {-1.0, -0.5, 0.0, 1.0}
            << "The sheet \"0.50\" (trim 0.50 m) was left out of the trimmed tables: at the same draught its "
               "displacement lies 0.100 m of draught (median of its rows) off the line through the sheets nearest "
               "in trim, more than the 0.020 m a sound book keeps; displacement changes smoothly with trim. Check "
               "the sheet\u2019s trim and its figures, and import again.";
        QTest::newRow("trend broken at the end")
            << five << "shift 1.00 -30" << QList<double> {-1.0, -0.5, 0.0, 0.5}
            << "The sheet \"1.00\" (trim 1.00 m) was left out of the trimmed tables: at the same draught its "
               "displacement lies 0.030 m";
        QTest::newRow("a step within the limit")
            << five << "shift 1.00 -15" << QList<double> {-1.0, -0.5, 0.0, 0.5, 1.0} << "";
        QTest::newRow("TPC off the trend")
            << five << "tpc 0.50 10.1" << QList<double> {-1.0, -0.5, 0.0, 1.0}
            << "The sheet \"0.50\" (trim 0.50 m) was left out of the trimmed tables: at the same draught its TPC "
               "lies 0.99 % (median of its rows) off the line through the sheets nearest in trim, more than the "
               "0.50 % a sound book keeps; TPC changes smoothly with trim. Check the sheet\u2019s trim and its "
               "figures, and import again.";
        QTest::newRow("TPC within the limit")
            << five << "tpc 0.50 10.02" << QList<double> {-1.0, -0.5, 0.0, 0.5, 1.0} << "";
        QTest::newRow("LCF off the trend")
            << five << "lcf -0.50 0.5" << QList<double> {-1.0, 0.0, 0.5, 1.0}
            << "The sheet \"-0.50\" (trim \u22120.50 m) was left out of the trimmed tables: at the same draught its "
               "LCF lies 0.500 m (median of its rows) off the line through the sheets nearest in trim, more than the "
               "0.200 m a sound book keeps; LCF changes smoothly with trim.";
        QTest::newRow("LCF within the limit")
            << five << "lcf -0.50 0.08" << QList<double> {-1.0, -0.5, 0.0, 0.5, 1.0} << "";
    }
    void doubtfulSheetsAreLeftOut()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, damage);
        QFETCH(QList<double>, kept);
        QFETCH(QString, firstWarning);
        const HydroImportOutcome outcome = importHydrostatics(damagedBook(names, damage), 0.0);
        QVERIFY(outcome.accepted());
        QList<double> trims;
        for (const HydroTrimmedSheet& sheet : outcome.trimmed.sheets)
            trims << sheet.trim;
        QVERIFY2(trims == kept, qPrintable(outcome.warnings.join(QLatin1Char('\n'))));
        if (firstWarning.isEmpty()) {
            QVERIFY(outcome.trimmed.leftOut.empty());
            return;
        }
        QVERIFY2(outcome.warnings.value(0).startsWith(firstWarning), qPrintable(outcome.warnings.value(0)));
        // Every sheet left out is named in a warning, and the even-keel table is the trim-0 sheet's.
        for (const HydroLeftOutSheet& left : outcome.trimmed.leftOut)
            QVERIFY(outcome.warnings.contains(left.reason));
        QCOMPARE(outcome.table.sheetName, QStringLiteral("0.00"));
    }

    // A book that says in its sheets that trim counts positive by the head is read in its own
    // convention and turned round, and the first warning says so; sheet names that state their
    // side ("A", "F") are read as they say, whatever the note.
    void trimSignStatedInTheSheets_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QList<double>>("trims"); // of the set, rising, by the stern
        QTest::addColumn<double>("firstTableShift"); // the displacement its sheet's name gives, per metre
        QTest::addColumn<QString>("firstWarning");
        const QStringList bare {"-1.00", "0.00", "1.00"};
        QTest::newRow("no note") << bare << "Hydrostatics" << QList<double> {-1.0, 0.0, 1.0} << -1.0 << "";
        QTest::newRow("positive by the head")
            << bare << "Trim positive by the head" << QList<double> {-1.0, 0.0, 1.0} << 1.0
            << "The sheets count trim positive by the head (\"Trim positive by the head\" in the sheet \"-1.00\"): "
               "their trims were turned round to positive by the stern, as the survey counts them.";
        QTest::newRow("+ by the head") << bare << "Trims: + by the head" << QList<double> {-1.0, 0.0, 1.0} << 1.0
                                       << "The sheets count trim positive by the head";
        QTest::newRow("names with their side")
            << QStringList {"Trim 1.0 m F", "0.00", "Trim 1.0 m A"} << "Trim positive by the head"
            << QList<double> {-1.0, 0.0, 1.0} << -1.0 << "";
    }
    void trimSignStatedInTheSheets()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, note);
        QFETCH(QList<double>, trims);
        QFETCH(double, firstTableShift);
        QFETCH(QString, firstWarning);
        HydroSheets sheets;
        for (const QString& name : names) {
            // Each sheet's displacement follows the trim its name gives, read by the stern.
            sheets.push_back(sheet(name, rows(hydroSheetTrim(name).value())));
            sheets.back().rows.insert(sheets.back().rows.begin(), QStringList {note});
        }
        const HydroImportOutcome outcome = importHydrostatics(sheets, 0.0);
        QList<double> read;
        for (const HydroTrimmedSheet& s : outcome.trimmed.sheets)
            read << s.trim;
        QCOMPARE(read, trims);
        // The table at the lowest trim is the sheet whose rows say -1 m by the stern, or +1 m turned round.
        QCOMPARE(
            outcome.trimmed.sheets.front().rows.front().at(HydroField::displacement), 1000.0 + 50.0 * firstTableShift);
        if (firstWarning.isEmpty())
            QVERIFY(!outcome.warnings.join(u' ').contains(QStringLiteral("positive by the head")));
        else
            QVERIFY2(outcome.warnings.value(0).startsWith(firstWarning), qPrintable(outcome.warnings.value(0)));
    }

    // Sheet names counted positive by the head are turned round when the user says so.
    void namesPositiveByTheHead()
    {
        const HydroSheets sheets = trimmedBook({"-0.50", "0.00", "2.00"});
        const HydroAutoResult evenKeel = autoImportHydro(sheets, 0.0);
        const HydroTrimmedImport byHead = importTrimmedSheets(sheets, evenKeel, 0.0, SheetTrimSign::positiveByTheHead);
        QVERIFY(byHead.failure.isEmpty());
        QCOMPARE(byHead.sheets.size(), std::size_t(3));
        QCOMPARE(byHead.sheets.front().trim, -2.0);
        QCOMPARE(byHead.sheets.front().sheetName, QStringLiteral("2.00"));
        QCOMPARE(byHead.sheets.back().trim, 0.5);
        QCOMPARE(byHead.sheets[1].trim, 0.0);
        QVERIFY(!std::signbit(byHead.sheets[1].trim));
    }
};

KELTORA_TEST(HydroTrimmedImportTest)
#include "tst_hydro_trimmed_import.moc"
