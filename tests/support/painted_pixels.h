#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace keltora::test {

// What the widget's rectangle shows in its window, with whatever its parents paint behind it.
inline QImage shownImage(QWidget* widget)
{
    QWidget* window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
}

// The share of the widget's painted pixels that are dark (lightness under 80 of 255): a control
// drawn on the theme's dark fill is mostly dark, a light system control hardly at all.
inline double darkShare(QWidget* widget)
{
    const QImage image = shownImage(widget);
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightness() < 80;
    }
    const qint64 all = qint64(image.width()) * image.height();
    return all > 0 ? double(dark) / double(all) : 0.0;
}

// How many of the widget's pixels are painted within `tolerance` of `colour` on each channel.
inline int pixelsNear(QWidget* widget, const QColor& colour, int tolerance = 40)
{
    const QImage image = shownImage(widget);
    int near = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            near += std::abs(pixel.red() - colour.red()) <= tolerance
                && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance;
        }
    }
    return near;
}

} // namespace keltora::test
