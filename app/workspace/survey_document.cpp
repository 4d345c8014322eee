/*
 * Carries a survey between the model, its file and the user's messages. File reading and writing
 * at a path run on a worker thread, and whenFinished brings the outcome back to the document's
 * thread, where the model, the file path and the store are touched. A save takes its snapshot
 * before the worker starts; an open changes the model only after the whole file has been read and
 * checked.
 */
#include "survey_document.h"

#include "common/errors.h"
#include "common/file_dialogs.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

namespace keltora {

namespace {

using OpenOutcome = std::variant<SurveyFileContent, QString>;

// Runs on the worker thread and turns a failed read into its message, so the finished handler gets
// a value in both cases and no exception has to cross threads.
OpenOutcome readSurveyFileOutcome(const QString& path)
{
    try {
        return readSurveyFile(path);
    } catch (const std::exception& error) {
        return errorDescription(error);
    }
}

template<typename T, typename Done>
void whenFinished(QObject* context, QFuture<T> future, Done done)
{
    auto* watcher = new QFutureWatcher<T>(context);
    // The context is parent of the watcher and receiver of the signal, so a destroyed document
    // gets no late call. The signal is connected before setFuture, otherwise a future that
    // finishes at once could go unnoticed.
    QObject::connect(watcher, &QFutureWatcher<T>::finished, context, [watcher, done]() {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(future);
}

} // namespace

SurveyDocument::SurveyDocument(SurveyModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
    // A save, a recovery write or an export past a file size limit reports a failure; it never
    // ends the program and the unsaved survey with it.
    ignoreFileSizeSignal();
}

SurveyCalculation SurveyDocument::calculate(Survey survey, TrimBeyondTables beyondTrims)
{
    SurveyCalculation outcome = m_model.calculate(survey, beyondTrims);
    UserMessage message = calculationMessage(survey, outcome);
    if (outcome.evenKeelOffered) {
        message.text += QStringLiteral(" Use even keel to read the trim-0 table with the trim corrections instead.");
        message.actionText = QStringLiteral("Use even keel");
        // The offer may be taken up long after this call: the survey is captured by value and the
        // document through a QPointer, so the action does nothing once the document is gone.
        message.action = [document = QPointer<SurveyDocument>(this), survey]() {
            if (document)
                document->calculate(survey, TrimBeyondTables::useEvenKeel);
        };
    }
    showMessage(message);
    return outcome;
}

void SurveyDocument::saveSurvey()
{
    if (!m_fileDialogs)
        return;
    const std::optional<QString> path
        = m_fileDialogs->saveFile(QStringLiteral("Save survey"), QStringLiteral("survey.klt"));
    if (!path)
        return;
    saveSurveyPath(*path);
}

void SurveyDocument::saveSurveyToItsFile()
{
    if (m_filePath.isEmpty())
        saveSurvey();
    else
        saveSurveyPath(m_filePath);
}

void SurveyDocument::saveSurveyPath(const QString& path)
{
    // The snapshot is taken now; edits made while the file is written go into the next save.
    const QByteArray bytes = surveyFileBytes(m_model);
    // Taken together with the bytes, so the store and the file describe the same moment even when
    // the survey is edited during the write.
    const auto record = storeRecord(m_model);
    whenFinished(
        this, QtConcurrent::run(writeSurveyFile, path, bytes), [this, path, bytes, record](const QString& failure) {
            if (!failure.isEmpty()) {
                showMessage({QStringLiteral("Survey save failed: ") + failure, MessageKind::failure, {}});
                Q_EMIT surveySaveFailed(path);
            } else {
                if (m_store) {
                    for (const auto& [key, value] : record) {
                        // An entry the store cannot take is only logged; the file is already
                        // written, so the save still counts.
                        if (!m_store->put(key, value))
                            qWarning("keltora: the particulars store could not record %s", qPrintable(key));
                    }
                }
                // Set on success only: after a failed save to a new place, the next Ctrl+S still
                // goes to the former file.
                m_filePath = path;
                showMessage({QStringLiteral("Survey Saved"), MessageKind::confirmation, {}});
                Q_EMIT surveySaved(path, bytes);
            }
            Q_EMIT surveyFileFinished();
        });
}

void SurveyDocument::openSurvey()
{
    if (!m_fileDialogs)
        return;
    if (m_replaceGuard) {
        // The guard may ask and save first; the open dialog comes once the survey may go.
        m_replaceGuard([self = QPointer<SurveyDocument>(this)]() {
            if (self)
                self->openSurveyUnguarded();
        });
        return;
    }
    openSurveyUnguarded();
}

void SurveyDocument::openSurveyUnguarded()
{
    // Asked again here because the guard may run this much later, when the dialogs may have been
    // taken away.
    if (!m_fileDialogs)
        return;
    const std::optional<QString> path = m_fileDialogs->openFile(
        QStringLiteral("Open survey"), QStringLiteral("Keltora Survey"), {QStringLiteral("klt")});
    if (!path)
        return;
    openSurveyPath(*path);
}

void SurveyDocument::openSurveyBytes(const QByteArray& bytes, const QString& loaded)
{
    auto open = [self = QPointer<SurveyDocument>(this), bytes, loaded]() {
        if (!self)
            return;
        try {
            // Parsing comes before the model is touched, so bytes that are refused leave the
            // present survey as it was.
            const SurveyFileContent content = parseSurveyFile(bytes);
            applySurveyFile(self->m_model, content);
        } catch (const std::exception& error) {
            self->showMessage(
                {QStringLiteral("Survey open failed: ") + errorDescription(error), MessageKind::failure, {}});
            return;
        }
        self->showMessage({loaded, MessageKind::confirmation, {}});
        Q_EMIT self->surveyOpened(QString());
    };
    if (m_replaceGuard)
        m_replaceGuard(std::move(open));
    else
        open();
}

void SurveyDocument::openSurveyPath(const QString& path)
{
    // The replace guard is not asked on this path; a caller that may be replacing unsaved work has
    // to ask it first, as openSurvey does.
    whenFinished(this, QtConcurrent::run(readSurveyFileOutcome, path), [this, path](const OpenOutcome& outcome) {
        if (const auto* failure = std::get_if<QString>(&outcome)) {
            showMessage({QStringLiteral("Survey open failed: ") + *failure, MessageKind::failure, {}});
        } else {
            applySurveyFile(m_model, std::get<SurveyFileContent>(outcome));
            m_filePath = path;
            showMessage({QStringLiteral("Survey Loaded"), MessageKind::confirmation, {}});
            Q_EMIT surveyOpened(path);
        }
        Q_EMIT surveyFileFinished();
    });
}

} // namespace keltora
