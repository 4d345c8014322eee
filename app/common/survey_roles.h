#pragma once

#include <QString>

namespace keltora {

enum class Survey { initial, final };

// The inputs each survey has, in the order of its signature.
enum class SurveyRole {
    fpPort,
    fpStbd,
    midPort,
    midStbd,
    aftPort,
    aftStbd,
    keelThickness,
    density,
    fpDistance,
    midDistance,
    aftDistance,
    fuelOil,
    dieselOil,
    freshWater,
    ballastWater,
    others,
};

constexpr int surveyRoleCount = 16;

// The inputs of the job that belong to neither survey: the shown particulars and the names and
// figures the survey file carries beside them.
enum class Particular {
    vessel,
    chiefOfficer,
    master,
    draftSurveyor,
    lightship,
    density,
    vesselName,
    voyageNumber,
    port,
    loa,
    breadth,
    summerDraft,
    lbp,
    tpc,
    mtc,
    lcf,
    initialVessel,
    finalVessel,
    // The vessel's identity and what the voyage did: they change no figure of a survey.
    imoNumber,
    callSign,
    operation, // "loading", "discharging" or empty
    // When and where the surveys were read, as typed: the record the report keeps; no figure
    // depends on them.
    initialSurveyDate,
    initialSurveyTime,
    finalSurveyDate,
    finalSurveyTime,
    surveyPlace,
};

constexpr int particularCount = 26;

// "initial" / "final", and the card titles "Initial Survey" / "Final Survey".
QString surveyWord(Survey survey);
QString surveyTitle(Survey survey);

// How messages name a survey input: "initial forward port draft".
QString surveyInputName(Survey survey, SurveyRole role);

} // namespace keltora
