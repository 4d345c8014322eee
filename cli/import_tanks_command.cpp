#include "import_tanks_command.h"

#include "common/errors.h"
#include "common/number_format.h"
#include "common/regular_file.h"
#include "hydro/hydro_import.h"
#include "tanks/tank_table.h"
#include "tanks/tank_table_import.h"

#include <nlohmann/json.hpp>

namespace keltora::cli {

namespace {

using Json = nlohmann::ordered_json;

const char usageText[] = "usage: keltora-cli import-tanks FILE.xlsx [--json]\n";

QString trimsText(const Tank& tank)
{
    QStringList trims;
    for (double trim : tank.trims)
        trims.append(shortestDecimal(trim));
    return trims.isEmpty() ? QStringLiteral("-") : trims.join(QStringLiteral(", "));
}

} // namespace

int runImportTanks(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QString path;
    bool json = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1StringView("--json")) {
            json = true;
        } else if (path.isEmpty() && !argument.startsWith(QLatin1StringView("--"))) {
            path = argument;
        } else {
            std::fprintf(err, "keltora-cli import-tanks: unexpected argument %s\n%s", qPrintable(argument), usageText);
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fputs(usageText, err);
        return 2;
    }
    if (hydroFileKindOf(path) != HydroFileKind::xlsx) {
        std::fprintf(err, "keltora-cli import-tanks: %s is not an .xlsx file\n", qPrintable(path));
        return 2;
    }

    TankTableImport read;
    try {
        // Only a regular file within the bound: a device or a pipe is refused without a read.
        constexpr qint64 maxBytes = qint64(128) << 20;
        QByteArray bytes;
        if (const RegularFileCheck read = readRegularFile(path, maxBytes, bytes); !read.ok())
            throw OperationError(regularFileRefusal(read, maxBytes, QStringLiteral("workbook of tank tables")));
        read = importTankTables(bytes);
    } catch (const std::exception& error) {
        std::fprintf(err, "Tank table import failed: %s\n", errorDescription(error).toUtf8().constData());
        return 2;
    }

    if (json) {
        Json tanks = Json::array();
        for (const Tank& tank : read.tanks) {
            Json object = Json::object();
            object["name"] = tank.name.toStdString();
            object["kind"] = tankKindKey(tank.kind).toStdString();
            object["rows"] = tank.soundings.size();
            object["trims"] = tank.trims;
            object["soundings"] = tank.soundings;
            object["volumes"] = tank.volumes;
            tanks.push_back(std::move(object));
        }
        Json warnings = Json::array();
        for (const QString& warning : read.warnings)
            warnings.push_back(warning.toStdString());
        Json document = Json::object();
        document["tanks"] = std::move(tanks);
        document["warnings"] = std::move(warnings);
        std::fprintf(out, "%s\n", document.dump().c_str());
    } else {
        std::fprintf(out, "%-24s %-16s %6s  %s\n", "tank", "kind", "rows", "trims (m, positive by the stern)");
        for (const Tank& tank : read.tanks) {
            std::fprintf(out, "%-24s %-16s %6zu  %s\n", tank.name.toUtf8().constData(),
                tankKindName(tank.kind).toUtf8().constData(), tank.soundings.size(),
                trimsText(tank).toUtf8().constData());
        }
        std::fprintf(out, "%zu tanks\n", read.tanks.size());
        for (const QString& warning : read.warnings)
            std::fprintf(out, "warning: %s\n", warning.toUtf8().constData());
    }
    return 0;
}

} // namespace keltora::cli
