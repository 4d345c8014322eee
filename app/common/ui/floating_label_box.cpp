#include "floating_label_box.h"

#include "common/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace keltora::floatingBox {

namespace {

constexpr qreal cornerRadius = 9.0;

} // namespace

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

void paintOutline(QPainter& painter, const QWidget& box, const QColor& accent, bool filled)
{
    const bool focused = box.hasFocus();
    const qreal penWidth = focused ? 2.0 : 1.0;
    const QRectF outline = QRectF(box.rect()).adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    painter.setPen(QPen(focused ? accent : withAlpha(accent, 128), penWidth));
    painter.setBrush(filled ? theme::fieldFill : theme::surface);
    painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
}

void paintLabel(QPainter& painter, const QWidget& box, const QString& label, const QColor& accent, int width)
{
    const QFont small = theme::font(12, true);
    const QFontMetrics metrics(small);
    painter.setFont(small);
    painter.setPen(box.hasFocus() ? accent : withAlpha(accent, 210));
    painter.drawText(QRect(horizontalPadding, labelTop, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(label, Qt::ElideRight, width));
}

} // namespace keltora::floatingBox
