#include "enter_presses_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace keltora {

EnterPressesButton* EnterPressesButton::install(QObject* owner)
{
    auto* filter = new EnterPressesButton(owner);
    qApp->installEventFilter(filter);
    return filter;
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    if ((press->key() != Qt::Key_Return && press->key() != Qt::Key_Enter)
        || (press->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Only the button that has the focus: a key passed up to a parent that is a button is not its.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled() || !button->isVisible())
        return false;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        if (push->menu())
            push->showMenu();
        else
            push->click();
        return true;
    }
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
        if (tool->menu() && tool->popupMode() != QToolButton::DelayedPopup)
            tool->showMenu();
        else
            tool->click();
        return true;
    }
    return false;
}

} // namespace keltora
