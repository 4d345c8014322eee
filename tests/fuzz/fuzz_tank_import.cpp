// The import of tank calibration tables on sheets of cell texts made from any text: every sheet is
// either refused with a reason (FormatError) or gives tanks that the vessel's list keeps, each with
// soundings that rise from 0 or more, volumes of 0 or more that never fall down a column, and trims
// that rise. The text is cut into sheets at form feeds (the first line of each is its name), into
// rows at line breaks and into cells at tabs; a cell "#1.5" is a number cell of the workbook. The
// first byte picks UTF-8 or UTF-16 for the rest (textOf).
#include "fuzz_support.h"

#include "common/errors.h"
#include "formats/hydro_vocabulary.h"
#include "tanks/tank_table.h"
#include "tanks/tank_table_import.h"

using namespace keltora;
using namespace keltora::fuzz;

namespace {

std::vector<XlsxSheet> sheetsOf(const QString& text)
{
    std::vector<XlsxSheet> sheets;
    for (const QString& part : text.split(QLatin1Char('\f'))) {
        QStringList lines = part.split(QLatin1Char('\n'));
        XlsxSheet sheet;
        sheet.name = lines.takeFirst();
        for (const QString& line : lines) {
            QStringList cells = line.split(QLatin1Char('\t'));
            for (QString& cell : cells) {
                // The reader gives a number cell as the marker and a plain decimal, and no text
                // begins with the marker.
                if (cell.startsWith(hydroNumericMarker))
                    cell.remove(0, 1);
                if (cell.startsWith(QLatin1Char('#')) && hydroPlainNumber(QStringView(cell).mid(1)))
                    cell = hydroNumericMarker + cell.mid(1);
            }
            sheet.rows.push_back(cells);
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

void checkTank(const Tank& tank)
{
    check(!tank.soundings.empty(), "an imported tank has rows", tank.name);
    check(tank.soundings.front() >= 0.0, "soundings start at 0 or more", tank.name);
    for (std::size_t row = 0; row < tank.volumes.size(); ++row) {
        for (std::size_t column = 0; column < tank.volumes[row].size(); ++column) {
            check(tank.volumes[row][column] >= 0.0, "volumes are 0 or more", tank.name);
            if (row > 0)
                check(tank.volumes[row][column] >= tank.volumes[row - 1][column], "volumes never fall", tank.name);
        }
    }
    check(tank.readingType == TankReadingType::sounding, "tanks are read by sounding", tank.name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<XlsxSheet> sheets = sheetsOf(textOf(data, size));
    try {
        const TankTableImport read = importTankSheets(sheets);
        check(!read.tanks.empty(), "an import that succeeds gives a tank");
        check(tankListFailure(read.tanks).isEmpty(), "the list of tanks is kept", tankListFailure(read.tanks));
        for (const Tank& tank : read.tanks)
            checkTank(tank);
        for (const QString& warning : read.warnings)
            check(!warning.isEmpty(), "a warning has a text");
    } catch (const FormatError& refused) {
        check(!refused.message().isEmpty(), "a refused workbook has a reason");
    }
    return 0;
}
