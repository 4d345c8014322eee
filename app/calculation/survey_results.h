#pragma once

#include <QString>

#include <span>

namespace keltora {

// The outcome of one survey calculation; every number starts at 0.
struct SurveyResults
{
    double forwardDraft = 0.0;
    double midshipDraft = 0.0;
    double aftDraft = 0.0;
    double quarterMeanDraft = 0.0;
    double trim = 0.0;
    double deflection = 0.0;
    double heel = 0.0;
    QString heelSide;
    double forwardMarkCorrection = 0.0;
    double midshipMarkCorrection = 0.0;
    double aftMarkCorrection = 0.0;
    double interpolatedDisplacement = 0.0;
    double tpc = 0.0;
    double mtcDifference = 0.0;
    double lcf = 0.0;
    double firstTrimCorrection = 0.0;
    double secondTrimCorrection = 0.0;
    double listCorrection = 0.0;
    double correctedDisplacement = 0.0;
    double densityCorrection = 0.0;
    double displacement = 0.0;
    double totalDeductions = 0.0;
    double netDisplacement = 0.0;
    double cargoOnBoard = 0.0;

    // How the table values were read: in one even-keel table with the trim corrections, or in
    // the trimmed tables at the vessel's own trim without them. With trimmed tables the results
    // also carry the even-keel displacement (trim-0 table, with the corrections) and the
    // difference, trimmed minus even keel.
    // evenKeelBeyondTrims: the set of trimmed tables was there, but the vessel's trim lay outside
    // its trims and the user chose the even-keel (trim 0) table with the trim corrections.
    enum class Method { evenKeel, trimmedTables, evenKeelBeyondTrims };
    Method method = Method::evenKeel;
    double evenKeelDisplacement = 0.0;
    double methodDifference = 0.0;
    // With trimmed tables, figures the method does not need, which are not available when the
    // tables cannot give them (both then 0): the even-keel comparison, without a trim-0 table or
    // when that table cannot be worked at the survey's draughts (its ends, the MTC half a metre
    // away), and the MTC difference near the ends of the tables.
    bool evenKeelAvailable = true;
    bool mtcDifferenceAvailable = true;
};

// "even keel" / "trimmed tables" / "even keel (trim outside tables)".
QString methodName(SurveyResults::Method method);

// How one figure of SurveyResults is named and written: the report screen shows `label`, `unit`
// and `decimals`; the PDF report its print forms, which differ only where the printed page keeps
// to plain characters or shows more decimals.
struct ResultFigure
{
    const char* key; // the command-line tool's name of the figure
    double SurveyResults::*member;
    const char* label;
    const char* unit;
    int decimals;
    const char* printLabel;
    const char* printUnit;
    int printDecimals;
    // A figure that only a calculation with trimmed tables gives (the even-keel comparison).
    bool trimmedTablesOnly = false;
};

// Every figure in the order of SurveyResults (heelSide is not a figure; it goes with the heel;
// the method is not one either).
std::span<const ResultFigure> resultFigures();

// The entry of a member of SurveyResults.
const ResultFigure& resultFigure(double SurveyResults::*member);

// Whether a survey's results give the figure (the comparison figures only with trimmed tables).
bool givesFigure(const SurveyResults& results, const ResultFigure& figure);

// Whether a survey's results could work the figure out: not so for the even-keel comparison or
// the MTC difference when the trimmed tables could not give them. Such a figure shows as
// notAvailableText().
bool figureAvailable(const SurveyResults& results, const ResultFigure& figure);

// "not available": what the screens, the PDF and the command line show for such a figure.
QString notAvailableText();

// Whether every figure is a finite number.
bool allFinite(const SurveyResults& results);

} // namespace keltora
