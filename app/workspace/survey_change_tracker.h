#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace keltora {

class SurveyDocument;
class SurveyModel;
class TextField;

// Knows whether the survey on screen (inputs, table, planner settings) differs from what was
// last saved or opened: it keeps the survey file bytes of that moment and compares them with
// the present ones. Edits only mark a comparison as due, so a whole imported table costs one
// comparison, not 2100. It hears the survey model's one change signal. Once a comparison has
// found the survey unchanged, the texts of the inputs at that moment are kept: while only inputs
// change after it, each edit compares the inputs with their kept texts, and the survey is written
// out again only when a table, the tanks, the planner settings or the baseline change.
class SurveyChangeTracker : public QObject
{
    Q_OBJECT
public:
    explicit SurveyChangeTracker(SurveyDocument& document, QObject* parent = nullptr);

    bool isDirty() const;
    // The file the survey was last saved to or opened from; empty when there is none.
    QString filePath() const { return m_filePath; }

    // "*survey.klt — Keltora" while unsaved, "survey.klt — Keltora" when saved, "*Untitled —
    // Keltora" for unsaved work that has no file yet, and "Keltora" when there is neither.
    QString windowTitle() const;

    // The survey was restored from a recovery file: it counts as unsaved until it is saved or
    // another survey is opened, whatever it holds; it keeps the name of the file it came from.
    void markRestored(const QString& filePath = {});

Q_SIGNALS:
    void dirtyChanged(bool dirty);
    void windowTitleChanged(const QString& title);

private:
    void scheduleComparison();
    void inputsChanged();
    void schedulePublish();
    void compare() const;
    void rememberCleanTexts() const;
    void setBaseline(const QString& path, std::optional<QByteArray> bytes);
    void publish();

    SurveyModel& m_state;
    std::optional<QByteArray> m_baseline; // none: nothing matches (restored work)
    QString m_filePath;
    std::vector<TextField*> m_fields; // the inputs, in the catalogue's order
    // The inputs' texts when the survey last matched the baseline (valid while m_cleanKnown).
    mutable std::vector<QString> m_cleanTexts;
    mutable bool m_cleanKnown = false;
    mutable bool m_comparisonDue = false;
    mutable bool m_dirty = false;
    bool m_publishDue = false;
    bool m_publishedDirty = false;
    QString m_publishedTitle;
};

} // namespace keltora
