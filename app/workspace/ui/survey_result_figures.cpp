/*
 * Shows a survey's three main figures in a frame and decides when they may be read. Two inputs
 * arrive separately: showResults takes the snapshot and sets m_state, and showUncertainty keeps
 * the interval as text. Both call showInterval, which shows the text only if m_state is current,
 * so they can be called in either order. The captions, units and decimals come from the shared
 * ResultFigure entries, looked up by member pointer.
 */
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

// The member pointer picks the number and the same entry gives its decimals and unit, so a figure
// with one decimal in t reads as the number to one place, a space and t.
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
    , m_interval(kit::label(QString(), theme::font(13), theme::mutedText, this))
{
    setObjectName(QStringLiteral("surveyResultFigures"));
    setAccessibleName(surveyTitle + QStringLiteral(" results"));
    // QLabel is itself a QFrame, so the selector names this object; without the name the border
    // and fill would also reach the labels inside. The name must match the one set above.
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
    // The row is counted apart from i because the interval takes a row of its own: displacement is
    // row 0, the interval 1, net displacement 2 and cargo on board 3.
    int row = 0;
    for (std::size_t i = 0; i < cardFigures.size(); ++i) {
        const ResultFigure& figure = resultFigure(cardFigures[i]);
        const QString caption = QString::fromUtf8(figure.label);
        m_captions[i] = kit::label(caption, theme::font(14), theme::mutedText, this);
        m_values[i] = kit::label(QStringLiteral("—"), theme::font(15, true), accent, this);
        m_values[i]->setObjectName(QString::fromUtf8(figure.key));
        m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(m_captions[i], row, 0);
        rows->addWidget(m_values[i], row, 1);
        ++row;
        if (i == 0) {
            // The displacement's interval stands right under it.
            m_interval->setObjectName(QStringLiteral("displacementUncertainty"));
            m_interval->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_interval->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_interval->hide();
            rows->addWidget(m_interval, row++, 1);
        }
    }
    layout->addLayout(rows);
    hide();
}

void SurveyResultFigures::showResults(const SurveySnapshot& snapshot)
{
    // Set before showInterval runs below, since that reads m_state.
    m_state = surveyResultState(snapshot, m_survey);
    const bool current = m_state == ResultState::current;
    const SurveyResults& results = snapshot.storedSurvey(m_survey).results;
    for (std::size_t i = 0; i < cardFigures.size(); ++i) {
        // Stale figures become a dash as well, so an old number can't be taken for the present
        // one.
        const QString text = current ? figureValue(results, resultFigure(cardFigures[i])) : QStringLiteral("—");
        m_values[i]->setText(text);
        // A named label is read by its name alone: the name carries the figure.
        m_values[i]->setAccessibleName(m_title + u' ' + m_captions[i]->text() + QStringLiteral(": ") + text);
    }
    m_notice->setVisible(m_state == ResultState::stale);
    showInterval();
    setVisible(m_state != ResultState::notCalculated);
}

void SurveyResultFigures::showUncertainty(const std::optional<CargoUncertainty>& uncertainty)
{
    // Cleared first, so no value or a calculation that did not succeed leaves an empty text, which
    // showInterval takes as nothing to show.
    m_intervalText.clear();
    if (uncertainty && uncertainty->succeeded()) {
        // The survey's enum value is the index here, so the order of displacements must follow the
        // order of Survey.
        const FigureUncertainty& displacement = uncertainty->displacements[static_cast<std::size_t>(m_survey)];
        m_intervalText = QStringLiteral("± %1 t (95 %)").arg(formatFixed(displacement.expanded, 1));
    }
    showInterval();
}

void SurveyResultFigures::showInterval()
{
    // Never beside figures that no longer belong to the inputs.
    const bool shown = m_state == ResultState::current && !m_intervalText.isEmpty();
    m_interval->setText(shown ? m_intervalText : QString());
    m_interval->setAccessibleName(
        shown ? m_title + QStringLiteral(" displacement uncertainty: ") + m_intervalText : QString());
    m_interval->setVisible(shown);
}

} // namespace keltora
