#include "floating_label_combo_box.h"

#include "common/ui/floating_label_box.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace keltora {

namespace {

using floatingBox::horizontalPadding;
constexpr int textTop = 19;
constexpr int chevronWidth = 10;

} // namespace

FloatingLabelComboBox::FloatingLabelComboBox(const QString& label, QWidget* parent)
    : QComboBox(parent)
    , m_label(label)
    , m_accent(theme::cyan)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(theme::font(15));
    // The box is painted here; the sheet's drop-down rules give the open list its colours.
    kit::setStyleProperty(this, "role", QStringLiteral("dropDown"));
}

void FloatingLabelComboBox::setLabel(const QString& label)
{
    m_label = label;
    update();
}

void FloatingLabelComboBox::setAccent(const QColor& accent)
{
    m_accent = accent;
    update();
}

QSize FloatingLabelComboBox::sizeHint() const
{
    return {200, floatingBox::height};
}

QSize FloatingLabelComboBox::minimumSizeHint() const
{
    return {64, floatingBox::height};
}

void FloatingLabelComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    floatingBox::paintOutline(painter, *this, m_accent, isEnabled());
    const int available = width() - 3 * horizontalPadding - chevronWidth;
    floatingBox::paintLabel(painter, *this, m_label, m_accent, available);

    const QFontMetrics metrics(font());
    painter.setFont(font());
    painter.setPen(isEnabled() ? theme::text : theme::mutedText);
    painter.drawText(QRect(horizontalPadding, textTop, available, height() - textTop - 3),
        Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(currentText(), Qt::ElideRight, available));

    // A chevron on the text's line says the box opens.
    const qreal middle = (textTop + height() - 3) / 2.0;
    const qreal right = width() - horizontalPadding;
    QPainterPath chevron;
    chevron.moveTo(right - chevronWidth, middle - 2.5);
    chevron.lineTo(right - chevronWidth / 2.0, middle + 2.5);
    chevron.lineTo(right, middle - 2.5);
    painter.setPen(QPen(focused ? m_accent : theme::mutedText, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

} // namespace keltora
