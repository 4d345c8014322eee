#include "unsaved_changes_guard.h"

#include "common/file_dialogs.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_document.h"
#include "workspace/survey_prompts.h"

#include <memory>

namespace keltora {

UnsavedChangesGuard::UnsavedChangesGuard(
    SurveyDocument& document, SurveyChangeTracker& tracker, SurveyPrompts& prompts, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_tracker(tracker)
    , m_prompts(prompts)
{
}

void UnsavedChangesGuard::confirm(std::function<void()> proceed)
{
    if (m_saving)
        return; // the answer to the last question is still being written
    if (!m_tracker.isDirty()) {
        proceed();
        return;
    }
    switch (m_prompts.askSaveChanges()) {
    case SaveChangesAnswer::cancel:
        return;
    case SaveChangesAnswer::discard:
        proceed();
        return;
    case SaveChangesAnswer::save:
        break;
    }

    QString path = m_tracker.filePath();
    if (path.isEmpty()) {
        FileDialogs* dialogs = m_document.fileDialogs();
        const std::optional<QString> chosen
            = dialogs ? dialogs->saveFile(QStringLiteral("Save survey"), QStringLiteral("survey.klt")) : std::nullopt;
        if (!chosen)
            return;
        path = *chosen;
    }

    m_saving = true;
    // One-shot connections: whichever outcome comes first removes both.
    auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    const auto disconnectBoth = [connections]() {
        QObject::disconnect(connections->first);
        QObject::disconnect(connections->second);
    };
    connections->first = connect(&m_document, &SurveyDocument::surveySaved, this,
        [this, path, proceed, disconnectBoth](const QString& savedPath, const QByteArray&) {
            if (savedPath != path)
                return;
            disconnectBoth();
            m_saving = false;
            proceed();
        });
    connections->second = connect(
        &m_document, &SurveyDocument::surveySaveFailed, this, [this, path, disconnectBoth](const QString& failedPath) {
            if (failedPath != path)
                return;
            disconnectBoth();
            m_saving = false; // the failure is shown; the work stays
        });
    m_document.saveSurveyPath(path);
}

} // namespace keltora
