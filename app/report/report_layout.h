#pragma once

#include "calculation/survey_results.h"

#include <QColor>

#include <array>

namespace keltora {

// The rows of a survey in the report, the same on the screen and on the printed page; each row's
// label, unit and decimals are its figure's own (resultFigures()).
namespace reportRows {

using Figure = double SurveyResults::*;
using R = SurveyResults;

// The draughts at the marks, first of the survey's figures (tiles on the screen).
inline constexpr std::array<Figure, 3> draughts {&R::forwardDraft, &R::midshipDraft, &R::aftDraft};
// The rest of the survey's comparison, after the draughts.
inline constexpr std::array<Figure, 7> survey {&R::quarterMeanDraft, &R::trim, &R::deflection, &R::heel,
    &R::displacement, &R::totalDeductions, &R::netDisplacement};
// The hydrostatic calculation details.
inline constexpr std::array<Figure, 12> details {&R::interpolatedDisplacement, &R::tpc, &R::mtcDifference, &R::lcf,
    &R::firstTrimCorrection, &R::secondTrimCorrection, &R::correctedDisplacement, &R::densityCorrection,
    &R::listCorrection, &R::forwardMarkCorrection, &R::midshipMarkCorrection, &R::aftMarkCorrection};
// Below the details when a survey read trimmed tables: the even-keel figure it is checked against.
inline constexpr std::array<Figure, 2> comparison {&R::evenKeelDisplacement, &R::methodDifference};

} // namespace reportRows

// The report's colours, on the screen and on the printed page.
namespace reportColours {

inline const QColor darkBlue {0x0F, 0x2D, 0x4F}; // titles and figures
inline const QColor initialBlue {0x17, 0x64, 0x9B}; // the initial survey
inline const QColor finalTeal {0x00, 0x7F, 0x86}; // the final survey, the cargo and the page's accents
inline const QColor brickRed {0xB3, 0x4B, 0x3D}; // a cargo discharged
inline const QColor staleAmber {0x9A, 0x5B, 0x00}; // results that no longer match the inputs
inline const QColor grey {0x5F, 0x6B, 0x7A}; // labels
inline const QColor lightCyan {0x9E, 0xEC, 0xF4}; // the caption over the vessel's name
inline const QColor rowTint {0xF2, 0xF6, 0xF9}; // every other row on the screen
inline const QColor cardBorder {0xD9, 0xE1, 0xEA}; // the screen's panels
inline const QColor lightGreyBlue {0xED, 0xF2, 0xF7}; // the page's boxes
inline const QColor boxBorder {0xC9, 0xD6, 0xE3}; // the page's box outlines
inline const QColor ruleGrey {0xD3, 0xDA, 0xE2}; // the page's rules

} // namespace reportColours

} // namespace keltora
