/*
 * Turns survey files into library records, and vessel records back into new survey files.
 * surveyForLibrary reads the bytes twice, as the window's survey model and as plain JSON,
 * calculates the initial and then the final survey, and derives the cargo, operation, date and
 * constant from the results, the file and the caller's details. The ship's own members are copied
 * out by vesselMembersOf, and surveyFileForVessel later feeds them through the same parser into a
 * fresh model.
 */
#include "survey_for_library.h"

#include "calculation/survey_calculation.h"
#include "common/errors.h"
#include "library/imo_number.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <cmath>

namespace keltora {

namespace {

using Json = nlohmann::ordered_json;

// The members of the file that describe the ship rather than one survey of it.
constexpr const char* vesselKeys[] = {
    "vesselController",
    "vesselNameController",
    "initialVesselController",
    "finalVesselController",
    "lightshipController",
    "loaController",
    "breadthController",
    "summerDraftController",
    "lbpController",
    "tpcController",
    "mtcController",
    "lcfController",
    "initialFpDistanceController",
    "initialMidDistanceController",
    "initialAftDistanceController",
    "finalFpDistanceController",
    "finalMidDistanceController",
    "finalAftDistanceController",
    "initialKeelThicknessController",
    "finalKeelThicknessController",
    "drafts",
    "displacements",
    "tpcs",
    "mtcs",
    "lcfs",
    "lcbs",
    "lcas",
    "trimmedHydrostatics",
    "tanks",
};

// JSON has no NaN or infinity, so a figure that is not finite becomes null.
Json jsonNumber(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// Every figure of a survey, named as calculate --json names them.
QByteArray figuresJson(const SurveyResults& results)
{
    Json json = Json::object();
    for (const ResultFigure& figure : resultFigures()) {
        if (!givesFigure(results, figure))
            continue;
        json[figure.key] = jsonNumber(results.*figure.member);
        if (figure.member == &SurveyResults::heel)
            json["heelSide"] = results.heelSide.toStdString();
    }
    json["method"] = methodName(results.method).toStdString();
    return QByteArray::fromStdString(json.dump());
}

// A member that is missing or is not a string reads as empty text, so an IMO number written as a
// JSON number counts as not given.
QString textMember(const Json& file, const char* key)
{
    const auto member = file.find(key);
    return member != file.end() && member->is_string() ? QString::fromStdString(member->get<std::string>()) : QString();
}

QString firstOf(const SurveySnapshot& snapshot, std::initializer_list<Particular> particulars)
{
    for (Particular particular : particulars) {
        if (const QString text = snapshot.particular(particular).trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QByteArray vesselMembersOf(const nlohmann::ordered_json& file)
{
    Json members = Json::object();
    // Copied in the order of vesselKeys, not the file's, and the ordered JSON keeps it; absent
    // keys are left out.
    for (const char* key : vesselKeys) {
        if (const auto member = file.find(key); member != file.end())
            members[key] = *member;
    }
    return QByteArray::fromStdString(members.dump(-1, ' ', false, Json::error_handler_t::strict));
}

SurveyForLibrary surveyForLibrary(const QByteArray& bytes, const SurveyDetails& given, const QDate& fallbackDate)
{
    // Read as the survey file is read: a file the window would refuse is refused here too.
    const SurveyFileContent content = parseSurveyFile(bytes);
    const Json file = Json::parse(bytes.constBegin(), bytes.constEnd());
    SurveyModel state;
    applySurveyFile(state, content);
    SurveySnapshot snapshot = state.snapshot();

    SurveyForLibrary read;
    LibraryVessel& vessel = read.vessel;
    // The first name that is not blank wins, with the final survey's ahead of the others.
    vessel.name = firstOf(
        snapshot, {Particular::finalVessel, Particular::vesselName, Particular::vessel, Particular::initialVessel});
    if (vessel.name.isEmpty())
        throw OperationError(QStringLiteral("the survey names no vessel."));
    const QString imo = given.imoNumber.isEmpty() ? textMember(file, imoNumberMember) : given.imoNumber;
    if (!imo.trimmed().isEmpty()) {
        const ImoCheck check = checkImoNumber(imo);
        if (!check.valid())
            throw OperationError(check.failure);
        vessel.imoNumber = check.number;
    }
    vessel.callSign = given.callSign.isEmpty() ? textMember(file, callSignMember).trimmed() : given.callSign;
    vessel.members = vesselMembersOf(file);

    // Both surveys as the calculate buttons work them out, the initial one stored for the final.
    std::array<SurveyCalculation, 2> outcomes;
    // The initial survey must come first: its results have to be in the snapshot before the final
    // one is calculated from it.
    for (Survey which : {Survey::initial, Survey::final}) {
        SurveyCalculation outcome = calculateSurvey(snapshot, which);
        read.diagnostics += outcome.diagnostics;
        if (!outcome.succeeded()) {
            throw OperationError(
                QStringLiteral("the %1 survey cannot be calculated: %2").arg(surveyWord(which), outcome.failure));
        }
        StoredSurvey& stored = snapshot.stored[static_cast<std::size_t>(which)];
        stored.calculated = true;
        stored.results = outcome.results;
        stored.tanks = outcome.tanks;
        stored.signature = surveySignature(snapshot, which);
        // Moved only after the results and tanks were copied into the snapshot. Slots 0 and 1 are
        // read below as initial and final.
        outcomes[static_cast<std::size_t>(which)] = std::move(outcome);
    }
    const SurveyResults& initial = outcomes[0].results;
    const SurveyResults& final = outcomes[1].results;

    LibrarySurvey& survey = read.survey;
    survey.file = bytes;
    survey.port = snapshot.particular(Particular::port).trimmed();
    survey.voyage = snapshot.particular(Particular::voyageNumber).trimmed();
    survey.initialFigures = figuresJson(initial);
    survey.finalFigures = figuresJson(final);
    // Without a cargo weight from the calculation, the difference keeps its sign: 1,200 t at first
    // and 51,200 t at the end give 50,000 t, the reverse gives -50,000 t.
    survey.cargo = outcomes[1].cargoWeight.value_or(final.cargoOnBoard - initial.cargoOnBoard);
    if (given.operation) {
        survey.operation = *given.operation;
    } else if (const auto key = operationFromKey(textMember(file, operationMember))) {
        survey.operation = *key;
    } else {
        // The last resort after the caller and the file; a cargo of exactly 0 counts as loading.
        survey.operation = survey.cargo >= 0.0 ? SurveyOperation::loading : SurveyOperation::discharging;
        read.operationFromFigures = true;
    }
    survey.date = given.date;
    // A missing or malformed date in the file comes out invalid, so the fallback date takes over.
    if (!survey.date.isValid())
        survey.date = QDate::fromString(textMember(file, surveyDateMember), Qt::ISODate);
    if (!survey.date.isValid())
        survey.date = fallbackDate;

    read.lightship = numberOf(snapshot.particular(Particular::lightship));
    if (read.lightship) {
        // The calculation's cargo on board is the net displacement less the lightship.
        const SurveyResults& light = survey.operation == SurveyOperation::loading ? initial : final;
        // Needs the operation settled above. With a net displacement of 10,350 t and a lightship
        // of 10,100 t the constant is 250 t; without a readable lightship it is not set.
        survey.constant = light.netDisplacement - *read.lightship;
    }
    return read;
}

QByteArray surveyFileForVessel(const LibraryVessel& vessel)
{
    SurveyModel state;
    applySurveyFile(state, parseSurveyFile(vessel.members));
    // The model's bytes are parsed again so that the IMO number and call sign can be added beside
    // its own members.
    Json file = Json::parse(surveyFileBytes(state).toStdString());
    if (!vessel.imoNumber.isEmpty())
        file[imoNumberMember] = vessel.imoNumber.toStdString();
    if (!vessel.callSign.isEmpty())
        file[callSignMember] = vessel.callSign.toStdString();
    return QByteArray::fromStdString(file.dump(-1, ' ', false, Json::error_handler_t::strict));
}

} // namespace keltora
