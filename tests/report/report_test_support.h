#pragma once

#include "report/draft_report_pdf.h"
#include "support/model_actions.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace keltora::test {

inline QString workedExamplePath()
{
    return QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");
}

// The worked example opened and, unless told otherwise, both surveys calculated as the buttons do.
inline void loadWorkedExample(SurveyModel& state, bool calculate = true)
{
    QFile file(workedExamplePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    applySurveyFile(state, parseSurveyFile(file.readAll()));
    if (calculate) {
        calculateAsTheButtonDoes(state, Survey::initial);
        calculateAsTheButtonDoes(state, Survey::final);
        QVERIFY(state.isCurrent(Survey::initial));
        QVERIFY(state.isCurrent(Survey::final));
    }
}

// Runs a poppler-utils tool on the document; returns its standard output (UTF-8).
inline QString popplerTool(
    const QString& tool, const QStringList& arguments, const QByteArray& pdf, QString* errors = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return QString();
    file.close();
    QProcess process;
    process.start(tool,
        QStringList(arguments) << path << (tool == QLatin1String("pdftotext") ? QStringList {"-"} : QStringList {}));
    if (!process.waitForFinished(30000))
        return QString();
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text in content-stream order, one line per line of the page (pdftotext -raw).
inline QString pdfText(const QByteArray& pdf, int page = 0)
{
    QStringList arguments {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-raw")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return popplerTool(QStringLiteral("pdftotext"), arguments, pdf);
}

inline int pdfPageCount(const QByteArray& pdf)
{
    const QString info = popplerTool(QStringLiteral("pdfinfo"), {}, pdf);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The whole line of the table row that starts with the label, or an empty text.
inline QString tableLine(const QString& text, const QString& label)
{
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(label + u' '))
            return line.trimmed();
    }
    return QString();
}

inline ReportFonts reportFonts()
{
    return DraftReportPdf::loadFonts();
}

inline QByteArray buildReport(const DraftReportPdfData& data)
{
    const ReportFonts fonts = reportFonts();
    return DraftReportPdf::build(data, fonts.regular, fonts.bold);
}

} // namespace keltora::test
