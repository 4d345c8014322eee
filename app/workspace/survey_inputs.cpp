#include "survey_inputs.h"

#include <algorithm>

namespace keltora {

namespace {

using R = SurveyRole;
constexpr auto I = Survey::initial;
constexpr auto F = Survey::final;

using P = Particular;

constexpr InputSpec particular(
    const char* key, P particular, const char* label, bool numeric, int formOrder, bool storeRecord = true)
{
    return {key, label, numeric, formOrder, storeRecord, std::nullopt, R::fpPort, particular};
}

constexpr InputSpec hidden(const char* key, P particular, bool storeRecord)
{
    return {key, "", false, -1, storeRecord, std::nullopt, R::fpPort, particular};
}

constexpr InputSpec input(const char* key, Survey survey, SurveyRole role, const char* label)
{
    return {key, label, true, -1, false, survey, role, std::nullopt};
}

// An input the file carries only when it is given; not shown among the eleven particulars.
constexpr InputSpec identity(const char* key, P particular, const char* label)
{
    return {key, label, false, -1, false, std::nullopt, R::fpPort, particular, false};
}

constexpr std::array<InputSpec, inputCount> catalogue {{
    hidden("vesselController", P::vessel, true),
    particular("chiefOfficerController", P::chiefOfficer, "Chief Officer", false, 3),
    particular("masterController", P::master, "Master", false, 4),
    particular("draftSurveyorController", P::draftSurveyor, "Draft Surveyor", false, 5),
    particular("lightshipController", P::lightship, "Lightship (t)", true, 10),
    hidden("densityController", P::density, true),
    hidden("vesselNameController", P::vesselName, true),
    particular("voyageNoController", P::voyageNumber, "Voyage number", false, 1),
    particular("portController", P::port, "Port", false, 2),
    particular("loaController", P::loa, "LOA (m)", true, 6),
    particular("breadthController", P::breadth, "Breadth (m)", true, 7),
    particular("summerDraftController", P::summerDraft, "Summer draft (m)", true, 8),
    particular("lbpController", P::lbp, "LBP (m)", true, 9),
    hidden("tpcController", P::tpc, true),
    hidden("mtcController", P::mtc, true),
    hidden("lcfController", P::lcf, true),
    input("initialFpPort", I, R::fpPort, "Port (m)"),
    input("initialFpStbd", I, R::fpStbd, "Stbd (m)"),
    input("initialMidPort", I, R::midPort, "Port (m)"),
    input("initialMidStbd", I, R::midStbd, "Stbd (m)"),
    input("initialAftPort", I, R::aftPort, "Port (m)"),
    input("initialAftStbd", I, R::aftStbd, "Stbd (m)"),
    input("finalFpPort", F, R::fpPort, "Port (m)"),
    input("finalFpStbd", F, R::fpStbd, "Stbd (m)"),
    input("finalMidPort", F, R::midPort, "Port (m)"),
    input("finalMidStbd", F, R::midStbd, "Stbd (m)"),
    input("finalAftPort", F, R::aftPort, "Port (m)"),
    input("finalAftStbd", F, R::aftStbd, "Stbd (m)"),
    input("initialFpDistanceController", I, R::fpDistance, "FWD from FP (m)"),
    input("initialMidDistanceController", I, R::midDistance, "MID from midships (m)"),
    input("initialAftDistanceController", I, R::aftDistance, "AFT from AP (m)"),
    input("finalFpDistanceController", F, R::fpDistance, "FWD from FP (m)"),
    input("finalMidDistanceController", F, R::midDistance, "MID from midships (m)"),
    input("finalAftDistanceController", F, R::aftDistance, "AFT from AP (m)"),
    input("initialFoController", I, R::fuelOil, "Fuel oil (t)"),
    input("initialDoController", I, R::dieselOil, "Diesel oil (t)"),
    input("initialFwController", I, R::freshWater, "Fresh water (t)"),
    input("initialBwController", I, R::ballastWater, "Ballast water (t)"),
    input("initialOthersController", I, R::others, "Others (t)"),
    input("finalFoController", F, R::fuelOil, "Fuel oil (t)"),
    input("finalDoController", F, R::dieselOil, "Diesel oil (t)"),
    input("finalFwController", F, R::freshWater, "Fresh water (t)"),
    input("finalBwController", F, R::ballastWater, "Ballast water (t)"),
    input("finalOthersController", F, R::others, "Others (t)"),
    input("initialDensityController", I, R::density, "Water density (t/m³)"),
    input("initialKeelThicknessController", I, R::keelThickness, "Keel thickness (m)"),
    input("finalDensityController", F, R::density, "Water density (t/m³)"),
    input("finalKeelThicknessController", F, R::keelThickness, "Keel thickness (m)"),
    hidden("initialVesselController", P::initialVessel, false),
    particular("finalVesselController", P::finalVessel, "Vessel name", false, 0, false),
    identity("imoNumber", P::imoNumber, "IMO number"),
    identity("callSign", P::callSign, "Call sign"),
    identity("operation", P::operation, "Operation"),
    identity("initialSurveyDate", P::initialSurveyDate, "Initial survey date"),
    identity("initialSurveyTime", P::initialSurveyTime, "Initial survey time"),
    identity("finalSurveyDate", P::finalSurveyDate, "Final survey date"),
    identity("finalSurveyTime", P::finalSurveyTime, "Final survey time"),
    identity("surveyPlace", P::surveyPlace, "Place of survey"),
}};

} // namespace

std::span<const InputSpec> inputCatalogue()
{
    return catalogue;
}

const InputSpec* findInput(QAnyStringView key)
{
    const auto it = std::find_if(catalogue.begin(), catalogue.end(),
        [key](const InputSpec& entry) { return QAnyStringView::equal(key, QLatin1String(entry.key)); });
    return it == catalogue.end() ? nullptr : &*it;
}

const InputSpec& surveyInput(Survey survey, SurveyRole role)
{
    const auto it = std::find_if(catalogue.begin(), catalogue.end(),
        [survey, role](const InputSpec& entry) { return entry.survey == survey && entry.role == role; });
    return *it;
}

const InputSpec& particularInput(Particular particular)
{
    const auto it = std::find_if(catalogue.begin(), catalogue.end(),
        [particular](const InputSpec& entry) { return entry.particular == particular; });
    return *it;
}

std::array<const InputSpec*, 11> shownParticulars()
{
    std::array<const InputSpec*, 11> shown {};
    for (const InputSpec& entry : catalogue) {
        if (entry.formOrder >= 0)
            shown.at(static_cast<std::size_t>(entry.formOrder)) = &entry;
    }
    return shown;
}

} // namespace keltora
