#include "report_command.h"

#include "common/diagnostics.h"
#include "common/errors.h"
#include "report/draft_report_pdf.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace keltora::cli {

namespace {

const char reportUsage[] = "usage: keltora-cli report FILE.klt -o OUT.pdf [--logo IMAGE]\n";

void print(std::FILE* out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), out);
}

// The calculate button's outcome: the failure text shown at the foot of the window, if any.
QString calculateAsTheButtonDoes(SurveyModel& state, Survey survey)
{
    const SurveyCalculation calculation = state.calculate(survey);
    return calculation.succeeded() ? QString() : calculationMessage(survey, calculation).text;
}

int run(const QStringList& arguments)
{
    QString input;
    QString output;
    QString logoPath;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if ((argument == QLatin1String("-o") || argument == QLatin1String("--logo")) && i + 1 < arguments.size()) {
            (argument == QLatin1String("-o") ? output : logoPath) = arguments.at(++i);
        } else if (argument.startsWith(u'-') || !input.isEmpty()) {
            print(stderr,
                QStringLiteral("keltora-cli: unexpected argument ") + argument + u'\n' + QLatin1String(reportUsage));
            return 2;
        } else {
            input = argument;
        }
    }
    if (input.isEmpty() || output.isEmpty()) {
        std::fputs(reportUsage, stderr);
        return 2;
    }

    SurveyModel state;
    try {
        applySurveyFile(state, readSurveyFile(input));
    } catch (const SurveyFileUnreadable& error) {
        print(stderr, QStringLiteral("keltora-cli: ") + error.message() + u'\n');
        return 2;
    } catch (const std::exception& error) {
        print(stderr, QStringLiteral("keltora-cli: %1 is not a survey file: %2\n").arg(input, errorDescription(error)));
        return 2;
    }
    if (!logoPath.isEmpty()) {
        QFile logo(logoPath);
        if (!logo.open(QIODevice::ReadOnly)) {
            print(
                stderr, QStringLiteral("keltora-cli: %1 could not be read (%2).\n").arg(logoPath, logo.errorString()));
            return 2;
        }
        state.setCompanyLogo(logo.readAll());
    }

    const DiagnosticSink previous = setDiagnosticSink([](const QString& line) { print(stderr, line + u'\n'); });
    const QString initialFailure = calculateAsTheButtonDoes(state, Survey::initial);
    const QString finalFailure = calculateAsTheButtonDoes(state, Survey::final);
    setDiagnosticSink(previous);
    for (const QString& failure : {initialFailure, finalFailure}) {
        if (!failure.isEmpty())
            print(stderr, failure + u'\n');
    }

    try {
        const ReportFonts fonts = DraftReportPdf::loadFonts();
        const DraftReportPdfData data = DraftReportPdf::gather(state, QDateTime::currentDateTime());
        const QByteArray pdf = DraftReportPdf::build(data, fonts.regular, fonts.bold);
        QSaveFile target(output);
        if (!target.open(QIODevice::WriteOnly) || target.write(pdf) != pdf.size() || !target.commit())
            throw OperationError(QStringLiteral("%1 could not be written (%2).").arg(output, target.errorString()));
        print(stdout, QStringLiteral("%1 written (report %2)\n").arg(output, data.reportNumber));
    } catch (const std::exception& error) {
        print(stderr, QStringLiteral("PDF export failed: ") + errorDescription(error) + u'\n');
        return 1;
    }
    return 0;
}

} // namespace

int runReport(int argc, char** argv)
{
    // No window is shown: the writer only needs the font machinery of a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst(); // the program
    arguments.removeFirst(); // "report"
    return run(arguments);
}

} // namespace keltora::cli
