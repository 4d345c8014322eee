/*
 * Draws a vessel's constants as dots joined by a line over a time axis, with the usual range as a
 * band behind them. setHistory keeps the points and the range, puts the same facts into words for
 * screen readers and the tooltip, and asks for a repaint; paintEvent works out the scales afresh
 * from those two members. Both take the first point as the oldest and the last as the newest, so
 * the caller must pass them in date order.
 */
#include "constant_plot.h"

#include "common/number_format.h"
#include "common/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace keltora {

ConstantPlot::ConstantPlot(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("constantPlot"));
    setAccessibleName(QStringLiteral("Constants over time"));
    // Gives the widget its description for an empty history, so it has one before the first real
    // call.
    setHistory({}, std::nullopt);
}

void ConstantPlot::setHistory(std::vector<Point> points, std::optional<std::pair<double, double>> usualRange)
{
    m_points = std::move(points);
    m_range = usualRange;
    // What a screen reader says instead of the picture: how many, the span, the last and the range.
    QString description;
    if (m_points.empty()) {
        description = QStringLiteral("No survey of this vessel gives a constant yet.");
    } else {
        const auto [low, high] = std::minmax_element(
            m_points.begin(), m_points.end(), [](const Point& a, const Point& b) { return a.constant < b.constant; });
        // The first arg() fills %1 and the five-text overload fills %2 to %6 together, so
        // constants of 240, 255 and 250 read "between 240.0 t and 255.0 t; the last 250.0 t".
        description = QStringLiteral("%1 constants from %2 to %3, between %4 t and %5 t; the last %6 t.")
                          .arg(m_points.size())
                          .arg(m_points.front().date.toString(Qt::ISODate), m_points.back().date.toString(Qt::ISODate),
                              formatFixed(low->constant, 1), formatFixed(high->constant, 1),
                              formatFixed(m_points.back().constant, 1));
        if (m_range) {
            description += QStringLiteral(" Usual range %1\u2013%2 t.")
                               .arg(formatFixed(m_range->first, 1), formatFixed(m_range->second, 1));
        }
    }
    setAccessibleDescription(description);
    setToolTip(description);
    update();
}

void ConstantPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1-pixel border falls on whole pixels and is not cut
    // off.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme::mutedText, 1));
    painter.setBrush(theme::fieldFill);
    painter.drawRoundedRect(frame, 6, 6);
    painter.setFont(theme::font(11));
    if (m_points.empty()) {
        painter.setPen(theme::mutedText);
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("No constants yet"));
        return;
    }

    double low = m_points.front().constant;
    double high = low;
    for (const Point& point : m_points) {
        low = std::min(low, point.constant);
        high = std::max(high, point.constant);
    }
    if (m_range) {
        // The range counts too, so the band fits even when the dots all lie on one side of it.
        low = std::min(low, m_range->first);
        high = std::max(high, m_range->second);
    }
    // Equal values would leave a height of 0 to divide by in y(); the pad of at least 1 t prevents
    // that. Values from 240 to 260 get a pad of 2 and an axis from 238 to 262.
    const double pad = std::max((high - low) * 0.1, 1.0);
    low -= pad;
    high += pad;

    const QRectF plot = frame.adjusted(52, 10, -12, -22);
    const qint64 first = m_points.front().date.toJulianDay();
    // At least one day, as several surveys on one date would otherwise divide by 0; they then all
    // land at the left edge.
    const qint64 span = std::max<qint64>(1, m_points.back().date.toJulianDay() - first);
    auto x = [&](const Point& point) {
        if (m_points.size() == 1)
            return plot.center().x();
        return plot.left() + plot.width() * double(point.date.toJulianDay() - first) / double(span);
    };
    // Widget coordinates grow downwards, so the height of a value is taken off the bottom edge.
    auto y = [&](double value) { return plot.bottom() - plot.height() * (value - low) / (high - low); };

    if (m_range) {
        // The upper limit has the smaller y, so it gives the band's top and the height comes out
        // positive.
        const QRectF band(plot.left(), y(m_range->second), plot.width(), y(m_range->first) - y(m_range->second));
        painter.fillRect(band, QColor(theme::cyan.red(), theme::cyan.green(), theme::cyan.blue(), 40));
    }
    // The axis labels: the highest and lowest value, the first and last date.
    painter.setPen(theme::mutedText);
    // These are the padded ends of the axis, 262 and 238 in the example above, not the extreme
    // constants.
    painter.drawText(QRectF(frame.left() + 4, plot.top() - 6, 46, 14), Qt::AlignRight | Qt::AlignVCenter,
        formatFixed(high, 0) + QStringLiteral(" t"));
    painter.drawText(QRectF(frame.left() + 4, plot.bottom() - 8, 46, 14), Qt::AlignRight | Qt::AlignVCenter,
        formatFixed(low, 0) + QStringLiteral(" t"));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4, plot.width(), 14), Qt::AlignLeft,
        m_points.front().date.toString(Qt::ISODate));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4, plot.width(), 14), Qt::AlignRight,
        m_points.back().date.toString(Qt::ISODate));

    QPainterPath line;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const QPointF at(x(m_points[i]), y(m_points[i].constant));
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    painter.setPen(QPen(theme::lightBlue, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    for (const Point& point : m_points) {
        // The limits themselves count as inside, and without a range no dot is marked.
        const bool outside = m_range && (point.constant < m_range->first || point.constant > m_range->second);
        painter.setPen(Qt::NoPen);
        painter.setBrush(outside ? theme::amber : theme::lightBlue);
        painter.drawEllipse(QPointF(x(point), y(point.constant)), 3.5, 3.5);
    }
}

} // namespace keltora
