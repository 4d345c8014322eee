#include "cargo_result_strip.h"

#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QHBoxLayout>
#include <QLabel>

namespace keltora {

CargoResultStrip::CargoResultStrip(QWidget* parent)
    : QFrame(parent)
    , m_headline(kit::wrappedLabel(QString(), theme::mutedText, 18, this, true))
{
    setObjectName(QStringLiteral("cargoResultStrip"));
    setAccessibleName(QStringLiteral("Cargo weight"));
    // Drawn as the form's panels are.
    setStyleSheet(
        QStringLiteral("QFrame#cargoResultStrip { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(theme::css(theme::surface), theme::css(theme::border)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(14);
    auto* title = kit::sectionTitle(iconPixmap(Icon::checklist, theme::lightBlue, 22), QStringLiteral("Cargo weight"),
        17, theme::lightBlue, {this, 10, 22});
    row->addWidget(title, 0, Qt::AlignVCenter);
    m_headline->setObjectName(QStringLiteral("cargoResult"));
    m_headline->setTextFormat(Qt::PlainText);
    m_headline->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_headline, 1, Qt::AlignVCenter);
}

void CargoResultStrip::showResults(const SurveySnapshot& snapshot)
{
    m_state = cargoResultState(snapshot);
    QString text;
    QColor colour;
    switch (m_state) {
    case ResultState::current:
        text = cargoHeadline(snapshot.cargoWeight);
        colour = snapshot.cargoWeight >= 0 ? theme::cyan : theme::red;
        break;
    case ResultState::stale:
        text = QStringLiteral("Inputs changed — recalculate");
        colour = theme::amber;
        break;
    case ResultState::notCalculated:
        text = QStringLiteral("Calculate both surveys to view cargo quantity.");
        colour = theme::mutedText;
        break;
    }
    m_headline->setText(text);
    m_headline->setAccessibleName(QStringLiteral("Cargo weight: ") + text);
    kit::setTextColour(m_headline, colour);
}

} // namespace keltora
