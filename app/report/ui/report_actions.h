#pragma once

#include <QWidget>

namespace keltora {

class SurveyDocument;
class SurveyModel;
class ReportServices;

// "Export PDF": reads the state now, builds the report off the UI thread and hands the bytes
// to the printing service under the job name "Keltora_" + report number. A failure shows
// "PDF export failed: " + the reason for 4 seconds, unless the screen has gone meanwhile, in
// which case the result is dropped silently.
// A survey whose constant is stated gets `constantWarning` below it when that is not empty.
void exportPdf(
    SurveyDocument& document, ReportServices& services, QWidget* screen, const QString& constantWarning = {});

// "Select logo": the chosen image's bytes become the company logo in a state update; a
// cancelled dialog changes nothing. A file that is not a readable image is refused with
// "Select logo failed: <file name> is not a readable image." and the logo stays as it was.
void pickCompanyLogo(SurveyDocument& document, ReportServices& services);

// "Remove logo": the report goes back to the built-in logo, in a state update.
void removeCompanyLogo(SurveyModel& state);

} // namespace keltora
