// Workbooks built from the fuzzer's bytes: a valid xlsx package made in memory whose sheets,
// rows and cells the bytes choose (numbers mostly rising down a column, headings from the words
// of hydrostatic and tank tables, shared strings, inline strings, booleans, errors and formulas'
// cached values, cell references given, left out or out of order), so the input gets past the zip
// and XML checks to the sheet scanner, the hydrostatic recognition and the tank import. The
// reader refuses with a reason or reads sheets within the limits; the recognition's outcome holds
// its invariants; the tank import keeps a list of tanks or says why it has none.
#include "fuzz_byte_source.h"
#include "fuzz_hydro_checks.h"

#include "../hydro/xlsx_package.h"

#include "common/errors.h"
#include "formats/hydro_vocabulary.h"
#include "formats/xlsx_reader.h"
#include "fuzz_xlsx_limits.h"
#include "tanks/tank_table.h"
#include "tanks/tank_table_import.h"

using namespace keltora;
using namespace keltora::fuzz;

namespace {

constexpr std::initializer_list<const char*> headings = {"Draft", "Draught (m)", "Displacement (t)", "Disp. SW", "TPC",
    "T/cm", "MTC", "MCT 1 cm", "LCF", "LCF (m)", "LCB", "KMT", "Trim", "m", "t", "Sounding", "Ullage", "Volume (m³)",
    "FPT", "WBT 1 P", "Hydrostatic table", "Trim 0.5 m", "", "—"};

// The XML of one sheet; the shared strings it uses are added to strings.
QByteArray sheetXml(ByteSource& bytes, QByteArray& strings, int& stringCount)
{
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const int rows = bytes.chance(1) ? bytes.below(400) : bytes.between(1, 20);
    const int columns = bytes.between(1, 10);
    std::vector<double> columnValue(static_cast<std::size_t>(columns));
    for (double& value : columnValue)
        value = bytes.number(0.0, 1000.0);
    int rowNumber = 0;
    for (int r = 0; r < rows && !bytes.exhausted(); ++r) {
        rowNumber += bytes.chance(7) ? 1 : bytes.between(0, 3);
        const bool numbered = bytes.chance(6);
        sheet += numbered ? QByteArray("<row r=\"" + QByteArray::number(rowNumber) + "\">") : QByteArray("<row>");
        for (int c = 0; c < columns; ++c) {
            const int kind = bytes.below(16);
            if (kind == 0)
                continue; // a blank cell is left out
            const int column = bytes.chance(7) ? c : bytes.below(70);
            QByteArray cell = "<c";
            if (numbered && bytes.chance(7))
                cell += " r=\"" + test::xlsxColumnLetters(column) + QByteArray::number(rowNumber) + "\"";
            auto& value = columnValue[std::size_t(c)];
            switch (kind) {
            case 1:
            case 2: {
                cell += " t=\"s\"><v>";
                const bool fresh = stringCount == 0 || bytes.chance(5);
                if (fresh) {
                    strings += "<si><t>" + test::xmlEscaped(QString::fromUtf8(bytes.text(headings))) + "</t></si>";
                    ++stringCount;
                }
                const int index = fresh ? stringCount - 1 : bytes.below(stringCount + 2);
                cell += QByteArray::number(index) + "</v></c>";
                break;
            }
            case 3:
                cell += " t=\"inlineStr\"><is><t>" + test::xmlEscaped(QString::fromUtf8(bytes.text(headings)))
                    + "</t></is></c>";
                break;
            case 4:
                cell += " t=\"str\"><f>A1*2</f><v>" + QByteArray::fromStdString(bytes.decimal()) + "</v></c>";
                break;
            case 5:
                cell += bytes.chance(4) ? " t=\"b\"><v>1</v></c>" : " t=\"e\"><v>#DIV/0!</v></c>";
                break;
            case 6:
                cell += "><v>" + QByteArray::fromStdString(bytes.decimal()) + "</v></c>";
                break;
            default:
                // Numbers rising down their column, as a table's are, now and then falling back.
                value += bytes.chance(7) ? bytes.number(0.0, 5.0) : -bytes.number(0.0, 50.0);
                cell += "><v>" + QByteArray::number(value, 'g', bytes.chance(6) ? 6 : 17) + "</v></c>";
                break;
            }
            sheet += cell;
        }
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

QByteArray generatedWorkbook(ByteSource& bytes)
{
    std::vector<std::pair<QString, QByteArray>> sheets;
    QByteArray strings;
    int stringCount = 0;
    const int count = bytes.between(1, 4);
    for (int i = 0; i < count; ++i) {
        const QString name = bytes.chance(6) ? QStringLiteral("Sheet%1").arg(i + 1)
                                             : QString::fromUtf8(bytes.text({"Hydrostatics", "Trim 1.0", "FPT", ""}));
        sheets.emplace_back(name, sheetXml(bytes, strings, stringCount));
    }
    QByteArray shared;
    if (stringCount > 0) {
        shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                 "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""
            + QByteArray::number(stringCount) + "\">" + strings + "</sst>";
    }
    return test::xlsxPackage(sheets, shared);
}

void checkTanks(const std::vector<XlsxSheet>& sheets)
{
    try {
        const TankTableImport read = importTankSheets(sheets);
        check(!read.tanks.empty(), "an import that succeeds gives a tank");
        check(tankListFailure(read.tanks).isEmpty(), "the list of tanks is kept", tankListFailure(read.tanks));
        for (const Tank& tank : read.tanks) {
            check(!tank.soundings.empty(), "an imported tank has rows", tank.name);
            check(tank.soundings.front() >= 0.0, "soundings start at 0 or more", tank.name);
        }
    } catch (const FormatError& refused) {
        check(!refused.message().isEmpty(), "a refused workbook has a reason");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteSource bytes(data, size);
    const QByteArray package = generatedWorkbook(bytes);
    const XlsxLimits bounds = smallXlsxLimits();
    std::vector<XlsxSheet> workbook;
    try {
        workbook = readXlsx(package, bounds);
    } catch (const OperationError& refused) {
        check(!refused.message().isEmpty(), "a refused workbook has a reason");
        return 0;
    } catch (const XlsxLimitError&) {
        return 0;
    }
    HydroSheets sheets;
    for (const XlsxSheet& source : workbook) {
        for (const QStringList& cells : source.rows)
            check(cells.size() <= bounds.maxColumns, "a row within the column limit");
        if (!source.rows.empty())
            sheets.push_back({source.name, source.rows});
    }
    checkHydroImport(sheets);
    checkTanks(workbook);
    return 0;
}
