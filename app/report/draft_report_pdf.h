#pragma once

#include "calculation/uncertainty.h"
#include "report/draft_report_survey.h"
#include "report/report_record.h"
#include "report/report_stages.h"
#include "report/report_tanks.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QImage;

#include <optional>
#include <utility>
#include <vector>

class QPagedPaintDevice;

namespace keltora {

// Everything one PDF report prints, gathered by the export before the builder runs.
struct DraftReportPdfData
{
    DraftReportSurvey initialSurvey;
    DraftReportSurvey finalSurvey;
    QString vesselName;
    QString voyageNumber;
    QString port;
    QString loa;
    QString lbp;
    QString breadth;
    QString summerDraft;
    QString lightship;
    QString place; // where the surveys were read, or "—"
    // When each survey was read and what the surveyor read at its marks.
    ReportSurveyRecord initialRecord;
    ReportSurveyRecord finalRecord;
    // Each current survey's corrections, named with their direction; empty for one not current.
    QString initialDisplacementWorking;
    QString finalDisplacementWorking;
    QString initialMarkWorking;
    QString finalMarkWorking;
    // "Initial survey: cargo on board −1,741 t: check ..." for a survey below the lightship.
    QStringList lightSurveyFlags;
    double cargoWeight = 0.0;
    std::vector<std::pair<QString, QString>> initialDeductions; // (label, typed text)
    std::vector<std::pair<QString, QString>> finalDeductions;
    // By deduction row, the cell of a weight the survey's tanks gave ("1015.00 t (tanks)"); an
    // empty text, or no entry, where the typed text stands.
    std::vector<QString> initialTankDeductions;
    std::vector<QString> finalTankDeductions;
    // Each survey's tank lines with the subtotals; empty for a survey without them.
    ReportTankTable initialTanks;
    ReportTankTable finalTanks;
    std::vector<std::pair<QString, QString>> signatures; // (role, name)
    // Readings that are possible but odd (a list over 3°, a density far from sea water ...),
    // one text each, as the survey cards show them.
    QStringList initialReadingWarnings;
    QStringList finalReadingWarnings;
    // The vessel's constant and, when it lies outside the vessel's history, the warning; empty
    // (nothing printed) for a survey without an operation.
    QStringList constantLines;
    // The loading in stages; empty without intermediate surveys.
    ReportStageTable stages;
    QString reportNumber;
    QString reportDate;
    QByteArray logo; // image file bytes
    QDateTime creationTime; // the document's creation date; the current time when not set
    // The cargo's uncertainty, printed on a page of its own after the signatures; none without a cargo.
    std::optional<CargoUncertainty> uncertainty;
};

class SurveyModel;

struct ReportFonts
{
    QByteArray regular;
    QByteArray bold;
};

namespace DraftReportPdf {

// The two Roboto files of the assets; throws OperationError when one cannot be read.
ReportFonts loadFonts();
// The bytes of the built-in logo asset; throws OperationError when it cannot be read.
QByteArray builtInLogo();
// The logo as the header embeds it, 34 points wide: at most 300 pixels, enough for print, no
// more. Throws OperationError when the bytes are not a readable image.
QImage headerLogo(const QByteArray& logo);

// The report's data read from the state now: both surveys as currently valid, the typed
// particulars, deductions and signatures, the chosen logo or the built-in one, the date and a
// freshly drawn report number of `now`, and the cargo's uncertainty under the state's settings.
DraftReportPdfData gather(const SurveyModel& state, const QDateTime& now);
// The same from a snapshot of the job and its chosen logo (the built-in one when none).
DraftReportPdfData gather(
    const SurveySnapshot& snapshot, const std::optional<QByteArray>& companyLogo, const QDateTime& now);
// Adds the cargo's uncertainty when both surveys are valid, and each calculated stage's (a
// hundred thousand trials each: worked out off the user-interface thread by the window).
void addUncertainty(DraftReportPdfData& data, const SurveySnapshot& snapshot, const UncertaintySettings& settings);

// The A4 report as PDF bytes, set in the two given TrueType fonts. Throws OperationError
// when a font or the logo cannot be read or the writer fails.
QByteArray build(const DraftReportPdfData& data, const QByteArray& regularFont, const QByteArray& boldFont);
// The same pages painted straight onto a paged device (a printer, real or printing to a file),
// each A4 page centred on the device's page and scaled down when the sheet is smaller. Throws
// OperationError when a font or the logo cannot be read or the device fails.
void paint(QPagedPaintDevice& device, const DraftReportPdfData& data, const QByteArray& regularFont,
    const QByteArray& boldFont);

// "2026-03-07" and "KT-20260307-481516" (the number drawn uniformly from 100000 to 999999).
QString reportDate(const QDate& date);
QString reportNumber(const QDate& date, int serial);
QString reportNumber(const QDate& date); // draws a fresh serial from a newly seeded generator

} // namespace DraftReportPdf

} // namespace keltora
