#include "draft_survey_warning_box.h"

#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace keltora {

DraftSurveyWarningBox::DraftSurveyWarningBox(
    const QString& objectName, const QString& title, const QString& lineName, QWidget* parent)
    : QFrame(parent)
    , m_lineName(lineName)
{
    setObjectName(objectName);
    kit::setStyleProperty(this, "role", QStringLiteral("warningBox"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 12);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(Icon::warning, theme::amber, 20));
    icon->setFixedSize(20, 20);
    row->addWidget(icon, 0, Qt::AlignTop);

    m_lineColumn = new QVBoxLayout;
    m_lineColumn->setSpacing(4);
    QLabel* heading = kit::heading(title, 14, theme::amber, this);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    m_lineColumn->addWidget(heading);
    row->addLayout(m_lineColumn, 1);

    setAccessibleName(title);
    setHidden(true);
}

QStringList DraftSurveyWarningBox::lines() const
{
    QStringList shown;
    for (const QLabel* label : m_lineLabels)
        shown << label->text();
    return shown;
}

void DraftSurveyWarningBox::showWarnings(const QStringList& warnings)
{
    if (warnings == m_warnings)
        return;
    m_warnings = warnings;

    qDeleteAll(m_lineLabels);
    m_lineLabels.clear();
    for (const QString& warning : warnings) {
        QLabel* line = kit::wrappedLabel(QStringLiteral("• ") + warning, theme::text, 13, this);
        line->setObjectName(m_lineName);
        m_lineColumn->addWidget(line);
        m_lineLabels.append(line);
    }
    setAccessibleDescription(warnings.join(QLatin1Char('\n')));
    setHidden(warnings.isEmpty());
    Q_EMIT warningsChanged(warnings);
}

} // namespace keltora
