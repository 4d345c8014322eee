#include "survey_change_tracker.h"

#include "common/text_field.h"
#include "workspace/survey_document.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QFileInfo>
#include <QTimer>

namespace keltora {

SurveyChangeTracker::SurveyChangeTracker(SurveyDocument& document, QObject* parent)
    : QObject(parent)
    , m_state(document.model())
    , m_baseline(surveyFileBytes(m_state))
{
    for (const InputSpec& entry : inputCatalogue())
        m_fields.push_back(m_state.field(QLatin1String(entry.key)));
    rememberCleanTexts(); // the baseline is the survey as it is now
    m_publishedTitle = windowTitle();
    // Typing changes one input at a time: those edits compare their own text (inputsChanged);
    // anything else the file holds asks for a comparison of the whole file.
    connect(&m_state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what == SurveyChange::inputs)
            inputsChanged();
        else if (what & surveyContentChanges)
            scheduleComparison();
    });
    connect(&document, &SurveyDocument::surveySaved, this,
        [this](const QString& path, const QByteArray& bytes) { setBaseline(path, bytes); });
    connect(&document, &SurveyDocument::surveyOpened, this,
        [this](const QString& path) { setBaseline(path, surveyFileBytes(m_state)); });
}

bool SurveyChangeTracker::isDirty() const
{
    compare();
    return m_dirty;
}

QString SurveyChangeTracker::windowTitle() const
{
    const bool dirty = isDirty();
    const QString app = QStringLiteral("Keltora");
    if (m_filePath.isEmpty() && !dirty)
        return app;
    const QString name = m_filePath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_filePath).fileName();
    return (dirty ? QStringLiteral("*") : QString()) + name + QStringLiteral(" — ") + app;
}

void SurveyChangeTracker::markRestored(const QString& filePath)
{
    m_filePath = filePath;
    m_baseline.reset();
    m_comparisonDue = true;
    publish();
}

void SurveyChangeTracker::scheduleComparison()
{
    m_comparisonDue = true;
    schedulePublish();
}

void SurveyChangeTracker::inputsChanged()
{
    if (m_comparisonDue || !m_cleanKnown) {
        scheduleComparison();
        return;
    }
    // Only inputs have changed since the survey matched the baseline: the file differs from it
    // exactly when one of their texts differs from the one kept (fifty short texts compared,
    // not the whole file written out).
    m_dirty = false;
    for (std::size_t i = 0; i < m_fields.size() && !m_dirty; ++i)
        m_dirty = m_fields[i]->text() != m_cleanTexts[i];
    schedulePublish();
}

void SurveyChangeTracker::schedulePublish()
{
    if (m_publishDue)
        return;
    m_publishDue = true;
    // The signals follow once the event loop runs; isDirty() always compares at once.
    QTimer::singleShot(0, this, &SurveyChangeTracker::publish);
}

void SurveyChangeTracker::compare() const
{
    if (!m_comparisonDue)
        return;
    m_comparisonDue = false;
    m_cleanKnown = false;
    m_dirty = !m_baseline || surveyFileBytes(m_state) != *m_baseline;
    if (!m_dirty)
        rememberCleanTexts();
}

void SurveyChangeTracker::rememberCleanTexts() const
{
    m_cleanTexts.clear();
    for (const TextField* field : m_fields)
        m_cleanTexts.push_back(field->text());
    m_cleanKnown = true;
}

void SurveyChangeTracker::setBaseline(const QString& path, std::optional<QByteArray> bytes)
{
    m_filePath = path;
    m_baseline = std::move(bytes);
    // Edits made while a save was writing differ from its snapshot and stay unsaved.
    m_comparisonDue = true;
    publish();
}

void SurveyChangeTracker::publish()
{
    m_publishDue = false;
    const bool dirty = isDirty();
    const QString title = windowTitle();
    if (dirty != m_publishedDirty) {
        m_publishedDirty = dirty;
        Q_EMIT dirtyChanged(dirty);
    }
    if (title != m_publishedTitle) {
        m_publishedTitle = title;
        Q_EMIT windowTitleChanged(title);
    }
}

} // namespace keltora
