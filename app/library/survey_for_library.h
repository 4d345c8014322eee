#pragma once

#include "library/library_records.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace keltora {

// Members a survey file may carry beside the format's, which the library reads when they are
// there and writes into a survey it starts: "imoNumber", "callSign", "operation" ("loading" or
// "discharging") and "surveyDate" (yyyy-mm-dd). Readers that do not know them pass them over.
inline constexpr const char* imoNumberMember = "imoNumber";
inline constexpr const char* callSignMember = "callSign";
inline constexpr const char* operationMember = "operation";
inline constexpr const char* surveyDateMember = "surveyDate";

// What the caller knows of a survey beyond its file; each given one wins over the file's.
struct SurveyDetails
{
    QString imoNumber;
    QString callSign;
    std::optional<SurveyOperation> operation;
    QDate date;
};

// A survey file read for the library: its vessel, the survey with both surveys' figures, the
// cargo and the constant.
struct SurveyForLibrary
{
    LibraryVessel vessel; // not stored yet (id 0)
    LibrarySurvey survey; // of no vessel yet (vesselId 0)
    // No operation was given: it is the one the figures show (more on board at the end: loading).
    bool operationFromFigures = false;
    std::optional<double> lightship;
    QStringList diagnostics; // the calculation's lines
};

// The vessel's members of a survey file: the vessel's names, the particulars that belong to the
// ship (lightship, LOA, breadth, summer draught, LBP, TPC, MTC, LCF), the mark offsets and the
// keel of both surveys, the hydrostatic table, the trimmed set and the tanks with their tables;
// never the readings, the deductible weights, the densities, the people or the voyage.
QByteArray vesselMembersOf(const nlohmann::ordered_json& file);

// Reads a survey file and calculates both surveys with the survey calculation. The constant:
// the light survey (the initial one of a loading, the final one of a discharge) less the
// lightship, its net displacement less the lightship. Throws OperationError when the file is
// not a survey, names no vessel, gives a bad IMO number, or a survey cannot be calculated.
SurveyForLibrary surveyForLibrary(const QByteArray& bytes, const SurveyDetails& given, const QDate& fallbackDate);

// A survey file started from the vessel: its members filled in (particulars, offsets, keel,
// table, tanks), its IMO number and call sign, the readings and the voyage empty.
QByteArray surveyFileForVessel(const LibraryVessel& vessel);

} // namespace keltora
