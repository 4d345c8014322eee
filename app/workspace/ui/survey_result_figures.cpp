#include "survey_result_figures.h"

#include "calculation/survey_results.h"
#include "common/number_format.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace keltora {

namespace {

using R = SurveyResults;

// The three figures a surveyor checks first on the card, in the order of the report's rows.
const std::array<double SurveyResults::*, 3> cardFigures {
    &R::displacement,
    &R::netDisplacement,
    &R::cargoOnBoard,
};

QString figureValue(const SurveyResults& results, const ResultFigure& figure)
{
    return formatFixed(results.*figure.member, figure.decimals) + u' ' + QString::fromUtf8(figure.unit);
}

} // namespace

SurveyResultFigures::SurveyResultFigures(
    Survey survey, const QString& surveyTitle, const QColor& accent, QWidget* parent)
    : QFrame(parent)
    , m_survey(survey)
    , m_title(surveyTitle)
    , m_notice(kit::wrappedLabel(QStringLiteral("Inputs changed — recalculate"), theme::amber, 13, this, true))
{
    setObjectName(QStringLiteral("surveyResultFigures"));
    setAccessibleName(surveyTitle + QStringLiteral(" results"));
    setStyleSheet(QStringLiteral("QFrame#surveyResultFigures { background: %1; border: 1px solid rgba(%2, %3, %4, 110);"
                                 " border-radius: 10px; }")
                      .arg(theme::css(theme::fieldFill))
                      .arg(accent.red())
                      .arg(accent.green())
                      .arg(accent.blue()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);
    m_notice->setObjectName(QStringLiteral("staleNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    // Each card's notice is named for its survey: the two cards and the strip say the same words.
    m_notice->setAccessibleName(surveyTitle + QStringLiteral(": ") + m_notice->text());
    m_notice->hide();
    layout->addWidget(m_notice);

    auto* rows = new QGridLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(12);
    rows->setVerticalSpacing(4);
    rows->setColumnStretch(0, 1);
    for (std::size_t i = 0; i < cardFigures.size(); ++i) {
        const ResultFigure& figure = resultFigure(cardFigures[i]);
        const QString caption = QString::fromUtf8(figure.label);
        m_captions[i] = kit::label(caption, theme::font(14), theme::mutedText, this);
        m_values[i] = kit::label(QStringLiteral("—"), theme::font(15, true), accent, this);
        m_values[i]->setObjectName(QString::fromUtf8(figure.key));
        m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(m_captions[i], int(i), 0);
        rows->addWidget(m_values[i], int(i), 1);
    }
    layout->addLayout(rows);
    hide();
}

void SurveyResultFigures::showResults(const SurveySnapshot& snapshot)
{
    m_state = surveyResultState(snapshot, m_survey);
    const bool current = m_state == ResultState::current;
    const SurveyResults& results = snapshot.storedSurvey(m_survey).results;
    for (std::size_t i = 0; i < cardFigures.size(); ++i) {
        const QString text = current ? figureValue(results, resultFigure(cardFigures[i])) : QStringLiteral("—");
        m_values[i]->setText(text);
        // A named label is read by its name alone: the name carries the figure.
        m_values[i]->setAccessibleName(m_title + u' ' + m_captions[i]->text() + QStringLiteral(": ") + text);
    }
    m_notice->setVisible(m_state == ResultState::stale);
    setVisible(m_state != ResultState::notCalculated);
}

} // namespace keltora
