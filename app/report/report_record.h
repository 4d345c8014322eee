#pragma once

#include "report/draft_report_survey.h"

#include <QString>
#include <QStringList>

#include <array>

namespace keltora {

// One draught mark as the surveyor read it: the port and starboard readings as typed, their
// mean, and where the mark stands from its perpendicular.
struct ReportMarkReading
{
    QString port; // "6.30 m", or "—" when not typed
    QString starboard;
    QString mean; // "6.290 m", or "—" unless both sides read as numbers
    QString offset; // "2.50 m", or "—"

    bool operator==(const ReportMarkReading&) const = default;
};

// What a survey's record holds besides its figures: when it was read, the observed readings at
// the forward, midship and aft marks, the keel thickness and the water density, all as typed.
struct ReportSurveyRecord
{
    QString readAt; // "2026-05-01 06:30", the date or the time alone, or "—"
    std::array<ReportMarkReading, 3> marks; // FWD, MID, AFT
    QString keelThickness; // "0.02 m", or "—"
    QString density; // "1.015 t/m³" (or "t/m3" in print), or "—"

    bool operator==(const ReportSurveyRecord&) const = default;
};

// The record of one survey; `print` writes the density's unit in the PDF's plain characters.
ReportSurveyRecord reportSurveyRecord(const SurveySnapshot& snapshot, Survey survey, bool print);

// Where the surveys were read, as typed, or "—".
QString reportPlace(const SurveySnapshot& snapshot);

// "FWD", "MID", "AFT" and the perpendicular each mark's offset is measured from.
QString markName(int mark);
QString markOffsetLabel(int mark); // "FWD mark from FP", "MID mark from midships", "AFT mark from AP"

// A correction named with its direction: "plus 1st trim correction 10.28 t", "less density
// correction 222.56 t". `added` says whether the working adds the value (a negative added value
// is a reduction, a negative subtracted one an addition).
QString correctionTerm(double value, bool added, const QString& name, int decimals, const QString& unit);

// A figure of the calculation details as its row shows it: a correction with its direction in
// front ("plus 10.28 t", "less 222.56 t", "less 0.0233 m"; one that rounds to nothing bare,
// "0.00 t"), every other figure as figureText gives it.
QString detailFigureText(const DraftReportSurvey& survey, const ResultFigure& figure, bool print);

// How a valid survey's displacement was found, each correction with its direction:
// "22793.37 t read in the table; plus 1st trim correction 10.28 t; ...; less density correction
// 222.56 t; displacement 22589.44 t". Empty for a survey that is not current.
QString displacementWorking(const DraftReportSurvey& survey);

// How the means of the readings became the draughts at the perpendiculars: the keel thickness
// taken off (the readings are to the keel's underside), then each mark's correction:
// "less keel thickness 0.020 m; less FWD mark correction 0.0233 m; less MID mark correction
// 0.0056 m; plus AFT mark correction 0.0373 m". Empty for a survey that is not current.
QString draughtWorking(const DraftReportSurvey& survey, const QString& keelThickness);

// For a current survey whose net displacement is below the lightship (a negative cargo on board),
// "cargo on board −1,741 t: check the lightship, the readings and the deductions"; else empty.
QString lightSurveyFlag(const DraftReportSurvey& survey);

} // namespace keltora
