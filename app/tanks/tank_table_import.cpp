#include "tank_table_import.h"

#include "formats/hydro_feet_inches.h"
#include "formats/hydro_heading_rows.h"
#include "formats/hydro_vocabulary.h"
#include "formats/xlsx_import_workbook.h"
#include "tanks/tank_kind_guess.h"
#include "tanks/tank_table_checks.h"
#include "tanks/tank_table_headings.h"

#include "common/errors.h"
#include "common/sentence_list.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>

namespace keltora {

namespace {

// A cell of a table row: blank, a number, or a text that is no number.
struct TankCell
{
    enum class Kind { blank, number, text } kind = Kind::blank;
    double value = 0.0;
    QString text;
};

TankCell tankCell(const QStringList& row, int column)
{
    TankCell cell;
    if (column >= row.size())
        return cell;
    const QString& text = row.at(column);
    if (text.startsWith(hydroNumericMarker)) {
        if (const std::optional<double> value = hydroPlainNumber(QStringView(text).mid(1))) {
            cell.kind = TankCell::Kind::number;
            cell.value = *value;
            return cell;
        }
    }
    cell.text = text.startsWith(hydroNumericMarker) ? text.mid(1).trimmed() : text.trimmed();
    if (cell.text.isEmpty())
        return cell;
    // A number typed as text in plain notation ("12.5") is read; a decimal comma or a thousands
    // separator could mean either of two numbers, so such a text is refused as no number.
    if (const std::optional<double> value = hydroPlainNumber(cell.text)) {
        cell.kind = TankCell::Kind::number;
        cell.value = *value;
        return cell;
    }
    cell.kind = TankCell::Kind::text;
    return cell;
}

// " is not a number.", with how to write it when the text looks like a number written with a
// decimal comma or thousands separators.
QString notANumber(const QString& text)
{
    static const QRegularExpression commaNumber(QStringLiteral("^[+-]?[0-9.,\\s]*[0-9][0-9.,\\s]*$"));
    if (text.contains(QLatin1Char(',')) && commaNumber.match(text).hasMatch())
        return QStringLiteral(" is not a number: write it with a decimal point and no thousands separator, or keep "
                              "the cell a number.");
    return QStringLiteral(" is not a number.");
}

QString sheetNamed(const QString& sheet)
{
    return QStringLiteral("Sheet \"") + sheet + QLatin1Char('"');
}

QString shownText(const QString& text)
{
    return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QStringLiteral("...") : text) + QLatin1Char('"');
}

// The volume column of a tank, or of one trim of a tank, and the cell it is read from.
struct VolumeColumn
{
    int cell = 0;
    TankHeading heading;
};

// A sheet's heading: the reading column and the volume columns under it, and the first table row.
struct SheetHeading
{
    int readingCell = -1;
    TankHeading reading;
    std::vector<VolumeColumn> trims; // one tank by trim
    std::vector<VolumeColumn> volumes; // one tank, one column
    std::vector<VolumeColumn> names; // several tanks side by side
    int firstRow = 0;
};

struct ReadHeadings
{
    int readingCell = -1;
    std::vector<TankHeading> headings;
};

ReadHeadings readHeadings(const QStringList& row)
{
    ReadHeadings read;
    for (const QString& cell : row)
        read.headings.push_back(readTankHeading(cell));
    // A sounding column is preferred to an ullage column beside it.
    for (int i = 0; i < int(read.headings.size()) && read.readingCell < 0; ++i) {
        if (read.headings[i].role == TankHeadingRole::sounding)
            read.readingCell = i;
    }
    for (int i = 0; i < int(read.headings.size()) && read.readingCell < 0; ++i) {
        if (read.headings[i].role == TankHeadingRole::ullage)
            read.readingCell = i;
    }
    return read;
}

bool holdsVolumeHeading(const ReadHeadings& read)
{
    for (int i = 0; i < int(read.headings.size()); ++i) {
        const TankHeadingRole role = read.headings[i].role;
        if (i != read.readingCell
            && (role == TankHeadingRole::volume || role == TankHeadingRole::trim || role == TankHeadingRole::name))
            return true;
    }
    return false;
}

// Whether the row under a heading row completes it: no number under the reading heading, and
// either texts alone (units: "(cm)", "(m3)") or, under a group heading ("Volume (m³) at trim",
// "Trim") or empty headings, the trims of its columns: numbers (two at least, so that a lone
// volume typed without its sounding is never taken for a trim) or texts that give a trim.
bool isSubheading(const QStringList& lower, const ReadHeadings& upper)
{
    if (tankCell(lower, upper.readingCell).kind == TankCell::Kind::number)
        return false;
    if (isHydroSubheadingRow(lower))
        return true;
    int numberTrims = 0;
    bool textTrims = false;
    for (int i = 0; i < lower.size(); ++i) {
        if (i == upper.readingCell || lower.at(i).trimmed().isEmpty())
            continue;
        const TankCell cell = tankCell(lower, i);
        const TankHeading heading = readTankHeading(lower.at(i));
        if (cell.kind == TankCell::Kind::text && heading.role != TankHeadingRole::trim)
            continue; // a unit under its column
        const TankHeadingRole above = i < int(upper.headings.size()) ? upper.headings[i].role : TankHeadingRole::none;
        if (heading.role != TankHeadingRole::trim
            || (above != TankHeadingRole::volume && above != TankHeadingRole::none))
            return false;
        if (cell.kind == TankCell::Kind::number)
            ++numberTrims;
        else
            textTrims = true;
    }
    return textTrims || numberTrims >= 2;
}

// The heading of a sheet: the first row with a reading heading and a volume, trim or tank heading
// beside it, with the row under it when that completes it. None when no row has a reading heading
// (`readingSeen` tells whether one had a reading heading alone).
std::optional<SheetHeading> sheetHeading(const XlsxSheet& sheet, bool& readingSeen)
{
    readingSeen = false;
    for (int r = 0; r < int(sheet.rows.size()); ++r) {
        ReadHeadings read = readHeadings(sheet.rows[r]);
        if (read.readingCell < 0)
            continue;
        readingSeen = true;
        SheetHeading heading;
        heading.firstRow = r + 1;
        if (r + 1 < int(sheet.rows.size()) && isSubheading(sheet.rows[r + 1], read)) {
            QStringList lower = sheet.rows[r + 1];
            for (QString& cell : lower) {
                if (cell.startsWith(hydroNumericMarker))
                    cell = cell.mid(1);
            }
            QStringList texts = combinedHydroHeading(sheet.rows[r], lower);
            // The reading heading stands over its own column only: a trim beside it under an
            // empty heading is the trim alone.
            for (int i = 0; i < int(texts.size()); ++i) {
                const TankHeadingRole role = readTankHeading(texts[i]).role;
                const bool emptyAbove
                    = i >= int(read.headings.size()) || read.headings[i].role == TankHeadingRole::none;
                if (i != read.readingCell && i < lower.size() && emptyAbove
                    && (role == TankHeadingRole::sounding || role == TankHeadingRole::ullage))
                    texts[i] = lower[i];
            }
            ReadHeadings combined = readHeadings(texts);
            if (combined.readingCell >= 0 && holdsVolumeHeading(combined)) {
                read = std::move(combined);
                heading.firstRow = r + 2;
            }
        }
        if (!holdsVolumeHeading(read))
            continue;
        heading.readingCell = read.readingCell;
        heading.reading = read.headings[read.readingCell];
        for (int i = 0; i < int(read.headings.size()); ++i) {
            if (i == read.readingCell)
                continue;
            const TankHeading& h = read.headings[i];
            if (h.role == TankHeadingRole::trim)
                heading.trims.push_back({i, h});
            else if (h.role == TankHeadingRole::volume)
                heading.volumes.push_back({i, h});
            else if (h.role == TankHeadingRole::name)
                heading.names.push_back({i, h});
        }
        return heading;
    }
    return std::nullopt;
}

QString headingList(const std::vector<VolumeColumn>& columns)
{
    QStringList texts;
    for (const VolumeColumn& column : columns)
        texts.append(shownText(column.heading.text));
    return texts.join(QStringLiteral(", "));
}

// Refuses a volume heading in a unit that is no volume ("Volume (t)").
void checkVolumeUnits(const QString& sheet, const std::vector<VolumeColumn>& columns)
{
    for (const VolumeColumn& column : columns) {
        if (!column.heading.unknownUnit.isEmpty()) {
            throw FormatError(sheetNamed(sheet) + QStringLiteral(": the column ") + shownText(column.heading.text)
                + QStringLiteral(" gives its volumes in \"") + column.heading.unknownUnit
                + QStringLiteral("\", which is not a unit of volume; give the volumes in m\u00B3 (\"m\u00B3\", \"m3\" "
                                 "or \"cu.m\") or in litres."));
        }
    }
}

// The unit of readings as the messages show them: feet and inches are kept as feet.
QString shownReadingUnit(const QString& unit)
{
    return unit == QLatin1StringView("ft-in") ? QStringLiteral("ft") : unit;
}

// The reading of a table row as written, refusing a text or a negative number; none for a blank.
// `where` names the row in the messages.
std::optional<double> rowReading(const QStringList& row, const SheetHeading& heading, const QString& where)
{
    const TankCell cell = tankCell(row, heading.readingCell);
    if (cell.kind == TankCell::Kind::blank)
        return std::nullopt;
    // Feet and inches ("3' 6\"", "3-06", "3.06"), kept in feet as written.
    if (heading.reading.readingUnit == QLatin1StringView("ft-in")) {
        if (const std::optional<double> feet = hydroFeetAndInches(row.at(heading.readingCell)))
            return *feet;
        const QString written = cell.kind == TankCell::Kind::text ? cell.text : tankShownNumber(cell.value);
        throw FormatError(where + QStringLiteral(": the sounding ") + shownText(written)
            + QStringLiteral(" is not written in feet and inches, as the heading says (3\u2032 6\u2033, 3-06 or "
                             "3.06); write the inches with two digits."));
    }
    if (cell.kind == TankCell::Kind::text) {
        throw FormatError(where + QStringLiteral(": the sounding ") + shownText(cell.text) + notANumber(cell.text));
    }
    if (cell.value < 0.0) {
        throw FormatError(where + QStringLiteral(": the sounding ") + tankShownNumber(cell.value)
            + QStringLiteral(" is negative; a sounding is measured up from the bottom of the tank."));
    }
    return cell.value;
}

double volumeOf(const TankCell& cell, const VolumeColumn& column, const QString& where)
{
    if (cell.kind == TankCell::Kind::text) {
        throw FormatError(where + QStringLiteral(": the volume ") + shownText(cell.text) + QStringLiteral(" under ")
            + shownText(column.heading.text) + notANumber(cell.text));
    }
    if (cell.value < 0.0) {
        throw FormatError(where + QStringLiteral(": the volume ") + tankShownNumber(cell.value)
            + QStringLiteral(" under ") + shownText(column.heading.text) + QStringLiteral(" is negative."));
    }
    return cell.value * column.heading.cubicMetres;
}

// Whether a row holds a number in the reading column or in one of the volume columns: a row that
// holds none (blank, a note under the table, a heading repeated down a printed table) is no row
// of the table.
bool isTableRow(const QStringList& row, const SheetHeading& heading, const std::vector<VolumeColumn>& columns)
{
    if (tankCell(row, heading.readingCell).kind == TankCell::Kind::number)
        return true;
    return std::any_of(columns.begin(), columns.end(),
        [&row](const VolumeColumn& column) { return tankCell(row, column.cell).kind == TankCell::Kind::number; });
}

struct ReadTank
{
    Tank tank;
    TankTablePlace place;
};

Tank namedTank(const QString& name)
{
    Tank tank;
    tank.name = name.trimmed();
    tank.kind = guessTankKind(tank.name);
    tank.readingType = TankReadingType::sounding;
    return tank;
}

TankTablePlace placeIn(const QString& sheet, const SheetHeading& heading)
{
    TankTablePlace place;
    place.sheet = sheet;
    place.readingUnit = shownReadingUnit(heading.reading.readingUnit);
    return place;
}

// One tank, the sheet's name its name: one volume column, or one per trim (sorted by trim).
ReadTank readOneTank(const XlsxSheet& sheet, const SheetHeading& heading)
{
    std::vector<VolumeColumn> columns = heading.trims.empty() ? heading.volumes : heading.trims;
    checkVolumeUnits(sheet.name, columns);
    ReadTank read {namedTank(sheet.name), placeIn(sheet.name, heading)};
    Tank& tank = read.tank;
    if (!heading.trims.empty()) {
        std::stable_sort(columns.begin(), columns.end(),
            [](const VolumeColumn& a, const VolumeColumn& b) { return a.heading.trim < b.heading.trim; });
        for (std::size_t i = 1; i < columns.size(); ++i) {
            if (columns[i].heading.trim == columns[i - 1].heading.trim) {
                throw FormatError(sheetNamed(sheet.name) + QStringLiteral(" (tank ") + tank.name
                    + QStringLiteral(") has two volume columns for one trim: ") + shownText(columns[i - 1].heading.text)
                    + QStringLiteral(" and ") + shownText(columns[i].heading.text) + QLatin1Char('.'));
            }
        }
        for (const VolumeColumn& column : columns)
            tank.trims.push_back(column.heading.trim);
    }
    for (int r = heading.firstRow; r < int(sheet.rows.size()); ++r) {
        const QStringList& row = sheet.rows[r];
        if (!isTableRow(row, heading, columns))
            continue;
        const QString where = tankRowPlace(tank.name, sheet.name, r + 1);
        const std::optional<double> reading = rowReading(row, heading, where);
        if (!reading)
            throw FormatError(where + QStringLiteral(" has a volume but no sounding."));
        std::vector<double> volumes;
        for (const VolumeColumn& column : columns) {
            const TankCell cell = tankCell(row, column.cell);
            if (cell.kind == TankCell::Kind::blank) {
                throw FormatError(where + QStringLiteral(" has a sounding of ") + tankShownNumber(*reading)
                    + QLatin1Char(' ') + shownReadingUnit(heading.reading.readingUnit)
                    + QStringLiteral(" but no volume under ") + shownText(column.heading.text) + QLatin1Char('.'));
            }
            volumes.push_back(volumeOf(cell, column, where));
        }
        tank.soundings.push_back(tankReadingMetres(heading.reading.readingUnit, *reading));
        tank.volumes.push_back(std::move(volumes));
        read.place.rows.push_back(r + 1);
        read.place.writtenReadings.push_back(*reading);
    }
    return read;
}

// Several tanks side by side, each column headed by its tank's name. A tank's column may start
// lower and end higher in the table than the others (a shallower tank); a blank between two of
// its volumes is refused.
std::vector<ReadTank> readSideBySide(const XlsxSheet& sheet, const SheetHeading& heading)
{
    checkVolumeUnits(sheet.name, heading.names);
    std::vector<ReadTank> tanks;
    for (const VolumeColumn& column : heading.names)
        tanks.push_back({namedTank(column.heading.name), placeIn(sheet.name, heading)});
    std::vector<int> blankSince(tanks.size(), 0); // the row of the first blank after a volume
    for (int r = heading.firstRow; r < int(sheet.rows.size()); ++r) {
        const QStringList& row = sheet.rows[r];
        if (!isTableRow(row, heading, heading.names))
            continue;
        // A sounding beside several tanks belongs to the sheet's row, not to one of them.
        const std::optional<double> reading
            = rowReading(row, heading, sheetNamed(sheet.name) + QStringLiteral(", row %1").arg(r + 1));
        bool anyVolume = false;
        for (std::size_t t = 0; t < tanks.size(); ++t) {
            const VolumeColumn& column = heading.names[t];
            const TankCell cell = tankCell(row, column.cell);
            ReadTank& read = tanks[t];
            const QString where = tankRowPlace(read.tank.name, sheet.name, r + 1);
            if (cell.kind == TankCell::Kind::blank) {
                if (!read.tank.soundings.empty() && !blankSince[t])
                    blankSince[t] = r + 1;
                continue;
            }
            anyVolume = true;
            const double volume = volumeOf(cell, column, where);
            if (!reading)
                throw FormatError(where + QStringLiteral(" has a volume but no sounding."));
            if (blankSince[t]) {
                throw FormatError(tankRowPlace(read.tank.name, sheet.name, blankSince[t])
                    + QStringLiteral(" has no volume, though the rows above and below it have; give every "
                                     "sounding between the tank's first and last its volume."));
            }
            read.tank.soundings.push_back(tankReadingMetres(heading.reading.readingUnit, *reading));
            read.tank.volumes.push_back({volume});
            read.place.rows.push_back(r + 1);
            read.place.writtenReadings.push_back(*reading);
        }
        if (!anyVolume) {
            throw FormatError(sheetNamed(sheet.name) + QStringLiteral(", row %1 has a sounding of ").arg(r + 1)
                + tankShownNumber(*reading) + QLatin1Char(' ') + shownReadingUnit(heading.reading.readingUnit)
                + QStringLiteral(" but no volume for any tank."));
        }
    }
    return tanks;
}

} // namespace

TankTableImport importTankTables(const QByteArray& xlsxBytes, HydroReadControl* control, const TankSectionLimit& limit)
{
    return importTankSheets(
        readImportWorkbook(
            xlsxBytes, QStringLiteral("Split the tank tables over several sheets, one tank a sheet."), control),
        limit);
}

TankTableImport importTankSheets(const std::vector<XlsxSheet>& workbook, const TankSectionLimit& limit)
{
    TankTableImport result;
    std::vector<ReadTank> read;
    QStringList skipped;
    for (const XlsxSheet& sheet : workbook) {
        if (std::all_of(sheet.rows.begin(), sheet.rows.end(), [](const QStringList& row) {
                return std::all_of(
                    row.begin(), row.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); });
            }))
            continue; // an empty sheet
        bool readingSeen = false;
        const std::optional<SheetHeading> heading = sheetHeading(sheet, readingSeen);
        if (!heading) {
            skipped.append(sheetNamed(sheet.name)
                + (readingSeen ? QStringLiteral(" has a sounding column but no volume column beside it")
                               : QStringLiteral(" has no sounding column"))
                + QStringLiteral(" and was not read."));
            continue;
        }
        if (heading->reading.role == TankHeadingRole::ullage) {
            throw FormatError(sheetNamed(sheet.name) + QStringLiteral(" gives its table by ullage (")
                + shownText(heading->reading.text)
                + QStringLiteral("); tank tables are read by sounding: give the soundings in a column headed "
                                 "\"Sounding\"."));
        }
        const bool oneTank = !heading->trims.empty() || !heading->volumes.empty();
        if (oneTank && !heading->names.empty()) {
            throw FormatError(sheetNamed(sheet.name) + QStringLiteral(" mixes volume or trim columns (")
                + headingList(heading->trims.empty() ? heading->volumes : heading->trims)
                + QStringLiteral(") with columns named as tanks (") + headingList(heading->names)
                + QStringLiteral("); a sheet holds one tank, by trim or not, or several tanks side by side."));
        }
        if (!heading->trims.empty() && !heading->volumes.empty()) {
            throw FormatError(sheetNamed(sheet.name) + QStringLiteral(" has a volume column (")
                + headingList(heading->volumes) + QStringLiteral(") beside columns by trim (")
                + headingList(heading->trims) + QStringLiteral("); head each volume column with its trim."));
        }
        if (heading->volumes.size() > 1) {
            throw FormatError(sheetNamed(sheet.name) + QStringLiteral(" has more than one volume column (")
                + headingList(heading->volumes)
                + QStringLiteral("); head each with its trim, or with its tank's name when the sheet holds "
                                 "several tanks."));
        }
        std::vector<ReadTank> tanks;
        if (oneTank)
            tanks.push_back(readOneTank(sheet, *heading));
        else
            tanks = readSideBySide(sheet, *heading);
        for (ReadTank& tank : tanks) {
            if (tank.tank.soundings.empty()) {
                skipped.append(QStringLiteral("Tank %1 on sheet \"%2\" has no soundings under its heading and was "
                                              "not read.")
                                   .arg(tank.tank.name, tank.place.sheet));
                continue;
            }
            read.push_back(std::move(tank));
        }
    }
    if (read.empty()) {
        QString message = QStringLiteral("The workbook holds no tank calibration table: no sheet has a heading row "
                                         "with a sounding column and a volume column under which the table is read.");
        if (!skipped.isEmpty())
            message += QLatin1Char(' ') + joinSentences(skipped);
        throw FormatError(message);
    }
    if (read.size() > std::size_t(maxVesselTanks)) {
        throw FormatError(QStringLiteral("The workbook holds the tables of more than %1 tanks, far more than any "
                                         "vessel has.")
                              .arg(QLocale(QLocale::English).toString(maxVesselTanks)));
    }
    std::map<QString, const ReadTank*> byName;
    for (const ReadTank& tank : read) {
        const auto [found, inserted] = byName.emplace(tank.tank.name, &tank);
        if (!inserted) {
            const QString first = found->second->place.sheet;
            const QString second = tank.place.sheet;
            const QString sheets = first == second ? QStringLiteral(" on sheet \"%1\"").arg(first)
                                                   : QStringLiteral(", on sheets \"%1\" and \"%2\"").arg(first, second);
            throw FormatError(QStringLiteral("Two tables are for tank ") + tank.tank.name + sheets
                + QStringLiteral("; each tank needs a name of its own."));
        }
        if (const QString failure = tankTableOrderFailure(tank.tank, tank.place); !failure.isEmpty())
            throw FormatError(failure);
        if (const QString failure = tankTableSizeFailure(tank.tank, tank.place, limit); !failure.isEmpty())
            throw FormatError(failure);
    }
    result.warnings = skipped;
    for (ReadTank& tank : read) {
        result.warnings.append(tankTableStepWarnings(tank.tank, tank.place));
        result.tanks.push_back(std::move(tank.tank));
    }
    if (const QString failure = tankListFailure(result.tanks); !failure.isEmpty())
        throw FormatError(failure);
    return result;
}

} // namespace keltora
