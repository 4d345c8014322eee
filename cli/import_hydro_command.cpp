#include "import_hydro_command.h"

#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "common/regular_file.h"
#include "hydro/hydro_import.h"
#include "hydro/hydro_plausibility.h"
#include "hydro/hydrostatics_import.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace keltora::cli {

namespace {

using Json = nlohmann::ordered_json;

const char usageText[]
    = "usage: keltora-cli import-hydro FILE.pdf|FILE.xlsx [--lbp N] [--loa N] [--breadth N] [--json]\n";

Json rowsJson(const std::vector<HydroRow>& rows)
{
    Json list = Json::array();
    for (const HydroRow& row : rows) {
        Json object = Json::object();
        for (HydroField field : allHydroFields) {
            const auto found = row.find(field);
            if (found != row.end())
                object[hydroFieldName(field)] = found->second;
        }
        list.push_back(std::move(object));
    }
    return list;
}

void printTable(const HydroImportOutcome& outcome, std::FILE* out)
{
    const HydroAutoResult& result = outcome.table;
    std::fprintf(out, "%-8s", "#");
    for (HydroField field : allHydroFields)
        std::fprintf(out, " %14s", hydroFieldName(field));
    std::fputc('\n', out);
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        std::fprintf(out, "%-8zu", i + 1);
        for (HydroField field : allHydroFields) {
            const auto found = result.rows[i].find(field);
            const QString text = found == result.rows[i].end() ? QStringLiteral("-") : shortestDecimal(found->second);
            std::fprintf(out, " %14s", qPrintable(text));
        }
        std::fputc('\n', out);
    }
    std::fprintf(out, "%zu rows\n", result.rows.size());
    for (const QString& warning : outcome.warnings)
        std::fprintf(out, "warning: %s\n", warning.toUtf8().constData());
}

} // namespace

int runImportHydro(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QString path;
    HydroParticulars particulars;
    bool json = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1StringView("--json")) {
            json = true;
        } else if (argument == QLatin1StringView("--lbp") || argument == QLatin1StringView("--loa")
            || argument == QLatin1StringView("--breadth")) {
            const std::optional<double> value
                = i + 1 < arguments.size() ? parseFiniteDecimal(arguments.at(i + 1)) : std::nullopt;
            if (!value) {
                std::fprintf(err, "keltora-cli import-hydro: %s needs a number\n%s", qPrintable(argument), usageText);
                return 2;
            }
            (argument == QLatin1StringView("--lbp")          ? particulars.lbp
                    : argument == QLatin1StringView("--loa") ? particulars.loa
                                                             : particulars.breadth)
                = *value;
            ++i;
        } else if (path.isEmpty() && !argument.startsWith(QLatin1StringView("--"))) {
            path = argument;
        } else {
            std::fprintf(err, "keltora-cli import-hydro: unexpected argument %s\n%s", qPrintable(argument), usageText);
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fputs(usageText, err);
        return 2;
    }
    const std::optional<HydroFileKind> kind = hydroFileKindOf(path);
    if (!kind) {
        std::fprintf(err, "keltora-cli import-hydro: %s is neither a .pdf nor an .xlsx file\n", qPrintable(path));
        return 2;
    }

    HydroImportOutcome outcome;
    try {
        // Only a regular file within the bound: a device or a pipe is refused without a read.
        constexpr qint64 maxBytes = qint64(128) << 20;
        QByteArray bytes;
        if (const RegularFileCheck read = readRegularFile(path, maxBytes, bytes); !read.ok())
            throw OperationError(regularFileRefusal(read, maxBytes, QStringLiteral("hydrostatic table")));
        outcome = importHydrostaticFile(*kind, bytes, particulars);
    } catch (const std::exception& error) {
        std::fprintf(
            err, "%s%s\n", qPrintable(hydroImportFailurePrefix(*kind)), errorDescription(error).toUtf8().constData());
        return 2;
    }
    const HydroAutoResult& result = outcome.table;
    const HydroTrimmedImport& set = outcome.trimmed;
    if (json) {
        Json rows = rowsJson(result.rows);
        Json warnings = Json::array();
        for (const QString& warning : outcome.warnings)
            warnings.push_back(warning.toStdString());
        Json checks = Json::array();
        for (const HydroCheck& check : result.checks) {
            Json object = Json::object();
            object["row"] = check.row > 0 ? Json(check.row) : Json(nullptr);
            object["column"] = check.column ? Json(hydroFieldName(*check.column)) : Json(nullptr);
            object["kind"] = hydroCheckKindName(check.kind);
            object["message"] = check.message.toStdString();
            checks.push_back(std::move(object));
        }
        // Moved in, not copied: an initializer list would copy every row and check once more.
        Json document = Json::object();
        document["rows"] = std::move(rows);
        document["warnings"] = std::move(warnings);
        document["checks"] = std::move(checks);
        if (outcome.hasTrimmedSet()) {
            Json trims = Json::array();
            Json tables = Json::array();
            for (const HydroTrimmedSheet& sheet : set.sheets) {
                trims.push_back(sheet.trim);
                Json table = Json::object();
                table["trim"] = sheet.trim;
                table["rows"] = rowsJson(sheet.rows);
                tables.push_back(std::move(table));
            }
            document["trims"] = std::move(trims);
            document["tables"] = std::move(tables);
        }
        const std::string text = document.dump();
        std::fprintf(out, "%s\n", text.c_str());
    } else {
        printTable(outcome, out);
        if (outcome.hasTrimmedSet()) {
            std::fprintf(out, "%zu trimmed tables, trims %s (positive by the stern)\n", set.sheets.size(),
                trimRangeText(*trimmedTablesOf(set)).toUtf8().constData());
        }
    }
    return result.rows.empty() ? 1 : 0;
}

} // namespace keltora::cli
