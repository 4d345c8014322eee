#include "heel_gauge.h"

#include "common/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace keltora {

HeelGauge::HeelGauge(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("heelGauge"));
    setFixedSize(sizeHint());
}

void HeelGauge::setHeel(double heel)
{
    if (heel == m_heel)
        return;
    m_heel = heel;
    update();
}

double HeelGauge::tiltFor(double heel)
{
    // Below half a hundredth the angle shows as 0.00° and the vessel as upright.
    if (!std::isfinite(heel) || std::fabs(heel) < 0.005)
        return 0.0;
    // Any heel that shows leans the drawing visibly; a larger one leans it further.
    const double lean = std::min(6.0 + 4.0 * std::fabs(heel), 20.0);
    return heel > 0 ? -lean : lean;
}

void HeelGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const double waterline = area.height() * 0.62;
    const QPointF centre(area.width() / 2.0, waterline);

    // The hull's section, upright about its waterline centre: deck above, keel below.
    QPainterPath hull;
    hull.moveTo(-17, -9);
    hull.lineTo(17, -9);
    hull.lineTo(15, 5);
    hull.quadTo(13, 10, 0, 10);
    hull.quadTo(-13, 10, -15, 5);
    hull.closeSubpath();
    painter.save();
    painter.translate(centre);
    painter.rotate(tiltFor(m_heel));
    painter.setPen(QPen(theme::text, 1.2));
    painter.setBrush(theme::border);
    painter.drawPath(hull);
    // The centreline, which leans with the vessel.
    painter.setPen(QPen(theme::amber, 1.2));
    painter.drawLine(QPointF(0, -13), QPointF(0, 10));
    painter.restore();

    painter.setPen(QPen(theme::lightBlue, 1.5));
    painter.drawLine(QPointF(8, waterline), QPointF(area.width() - 8, waterline));

    painter.setFont(theme::font(10, true));
    painter.setPen(theme::text);
    painter.drawText(QRectF(0, 0, 14, waterline), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("P"));
    painter.drawText(
        QRectF(area.width() - 14, 0, 14, waterline), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("S"));
}

} // namespace keltora
