// Survey files built from the fuzzer's bytes rather than the bytes themselves: every member is
// of the right kind and mostly in range (the worked example's texts, nudged or replaced; rising
// hydrostatic tables; tanks with rising soundings; tank lines naming those tanks; trimmed tables;
// intermediate surveys), so the input passes the parser and reaches the calculation. A file is
// refused with a reason or opened; both surveys are then calculated (a failure has a reason, a
// success a finite cargo weight), and the survey saved, reopened and saved again gives the same
// bytes.
#include "fuzz_byte_source.h"
#include "fuzz_support.h"

#include "common/diagnostics.h"
#include "common/errors.h"
#include "tanks/tank_table.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>

#include <cmath>

using namespace keltora;
using namespace keltora::fuzz;

namespace {

using Json = nlohmann::ordered_json;

// The worked example, the starting point of every generated survey.
Json& example()
{
    static Json file;
    return file;
}

constexpr const char* columnKeys[] = {"drafts", "displacements", "tpcs", "mtcs", "lcfs", "lcbs", "lcas"};

// A text input: the example's text, kept or nudged by a small step; when mistyped, now and then
// any decimal or nothing.
Json inputText(ByteSource& bytes, const Json& given, bool mistyped)
{
    const std::string text = given.is_string() ? given.get<std::string>() : std::string();
    // A survey without mistyped texts is the example's, nudged: its calculations get through to
    // their end.
    switch (mistyped ? bytes.below(16) : 2 + bytes.below(30)) {
    case 0:
        return bytes.decimal();
    case 1:
        return std::string();
    case 2:
    case 3: {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0')
            return text;
        const double nudged = value + (bytes.below(201) - 100) / 100.0;
        return std::to_string(nudged);
    }
    default:
        return text;
    }
}

// One hydrostatic table's columns: rows of rising drafts and displacements, the rest in range,
// now and then a cell left blank or mistyped.
void tableColumns(ByteSource& bytes, Json& into)
{
    const int rows = bytes.chance(1) ? bytes.below(301) : bytes.between(2, 12);
    double draft = bytes.number(0.5, 8.0);
    double displacement = bytes.number(1000.0, 30000.0);
    std::vector<Json> columns(std::size(columnKeys), Json::array());
    for (int row = 0; row < rows; ++row) {
        const double values[] = {draft, displacement, bytes.number(10.0, 80.0), bytes.number(100.0, 1500.0),
            bytes.number(-10.0, 10.0), bytes.number(-10.0, 10.0), bytes.number(0.0, 50.0)};
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (bytes.chance(1) && bytes.chance(2))
                columns[column].push_back(bytes.chance(4) ? std::string() : bytes.decimal());
            else
                columns[column].push_back(std::to_string(values[column]));
        }
        draft += bytes.number(0.0, 1.5);
        displacement += bytes.number(0.0, 3000.0);
    }
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (!bytes.chance(1) || column == 0)
            into[columnKeys[column]] = std::move(columns[column]);
    }
}

Json tankTable(ByteSource& bytes, const std::string& name)
{
    Json tank = Json::object();
    tank["name"] = name;
    tank["kind"] = tankKindKey(allTankKinds[std::size_t(bytes.below(tankKindCount))]).toStdString();
    const bool ullage = bytes.chance(2);
    tank["readingType"] = ullage ? "ullage" : "sounding";
    if (ullage)
        tank["ullageReference"] = bytes.number(0.0, 25.0);
    const int trims = bytes.chance(2) ? bytes.between(1, 4) : 0;
    if (trims > 0) {
        Json list = Json::array();
        double trim = bytes.number(-3.0, 0.0);
        for (int i = 0; i < trims; ++i) {
            list.push_back(trim);
            trim += bytes.number(0.0, 2.0);
        }
        tank["trims"] = std::move(list);
    }
    Json rows = Json::array();
    double sounding = bytes.chance(7) ? 0.0 : bytes.number(-1.0, 1.0);
    double volume = 0.0;
    const int count = bytes.below(12);
    for (int row = 0; row < count; ++row) {
        Json cells = Json::array({sounding});
        for (int i = 0; i < std::max(trims, 1); ++i)
            cells.push_back(volume + i);
        if (bytes.chance(1) && bytes.chance(1))
            cells.erase(cells.end() - 1);
        rows.push_back(std::move(cells));
        sounding += bytes.number(0.0, 2.0);
        volume += bytes.number(0.0, 300.0);
    }
    tank["rows"] = std::move(rows);
    return tank;
}

Json tankLines(ByteSource& bytes, const std::vector<std::string>& names)
{
    Json lines = Json::array();
    const int count = bytes.below(int(names.size()) + 2);
    for (int i = 0; i < count; ++i) {
        const std::string tank = names.empty() || bytes.chance(1) ? bytes.text({"FPT", "APT", ""})
                                                                  : names[std::size_t(bytes.below(int(names.size())))];
        lines.push_back(Json {{"tank", tank}, {"reading", bytes.decimal()},
            {"density", bytes.chance(5) ? std::string() : bytes.pick({"1.000", "0.85", "1.025", "x"})}});
    }
    return lines;
}

Json generatedSurvey(ByteSource& bytes)
{
    Json file = Json::object();
    const bool mistyped = bytes.chance(3);
    // The members in the example's order (the file's own), in a mistyped survey now and then one
    // left out.
    for (const auto& [key, value] : example().items()) {
        if (value.is_string() && (!mistyped || bytes.below(16) != 0))
            file[key] = inputText(bytes, value, mistyped);
    }
    if (bytes.chance(2)) {
        tableColumns(bytes, file);
    } else {
        for (const char* key : columnKeys)
            file[key] = example()[key];
    }
    if (bytes.chance(2)) {
        Json tables = Json::array();
        const int count = bytes.between(1, 3);
        double trim = bytes.number(-2.0, 0.0);
        for (int i = 0; i < count; ++i) {
            Json table = Json::object();
            table["trim"] = trim;
            tableColumns(bytes, table);
            tables.push_back(std::move(table));
            trim += bytes.number(0.0, 1.5);
        }
        file["trimmedHydrostatics"] = std::move(tables);
    }
    std::vector<std::string> names;
    if (bytes.chance(3)) {
        Json tanks = Json::array();
        const int count = bytes.below(5);
        for (int i = 0; i < count; ++i) {
            names.push_back(bytes.chance(7) ? "T" + std::to_string(i) : bytes.text({"FPT", "APT", " ", ""}));
            tanks.push_back(tankTable(bytes, names.back()));
        }
        file["tanks"] = std::move(tanks);
        file["tankLines"] = Json {{"initial", tankLines(bytes, names)}, {"final", tankLines(bytes, names)}};
    }
    if (bytes.chance(1)) {
        Json stages = Json::array();
        const int count = bytes.between(1, 3);
        for (int i = 0; i < count; ++i) {
            Json stage = Json::object();
            stage["name"] = bytes.text({"After hold 1", "Midway", ""});
            stage["time"] = bytes.text({"06:40", "12:00", ""});
            for (const InputSpec& input : inputCatalogue()) {
                if (input.survey != Survey::final)
                    continue;
                const auto given = example().find(input.key);
                stage[intermediateSurveyKey(input.role).toStdString()]
                    = inputText(bytes, given == example().end() ? Json() : *given, mistyped);
            }
            if (!names.empty() && bytes.chance(4))
                stage["tankLines"] = tankLines(bytes, names);
            stages.push_back(std::move(stage));
        }
        file["intermediateSurveys"] = std::move(stages);
    }
    Json planner = Json::object();
    if (bytes.chance(2)) {
        planner["midships"] = bytes.decimal();
        Json holds = Json::array();
        const int count = bytes.below(4);
        for (int i = 0; i < count; ++i)
            holds.push_back(Json {{"name", bytes.text({"Hold 1", "Hold 2"})}, {"weight", bytes.decimal()}});
        planner["holds"] = std::move(holds);
    }
    file["finalTrimming"] = std::move(planner);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietQtMessages();
    // The calculation's diagnostic lines would drown the fuzzer's own output.
    setDiagnosticSink([](const QString&) {});
    QFile file(QStringLiteral(KELTORA_EXAMPLES_DIR "/worked-example.klt"));
    if (!file.open(QIODevice::ReadOnly))
        fail("the worked example cannot be read from", file.fileName());
    example() = Json::parse(file.readAll().toStdString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteSource bytes(data, size);
    const QByteArray generated
        = QByteArray::fromStdString(generatedSurvey(bytes).dump(-1, ' ', false, Json::error_handler_t::replace));
    SurveyFileContent content;
    try {
        content = parseSurveyFile(generated);
    } catch (const OperationError& refused) {
        check(!refused.message().isEmpty(), "a refused file has a reason");
        return 0;
    }
    SurveyModel state;
    applySurveyFile(state, content);
    for (Survey survey : {Survey::initial, Survey::final}) {
        const SurveyCalculation outcome = state.calculate(survey);
        if (!outcome.succeeded())
            continue;
        check(std::isfinite(outcome.results.interpolatedDisplacement), "a calculated survey has a finite displacement");
        if (outcome.cargoWeight)
            check(std::isfinite(*outcome.cargoWeight), "a cargo weight is finite");
    }

    const QByteArray saved = surveyFileBytes(state);
    SurveyFileContent reread;
    try {
        reread = parseSurveyFile(saved);
    } catch (const OperationError& refused) {
        fail("a saved survey is refused:", refused.message());
    }
    SurveyModel reopened;
    applySurveyFile(reopened, reread);
    check(surveyFileBytes(reopened) == saved, "saving a reopened survey gives the same bytes");
    return 0;
}
