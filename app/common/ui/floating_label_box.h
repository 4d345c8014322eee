#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QWidget;

namespace keltora::floatingBox {

// The measures of the form's boxes with a small label above their text, shared by the fields
// and the drop-downs so that they stand level in one row.
constexpr int height = 52;
constexpr int horizontalPadding = 12;
constexpr int labelTop = 7;

QColor withAlpha(QColor color, int alpha);

// The rounded outline, brighter and thicker while the box has the focus, over the field fill
// (the quieter surface when `filled` is false).
void paintOutline(QPainter& painter, const QWidget& box, const QColor& accent, bool filled);

// The small label at the top of the box, `width` pixels wide at the most, elided to fit.
void paintLabel(QPainter& painter, const QWidget& box, const QString& label, const QColor& accent, int width);

} // namespace keltora::floatingBox
