#pragma once

#include "report/draft_report_pdf.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QPrinter;

namespace keltora {

// A finished report: the PDF's bytes, and what they were built from, so that a printer gets the
// same pages painted for it.
struct ReportDocument
{
    QByteArray pdf;
    DraftReportPdfData data;
    ReportFonts fonts;
};

// The image dialog and the printing service the report uses, behind an interface so tests
// can answer them.
class ReportServices
{
public:
    struct ChosenFile
    {
        QString path;
        QByteArray bytes;
    };

    virtual ~ReportServices() = default;

    // One image file chosen by the user (bmp, gif, jpeg, jpg, png, webp), or nothing when cancelled.
    virtual std::optional<ChosenFile> chooseImage() = 0;

    // Shows the print dialog for the document and prints it under the job name; returns when the
    // job is done or cancelled. Throws an error with the reason when printing fails.
    virtual void print(const ReportDocument& report, const QString& jobName) = 0;
};

// The desktop's file dialog and Qt's print dialog.
class QtReportServices : public ReportServices
{
public:
    explicit QtReportServices(QWidget* parent);

    std::optional<ChosenFile> chooseImage() override;
    void print(const ReportDocument& report, const QString& jobName) override;

private:
    QPointer<QWidget> m_parent;
};

// The image filter of the logo dialog.
QString imageFilter();

// Sends a finished report to a configured printer: "print to file" as PDF writes the very bytes
// that were built; any other printer (or a file in the printer's own format) gets the report's
// pages painted onto it by the same layout that wrote the PDF. Throws OperationError with the
// reason when the printer fails.
void printReportDocument(QPrinter& printer, const ReportDocument& report);

} // namespace keltora
