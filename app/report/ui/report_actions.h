#pragma once

#include <QWidget>

namespace keltora {

class SurveyDocument;
class SurveyModel;
class ReportServices;

// "Export PDF": asks where to save the report (the save dialog starts in the survey's folder
// with the survey's name and ".pdf"), reads the state now, builds the report and writes it off
// the UI thread, whole or not at all, and says "PDF report saved to " + the path. A cancelled
// dialog does nothing. A failure shows "PDF export failed: " + the reason for 4 seconds, unless
// the screen has gone meanwhile, in which case the result is dropped silently.
// A survey whose constant is stated gets `constantWarning` below it when that is not empty.
void exportPdf(SurveyDocument& document, QWidget* screen, const QString& constantWarning = {});

// "Print": the same report handed to the printing service under the job name "Keltora_" +
// report number; a failure shows "Print failed: " + the reason.
void printReport(
    SurveyDocument& document, ReportServices& services, QWidget* screen, const QString& constantWarning = {});

// The name the export suggests: the survey file's own folder and name with ".pdf" once the
// survey has a file, else the vessel's name (characters a file name cannot hold replaced) or
// "draft-survey-report", with ".pdf", in the dialog's own start folder.
QString suggestedReportPath(const QString& surveyFilePath, const QString& vesselName);

// "Select logo": the chosen image's bytes become the company logo in a state update; a
// cancelled dialog changes nothing. A file that is not a readable image is refused with
// "Select logo failed: <file name> is not a readable image." and the logo stays as it was.
void pickCompanyLogo(SurveyDocument& document, ReportServices& services);

// "Remove logo": the report goes back to the built-in logo, in a state update.
void removeCompanyLogo(SurveyModel& state);

} // namespace keltora
