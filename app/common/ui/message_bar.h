#pragma once

#include "common/user_message.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace keltora {

// The message at the foot of the window: one at a time, a new one replaces the old; it hides
// itself after the seconds of its kind unless it persists. Import warnings persist and carry
// a "Details" action; a message with an action of its own persists and shows it as a button;
// every message can be dismissed.
class MessageBar : public QWidget
{
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent = nullptr);

    void showMessage(const UserMessage& message);
    QString text() const;
    // Milliseconds until the message hides itself; -1 when it stays until dismissed.
    int remainingMilliseconds() const { return m_timer.remainingTime(); }

Q_SIGNALS:
    void detailsRequested(const QString& details);

private:
    QLabel* m_label;
    QPushButton* m_details;
    QPushButton* m_action;
    QPushButton* m_dismiss;
    QTimer m_timer;
    QString m_detailsText;
    std::function<void()> m_runAction;
};

} // namespace keltora
