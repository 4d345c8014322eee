#include "report_actions.h"

#include "common/errors.h"
#include "report/draft_report_pdf.h"
#include "report/ui/report_services.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QtConcurrent>

namespace keltora {

namespace {

struct BuildOutcome
{
    ReportDocument report;
    QString error;
};

void showFailure(SurveyDocument& document, const QString& reason)
{
    document.showMessage({QStringLiteral("PDF export failed: ") + reason, MessageKind::failure, QString()});
}

} // namespace

void exportPdf(SurveyDocument& document, ReportServices& services, QWidget* screen, const QString& constantWarning)
{
    SurveyModel& state = document.model();
    DraftReportPdfData data;
    ReportFonts fonts;
    try {
        fonts = DraftReportPdf::loadFonts();
        data = DraftReportPdf::gather(state, QDateTime::currentDateTime());
        if (!data.constantLines.isEmpty() && !constantWarning.isEmpty())
            data.constantLines << constantWarning;
    } catch (const std::exception& error) {
        showFailure(document, errorDescription(error));
        return;
    }

    QPointer<SurveyDocument> statePointer(&document);
    QPointer<QWidget> screenPointer(screen);
    // The watcher lives with the screen: when the screen goes, the result is dropped unseen.
    auto* watcher = new QFutureWatcher<BuildOutcome>(screen);
    QObject::connect(watcher, &QFutureWatcherBase::finished, screen,
        [watcher, statePointer, screenPointer, &services,
            jobName = QString(QStringLiteral("Keltora_") + data.reportNumber)]() {
            watcher->deleteLater();
            const BuildOutcome outcome = watcher->result();
            if (!statePointer || !screenPointer)
                return;
            if (!outcome.error.isEmpty()) {
                showFailure(*statePointer, outcome.error);
                return;
            }
            try {
                services.print(outcome.report, jobName);
            } catch (const std::exception& error) {
                if (statePointer && screenPointer)
                    showFailure(*statePointer, errorDescription(error));
            }
        });
    watcher->setFuture(QtConcurrent::run([data = std::move(data), fonts = std::move(fonts)]() {
        BuildOutcome outcome;
        try {
            outcome.report.pdf = DraftReportPdf::build(data, fonts.regular, fonts.bold);
            outcome.report.data = data;
            outcome.report.fonts = fonts;
        } catch (const std::exception& error) {
            outcome.error = errorDescription(error);
        }
        return outcome;
    }));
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
