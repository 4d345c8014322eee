// The import of tank calibration tables from workbooks made here: one sheet a tank (with and
// without trims), every tank on one sheet, the units of the headings, the refusals and warnings.
#include "hydro/xlsx_package.h"
#include "support/process_run.h"
#include "support/tank_fixtures.h"
#include "support/test_registry.h"

#include "common/errors.h"
#include "tanks/tank_kind_guess.h"
#include "tanks/tank_table.h"
#include "tanks/tank_table_headings.h"
#include "tanks/tank_table_import.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <optional>

using namespace keltora;
using namespace keltora::test;

Q_DECLARE_METATYPE(std::vector<keltora::Tank>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::vector<keltora::test::XlsxTestRow>)

namespace {

using TestSheet = std::pair<QString, std::vector<XlsxTestRow>>;

XlsxTestCell t(const char* text)
{
    return QString::fromUtf8(text);
}

const XlsxTestCell blank {};

QByteArray book(const std::vector<TestSheet>& sheets)
{
    std::vector<std::pair<QString, QByteArray>> parts;
    for (const auto& [name, rows] : sheets)
        parts.emplace_back(name, xlsxSheetXml(rows));
    return xlsxPackage(parts);
}

// One tank on a sheet of its name: 0, 10, 25 and 60 m³ at soundings of 0, 0.5, 1 and 2 m.
TestSheet soundedSheet(const QString& name)
{
    return {name, {{t("Sounding (m)"), t("Volume (m\u00B3)")}, {0.0, 0.0}, {0.5, 10.0}, {1.0, 25.0}, {2.0, 60.0}}};
}

// A tank whose volume per metre widens by a third at each step of 0.1 m, as a peak tank does.
std::vector<XlsxTestRow> wideningRows(double lastVolumeFactor = 1.0)
{
    std::vector<XlsxTestRow> rows {{t("Sounding (m)"), t("m3")}};
    double volume = 0.0;
    double step = 1.0;
    for (int i = 0; i <= 8; ++i) {
        rows.push_back({i / 10.0, i == 8 ? volume * lastVolumeFactor : volume});
        volume += step;
        step *= 4.0 / 3.0;
    }
    return rows;
}

} // namespace

class TestTankTableImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importsTanks_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<std::vector<Tank>>("expected");

        QTest::newRow("one sheet a tank") << book({soundedSheet(QStringLiteral("WBT 1 P")),
            soundedSheet(QStringLiteral("FWT 2 S")), soundedSheet(QStringLiteral("Sludge"))})
                                          << std::vector<Tank> {soundedTank(QStringLiteral("WBT 1 P")),
                                                 soundedTank(QStringLiteral("FWT 2 S"), TankKind::freshWater),
                                                 soundedTank(QStringLiteral("Sludge"), TankKind::other)};

        // Trims in any order of columns, read in cm: the columns are sorted by trim, the
        // soundings turned into m.
        QTest::newRow("trims in cm") << book({{QStringLiteral("HFO 3 C"),
            {{t("Sounding (cm)"), t("+1.0 m"), t("Trim 0"), t("Trim -1.0"), t("Trim corr. (cm)")},
                {0.0, 0.0, 1.0, 2.0, 0.0}, {35.0, 9.0, 10.0, 11.0, 1.0}, {150.0, 40.0, 42.0, 44.0, 2.0}}}})
                                     << std::vector<Tank> {makeTank(QStringLiteral("HFO 3 C"), TankKind::fuelOil,
                                            {0.0, 0.35, 1.5}, {{2.0, 1.0, 0.0}, {11.0, 10.0, 9.0}, {44.0, 42.0, 40.0}},
                                            {-1.0, 0.0, 1.0})};

        // Soundings in feet and inches, as text and as the booklet's "3.06"; kept in metres.
        QTest::newRow("soundings in feet and inches")
            << book({{QStringLiteral("FWT"),
                   {{t("Sounding (ft-in)"), t("Volume (m3)")}, {0.0, 0.0}, {t("1' 6\""), 3.0}, {t("3-00"), 6.0},
                       {t("4.06"), 9.0}}}})
            << std::vector<Tank> {makeTank(QStringLiteral("FWT"), TankKind::freshWater,
                   {0.0, 1.5 * 0.3048, 3.0 * 0.3048, 4.5 * 0.3048}, {{0.0}, {3.0}, {6.0}, {9.0}}, {})};

        // A group heading over numbers that give the trims, a title above it and a note and
        // blank rows under the table; "by the head" is a negative trim.
        QTest::newRow("trims under a group heading")
            << book({{QStringLiteral("MGO 1"),
                   {{t("Calibration table, MGO 1")}, {}, {t("Sounding (m)"), t("Volume (m\u00B3)"), blank, t("Trim")},
                       {blank, -0.5, 0.5, t("1.0 by the head")}, {0.0, 0.0, 0.0, 0.0}, {1.0, 5.0, 6.0, 4.0},
                       {2.0, 11.0, 12.0, 10.0}, {}, {t("Volumes at 100 % full")}, {}}}})
            << std::vector<Tank> {makeTank(QStringLiteral("MGO 1"), TankKind::dieselOil, {0.0, 1.0, 2.0},
                   {{0.0, 0.0, 0.0}, {4.0, 5.0, 6.0}, {10.0, 11.0, 12.0}}, {-1.0, -0.5, 0.5})};

        // Every tank side by side, a unit row under the headings, one tank shallower than the
        // others and one starting higher; numbers typed as text are read.
        QTest::newRow("side by side")
            << book({{QStringLiteral("Tanks"),
                   {{t("Sounding"), t("HFO 1 P"), t("No. 2 DB WBT (S)"), t("LO sump"), t("LCG (m)"), t("Total")},
                       {t("(mm)"), t("(m3)"), blank, blank, blank, blank}, {0.0, 0.0, 0.0, blank, 12.0, 0.0},
                       {500.0, 10.0, 20.0, t("1.5"), 12.0, 31.5}, {1000.0, 30.0, blank, 3.0, 12.0, 33.0}}}})
            << std::vector<Tank> {
                   makeTank(QStringLiteral("HFO 1 P"), TankKind::fuelOil, {0.0, 0.5, 1.0}, {{0.0}, {10.0}, {30.0}}),
                   makeTank(QStringLiteral("No. 2 DB WBT (S)"), TankKind::ballast, {0.0, 0.5}, {{0.0}, {20.0}}),
                   makeTank(QStringLiteral("LO sump"), TankKind::lubricatingOil, {0.5, 1.0}, {{1.5}, {3.0}})};

        // As stability books lay their tables out: a title, headings over units and trims, an
        // ullage and centres of gravity beside the volumes, a note under the table; and a sheet
        // of several tanks whose headings end in their unit.
        // A unit written as a word after the heading.
        QTest::newRow("units as words")
            << book({{QStringLiteral("FWT 1"), {{t("Sounding, cm"), t("Volume")}, {0.0, 0.0}, {120.0, 8.0}}},
                   {QStringLiteral("FWT 2"), {{t("Sounding mm"), t("Volume")}, {0.0, 0.0}, {120.0, 8.0}}}})
            << std::vector<Tank> {makeTank(QStringLiteral("FWT 1"), TankKind::freshWater, {0.0, 1.2}, {{0.0}, {8.0}}),
                   makeTank(QStringLiteral("FWT 2"), TankKind::freshWater, {0.0, 0.12}, {{0.0}, {8.0}})};

        QTest::newRow("a stability book") << book(
            {{QStringLiteral("No.1 WBT (P)"),
                 {{t("SOUNDING TABLE  No.1 WATER BALLAST TANK (P)")}, {t("Frame 20-45")}, {},
                     {t("Sounding"), t("Ullage"), t("Volume (m\u00B3) at trim"), blank, blank, blank, t("LCG"),
                         t("VCG")},
                     {t("(cm)"), t("(cm)"), -1.0, -0.5, 0.0, 0.5, t("(m)"), t("(m)")},
                     {0.0, 1200.0, 0.0, 0.0, 0.0, 0.0, 50.1, 0.0}, {50.0, 1150.0, 10.0, 10.5, 11.0, 11.5, 50.1, 0.25},
                     {100.0, 1100.0, 25.0, 26.0, 27.0, 28.0, 50.1, 0.5},
                     {150.0, 1050.0, 45.0, 46.0, 47.0, 48.0, 50.1, 0.75}, {}, {t("Note: volumes at 100% filling")}}},
                {QStringLiteral("FO tanks"),
                    {{t("Sound. (m)"), t("No.1 HFO Tk (P) m3"), t("No.1 HFO Tk (S) m3"), t("MDO Serv. Tk")},
                        {0.0, 0.0, 0.0, 0.0}, {0.5, 3.0, 4.0, 0.5}, {1.0, 6.0, 8.0, 1.0}, {1.5, 9.0, 12.0, blank},
                        {2.0, 12.0, 16.0, blank}}},
                {QStringLiteral("Sheet3"), {}}})
                                          << std::vector<Tank> {
                                                 makeTank(QStringLiteral("No.1 WBT (P)"), TankKind::ballast,
                                                     {0.0, 0.5, 1.0, 1.5},
                                                     {{0.0, 0.0, 0.0, 0.0}, {10.0, 10.5, 11.0, 11.5},
                                                         {25.0, 26.0, 27.0, 28.0}, {45.0, 46.0, 47.0, 48.0}},
                                                     {-1.0, -0.5, 0.0, 0.5}),
                                                 makeTank(QStringLiteral("No.1 HFO Tk (P)"), TankKind::fuelOil,
                                                     {0.0, 0.5, 1.0, 1.5, 2.0}, {{0.0}, {3.0}, {6.0}, {9.0}, {12.0}}),
                                                 makeTank(QStringLiteral("No.1 HFO Tk (S)"), TankKind::fuelOil,
                                                     {0.0, 0.5, 1.0, 1.5, 2.0}, {{0.0}, {4.0}, {8.0}, {12.0}, {16.0}}),
                                                 makeTank(QStringLiteral("MDO Serv. Tk"), TankKind::dieselOil,
                                                     {0.0, 0.5, 1.0}, {{0.0}, {0.5}, {1.0}})};

        // Trims under empty headings beside the sounding's.
        QTest::newRow("trims under empty headings") << book(
            {{QStringLiteral("FWT 3"), {{t("Sounding (m)")}, {blank, -1.0, 1.0}, {0.0, 0.0, 0.0}, {1.0, 4.0, 5.0}}}})
                                                    << std::vector<Tank> {
                                                           makeTank(QStringLiteral("FWT 3"), TankKind::freshWater,
                                                               {0.0, 1.0}, {{0.0, 0.0}, {4.0, 5.0}}, {-1.0, 1.0})};

        // An empty sheet and a sheet of notes are passed over.
        QTest::newRow("sheets passed over") << book({{QStringLiteral("Empty"), {}},
            {QStringLiteral("Notes"), {{t("Tables of the tanks")}}}, soundedSheet(QStringLiteral("APT"))})
                                            << std::vector<Tank> {soundedTank(QStringLiteral("APT"))};
    }

    void importsTanks()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(std::vector<Tank>, expected);
        const TankTableImport read = importTankTables(workbook);
        QCOMPARE(read.tanks.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(read.tanks[i].name, expected[i].name);
            QCOMPARE(int(read.tanks[i].kind), int(expected[i].kind));
            QCOMPARE(read.tanks[i].trims, expected[i].trims);
            QCOMPARE(read.tanks[i].soundings, expected[i].soundings);
            QCOMPARE(read.tanks[i].volumes, expected[i].volumes);
            QVERIFY(read.tanks[i] == expected[i]);
        }
        QCOMPARE(tankListFailure(read.tanks), QString());
    }

    void warnsOfSheetsNotRead()
    {
        const TankTableImport read = importTankTables(
            book({{QStringLiteral("Empty"), {}}, {QStringLiteral("Notes"), {{t("Tables of the tanks")}}},
                {QStringLiteral("Trim corrections"), {{t("Sounding (m)"), t("Correction (cm)")}, {1.0, 2.0}}},
                soundedSheet(QStringLiteral("FPT"))}));
        QCOMPARE(read.tanks.size(), std::size_t(1));
        QCOMPARE(read.warnings,
            QStringList({QStringLiteral("Sheet \"Notes\" has no sounding column and was not read."),
                QStringLiteral("Sheet \"Trim corrections\" has a sounding column but no volume column beside it and "
                               "was not read.")}));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QStringList>("parts");

        QTest::newRow("soundings not rising")
            << book({soundedSheet(QStringLiteral("WBT 1 P")),
                   {QStringLiteral("WBT 2 S"),
                       {{t("Sounding (cm)"), t("m3")}, {0.0, 0.0}, {60.0, 10.0}, {50.0, 20.0}}}})
            << QStringList {QStringLiteral("Tank WBT 2 S on sheet \"WBT 2 S\", row 4"),
                   QStringLiteral("the sounding 50 cm does not rise above the 60 cm of row 3")};
        QTest::newRow("soundings repeated side by side")
            << book({{QStringLiteral("Tanks"),
                   {{t("Sounding (m)"), t("FWT 1"), t("FWT 2")}, {0.0, 0.0, 0.0}, {1.0, 5.0, 6.0}, {1.0, 7.0, 8.0}}}})
            << QStringList {QStringLiteral("Tank FWT 1 on sheet \"Tanks\", row 4"), QStringLiteral("does not rise")};
        QTest::newRow("a sounding in decimal feet under a feet-and-inches heading")
            << book({{QStringLiteral("FWT"), {{t("Sounding (ft-in)"), t("m3")}, {0.0, 0.0}, {t("1.5"), 5.0}}}})
            << QStringList {QStringLiteral("Tank FWT on sheet \"FWT\", row 3: the sounding \"1.5\" is not "
                                           "written in feet and inches")};
        QTest::newRow("soundings in cm headed as m")
            << book({{QStringLiteral("FWT"), {{t("Sounding (m)"), t("m3")}, {0.0, 0.0}, {50.0, 5.0}, {100.0, 12.0}}}})
            << QStringList {QStringLiteral("Tank FWT on sheet \"FWT\", row 4: the sounding 100 m is deeper than any "
                                           "tank; if the soundings are in cm or mm, say so in the heading")};
        QTest::newRow("volume falling at a trim")
            << book({{QStringLiteral("HFO 2"),
                   {{t("Sounding (m)"), t("Trim -1.0"), t("Trim +1.0")}, {0.0, 0.0, 0.0}, {1.0, 5.0, 6.0},
                       {2.0, 9.0, 5.5}}}})
            << QStringList {QStringLiteral("Tank HFO 2 on sheet \"HFO 2\", row 4"),
                   QStringLiteral("the volume at a trim of +1 m falls from 6 m\u00B3 to 5.5 m\u00B3")};
        QTest::newRow("text in a volume cell")
            << book({{QStringLiteral("Tanks"),
                   {{t("Sounding (m)"), t("FWT 1"), t("FWT 2")}, {0.0, 0.0, 0.0}, {1.0, 5.0, t("6,5 m3")}}}})
            << QStringList {QStringLiteral("Tank FWT 2 on sheet \"Tanks\", row 3"),
                   QStringLiteral("the volume \"6,5 m3\" under \"FWT 2\" is not a number")};
        QTest::newRow("decimal comma") << book(
            {{QStringLiteral("DOT"), {{t("Sounding"), t("Volume")}, {0.0, 0.0}, {1.0, t("5,25")}}}})
                                       << QStringList {QStringLiteral(
                                              "Tank DOT on sheet \"DOT\", row 3: the volume \"5,25\" under "
                                              "\"Volume\" is not a number: write it with a decimal point")};
        QTest::newRow("text in a sounding cell")
            << book({{QStringLiteral("DOT"), {{t("Sounding"), t("Volume")}, {0.0, 0.0}, {t("1 m"), 5.0}}}})
            << QStringList {QStringLiteral("Tank DOT on sheet \"DOT\", row 3"),
                   QStringLiteral("the sounding \"1 m\" is not a number")};
        QTest::newRow("text in a sounding cell side by side")
            << book({{QStringLiteral("Tanks"),
                   {{t("Sounding (m)"), t("FWT 1"), t("FWT 2")}, {0.0, 0.0, 0.0}, {t("one"), 5.0, 6.0}}}})
            << QStringList {QStringLiteral("Sheet \"Tanks\", row 3: the sounding \"one\" is not a number.")};
        QTest::newRow("two sheets of one tank") << book({soundedSheet(QStringLiteral("WBT 1")),
            {QStringLiteral("Ballast"), {{t("Sounding (m)"), t("WBT 1"), t("WBT 2")}, {0.0, 0.0, 0.0}}}})
                                                << QStringList {QStringLiteral("Two tables are for tank WBT 1"),
                                                       QStringLiteral("on sheets \"WBT 1\" and \"Ballast\"")};
        QTest::newRow("two columns of one tank")
            << book({{QStringLiteral("Tanks"), {{t("Sounding (m)"), t("FWT 1"), t("FWT 1 (m3)")}, {0.0, 0.0, 0.0}}}})
            << QStringList {QStringLiteral("Two tables are for tank FWT 1 on sheet \"Tanks\"")};
        QTest::newRow("negative volume") << book(
            {{QStringLiteral("FWT"), {{t("Sounding (m)"), t("Volume (m3)")}, {0.0, -1.0}, {1.0, 5.0}}}})
                                         << QStringList {QStringLiteral("Tank FWT on sheet \"FWT\", row 2"),
                                                QStringLiteral("is negative")};
        QTest::newRow("negative sounding")
            << book({{QStringLiteral("FWT"), {{t("Sounding (m)"), t("Volume (m3)")}, {-0.1, 0.0}, {1.0, 5.0}}}})
            << QStringList {
                   QStringLiteral("Tank FWT on sheet \"FWT\", row 2"), QStringLiteral("the sounding -0.1 is negative")};
        QTest::newRow("sounding without a volume")
            << book({{QStringLiteral("FWT"),
                   {{t("Sounding (m)"), t("Trim 0"), t("Trim 1")}, {0.0, 0.0, 0.0}, {1.0, 5.0, blank}}}})
            << QStringList {QStringLiteral("Tank FWT on sheet \"FWT\", row 3 has a sounding of 1 m but no volume "
                                           "under \"Trim 1\".")};
        // Under a heading, a row of volumes without a sounding is no row of trims.
        QTest::newRow("volume without a sounding under the heading")
            << book({{QStringLiteral("FWT"), {{t("Sounding (m)"), t("Volume (m3)")}, {blank, 5.0}, {1.0, 6.0}}}})
            << QStringList {QStringLiteral("Tank FWT on sheet \"FWT\", row 2 has a volume but no sounding.")};
        QTest::newRow("volume without a sounding")
            << book({{QStringLiteral("FWT"), {{t("Sounding (m)"), t("Volume (m3)")}, {0.0, 0.0}, {blank, 5.0}}}})
            << QStringList {QStringLiteral("Tank FWT on sheet \"FWT\", row 3 has a volume but no sounding.")};
        QTest::newRow("gap in a column side by side")
            << book({{QStringLiteral("Tanks"),
                   {{t("Sounding (m)"), t("FWT 1"), t("FWT 2")}, {0.0, 0.0, 0.0}, {1.0, 5.0, blank}, {2.0, 9.0, 8.0}}}})
            << QStringList {QStringLiteral("Tank FWT 2 on sheet \"Tanks\", row 3 has no volume")};
        QTest::newRow("table by ullage") << book(
            {{QStringLiteral("FWT"), {{t("Ullage (m)"), t("Volume (m3)")}, {0.0, 50.0}, {1.0, 25.0}}}})
                                         << QStringList {QStringLiteral("Sheet \"FWT\" gives its table by ullage")};
        QTest::newRow("weights for volumes")
            << book({{QStringLiteral("FWT"), {{t("Sounding (m)"), t("Volume (t)")}, {0.0, 0.0}, {1.0, 25.0}}}})
            << QStringList {
                   QStringLiteral("Sheet \"FWT\": the column \"Volume (t)\" gives its volumes in \"t\", which is not")};
        QTest::newRow("two columns of one trim")
            << book({{QStringLiteral("FWT"),
                   {{t("Sounding (m)"), t("Trim 0"), t("Even keel")}, {0.0, 0.0, 0.0}, {1.0, 5.0, 5.0}}}})
            << QStringList {QStringLiteral("Sheet \"FWT\" (tank FWT) has two volume columns for one trim")};
        QTest::newRow("trims beside tanks")
            << book({{QStringLiteral("FWT"),
                   {{t("Sounding (m)"), t("Trim 0"), t("FWT 2")}, {0.0, 0.0, 0.0}, {1.0, 5.0, 5.0}}}})
            << QStringList {QStringLiteral("Sheet \"FWT\" mixes volume or trim columns (\"Trim 0\") with columns "
                                           "named as tanks (\"FWT 2\")")};
        QTest::newRow("no tank table") << book({{QStringLiteral("Notes"), {{t("Draft (m)"), t("Displacement (t)")}}}})
                                       << QStringList {QStringLiteral("The workbook holds no tank calibration table"),
                                              QStringLiteral("Sheet \"Notes\" has no sounding column")};
        std::vector<XlsxTestRow> rows {{t("Sounding (m)"), t("Volume")}};
        for (int i = 0; i <= 5000; ++i)
            rows.push_back({i / 1000.0, double(i)});
        QTest::newRow("over the row limit")
            << book({{QStringLiteral("FWT"), rows}})
            << QStringList {QStringLiteral("Worksheet exceeds 5,000 rows. Split the tank tables over several sheets")};
    }

    void refuses()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QStringList, parts);
        try {
            importTankTables(workbook);
            QFAIL("the workbook was imported");
        } catch (const FormatError& error) {
            for (const QString& part : parts) {
                if (!error.message().contains(part))
                    QFAIL(qPrintable(QStringLiteral("\"%1\" is not in \"%2\"").arg(part, error.message())));
            }
        }
    }

    // Sheets of tanks side by side: more tanks than any vessel has are refused, not merged.
    void refusesMoreTanksThanAVesselHas()
    {
        std::vector<TestSheet> sheets;
        int number = 0;
        for (int sheet = 0; sheet < 8; ++sheet) {
            XlsxTestRow headings {t("Sounding (m)")};
            XlsxTestRow empty {0.0};
            XlsxTestRow full {1.0};
            for (int column = 0; column < 255; ++column) {
                headings.push_back(QStringLiteral("WBT %1").arg(++number));
                empty.push_back(0.0);
                full.push_back(10.0);
            }
            sheets.push_back({QStringLiteral("Tanks %1").arg(sheet + 1), {headings, empty, full}});
        }
        try {
            importTankTables(book(sheets));
            QFAIL("the workbook was imported");
        } catch (const FormatError& error) {
            QCOMPARE(error.message(),
                QStringLiteral(
                    "The workbook holds the tables of more than 2,000 tanks, far more than any vessel has."));
        }
        // One sheet fewer is a vessel's list: 1,785 tanks.
        sheets.pop_back();
        QCOMPARE(importTankTables(book(sheets)).tanks.size(), std::size_t(7 * 255));
    }

    void refusesDamagedWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = book({soundedSheet(QStringLiteral("WBT 1 P"))});
        QTest::newRow("not a zip") << QByteArray("Sounding;Volume\n0;0\n1;10\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("truncated zip") << good.left(good.size() / 2);
        QByteArray flipped = good;
        flipped[flipped.size() / 3] = char(~flipped[flipped.size() / 3]);
        flipped[flipped.size() / 3 + 1] = char(~flipped[flipped.size() / 3 + 1]);
        QTest::newRow("damaged part") << flipped;
    }

    void refusesDamagedWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(OperationError, importTankTables(bytes));
    }

    void warnsOfSteps_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("a peak tank widening") << book({{QStringLiteral("FPT"), wideningRows()}}) << QStringList();
        QTest::newRow("a digit too many in the last row")
            << book({{QStringLiteral("FPT"), wideningRows(10.0)}})
            << QStringList {QStringLiteral("Tank FPT on sheet \"FPT\", rows 9 to 10: the volume rises from")};
        QTest::newRow("one trim's column")
            << book({{QStringLiteral("DB 1"),
                   {{t("Sounding (m)"), t("Trim 0"), t("Trim 2")}, {0.0, 0.0, 0.0}, {0.1, 1.0, 1.0}, {0.2, 2.0, 2.0},
                       {0.3, 3.0, 3.0}, {0.4, 4.0, 4.0}, {0.5, 5.0, 50.0}}}})
            << QStringList {QStringLiteral("Tank DB 1 on sheet \"DB 1\", rows 6 to 7: the volume at a trim of +2 m "
                                           "rises from 4 m\u00B3 to 50 m\u00B3 between soundings of 0.4 m and 0.5 m")};
    }

    void warnsOfSteps()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QStringList, warnings);
        const TankTableImport read = importTankTables(workbook);
        QCOMPARE(read.tanks.size(), std::size_t(1));
        QCOMPARE(read.warnings.size(), warnings.size());
        for (int i = 0; i < warnings.size(); ++i)
            QVERIFY2(read.warnings[i].startsWith(warnings[i]), qPrintable(read.warnings[i]));
    }

    // Volumes no tank could hold (past 4,000 m² of section, or the vessel's L × B when it is
    // known), and a row in another unit, are refused with what to correct, the unit named where the
    // row falls in line under it; a wide tank and a last step steep for no unit's sake are imported.
    void checksSizeAndUnitSlips_data()
    {
        QTest::addColumn<std::vector<XlsxTestRow>>("rows");
        QTest::addColumn<QString>("refusal"); // empty: imported
        QTest::addColumn<double>("lbp"); // 0: the vessel is not known
        QTest::addColumn<double>("breadth");
        const XlsxTestRow heading {t("Sounding (m)"), t("Volume (m3)")};
        const XlsxTestRow headingCm {t("Sounding (cm)"), t("Volume (m3)")};
        const auto rising = [&heading](std::size_t slip, double sounding, double volume) {
            std::vector<XlsxTestRow> rows {heading};
            for (std::size_t i = 0; i < 6; ++i)
                rows.push_back({i == slip ? sounding : 0.5 * double(i), i == slip ? volume : 10.0 * double(i) + 5.0});
            return rows;
        };
        QTest::newRow("volumes in litres headed as m3")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {1.0, 9000.0}, {2.0, 18000.0}}
            << QStringLiteral("Tank DB on sheet \"DB\", rows 2 to 4: the volume rises by 18000 m\u00B3 over "
                              "soundings of 0 m to 2 m, more than a tank 4,000 m\u00B2 in section would hold; if the "
                              "volumes are in litres, say so in the heading, as in \"Volume (ltrs)\".")
            << 0.0 << 0.0;
        QTest::newRow("a hold-wide tank")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {1.0, 3000.0}, {2.0, 6000.0}} << QString() << 0.0 << 0.0;
        QTest::newRow("the last sounding in cm")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {0.1, 1.0}, {0.2, 2.0}, {0.3, 3.0}, {45.0, 4.5}}
            << QStringLiteral("Tank DB on sheet \"DB\", row 6: the volume of 4.5 m\u00B3 at 45 m is far off the "
                              "rows above it, and in line with them if it is the sounding in cm read as m (0.45 m); "
                              "correct the row.")
            << 0.0 << 0.0;
        QTest::newRow("the last volume in litres")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {0.1, 1.0}, {0.2, 2.0}, {0.3, 3.0}, {0.4, 4000.0}}
            << QStringLiteral("Tank DB on sheet \"DB\", row 6: the volume of 4000 m\u00B3 at 0.4 m is far off the "
                              "rows above it, and in line with them if it is the volume in litres read as m\u00B3 "
                              "(4 m\u00B3); correct the row.")
            << 0.0 << 0.0;
        QTest::newRow("a last step ten times as steep: only a warning")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {0.1, 1.0}, {0.2, 2.0}, {0.3, 3.0}, {0.4, 13.0}}
            << QString() << 0.0 << 0.0;
        QTest::newRow("a hold-wide tank past the vessel's L \u00D7 B")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {1.0, 3000.0}, {2.0, 6000.0}}
            << QStringLiteral("Tank DB on sheet \"DB\", rows 2 to 4: the volume rises by 6000 m\u00B3 over "
                              "soundings of 0 m to 2 m, more than a tank as large in section as the ship\u2019s LBP "
                              "\u00D7 breadth (100 m \u00D7 20 m = 2,000 m\u00B2) would hold; if the volumes are in "
                              "litres, say so in the heading, as in \"Volume (ltrs)\".")
            << 100.0 << 20.0;
        QTest::newRow("a tank past 4,000 m\u00B2 within a large vessel's L \u00D7 B") << std::vector<XlsxTestRow> {
            heading, {0.0, 0.0}, {1.0, 9000.0}, {2.0, 18000.0}} << QString() << 300.0 << 50.0;
        // Rows of 0.5 m and 10 m³ steps from 5 m³; row 4 of the sheet (the third of the table) slips.
        QTest::newRow("a sounding in cm amid rows in m")
            << rising(2, 100.0, 25.0)
            << QStringLiteral("Tank DB on sheet \"DB\", row 4: the sounding 100 m is deeper than any tank, and in "
                              "line with the rows beside it if it is the sounding in cm read as m (1 m); correct the "
                              "row.")
            << 0.0 << 0.0;
        QTest::newRow("a shallow sounding in cm amid rows in m")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {0.1, 1.0}, {20.0, 2.0}, {0.3, 3.0}, {0.4, 4.0}}
            << QStringLiteral("Tank DB on sheet \"DB\", row 5: the sounding 0.3 m does not rise above the 20 m of "
                              "row 4; the soundings of a calibration table must rise from the bottom of the tank up. "
                              "Row 4 falls in line with the rows beside it if its sounding is in cm read as m (0.2 m); "
                              "correct that row.")
            << 0.0 << 0.0;
        QTest::newRow("the first sounding in cm")
            << std::vector<XlsxTestRow> {heading, {10.0, 0.0}, {0.2, 1.0}, {0.3, 2.0}, {0.4, 3.0}}
            << QStringLiteral("Tank DB on sheet \"DB\", row 3: the sounding 0.2 m does not rise above the 10 m of "
                              "row 2; the soundings of a calibration table must rise from the bottom of the tank up. "
                              "Row 2 falls in line with the rows beside it if its sounding is in cm read as m (0.1 m); "
                              "correct that row.")
            << 0.0 << 0.0;
        QTest::newRow("a sounding out of order for no unit's sake")
            << std::vector<XlsxTestRow> {heading, {0.0, 0.0}, {0.1, 1.0}, {0.5, 2.0}, {0.3, 3.0}, {0.4, 4.0}}
            << QStringLiteral("Tank DB on sheet \"DB\", row 5: the sounding 0.3 m does not rise above the 0.5 m of "
                              "row 4; the soundings of a calibration table must rise from the bottom of the tank up.")
            << 0.0 << 0.0;
        QTest::newRow("a table in cm with one row too deep is not read as a slip to m")
            << std::vector<XlsxTestRow> {headingCm, {0.0, 0.0}, {10.0, 1.0}, {2000.0, 2.0}, {30.0, 3.0}, {40.0, 4.0}}
            << QStringLiteral("Tank DB on sheet \"DB\", row 5: the sounding 30 cm does not rise above the 2000 cm of "
                              "row 4; the soundings of a calibration table must rise from the bottom of the tank up.")
            << 0.0 << 0.0;
        QTest::newRow("a volume in litres amid rows in m\u00B3")
            << rising(3, 1.5, 35000.0)
            << QStringLiteral("Tank DB on sheet \"DB\", row 6: the volume falls from 35000 m\u00B3 to 45 m\u00B3; a "
                              "tank holds more, never less, as its sounding rises. Row 5 falls in line with the rows "
                              "beside it if its volume is in litres read as m\u00B3 (35 m\u00B3); correct that row.")
            << 0.0 << 0.0;
        QTest::newRow("a volume too large for no unit's sake")
            << rising(3, 1.5, 350.0)
            << QStringLiteral("Tank DB on sheet \"DB\", row 6: the volume falls from 350 m\u00B3 to 45 m\u00B3; a "
                              "tank holds more, never less, as its sounding rises.")
            << 0.0 << 0.0;
    }

    void checksSizeAndUnitSlips()
    {
        QFETCH(std::vector<XlsxTestRow>, rows);
        QFETCH(QString, refusal);
        QFETCH(double, lbp);
        QFETCH(double, breadth);
        const QByteArray workbook = book({{QStringLiteral("DB"), rows}});
        const TankSectionLimit limit = tankSectionLimit(lbp, breadth);
        if (refusal.isEmpty()) {
            QCOMPARE(importTankTables(workbook, nullptr, limit).tanks.size(), std::size_t(1));
            return;
        }
        try {
            importTankTables(workbook, nullptr, limit);
            QFAIL("the workbook was imported");
        } catch (const FormatError& error) {
            QCOMPARE(error.message(), refusal);
        }
    }

    void guessesKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("WBT 1 P") << "WBT 1 P" << int(TankKind::ballast);
        QTest::newRow("No.3WBT(S)") << "No.3WBT(S)" << int(TankKind::ballast);
        QTest::newRow("Fore peak") << "Fore peak" << int(TankKind::ballast);
        QTest::newRow("FWT") << "FWT" << int(TankKind::freshWater);
        QTest::newRow("Drinking water") << "Drinking water" << int(TankKind::freshWater);
        QTest::newRow("HFO 2 S") << "HFO 2 S" << int(TankKind::fuelOil);
        QTest::newRow("H.F.O. settling") << "H.F.O. settling" << int(TankKind::fuelOil);
        QTest::newRow("VLSFO1") << "VLSFO1" << int(TankKind::fuelOil);
        QTest::newRow("MGO service") << "MGO service" << int(TankKind::dieselOil);
        QTest::newRow("Diesel fuel") << "Diesel fuel" << int(TankKind::dieselOil);
        QTest::newRow("LO sump") << "LO sump" << int(TankKind::lubricatingOil);
        QTest::newRow("Lub oil") << "Lub oil" << int(TankKind::lubricatingOil);
        QTest::newRow("Sludge") << "Sludge" << int(TankKind::other);
        QTest::newRow("Slop (P)") << "Slop (P)" << int(TankKind::other);
        QTest::newRow("Follow") << "Follow" << int(TankKind::other);
    }

    void guessesKinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(guessTankKind(name)), kind);
    }

    // keltora-cli import-tanks gives what the import read, or the refusal with exit code 2.
    void commandLine_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("tanks") << book({soundedSheet(QStringLiteral("WBT 1 P")),
            {QStringLiteral("HFO 3"),
                {{t("Sounding (cm)"), t("Trim 1"), t("Trim -1")}, {0.0, 0.0, 0.0}, {50.0, 5.0, 6.0}}}})
                               << 0
                               << QByteArray(
                                      R"({"tanks":[{"name":"WBT 1 P","kind":"ballast","rows":4,"trims":[],)"
                                      R"("soundings":[0.0,0.5,1.0,2.0],"volumes":[[0.0],[10.0],[25.0],[60.0]]},)"
                                      R"({"name":"HFO 3","kind":"fuelOil","rows":2,"trims":[-1.0,1.0],)"
                                      R"("soundings":[0.0,0.5],"volumes":[[0.0,0.0],[6.0,5.0]]}],"warnings":[]})");
        QTest::newRow("damaged") << QByteArray("not a workbook") << 2 << QByteArray();
    }

    void commandLine()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, json);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("tanks.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(workbook), workbook.size());
        file.close();
        const ProcessRun run = runCli({QStringLiteral("import-tanks"), path, QStringLiteral("--json")});
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QVERIFY2(nlohmann::json::parse(run.out.toStdString()) == nlohmann::json::parse(json.toStdString()),
                run.out.constData());
        } else {
            QVERIFY2(run.err.startsWith("Tank table import failed: The file is not an xlsx workbook"), run.err);
        }
    }

    void readsTrimHeadings_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<std::optional<double>>("trim");
        QTest::newRow("Trim -1.0") << "Trim -1.0" << std::optional<double>(-1.0);
        QTest::newRow("-1.0 m") << "-1.0 m" << std::optional<double>(-1.0);
        QTest::newRow("Trim 0") << "Trim 0" << std::optional<double>(0.0);
        QTest::newRow("+1.0") << "+1.0" << std::optional<double>(1.0);
        QTest::newRow("minus sign") << "\u22120.5" << std::optional<double>(-0.5);
        QTest::newRow("Trim = 1,5 m") << "Trim = 1,5 m" << std::optional<double>(1.5);
        QTest::newRow("by the head") << "1.0 m by the head" << std::optional<double>(-1.0);
        QTest::newRow("Volume at trim") << "Volume (m\u00B3) at trim +2.0" << std::optional<double>(2.0);
        QTest::newRow("Even keel") << "Even keel" << std::optional<double>(0.0);
        QTest::newRow("tank name") << "WBT 1 P" << std::optional<double>();
        QTest::newRow("T1") << "T1" << std::optional<double>();
        QTest::newRow("Volume") << "Volume (m3)" << std::optional<double>();
        QTest::newRow("too many digits") << "123.5" << std::optional<double>();
    }

    void readsTrimHeadings()
    {
        QFETCH(QString, heading);
        QFETCH(std::optional<double>, trim);
        QCOMPARE(tankHeadingTrim(heading), trim);
    }
};

KELTORA_TEST(TestTankTableImport)
#include "tst_tank_table_import.moc"
