#include "message_bar.h"

#include "common/readable_message.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace keltora {

namespace {

// The name by which the style sheet gives the bar its colour.
QString kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::confirmation:
        return QStringLiteral("confirmation");
    case MessageKind::importWarnings:
        return QStringLiteral("importWarnings");
    case MessageKind::importFailure:
        return QStringLiteral("importFailure");
    case MessageKind::failure:
        return QStringLiteral("failure");
    }
    return QString();
}

} // namespace

MessageBar::MessageBar(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_details(new QPushButton(QStringLiteral("Details"), this))
    , m_action(new QPushButton(this))
    , m_dismiss(new QPushButton(QStringLiteral("\u2715"), this))
{
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 12, 10);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setFont(theme::font(14));
    layout->addWidget(m_label, 1);
    m_details->setAccessibleName(QStringLiteral("Details"));
    m_details->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_details);
    m_action->setObjectName(QStringLiteral("messageAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_action);
    m_dismiss->setObjectName(QStringLiteral("dismissMessage"));
    m_dismiss->setToolTip(QStringLiteral("Dismiss"));
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    m_dismiss->setFlat(true);
    m_dismiss->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_dismiss);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(m_details, &QPushButton::clicked, this, [this]() {
        hide();
        Q_EMIT detailsRequested(m_detailsText);
    });
    connect(m_action, &QPushButton::clicked, this, [this]() {
        // The action may show a message of its own: it runs once this one is gone.
        const std::function<void()> action = std::move(m_runAction);
        m_runAction = nullptr;
        m_timer.stop();
        hide();
        if (action)
            action();
    });
    connect(m_dismiss, &QPushButton::clicked, this, [this]() {
        m_timer.stop();
        hide();
    });
    hide();
}

void MessageBar::showMessage(const UserMessage& message)
{
    // A message of thousands of lines (a failure listing every sheet) would be laid out whole
    // and fill the window; its start and the count of the rest say what it is.
    const QString shown = readableMessage(message.text);
    m_label->setText(shown);
    m_label->setAccessibleName(shown);
    m_detailsText = message.details;
    m_details->setVisible(message.kind == MessageKind::importWarnings);
    m_runAction = message.action;
    m_action->setText(message.actionText);
    m_action->setAccessibleName(message.actionText);
    m_action->setVisible(message.action && !message.actionText.isEmpty());
    kit::setStyleProperty(this, "messageKind", kindName(message.kind));
    show();
    raise();
    if (messagePersists(message))
        m_timer.stop();
    else
        m_timer.start(messageSeconds(message.kind) * 1000);
}

QString MessageBar::text() const
{
    return isVisible() ? m_label->text() : QString();
}

} // namespace keltora
