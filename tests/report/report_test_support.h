#pragma once

#include "report/draft_report_pdf.h"
#include "support/linux_program.h"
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
    const QStringList all = QStringList(arguments)
        << path << (tool == QLatin1String("pdftotext") ? QStringList {"-"} : QStringList {});
    // Under Wine the tool is the Linux one, and the document's path a Linux path.
    const ProcessRun run = underWine()
        ? runLinuxProgram(QStringLiteral("/usr/bin/") + tool, all, {int(arguments.size())}, 30000)
        : runProgram(tool, all, 30000);
    if (!run.finished)
        return QString();
    if (errors)
        *errors = QString::fromUtf8(run.err);
    return QString::fromUtf8(run.out);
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
