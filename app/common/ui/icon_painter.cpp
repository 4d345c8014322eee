#include "icon_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace keltora {

namespace {

// The icons are drawn on three grids: 24 units with a 1.9-unit line, 48 units with a 3.5-unit
// line, and 20 units with a 1.8-unit line.
struct Grid
{
    qreal size;
    qreal line;
};

Grid gridOf(Icon icon)
{
    switch (icon) {
    case Icon::ship:
    case Icon::folder:
    case Icon::save:
    case Icon::water:
    case Icon::ruler:
    case Icon::tuning:
    case Icon::box:
    case Icon::calculator:
    case Icon::warning:
        return {24, 1.9};
    case Icon::boat:
    case Icon::drop:
    case Icon::checklist:
    case Icon::pen:
    case Icon::image:
    case Icon::pdf:
    case Icon::remove:
    case Icon::printer:
        return {20, 1.8};
    default:
        return {48, 3.5};
    }
}

// Draws the closed outline through `corners`.
void outline(QPainter& p, std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.moveTo(*corners.begin());
    for (auto corner = corners.begin() + 1; corner != corners.end(); ++corner)
        path.lineTo(*corner);
    path.closeSubpath();
    p.drawPath(path);
}

// A drop symmetric about x = `centre`: a point at `top`, the sides widest (`halfWidth`) at
// `middle`, rounding from `lower` into the flat of the bottom `inset` from the centre.
struct Drop
{
    qreal centre, top, halfWidth, shoulder, middle, lower, inset, bottom;
};

QPainterPath dropPath(const Drop& d)
{
    const qreal left = d.centre - d.halfWidth;
    const qreal right = d.centre + d.halfWidth;
    QPainterPath path;
    path.moveTo(d.centre, d.top);
    path.cubicTo(d.centre, d.top, left, d.shoulder, left, d.middle);
    path.cubicTo(left, d.lower, d.centre - d.inset, d.bottom, d.centre, d.bottom);
    path.cubicTo(d.centre + d.inset, d.bottom, right, d.lower, right, d.middle);
    path.cubicTo(right, d.shoulder, d.centre, d.top, d.centre, d.top);
    return path;
}

// One page of the open book on the 48 grid, the left one or its mirror image.
QPainterPath bookPage(bool right)
{
    const auto x = [right](qreal at) { return right ? 48 - at : at; };
    QPainterPath path;
    path.moveTo(24, 12);
    path.cubicTo(x(18), 8, x(10), 8, x(5), 10);
    path.lineTo(x(5), 38);
    path.cubicTo(x(10), 36, x(18), 36, 24, 40);
    path.closeSubpath();
    return path;
}

// Draws each of the straight lines, one after the other.
void segments(QPainter& p, std::initializer_list<QLineF> lines)
{
    for (const QLineF& line : lines)
        p.drawLine(line);
}

// From here on the painter fills in `colour` without a line: the dots of an icon.
void fillFrom(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
}

void drawOn24(QPainter& p, Icon icon, const QColor& colour)
{
    switch (icon) {
    case Icon::ship: {
        outline(p, {{2.5, 13.5}, {21.5, 13.5}, {18.5, 18.5}, {5.0, 18.5}});
        p.drawRect(QRectF(7, 8.5, 8, 5));
        segments(p, {{11, 8.5, 11, 4.5}, {11, 4.5, 14.5, 5.8}, {2.5, 21.5, 21.5, 21.5}});
        break;
    }
    case Icon::folder: {
        outline(p, {{3, 6.5}, {9, 6.5}, {11, 8.5}, {21, 8.5}, {21, 18.5}, {3, 18.5}});
        p.drawLine(QPointF(3, 11), QPointF(21, 11));
        break;
    }
    case Icon::save: {
        outline(p, {{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}});
        p.drawRect(QRectF(8, 4, 7, 4.5));
        p.drawRect(QRectF(7.5, 13, 9, 7));
        break;
    }
    case Icon::water: {
        p.drawPath(dropPath({12, 3, 6.5, 10, 14, 17.8, 3.6, 20.5}));
        p.drawArc(QRectF(8.5, 11, 7, 7), 180 * 16, 90 * 16);
        break;
    }
    case Icon::ruler: {
        p.save();
        p.translate(12, 12);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-10, -3.8, 20, 7.6), 1.2, 1.2);
        for (int i = -1; i <= 3; ++i) {
            const qreal x = -7.5 + i * 3.6 + 3.6;
            p.drawLine(QPointF(x, -3.8), QPointF(x, i % 2 ? -0.8 : 0.4));
        }
        p.restore();
        break;
    }
    case Icon::tuning: {
        const qreal knobs[3] = {8, 15, 10};
        for (int i = 0; i < 3; ++i) {
            const qreal y = 6 + i * 6;
            p.drawLine(QPointF(3, y), QPointF(21, y));
            p.setBrush(colour);
            p.drawEllipse(QPointF(knobs[i], y), 2.3, 2.3);
            p.setBrush(Qt::NoBrush);
        }
        break;
    }
    case Icon::box: {
        outline(p, {{12, 3}, {20.5, 7.5}, {20.5, 16.5}, {12, 21}, {3.5, 16.5}, {3.5, 7.5}});
        segments(p, {{3.5, 7.5, 12, 12}, {20.5, 7.5, 12, 12}, {12, 12, 12, 21}});
        break;
    }
    case Icon::calculator: {
        p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        p.drawRect(QRectF(8, 5.5, 8, 4));
        fillFrom(p, colour);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                p.drawEllipse(QPointF(8.7 + column * 3.3, 12.8 + row * 2.9), 1.05, 1.05);
        }
        break;
    }
    case Icon::warning: {
        outline(p, {{12, 3}, {22, 20.5}, {2, 20.5}});
        p.drawLine(QPointF(12, 9), QPointF(12, 14.2));
        fillFrom(p, colour);
        p.drawEllipse(QPointF(12, 17.3), 1.2, 1.2);
        break;
    }
    default:
        break;
    }
}

void drawOn48(QPainter& p, Icon icon, const QColor& colour)
{
    switch (icon) {
    case Icon::table:
        p.drawRoundedRect(QRectF(6, 8, 36, 32), 4, 4);
        segments(p, {{6, 18, 42, 18}, {6, 29, 42, 29}, {19, 18, 19, 40}});
        break;
    case Icon::spreadsheet:
        p.drawRoundedRect(QRectF(8, 6, 32, 36), 4, 4);
        segments(p, {{17, 16, 31, 32}, {31, 16, 17, 32}});
        break;
    case Icon::plus:
        segments(p, {{24, 10, 24, 38}, {10, 24, 38, 24}});
        break;
    case Icon::information:
        p.drawEllipse(QRectF(4, 4, 40, 40));
        fillFrom(p, colour);
        p.drawEllipse(QRectF(21.5, 12, 5, 5));
        p.drawRoundedRect(QRectF(21.5, 20, 5, 16), 2, 2);
        break;
    case Icon::book: {
        p.drawPath(bookPage(false));
        p.drawPath(bookPage(true));
        break;
    }
    case Icon::minusCircle: {
        p.drawEllipse(QRectF(5, 5, 38, 38));
        p.drawLine(QPointF(15, 24), QPointF(33, 24));
        break;
    }
    case Icon::plusCircle: {
        p.drawEllipse(QRectF(5, 5, 38, 38));
        segments(p, {{15, 24, 33, 24}, {24, 15, 24, 33}});
        break;
    }
    case Icon::sort: {
        segments(p, {{8, 14, 40, 14}, {8, 24, 32, 24}, {8, 34, 22, 34}});
        break;
    }
    case Icon::close: {
        segments(p, {{13, 13, 35, 35}, {35, 13, 13, 35}});
        break;
    }
    default:
        break;
    }
}

void drawOn20(QPainter& p, Icon icon)
{
    switch (icon) {
    case Icon::boat:
        outline(p, {{2, 12}, {18, 12}, {15, 16}, {5, 16}});
        p.drawLine(QPointF(8, 12), QPointF(8, 6));
        p.drawRect(QRectF(8, 6, 6, 6));
        p.drawLine(QPointF(10, 6), QPointF(10, 3));
        break;
    case Icon::drop:
        p.drawPath(dropPath({10, 2.5, 6, 9.5, 12.5, 16, 3, 18}));
        break;
    case Icon::checklist:
        p.drawPolyline(QPolygonF({QPointF(2.5, 5), QPointF(4, 6.5), QPointF(7, 3.5)}));
        p.drawPolyline(QPolygonF({QPointF(2.5, 12), QPointF(4, 13.5), QPointF(7, 10.5)}));
        segments(p, {{10, 5, 18, 5}, {10, 12, 18, 12}, {10, 17, 18, 17}});
        break;
    case Icon::pen:
        outline(p, {{4, 16}, {5, 12}, {14, 3}, {17, 6}, {8, 15}});
        p.drawLine(QPointF(2, 18.5), QPointF(18, 18.5));
        break;
    case Icon::image:
        p.drawRoundedRect(QRectF(2.5, 3.5, 15, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3, 15), QPointF(8, 9), QPointF(12, 13), QPointF(14, 11), QPointF(17, 14)}));
        p.drawEllipse(QPointF(13.5, 7.5), 1.5, 1.5);
        break;
    case Icon::pdf:
        outline(p, {{5, 2.5}, {12, 2.5}, {16, 6.5}, {16, 17.5}, {5, 17.5}});
        segments(p, {{12, 2.5, 12, 6.5}, {12, 6.5, 16, 6.5}, {7.5, 10.5, 13.5, 10.5}, {7.5, 13.5, 13.5, 13.5}});
        break;
    case Icon::remove:
        segments(p, {{5, 5, 15, 15}, {15, 5, 5, 15}});
        break;
    case Icon::printer:
        outline(p, {{6, 2.5}, {14, 2.5}, {14, 7}, {6, 7}}); // the paper fed in
        outline(p, {{3, 7}, {17, 7}, {17, 14}, {3, 14}}); // the body
        outline(p, {{6, 11.5}, {14, 11.5}, {14, 17.5}, {6, 17.5}}); // the sheet printed
        break;
    default:
        break;
    }
}

} // namespace

void paintIcon(QPainter& painter, Icon icon, const QColor& colour, const QRectF& box)
{
    const Grid grid = gridOf(icon);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / grid.size, box.height() / grid.size);
    painter.setPen(QPen(colour, grid.line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (grid.size == 24)
        drawOn24(painter, icon, colour);
    else if (grid.size == 20)
        drawOn20(painter, icon);
    else
        drawOn48(painter, icon, colour);
    painter.restore();
}

QPixmap iconPixmap(Icon icon, const QColor& colour, int size, qreal pixelRatio)
{
    const int device = static_cast<int>(size * pixelRatio + 0.5);
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(pixelRatio);
    QPainter painter(&pixmap);
    paintIcon(painter, icon, colour, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon sharpIcon(Icon icon, const QColor& colour, int size)
{
    QIcon result;
    result.addPixmap(iconPixmap(icon, colour, size, 1.0));
    result.addPixmap(iconPixmap(icon, colour, size, 2.0));
    return result;
}

QIcon scaledIcon(Icon icon, const QColor& colour, bool fadeWhenDisabled)
{
    const QPixmap pixmap = iconPixmap(icon, colour, 48, 1.0);
    QIcon result(pixmap);
    if (fadeWhenDisabled) {
        QPixmap disabled(pixmap.size());
        disabled.fill(Qt::transparent);
        QPainter faded(&disabled);
        faded.setOpacity(0.35);
        faded.drawPixmap(0, 0, pixmap);
        faded.end();
        result.addPixmap(disabled, QIcon::Disabled);
    }
    return result;
}

} // namespace keltora
