#pragma once

#include "calculation/survey_snapshot.h"

#include <QString>
#include <QStringList>

#include <array>

namespace keltora {

// One survey's readings and the particulars they are checked against, as typed.
struct SurveyReadingTexts
{
    // FWD port, FWD starboard, MID port, MID starboard, AFT port, AFT starboard.
    std::array<QString, 6> readings;
    QString keelThickness;
    QString density;
    // FWD from FP, MID from midships, AFT from AP.
    std::array<QString, 3> offsets;
    QString lbp;
    QString breadth;
    QString summerDraft;
};

// The present texts of one survey's readings, keel thickness, density and offsets, and of the
// LBP, breadth and summer draft.
SurveyReadingTexts surveyReadingTexts(const SurveySnapshot& snapshot, Survey survey);

// The warning about a water density, said under its own field: outside 0.990–1.040 t/m³ (the
// calculation refuses it) or unusual inside it (below 0.997 or above 1.032). Nothing for a text
// that gives no finite number; it never blocks a calculation.
QStringList surveyDensityWarnings(const QString& densityText);

// The density's warning, then the draughts' warnings: all that a survey's readings give, as the
// report lists them.
QStringList surveyReadingWarnings(const SurveyReadingTexts& texts);

// Warnings about draught readings that are possible but odd, in this order; each rule speaks only
// when the texts it needs give finite numbers, and none of them blocks a calculation:
// - a negative draught reading (the calculation refuses it);
// - a quarter-mean draft more than 0.05 m above the summer draft;
// - a list of more than 3°;
// - a trim of more than 2 % of the LBP;
// - a hog or sag of more than LBP / 400;
// - port and starboard midship readings more than 0.30 m apart.
// The drafts are taken at the perpendiculars and midships as the calculation takes them when
// the offsets allow it (LBP and offsets numbers, marks not overlapping), else at the marks.
QStringList surveyDraughtWarnings(const SurveyReadingTexts& texts);

} // namespace keltora
