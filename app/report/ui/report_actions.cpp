#include "report_actions.h"

#include "common/checked_file_write.h"
#include "common/errors.h"
#include "common/file_dialogs.h"
#include "report/draft_report_pdf.h"
#include "report/ui/report_services.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent>

#include <functional>

namespace keltora {

namespace {

struct BuildOutcome
{
    ReportDocument report;
    QString error;
};

void showFailure(SurveyDocument& document, const QString& prefix, const QString& reason)
{
    document.showMessage({prefix + reason, MessageKind::failure, QString()});
}

// The report of the state now, built off the UI thread; `finish` gets it on the UI thread
// unless the document or the screen has gone meanwhile. `work` runs on the worker after the
// build (the export writes the file there). A failure is said behind `prefix`.
void buildReport(SurveyDocument& document, QWidget* screen, const QString& constantWarning, const QString& prefix,
    std::function<QString(const ReportDocument&)> work,
    std::function<void(SurveyDocument&, const ReportDocument&)> finish)
{
    SurveyModel& state = document.model();
    DraftReportPdfData data;
    ReportFonts fonts;
    // The survey now; its uncertainty (a hundred thousand trials) is worked out with the pages,
    // off the user-interface thread.
    const SurveySnapshot snapshot = state.snapshot();
    const UncertaintySettings settings = state.uncertaintySettings();
    try {
        fonts = DraftReportPdf::loadFonts();
        data = DraftReportPdf::gather(snapshot, state.companyLogo(), QDateTime::currentDateTime());
        if (!data.constantLines.isEmpty() && !constantWarning.isEmpty())
            data.constantLines << constantWarning;
    } catch (const std::exception& error) {
        showFailure(document, prefix, errorDescription(error));
        return;
    }

    QPointer<SurveyDocument> statePointer(&document);
    QPointer<QWidget> screenPointer(screen);
    // The watcher lives with the screen: when the screen goes, the result is dropped unseen.
    auto* watcher = new QFutureWatcher<BuildOutcome>(screen);
    QObject::connect(watcher, &QFutureWatcherBase::finished, screen,
        [watcher, statePointer, screenPointer, prefix, finish = std::move(finish)]() {
            watcher->deleteLater();
            const BuildOutcome outcome = watcher->result();
            if (!statePointer || !screenPointer)
                return;
            if (!outcome.error.isEmpty()) {
                showFailure(*statePointer, prefix, outcome.error);
                return;
            }
            try {
                finish(*statePointer, outcome.report);
            } catch (const std::exception& error) {
                if (statePointer && screenPointer)
                    showFailure(*statePointer, prefix, errorDescription(error));
            }
        });
    watcher->setFuture(QtConcurrent::run(
        [data = std::move(data), fonts = std::move(fonts), snapshot, settings, work = std::move(work)]() mutable {
            BuildOutcome outcome;
            try {
                DraftReportPdf::addUncertainty(data, snapshot, settings);
                outcome.report.pdf = DraftReportPdf::build(data, fonts.regular, fonts.bold);
                outcome.report.data = data;
                outcome.report.fonts = fonts;
                if (work)
                    outcome.error = work(outcome.report);
            } catch (const std::exception& error) {
                outcome.error = errorDescription(error);
            }
            return outcome;
        }));
}

} // namespace

QString suggestedReportPath(const QString& surveyFilePath, const QString& vesselName)
{
    if (!surveyFilePath.isEmpty()) {
        const QFileInfo survey(surveyFilePath);
        return survey.absoluteDir().filePath(survey.completeBaseName() + QStringLiteral(".pdf"));
    }
    // Only a plain name: no folder separators, no characters the desktops refuse in a name.
    QString name = vesselName.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    name.replace(unsafe, QStringLiteral("-"));
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("draft-survey-report");
    return name + QStringLiteral(".pdf");
}

void exportPdf(SurveyDocument& document, QWidget* screen, const QString& constantWarning)
{
    const QString prefix = QStringLiteral("PDF export failed: ");
    FileDialogs* dialogs = document.fileDialogs();
    if (!dialogs) {
        showFailure(document, prefix, QStringLiteral("no save dialog is available."));
        return;
    }
    const QString suggested
        = suggestedReportPath(document.filePath(), reportParticulars(document.model().snapshot()).vesselName);
    const std::optional<QString> chosen = dialogs->saveFile(QStringLiteral("Export PDF"), suggested);
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    const QString shown = QDir::toNativeSeparators(path);
    buildReport(
        document, screen, constantWarning, prefix,
        [path, shown](const ReportDocument& report) {
            const FileWriteOutcome written = writeFileWhole(path, report.pdf);
            return written.ok() ? QString()
                                : QStringLiteral("%1 could not be written (%2).").arg(shown, written.failure);
        },
        [shown](SurveyDocument& done, const ReportDocument&) {
            done.showMessage({QStringLiteral("PDF report saved to ") + shown, MessageKind::confirmation, QString()});
        });
}

void printReport(SurveyDocument& document, ReportServices& services, QWidget* screen, const QString& constantWarning)
{
    buildReport(document, screen, constantWarning, QStringLiteral("Print failed: "), nullptr,
        [&services](SurveyDocument&, const ReportDocument& report) {
            services.print(report, QStringLiteral("Keltora_") + report.data.reportNumber);
        });
}

void pickCompanyLogo(SurveyDocument& document, ReportServices& services)
{
    SurveyModel& state = document.model();
    std::optional<ReportServices::ChosenFile> chosen;
    try {
        chosen = services.chooseImage();
    } catch (const std::exception& error) {
        document.showMessage(
            {QStringLiteral("Select logo failed: ") + errorDescription(error), MessageKind::failure, QString()});
        return;
    }
    if (!chosen)
        return;
    // A file that does not decode as an image would only fail every later export.
    QImage image;
    if (!image.loadFromData(chosen->bytes)) {
        document.showMessage({QStringLiteral("Select logo failed: ") + QFileInfo(chosen->path).fileName()
                + QStringLiteral(" is not a readable image."),
            MessageKind::failure, QString()});
        return;
    }
    const SurveyModel::ChangeBatch batch(state);
    state.setCompanyLogo(chosen->bytes);
    state.notifyStateUpdated();
}

void removeCompanyLogo(SurveyModel& state)
{
    if (!state.companyLogo())
        return;
    const SurveyModel::ChangeBatch batch(state);
    state.setCompanyLogo(std::nullopt);
    state.notifyStateUpdated();
}

} // namespace keltora
