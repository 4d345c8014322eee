#include "reading_condition_box.h"

#include "calculation/uncertainty_settings.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "workspace/survey_model.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

namespace keltora {

ReadingConditionBox::ReadingConditionBox(SurveyModel& model, Survey survey, const QString& surveyTitle, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_survey(survey)
    , m_box(new QComboBox(this))
{
    setObjectName(QStringLiteral("readingConditionRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QLabel* caption = kit::label(QStringLiteral("Reading condition"), theme::font(13, true), theme::mutedText, this);
    row->addWidget(caption);
    m_box->setObjectName(survey == Survey::initial ? QStringLiteral("initialReadingCondition")
                                                   : QStringLiteral("finalReadingCondition"));
    m_box->setAccessibleName(surveyTitle + QStringLiteral(" reading condition"));
    kit::setStyleProperty(m_box, "role", QStringLiteral("dropDown"));
    for (ReadingCondition condition : allReadingConditions)
        m_box->addItem(readingConditionName(condition), static_cast<int>(condition));
    row->addWidget(m_box, 1);
    caption->setBuddy(m_box);
    showModel();

    connect(m_box, &QComboBox::activated, this, [this](int index) {
        UncertaintySettings settings = m_model.uncertaintySettings();
        settings.readingConditions[static_cast<std::size_t>(m_survey)]
            = static_cast<ReadingCondition>(m_box->itemData(index).toInt());
        m_model.setUncertaintySettings(settings);
    });
    connect(&m_model, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & (SurveyChanges(SurveyChange::uncertainty) | SurveyChange::replaced))
            showModel();
    });
}

void ReadingConditionBox::showModel()
{
    const int index = m_box->findData(static_cast<int>(m_model.uncertaintySettings().readingCondition(m_survey)));
    if (index != m_box->currentIndex())
        m_box->setCurrentIndex(index);
}

} // namespace keltora
