#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "hydro_fixtures.h"

#include "common/user_message.h"
#include "hydro/hydro_import.h"
#include "hydro/hydro_trimmed_import.h"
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
        const std::pair<Particular, const char*> particulars[] {
            {Particular::lbp, "110.04"}, {Particular::breadth, "18"}, {Particular::lightship, "3000"}};
        for (const auto& [particular, text] : particulars)
            state.field(particular)->setText(QString::fromLatin1(text));
        importHydroSheets(documentOf(state), hydroSheetsFromXlsx(file.readAll()));
        QVERIFY(state.trimmedTables());
        QCOMPARE(state.trimmedTables()->size(), std::size_t(9));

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
