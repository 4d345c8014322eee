#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace keltora {

// The small line icons of every screen, drawn in one colour.
enum class Icon {
    ship, // hull, wheelhouse and mast over a waterline
    boat, // a plain hull with its deckhouse
    folder,
    save,
    water, // a drop with a ripple
    drop, // a plain drop
    ruler,
    tuning,
    box,
    calculator,
    warning,
    table,
    spreadsheet,
    pdf,
    plus,
    information,
    book,
    minusCircle,
    plusCircle,
    sort,
    close,
    checklist,
    pen,
    image,
    remove,
    printer, // a sheet coming out of a printer
};

// Draws the icon into `box` (a square) with `painter`, antialiased.
void paintIcon(QPainter& painter, Icon icon, const QColor& colour, const QRectF& box);

// The icon at `size` logical pixels, drawn sharp for a screen of `pixelRatio`.
QPixmap iconPixmap(Icon icon, const QColor& colour, int size, qreal pixelRatio = 2.0);

// The icon drawn sharp at `size` logical pixels for screens of ratio 1 and 2.
QIcon sharpIcon(Icon icon, const QColor& colour, int size);

// The icon drawn once at 48 pixels, for Qt to scale to the size it is shown at; with
// `fadeWhenDisabled` a disabled button shows it at 35 % opacity.
QIcon scaledIcon(Icon icon, const QColor& colour, bool fadeWhenDisabled = false);

} // namespace keltora
