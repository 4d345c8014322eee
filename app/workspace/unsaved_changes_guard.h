#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace keltora {

class SurveyDocument;
class SurveyChangeTracker;
class SurveyPrompts;

// Stands between unsaved work and whatever would throw it away (closing the window, opening
// another survey). With nothing unsaved it lets the step go at once; otherwise it asks: Save
// writes the survey (to its file, or where the save dialog says) and lets the step go only once
// the file is written; Discard lets it go; Cancel, a cancelled save dialog or a failed save stop it.
class UnsavedChangesGuard : public QObject
{
    Q_OBJECT
public:
    UnsavedChangesGuard(
        SurveyDocument& document, SurveyChangeTracker& tracker, SurveyPrompts& prompts, QObject* parent = nullptr);

    // Runs `proceed` now or later, or never when the user keeps the work.
    void confirm(std::function<void()> proceed);

    // Whether a save asked for by the question is still being written.
    bool isSaving() const { return m_saving; }

private:
    SurveyDocument& m_document;
    SurveyChangeTracker& m_tracker;
    SurveyPrompts& m_prompts;
    bool m_saving = false;
};

} // namespace keltora
