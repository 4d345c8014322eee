#pragma once

#include "calculation/result_state.h"
#include "calculation/survey_results.h"
#include "calculation/survey_snapshot.h"

#include <QString>

#include <utility>
#include <vector>

namespace keltora {

// One survey's figures as the reports show them: its stored results and whether they still
// belong to the inputs on screen.
struct DraftReportSurvey
{
    bool valid = false;
    SurveyResults results;
};

// The stored results of one survey, valid only while that survey is current.
DraftReportSurvey reportSurvey(const SurveySnapshot& snapshot, Survey survey);

// The particulars the reports print, as typed.
struct ReportParticulars
{
    QString vesselName; // the trimmed "Vessel name", or the filed vesselNameController when that is blank
    QString voyageNumber;
    QString port;
    QString loa;
    QString lbp;
    QString breadth;
    QString summerDraft;
    QString lightship;
};
ReportParticulars reportParticulars(const SurveySnapshot& snapshot);

// ("Chief Officer", name), ("Master", name), ("Draft Surveyor", name).
std::vector<std::pair<QString, QString>> reportSignatures(const SurveySnapshot& snapshot);

// Fixed-point text, halves away from zero, one space and the unit: fmt(3, "m", 3.14159) is "3.142 m".
QString fmt(int decimals, const QString& unit, double value);

// The trimmed text plus the suffix, or "—" when the trimmed text is empty.
QString valueOrDash(const QString& text, const QString& suffix = QString());

// Whether either valid survey read its hydrostatics in trimmed tables: the reports then show how
// each survey was calculated and the even-keel comparison.
bool usesTrimmedTables(const DraftReportSurvey& initial, const DraftReportSurvey& final);

// Whether the reports say how the hydrostatics were read: trimmed tables were read, or passed over
// for the even-keel table because the trim lay outside them.
bool statesTheMethod(const DraftReportSurvey& initial, const DraftReportSurvey& final);

// "trimmed tables" / "even keel" / "even keel (trim outside tables)" for a valid
// survey, else "—".
QString methodText(const DraftReportSurvey& survey);

// The vessel's constant as the reports state it, once the operation is known and its light
// survey (the initial one of a loading, the final one of a discharge) is current: "Constant
// 215.3 t (the initial survey of a loading, net displacement less the lightship)"; else empty.
QString reportConstantLine(const SurveySnapshot& snapshot);

// "0.57 ° TO PORT": the heel's magnitude with the unit, then the side.
QString heelText(const SurveyResults& results, const QString& unit);

// A figure of a valid survey as a row shows it ("8.4512 m"; the heel with its side), "not
// available" for one its tables could not give (figureAvailable), else "—";
// `print` chooses the PDF's forms of the unit and decimals.
QString figureText(const DraftReportSurvey& survey, const ResultFigure& figure, bool print);

} // namespace keltora
