#include "report_services.h"

#include "common/errors.h"
#include "common/ui/qt_file_dialogs.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace keltora {

QString imageFilter()
{
    return QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png *.webp)");
}

QtReportServices::QtReportServices(QWidget* parent)
    : m_parent(parent)
{
}

std::optional<ReportServices::ChosenFile> QtReportServices::chooseImage()
{
    QFileDialog dialog(m_parent, QStringLiteral("Select logo"), QtFileDialogs::startFolder(), imageFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QtFileDialogs::giveUsableSize(dialog, m_parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OperationError(QStringLiteral("%1 could not be read (%2).").arg(path, file.errorString()));
    return ChosenFile {path, file.readAll()};
}

void QtReportServices::print(const ReportDocument& report, const QString& jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Print ") + jobName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printReportDocument(printer, report);
}

void printReportDocument(QPrinter& printer, const ReportDocument& report)
{
    const QByteArray& pdf = report.pdf;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw OperationError(
                QStringLiteral("%1 could not be written (%2).").arg(printer.outputFileName(), file.errorString()));
        return;
    }
    DraftReportPdf::paint(printer, report.data, report.fonts.regular, report.fonts.bold);
}

} // namespace keltora
