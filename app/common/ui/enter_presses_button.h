#pragma once

#include <QObject>

namespace keltora {

// Enter (or the keypad's Enter) on a focused push button or tool button presses it, on every
// screen and in every dialog, as Space does; a button with a menu opens its menu. Qt's buttons
// take Enter only where they are a dialog's default, and the main window is no dialog. Installed
// on the application; it ends with its owner.
class EnterPressesButton : public QObject
{
    Q_OBJECT
public:
    static EnterPressesButton* install(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace keltora
