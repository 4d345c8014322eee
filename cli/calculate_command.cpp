#include "calculate_command.h"

#include "stage_output.h"
#include "uncertainty_json.h"

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/number_format.h"
#include "tanks/tank_index.h"
#include "tanks/tank_worksheet.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace keltora::cli {

namespace {

using Json = nlohmann::ordered_json;

// The name of a deductible weight in "deductionsFromTanks".
const char* deductionKey(SurveyRole role)
{
    switch (role) {
    case SurveyRole::fuelOil:
        return "fuelOil";
    case SurveyRole::dieselOil:
        return "dieselOil";
    case SurveyRole::freshWater:
        return "freshWater";
    case SurveyRole::ballastWater:
        return "ballastWater";
    default:
        return "others";
    }
}

// A number that is not finite has no JSON form: it is written as null.
Json jsonNumber(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

struct Outcome
{
    std::optional<QString> error; // the text after the failure prefix
};

Outcome calculateAsTheButtonDoes(SurveyModel& state, Survey survey)
{
    Outcome outcome;
    const SurveyCalculation calculation = state.calculate(survey);
    if (!calculation.succeeded())
        outcome.error = calculation.failure;
    return outcome;
}

// "tanks" (each line worked out) and "deductionsFromTanks" (the weight the tanks give each
// deductible weight they feed), for a survey with tank lines.
void addTanks(const SurveyModel& state, Survey survey, Json& json)
{
    if (state.tankLines(survey).empty())
        return;
    const TankWorksheet& sheet = state.tankWorksheet(survey);
    Json lines = Json::array();
    for (const TankLineFigures& line : sheet.lines) {
        Json entry = Json::object();
        entry["name"] = line.tank.toStdString();
        entry["kind"] = tankKindKey(line.kind).toStdString();
        entry["reading"] = jsonNumber(line.reading);
        entry["volume"] = jsonNumber(line.volume);
        entry["density"] = jsonNumber(line.density);
        entry["weight"] = jsonNumber(line.weight);
        lines.push_back(std::move(entry));
    }
    json["tanks"] = std::move(lines);
    Json deductions = Json::object();
    for (SurveyRole role : deductionRoles) {
        if (const std::optional<double> weight = tankDeduction(sheet, role))
            deductions[deductionKey(role)] = jsonNumber(*weight);
    }
    json["deductionsFromTanks"] = std::move(deductions);
}

Json surveyJson(const SurveyModel& state, Survey survey, const Outcome& outcome)
{
    Json json = Json::object();
    if (outcome.error) {
        json["error"] = outcome.error->toStdString();
        return json;
    }
    const SurveyResults& results = state.results(survey);
    Json notAvailable = Json::array();
    for (const ResultFigure& figure : resultFigures()) {
        if (!givesFigure(results, figure))
            continue;
        if (!figureAvailable(results, figure)) {
            // A figure the tables could not give: null, and named in "notAvailable".
            json[figure.key] = nullptr;
            notAvailable.push_back(figure.key);
            continue;
        }
        json[figure.key] = jsonNumber(results.*figure.member);
        if (figure.member == &SurveyResults::heel)
            json["heelSide"] = results.heelSide.toStdString();
    }
    json["method"] = methodName(results.method).toStdString();
    if (!notAvailable.empty())
        json["notAvailable"] = std::move(notAvailable);
    addTanks(state, survey, json);
    return json;
}

void print(std::FILE* out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), out);
}

QString tableCell(const SurveyModel& state, Survey survey, const Outcome& outcome, const ResultFigure& field)
{
    if (outcome.error || !givesFigure(state.results(survey), field))
        return QStringLiteral("—");
    if (!figureAvailable(state.results(survey), field))
        return notAvailableText();
    return formatFixed(state.results(survey).*field.member, 4);
}

// The tank lines of a survey under the figures: each line worked out, the subtotal of each kind
// and the total; a survey whose calculation failed lists its lines with "—" for every figure.
void printTanks(std::FILE* out, const SurveyModel& state, Survey survey, const Outcome& outcome)
{
    const std::vector<TankLine>& typed = state.tankLines(survey);
    if (typed.empty())
        return;
    const auto row = [out](const QString& name, const QStringList& cells) {
        constexpr int widths[] = {16, 10, 12, 12, 10, 12};
        QString text = name.size() < 26 ? name.leftJustified(26) : name + u' ';
        for (int i = 0; i < cells.size() && i < int(std::size(widths)); ++i)
            text += cells[i].rightJustified(widths[i]);
        print(out, text + u'\n');
    };
    const QString dash = QStringLiteral("—");
    const auto number = [](double value) { return formatFixed(value, 4); };
    print(out, QStringLiteral("\n"));
    row(surveyTitle(survey).section(u' ', 0, 0) + QStringLiteral(" tanks"),
        {QStringLiteral("Kind"), QStringLiteral("Type"), QStringLiteral("Reading"), QStringLiteral("Volume"),
            QStringLiteral("Density"), QStringLiteral("Weight")});
    if (outcome.error) {
        const TankIndex tanks(state.tanks());
        for (const TankLine& line : typed) {
            const Tank* tank = tanks.find(line.tank);
            row(line.tank.trimmed(),
                {tank ? tankKindKey(tank->kind) : dash, tank ? tankReadingTypeKey(tank->readingType) : dash, dash, dash,
                    dash, dash});
        }
        return;
    }
    const TankWorksheet& sheet = state.tankWorksheet(survey);
    for (const TankLineFigures& line : sheet.lines) {
        row(line.tank,
            {tankKindKey(line.kind), tankReadingTypeKey(line.readingType), number(line.reading), number(line.volume),
                number(line.density), number(line.weight)});
    }
    for (TankKind kind : allTankKinds) {
        if (sheet.hasLines(kind))
            row(QStringLiteral("subtotal ") + tankKindKey(kind), {{}, {}, {}, {}, {}, number(sheet.subtotal(kind))});
    }
    row(QStringLiteral("total"), {{}, {}, {}, {}, {}, number(sheet.total)});
}

void printTable(std::FILE* out, const SurveyModel& state, const Outcome& initial, const Outcome& final)
{
    const auto row = [&](const QString& name, const QString& a, const QString& b) {
        print(out, name.leftJustified(26) + a.rightJustified(16) + b.rightJustified(16) + u'\n');
    };
    row(QString(), QStringLiteral("Initial"), QStringLiteral("Final"));
    for (const ResultFigure& field : resultFigures()) {
        if (!givesFigure(state.results(Survey::initial), field) && !givesFigure(state.results(Survey::final), field))
            continue;
        row(QLatin1String(field.key), tableCell(state, Survey::initial, initial, field),
            tableCell(state, Survey::final, final, field));
        if (field.member == &SurveyResults::heel) {
            row(QStringLiteral("heelSide"),
                initial.error ? QStringLiteral("—") : state.results(Survey::initial).heelSide,
                final.error ? QStringLiteral("—") : state.results(Survey::final).heelSide);
        }
    }
    row(QStringLiteral("method"),
        initial.error ? QStringLiteral("—") : methodName(state.results(Survey::initial).method),
        final.error ? QStringLiteral("—") : methodName(state.results(Survey::final).method));
    printTanks(out, state, Survey::initial, initial);
    printTanks(out, state, Survey::final, final);
    print(out,
        u'\n' + QStringLiteral("Cargo weight: ")
            + (initial.error || final.error ? QStringLiteral("—") : formatFixed(state.cargoWeight(), 3) + " t")
            + u'\n');
    if (initial.error)
        print(out, QStringLiteral("Initial survey calculation failed: ") + *initial.error + u'\n');
    if (final.error)
        print(out, QStringLiteral("Final survey calculation failed: ") + *final.error + u'\n');
}

} // namespace

int runCalculate(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QString path;
    bool json = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--json")) {
            json = true;
        } else if (argument.startsWith(u'-') || !path.isEmpty()) {
            print(err,
                QStringLiteral("keltora-cli: unexpected argument ") + argument
                    + QStringLiteral("\nusage: keltora-cli calculate FILE.klt [--json]\n"));
            return 2;
        } else {
            path = argument;
        }
    }
    if (path.isEmpty()) {
        print(err, QStringLiteral("usage: keltora-cli calculate FILE.klt [--json]\n"));
        return 2;
    }

    SurveyModel state;
    try {
        applySurveyFile(state, readSurveyFile(path));
    } catch (const SurveyFileUnreadable& error) {
        print(err, QStringLiteral("keltora-cli: ") + error.message() + u'\n');
        return 2;
    } catch (const std::exception& error) {
        print(err, QStringLiteral("keltora-cli: %1 is not a survey file: %2\n").arg(path, errorDescription(error)));
        return 2;
    }

    // The calculation's diagnostic lines go to standard error, the results to standard output.
    const DiagnosticSink previous = setDiagnosticSink([err](const QString& line) { print(err, line + u'\n'); });
    const Outcome initial = calculateAsTheButtonDoes(state, Survey::initial);
    const Outcome final = calculateAsTheButtonDoes(state, Survey::final);
    const std::vector<std::optional<QString>> stageErrors = calculateStages(state);
    setDiagnosticSink(previous);

    if (json) {
        Json result = Json::object();
        result["initial"] = surveyJson(state, Survey::initial, initial);
        result["final"] = surveyJson(state, Survey::final, final);
        result["cargoWeight"] = initial.error || final.error ? Json(nullptr) : jsonNumber(state.cargoWeight());
        if (!initial.error && !final.error) {
            const CargoUncertainty uncertainty = calculateUncertainty(state.snapshot(), state.uncertaintySettings());
            if (uncertainty.succeeded()) {
                result["uncertainty"] = cargoUncertaintyJson(uncertainty);
                result["initial"]["uncertainty"] = figureUncertaintyJson(uncertainty.displacements[0]);
                result["final"]["uncertainty"] = figureUncertaintyJson(uncertainty.displacements[1]);
            }
        }
        result["stages"] = stagesJson(state, initial.error, stageErrors, final.error);
        print(out, QString::fromStdString(result.dump()) + u'\n');
    } else {
        printTable(out, state, initial, final);
        printStages(out, state, stageErrors);
    }
    const bool stageFailed = std::any_of(
        stageErrors.begin(), stageErrors.end(), [](const std::optional<QString>& error) { return error.has_value(); });
    return initial.error || final.error || stageFailed ? 1 : 0;
}

} // namespace keltora::cli
