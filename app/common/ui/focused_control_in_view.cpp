#include "focused_control_in_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace keltora {

FocusedControlInView* FocusedControlInView::install(QObject* owner)
{
    auto* filter = new FocusedControlInView(owner);
    qApp->installEventFilter(filter);
    return filter;
}

bool FocusedControlInView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
        return false;
    auto* control = static_cast<QWidget*>(watched);
    // The innermost area first, so an outer one then shows the inner area's part with the control.
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area && area->widget() && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control, margin, margin);
    }
    return false;
}

} // namespace keltora
