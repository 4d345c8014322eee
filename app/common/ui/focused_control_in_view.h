#pragma once

#include <QObject>

namespace keltora {

// A control reached by the keyboard (Tab, Shift+Tab, a label's shortcut) is scrolled into view in
// every scroll area around it, whatever area it sits in and from wherever the focus came: the tab
// bar, another area, a dialog that closed. Qt scrolls only for Tab pressed inside the same area.
// Installed on the application; it ends with its owner.
class FocusedControlInView : public QObject
{
    Q_OBJECT
public:
    static FocusedControlInView* install(QObject* owner);

    // Margin kept around the control, in pixels, so its label and outline show too.
    static constexpr int margin = 24;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace keltora
