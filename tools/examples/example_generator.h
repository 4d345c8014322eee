#pragma once

// The frame both example generators share: read the worked example, change it, write the
// example; a failure is said on standard error after the program's name and exits 1.
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QCoreApplication>
#include <QString>
#include <QTextStream>

#include <functional>

namespace keltora {

// Runs `program WORKED-EXAMPLE.klt OUT.klt`: `change` turns the worked example into the example,
// returning the reason when it cannot.
inline int runExampleGenerator(
    int argc, char** argv, const char* program, const std::function<QString(SurveyModel&)>& change)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto fail = [program](const QString& message) {
        QTextStream(stderr) << program << ": " << message << '\n';
        return 1;
    };
    if (arguments.size() != 3)
        return fail(
            QStringLiteral("usage: ") + QString::fromUtf8(program) + QStringLiteral(" WORKED-EXAMPLE.klt OUT.klt"));

    SurveyModel state;
    try {
        applySurveyFile(state, readSurveyFile(arguments[1]));
    } catch (const std::exception& error) {
        return fail(arguments[1] + QStringLiteral(" is not a survey file: ") + QString::fromUtf8(error.what()));
    }
    if (QString failure = change(state); !failure.isEmpty())
        return fail(failure);
    if (QString failure = writeSurveyFile(arguments[2], surveyFileBytes(state)); !failure.isEmpty())
        return fail(failure);
    return 0;
}

} // namespace keltora
