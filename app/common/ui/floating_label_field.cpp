#include "floating_label_field.h"

#include "common/text_field.h"
#include "common/ui/floating_label_box.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace keltora {

namespace {

using floatingBox::horizontalPadding;
using floatingBox::withAlpha;
constexpr int tagPadding = 7;
constexpr int tagGap = 6;

QFont tagFont()
{
    return theme::font(11, true);
}

} // namespace

FloatingLabelField::FloatingLabelField(const QString& label, QWidget* parent)
    : QLineEdit(parent)
    , m_label(label)
    , m_accent(theme::cyan)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(theme::font(15));
    // The box is painted here; the line edit only draws the text and cursor on top of it.
    style::ensureApplicationStyleSheet();
    // QLineEdit adds 2 pixels of its own before the text; the text starts under the label.
    applyTextMargins();
    connect(this, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
    // Every change of the text reaches the field: typing, pasting, undo, and a value set through
    // the accessibility interface (screen readers, voice control), which calls setText and so
    // never emits textEdited. Only the field's own text shown here is not written back: the line
    // edit may shorten it to its maximum length.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_field && !m_showingField && !m_computed)
            m_field->setText(text);
    });
}

void FloatingLabelField::setLabel(const QString& label)
{
    m_label = label;
    update();
}

void FloatingLabelField::setAccent(const QColor& accent)
{
    m_accent = accent;
    update();
}

void FloatingLabelField::setNumeric(bool numeric)
{
    m_numeric = numeric;
    setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

void FloatingLabelField::bind(TextField* field)
{
    disconnect(m_fromField);
    m_field = field;
    if (!field)
        return;
    if (!m_computed)
        showFieldText(field->text());
    // A change made elsewhere (opening a file, an import) replaces the text at once; the
    // field's own echo of what was just typed is recognised as equal and ignored.
    m_fromField = connect(field, &TextField::changed, this, [this](const QString& text) {
        if (!m_computed && text != this->text())
            showFieldText(text);
    });
}

void FloatingLabelField::showFieldText(const QString& text)
{
    m_showingField = true;
    setText(text);
    m_showingField = false;
}

void FloatingLabelField::setComputed(const QString& text, const QString& tag, const QString& description)
{
    if (!m_computed)
        m_ownDescription = accessibleDescription();
    m_computed = true;
    m_tag = tag;
    setReadOnly(true);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    applyTextMargins();
    showFieldText(text);
    update();
}

void FloatingLabelField::clearComputed()
{
    if (!m_computed)
        return;
    m_computed = false;
    m_tag.clear();
    setReadOnly(false);
    setAccessibleDescription(m_ownDescription);
    unsetCursor();
    applyTextMargins();
    showFieldText(m_field ? m_field->text() : QString());
    update();
}

int FloatingLabelField::tagWidth() const
{
    if (!m_computed || m_tag.isEmpty())
        return 0;
    return QFontMetrics(tagFont()).horizontalAdvance(m_tag) + 2 * tagPadding;
}

void FloatingLabelField::applyTextMargins()
{
    // QLineEdit adds 2 pixels of its own before the text; the text starts under the label.
    const int tag = tagWidth();
    setTextMargins(horizontalPadding - 2, 19, horizontalPadding + (tag > 0 ? tag + tagGap : 0), 3);
}

void FloatingLabelField::mousePressEvent(QMouseEvent* event)
{
    if (m_computed && event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT computedActivated();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void FloatingLabelField::keyPressEvent(QKeyEvent* event)
{
    if (m_computed
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        Q_EMIT computedActivated();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool FloatingLabelField::labelFloats() const
{
    return hasFocus() || !text().isEmpty();
}

QSize FloatingLabelField::sizeHint() const
{
    return {200, floatingBox::height};
}

QSize FloatingLabelField::minimumSizeHint() const
{
    return {64, floatingBox::height};
}

void FloatingLabelField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        floatingBox::paintOutline(painter, *this, m_accent, isEnabled() && !m_computed);
        if (const int tag = tagWidth(); tag > 0) {
            // The tag: a small rounded pill in the accent colour, centred on the text's line.
            const QFont font = tagFont();
            const QFontMetrics metrics(font);
            const int tagHeight = metrics.height() + 4;
            // The text's line runs from 19 pixels down to 3 above the foot.
            const QRectF pill(width() - horizontalPadding - tag, (19 + height() - 3 - tagHeight) / 2.0, tag, tagHeight);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(m_accent, 46));
            painter.drawRoundedRect(pill, tagHeight / 2.0, tagHeight / 2.0);
            painter.setFont(font);
            painter.setPen(m_accent);
            painter.drawText(pill, Qt::AlignCenter, m_tag);
        }
    }

    QLineEdit::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The tag stands on the text's line: the floating label above it has the whole width.
    const int available = width() - 2 * horizontalPadding;
    const int tag = tagWidth();
    if (labelFloats()) {
        floatingBox::paintLabel(painter, *this, m_label, m_accent, available);
    } else {
        const QFont restingFont = theme::font(15);
        painter.setFont(restingFont);
        painter.setPen(theme::mutedText);
        const QFontMetrics metrics(restingFont);
        const int resting = available - (tag > 0 ? tag + tagGap : 0);
        painter.drawText(QRect(horizontalPadding, 0, resting, height()), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(m_label, Qt::ElideRight, resting));
    }
}

void FloatingLabelField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void FloatingLabelField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

} // namespace keltora
