#include "library_command.h"

#include "common/number_format.h"
#include "library/constant_check.h"
#include "library/survey_for_library.h"
#include "library/vessel_library.h"
#include "workspace/survey_file.h"
#include "workspace/survey_inputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cmath>

namespace keltora::cli {

namespace {

using Json = nlohmann::ordered_json;

const char usage[] = "usage: keltora-cli library [--library PATH|URL] COMMAND\n"
                     "\n"
                     "commands:\n"
                     "  add SURVEY.klt [--imo N] [--call-sign SIGN] [--operation loading|discharging]\n"
                     "      [--date YYYY-MM-DD] [--model MODEL.obj] [--update-vessel]\n"
                     "                        record the vessel and the survey\n"
                     "  list [--json]         the vessels with their IMO number, surveys and last constant\n"
                     "  show VESSEL [--json]  the vessel and its surveys\n"
                     "  new VESSEL -o NEW.klt a survey file started from the vessel\n"
                     "\n"
                     "VESSEL is the IMO number or the vessel's name; PATH an SQLite file, URL a\n"
                     "postgresql://user@host:port/database address; without --library, the user's library.\n";

// The largest 3D model the library keeps with a vessel, as the model reader bounds a file.
constexpr qint64 maxModelFileBytes = 64 * 1024 * 1024;

void print(std::FILE* stream, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stream);
}

int wrongArguments(std::FILE* err, const QString& reason)
{
    print(err, QStringLiteral("keltora-cli library: ") + reason + u'\n' + QLatin1String(usage));
    return 2;
}

Json jsonNumber(const std::optional<double>& value)
{
    return value && std::isfinite(*value) ? Json(*value) : Json(nullptr);
}

Json jsonText(const QString& text)
{
    return text.isEmpty() ? Json(nullptr) : Json(text.toStdString());
}

QString tonnes(const std::optional<double>& value, int decimals)
{
    return value ? formatFixed(*value, decimals) + QStringLiteral(" t") : QStringLiteral("—");
}

QString vesselTitle(const LibraryVessel& vessel)
{
    return vessel.imoNumber.isEmpty() ? vessel.name : QStringLiteral("%1 (IMO %2)").arg(vessel.name, vessel.imoNumber);
}

// The options of a command: flags, options with a value, and the plain arguments in order.
struct Parsed
{
    QStringList plain;
    QStringList flags;
    QHash<QString, QString> values;
};

std::optional<Parsed> parse(
    const QStringList& arguments, const QStringList& flags, const QStringList& valued, std::FILE* err)
{
    Parsed parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (flags.contains(argument)) {
            parsed.flags << argument;
        } else if (valued.contains(argument)) {
            if (i + 1 >= arguments.size()) {
                wrongArguments(err, argument + QStringLiteral(" needs a value"));
                return std::nullopt;
            }
            parsed.values.insert(argument, arguments[++i]);
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            wrongArguments(err, QStringLiteral("unexpected argument ") + argument);
            return std::nullopt;
        } else {
            parsed.plain << argument;
        }
    }
    return parsed;
}

// The whole survey file, read with the survey file's own refusals (special files, the size bound).
QByteArray readSurveyBytes(const QString& path)
{
    (void)readSurveyFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SurveyFileUnreadable(
            QStringLiteral("%1 could not be read (%2).").arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.read(maxSurveyFileBytes + 1);
}

int runAdd(VesselLibrary& library, const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    const auto parsed = parse(arguments, {QStringLiteral("--update-vessel")},
        {QStringLiteral("--imo"), QStringLiteral("--call-sign"), QStringLiteral("--operation"),
            QStringLiteral("--date"), QStringLiteral("--model")},
        err);
    if (!parsed)
        return 2;
    if (parsed->plain.size() != 1)
        return wrongArguments(err, QStringLiteral("add takes one survey file"));
    const QString path = parsed->plain.front();
    SurveyDetails details;
    details.imoNumber = parsed->values.value(QStringLiteral("--imo"));
    details.callSign = parsed->values.value(QStringLiteral("--call-sign"));
    if (const QString operation = parsed->values.value(QStringLiteral("--operation")); !operation.isEmpty()) {
        details.operation = operationFromKey(operation);
        if (!details.operation)
            return wrongArguments(err, QStringLiteral("--operation is loading or discharging"));
    }
    if (const QString date = parsed->values.value(QStringLiteral("--date")); !date.isEmpty()) {
        details.date = QDate::fromString(date, Qt::ISODate);
        if (!details.date.isValid())
            return wrongArguments(err, QStringLiteral("--date is a date written YYYY-MM-DD"));
    }
    QByteArray model;
    const QString modelPath = parsed->values.value(QStringLiteral("--model"));
    if (!modelPath.isEmpty()) {
        QFile file(modelPath);
        const QFileInfo info(modelPath);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            print(err,
                QStringLiteral("keltora-cli: the model %1 could not be read.\n")
                    .arg(QDir::toNativeSeparators(modelPath)));
            return 2;
        }
        if (info.size() > maxModelFileBytes) {
            print(err,
                QStringLiteral("keltora-cli: the model %1 is larger than 64 MB.\n")
                    .arg(QDir::toNativeSeparators(modelPath)));
            return 2;
        }
        model = file.readAll();
    }

    QByteArray bytes;
    try {
        bytes = readSurveyBytes(path);
    } catch (const SurveyFileUnreadable& error) {
        print(err, QStringLiteral("keltora-cli: ") + error.message() + u'\n');
        return 2;
    } catch (const OperationError& error) {
        print(err, QStringLiteral("keltora-cli: %1 is not a survey file: %2\n").arg(path, error.message()));
        return 2;
    }
    SurveyForLibrary read;
    try {
        read = surveyForLibrary(bytes, details, QFileInfo(path).lastModified().date());
    } catch (const OperationError& error) {
        print(err, QStringLiteral("keltora-cli: the survey %1 is not recorded: %2\n").arg(path, error.message()));
        return 1;
    }
    if (!modelPath.isEmpty()) {
        read.vessel.modelFileName = QFileInfo(modelPath).fileName();
        read.vessel.modelFile = model;
    }

    // The vessel by its IMO number, else by its name (one recorded before its number was known).
    std::optional<LibraryVessel> vessel;
    if (!read.vessel.imoNumber.isEmpty())
        vessel = library.findVessel(read.vessel.imoNumber);
    if (!vessel)
        vessel = library.findVessel(read.vessel.name);
    if (vessel && !vessel->imoNumber.isEmpty() && !read.vessel.imoNumber.isEmpty()
        && vessel->imoNumber != read.vessel.imoNumber)
        vessel.reset(); // a ship of the same name with another IMO number
    LibrarySurvey survey = read.survey;
    const bool added = !vessel;
    // What of the vessel is saved with the survey: a new vessel whole; a known one only with
    // --update-vessel (its part replaced by the survey's), or to take an IMO number it lacked.
    std::optional<LibraryVessel> saving;
    if (!vessel) {
        saving = read.vessel;
    } else if (parsed->flags.contains(QStringLiteral("--update-vessel"))) {
        saving = read.vessel;
        saving->id = vessel->id;
        saving->revision = vessel->revision;
        if (saving->imoNumber.isEmpty())
            saving->imoNumber = vessel->imoNumber;
        if (saving->callSign.isEmpty())
            saving->callSign = vessel->callSign;
        if (modelPath.isEmpty()) {
            saving->modelFileName = vessel->modelFileName;
            saving->modelFile = vessel->modelFile;
        }
    } else if (vessel->imoNumber.isEmpty() && !read.vessel.imoNumber.isEmpty()) {
        saving = *vessel;
        saving->imoNumber = read.vessel.imoNumber;
        if (saving->callSign.isEmpty())
            saving->callSign = read.vessel.callSign;
    }
    const std::vector<double> earlier
        = vessel ? library.constantsBefore(vessel->id, survey.date) : std::vector<double>();
    SurveyRecorded recorded;
    if (saving) {
        // The vessel and its survey in one change: both are kept, or neither.
        const VesselLibrary::VesselAndSurvey written = library.recordSurveyOfVessel(*saving, survey);
        if (written.vessel.conflict) {
            print(err, QStringLiteral("keltora-cli: ") + written.vessel.conflict->message() + u'\n');
            return 1;
        }
        vessel = written.vessel.stored;
        recorded = written.survey;
    } else {
        survey.vesselId = vessel->id;
        recorded = library.recordSurvey(survey);
    }

    print(out,
        (added ? QStringLiteral("Added the vessel %1 to %2.\n") : QStringLiteral("The vessel %1 is in %2.\n"))
            .arg(vesselTitle(*vessel), library.address().shown()));
    if (recorded.alreadyRecorded) {
        print(out, QStringLiteral("This survey was recorded before; it is kept once.\n"));
        return 0;
    }
    print(out,
        QStringLiteral("Recorded the survey of %1: %2, %3, voyage %4.\n")
            .arg(survey.date.isValid() ? survey.date.toString(Qt::ISODate) : QStringLiteral("no date"),
                operationKey(survey.operation)
                    + (read.operationFromFigures ? QStringLiteral(" (from the figures)") : QString()),
                survey.port.isEmpty() ? QStringLiteral("no port") : survey.port,
                survey.voyage.isEmpty() ? QStringLiteral("—") : survey.voyage));
    print(out, QStringLiteral("Cargo: %1\n").arg(tonnes(std::abs(survey.cargo), 3)));
    if (!survey.constant) {
        print(out, QStringLiteral("Constant: — (the survey gives no lightship)\n"));
        return 0;
    }
    const ConstantCheck check = checkConstant(*survey.constant, earlier, read.lightship.value_or(NAN));
    QString line = QStringLiteral("Constant: %1").arg(tonnes(survey.constant, 1));
    if (check.spread) {
        line += QStringLiteral(" (usual range %1\u2013%2 t from %3 earlier surveys)")
                    .arg(formatFixed(check.spread->low(), 1), formatFixed(check.spread->high(), 1))
                    .arg(check.spread->count);
    } else {
        line += earlier.size() == 1
            ? QStringLiteral(" (1 earlier constant: too few to check it against)")
            : QStringLiteral(" (%1 earlier constants: too few to check it against)").arg(earlier.size());
    }
    print(out, line + u'\n');
    if (check.outside)
        print(err, QStringLiteral("warning: ") + check.warning + u'\n');
    return 0;
}

int runList(VesselLibrary& library, const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    const auto parsed = parse(arguments, {QStringLiteral("--json")}, {}, err);
    if (!parsed)
        return 2;
    if (!parsed->plain.isEmpty())
        return wrongArguments(err, QStringLiteral("list takes no file"));
    const std::vector<VesselSummary> vessels = library.vessels();
    if (parsed->flags.contains(QStringLiteral("--json"))) {
        Json list = Json::array();
        for (const VesselSummary& vessel : vessels) {
            list.push_back(Json {{"imoNumber", jsonText(vessel.imoNumber)}, {"name", vessel.name.toStdString()},
                {"surveys", vessel.surveys}, {"lastConstant", jsonNumber(vessel.lastConstant)},
                {"lastSurvey",
                    vessel.lastSurvey ? Json(vessel.lastSurvey->toString(Qt::ISODate).toStdString()) : Json(nullptr)}});
        }
        print(out, QString::fromStdString(Json {{"vessels", std::move(list)}}.dump()) + u'\n');
        return 0;
    }
    print(out,
        QStringLiteral("IMO").leftJustified(9) + QStringLiteral("Name").leftJustified(32)
            + QStringLiteral("Surveys").rightJustified(8) + QStringLiteral("Last constant").rightJustified(16) + u'\n');
    for (const VesselSummary& vessel : vessels) {
        print(out,
            (vessel.imoNumber.isEmpty() ? QStringLiteral("—") : vessel.imoNumber).leftJustified(9)
                + vessel.name.leftJustified(31) + u' ' + QString::number(vessel.surveys).rightJustified(8)
                + tonnes(vessel.lastConstant, 1).rightJustified(16) + u'\n');
    }
    if (vessels.empty())
        print(out, QStringLiteral("The library holds no vessel yet.\n"));
    return 0;
}

std::optional<LibraryVessel> namedVessel(VesselLibrary& library, const QString& name, std::FILE* err)
{
    const std::optional<LibraryVessel> vessel = library.findVessel(name);
    if (!vessel)
        print(err, QStringLiteral("keltora-cli: the library has no vessel %1.\n").arg(name));
    return vessel;
}

// The vessel's particulars as its members give them (every text member but the table columns).
Json vesselJson(const LibraryVessel& vessel, const std::vector<LibrarySurvey>& surveys)
{
    const Json members = Json::parse(vessel.members.toStdString());
    Json particulars = Json::object();
    int tableRows = 0;
    for (const auto& [key, value] : members.items()) {
        if (value.is_string() && !value.get<std::string>().empty())
            particulars[key] = value;
    }
    if (const auto drafts = members.find("drafts"); drafts != members.end() && drafts->is_array()) {
        for (const Json& cell : *drafts)
            tableRows += cell.is_string() && !cell.get<std::string>().empty() ? 1 : 0;
    }
    Json trims = Json::array();
    if (const auto set = members.find("trimmedHydrostatics"); set != members.end() && set->is_array()) {
        for (const Json& table : *set)
            trims.push_back(table.value("trim", 0.0));
    }
    Json tanks = Json::array();
    if (const auto list = members.find("tanks"); list != members.end() && list->is_array()) {
        for (const Json& tank : *list)
            tanks.push_back(tank.value("name", std::string()));
    }
    Json json = Json::object();
    json["name"] = vessel.name.toStdString();
    json["imoNumber"] = jsonText(vessel.imoNumber);
    json["callSign"] = jsonText(vessel.callSign);
    json["particulars"] = std::move(particulars);
    json["tableRows"] = tableRows;
    json["trims"] = std::move(trims);
    json["tanks"] = std::move(tanks);
    json["modelFile"] = jsonText(vessel.modelFileName);
    json["revision"] = vessel.revision;
    json["editedBy"] = vessel.editedBy.toStdString();
    json["editedAt"] = vessel.editedAt.toString(Qt::ISODate).toStdString();
    Json list = Json::array();
    for (const LibrarySurvey& survey : surveys) {
        list.push_back(Json {
            {"date", survey.date.isValid() ? Json(survey.date.toString(Qt::ISODate).toStdString()) : Json(nullptr)},
            {"port", survey.port.toStdString()}, {"voyage", survey.voyage.toStdString()},
            {"operation", operationKey(survey.operation).toStdString()}, {"cargo", std::abs(survey.cargo)},
            {"constant", jsonNumber(survey.constant)}, {"initial", Json::parse(survey.initialFigures.toStdString())},
            {"final", Json::parse(survey.finalFigures.toStdString())}, {"recordedBy", survey.recordedBy.toStdString()},
            {"recordedAt", survey.recordedAt.toString(Qt::ISODate).toStdString()}});
    }
    json["surveys"] = std::move(list);
    return json;
}

// How the form names a member ("Initial Survey FWD from FP (m)"); the key for one it does not show.
QString particularLabel(const QString& key)
{
    const InputSpec* input = findInput(key);
    if (!input || QLatin1String(input->label).isEmpty())
        return key;
    const QString label = QString::fromUtf8(input->label);
    return input->survey ? surveyTitle(*input->survey) + u' ' + label : label;
}

int runShow(VesselLibrary& library, const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    const auto parsed = parse(arguments, {QStringLiteral("--json")}, {}, err);
    if (!parsed)
        return 2;
    if (parsed->plain.size() != 1)
        return wrongArguments(err, QStringLiteral("show takes one vessel (its IMO number or its name)"));
    const std::optional<LibraryVessel> vessel = namedVessel(library, parsed->plain.front(), err);
    if (!vessel)
        return 1;
    const std::vector<LibrarySurvey> surveys = library.surveys(vessel->id);
    const Json json = vesselJson(*vessel, surveys);
    if (parsed->flags.contains(QStringLiteral("--json"))) {
        print(out, QString::fromStdString(json.dump()) + u'\n');
        return 0;
    }
    print(out, vesselTitle(*vessel) + u'\n');
    if (!vessel->callSign.isEmpty())
        print(out, QStringLiteral("Call sign: ") + vessel->callSign + u'\n');
    for (const auto& [key, value] : json["particulars"].items()) {
        print(out,
            QStringLiteral("  %1 %2\n")
                .arg(particularLabel(QString::fromStdString(key)).leftJustified(36),
                    QString::fromStdString(value.get<std::string>())));
    }
    print(out,
        QStringLiteral("Hydrostatic table: %1 rows").arg(json["tableRows"].get<int>())
            + (json["trims"].empty() ? QString() : QStringLiteral(", tables at %1 trims").arg(json["trims"].size()))
            + QStringLiteral("; tanks: %1").arg(json["tanks"].size())
            + (vessel->modelFileName.isEmpty() ? QString() : QStringLiteral("; 3D model: ") + vessel->modelFileName)
            + u'\n');
    print(out,
        QStringLiteral("Saved by %1 on %2 (revision %3)\n")
            .arg(vessel->editedBy, vessel->editedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")))
            .arg(vessel->revision));
    print(out,
        u'\n' + QStringLiteral("Date").leftJustified(12) + QStringLiteral("Port").leftJustified(20)
            + QStringLiteral("Operation").leftJustified(13) + QStringLiteral("Cargo").rightJustified(14)
            + QStringLiteral("Constant").rightJustified(12) + u'\n');
    for (const LibrarySurvey& survey : surveys) {
        print(out,
            (survey.date.isValid() ? survey.date.toString(Qt::ISODate) : QStringLiteral("—")).leftJustified(12)
                + survey.port.leftJustified(19) + u' ' + operationKey(survey.operation).leftJustified(13)
                + tonnes(std::abs(survey.cargo), 3).rightJustified(14) + tonnes(survey.constant, 1).rightJustified(12)
                + u'\n');
    }
    if (surveys.empty())
        print(out, QStringLiteral("No survey recorded yet.\n"));
    return 0;
}

int runNew(VesselLibrary& library, const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    const auto parsed = parse(arguments, {}, {QStringLiteral("-o")}, err);
    if (!parsed)
        return 2;
    const QString target = parsed->values.value(QStringLiteral("-o"));
    if (parsed->plain.size() != 1 || target.isEmpty())
        return wrongArguments(err, QStringLiteral("new takes one vessel and -o NEW.klt"));
    if (QFileInfo::exists(target)) {
        print(err,
            QStringLiteral("keltora-cli: %1 exists already; a new survey is never written over a file.\n")
                .arg(QDir::toNativeSeparators(target)));
        return 2;
    }
    const std::optional<LibraryVessel> vessel = namedVessel(library, parsed->plain.front(), err);
    if (!vessel)
        return 1;
    QByteArray bytes;
    try {
        bytes = surveyFileForVessel(*vessel);
    } catch (const OperationError& error) {
        print(err,
            QStringLiteral("keltora-cli: the library\u2019s record of %1 cannot be read: %2\n")
                .arg(vessel->name, error.message()));
        return 1;
    }
    if (const QString failure = writeSurveyFile(target, bytes); !failure.isEmpty()) {
        print(err,
            QStringLiteral("keltora-cli: %1 could not be written: %2\n")
                .arg(QDir::toNativeSeparators(target), failure));
        return 2;
    }
    print(out,
        QStringLiteral("Wrote %1: a new survey of %2.\n").arg(QDir::toNativeSeparators(target), vesselTitle(*vessel)));
    return 0;
}

} // namespace

int runLibraryCommand(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QStringList rest = arguments;
    QString where;
    if (!rest.isEmpty() && rest.front() == QLatin1String("--library")) {
        if (rest.size() < 2)
            return wrongArguments(err, QStringLiteral("--library needs a file or an address"));
        where = rest.at(1);
        rest.remove(0, 2);
    }
    if (rest.isEmpty())
        return wrongArguments(err, QStringLiteral("a command is needed"));
    const QString command = rest.takeFirst();
    using Run = int (*)(VesselLibrary&, const QStringList&, std::FILE*, std::FILE*);
    Run run = nullptr;
    if (command == QLatin1String("add"))
        run = runAdd;
    else if (command == QLatin1String("list"))
        run = runList;
    else if (command == QLatin1String("show"))
        run = runShow;
    else if (command == QLatin1String("new"))
        run = runNew;
    else if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        print(out, QLatin1String(usage));
        return 0;
    } else
        return wrongArguments(err, QStringLiteral("unknown command ") + command);

    std::unique_ptr<VesselLibrary> library;
    try {
        library = VesselLibrary::open(parseLibraryAddress(where.isEmpty() ? defaultLibraryPath() : where));
    } catch (const OperationError& error) {
        print(err, QStringLiteral("keltora-cli: ") + error.message() + u'\n');
        return 2;
    }
    try {
        return run(*library, rest, out, err);
    } catch (const LibraryQueryFailed& failure) {
        print(err, QStringLiteral("keltora-cli: ") + library->troubleMessage(failure) + u'\n');
        return 2;
    } catch (const OperationError& error) {
        print(err, QStringLiteral("keltora-cli: ") + error.message() + u'\n');
        return 1;
    }
}

} // namespace keltora::cli
