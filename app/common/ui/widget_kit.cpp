#include "widget_kit.h"

#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace keltora::kit {

void repolish(QWidget* widget)
{
    style::ensureApplicationStyleSheet();
    if (!widget->isVisible() && !widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setStyleProperty(QWidget* widget, const char* name, const QString& value)
{
    style::ensureApplicationStyleSheet();
    if (widget->property(name).toString() == value && widget->property(name).isValid())
        return;
    widget->setProperty(name, value);
    repolish(widget);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    const QString tone = style::toneName(colour);
    if (!tone.isEmpty()) {
        setStyleProperty(widget, "tone", tone);
        return;
    }
    if (!widget->property("tone").toString().isEmpty())
        setStyleProperty(widget, "tone", QString());
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == colour && palette.color(QPalette::Text) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

QLabel* wrappedLabel(const QString& text, const QColor& colour, int pixelSize, QWidget* parent, bool bold)
{
    QLabel* result = label(text, theme::font(pixelSize, bold), colour, parent);
    result->setWordWrap(true);
    return result;
}

QLabel* mutedLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setFont(theme::font(pixelSize));
    setTextColour(result, theme::mutedText);
    return result;
}

QLabel* heading(const QString& text, int pixelSize, const QColor& colour, QWidget* parent, bool wideLetters)
{
    auto* result = new QLabel(text, parent);
    result->setFont(theme::font(pixelSize, true));
    setTextColour(result, colour);
    if (wideLetters)
        setStyleProperty(result, "letters", QStringLiteral("wide"));
    return result;
}

QWidget* sectionTitle(const QPixmap& icon, const QString& title, int pixelSize, const QColor& colour,
    const SectionTitleLayout& layout, QLabel** text)
{
    auto* row = new QWidget(layout.parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(layout.spacing);
    auto* picture = new QLabel(row);
    picture->setPixmap(icon);
    if (layout.iconSize > 0)
        picture->setFixedSize(layout.iconSize, layout.iconSize);
    box->addWidget(picture);
    QLabel* title_ = label(title, theme::font(pixelSize, true), colour, row);
    box->addWidget(title_, 1);
    if (text)
        *text = title_;
    return row;
}

QFrame* card(const QString& objectName, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    setStyleProperty(frame, "role", QStringLiteral("card"));
    return frame;
}

namespace {

QPushButton* button(const QIcon& icon, const QString& text, QWidget* parent, const char* kind, const QColor& accent)
{
    auto* result = new QPushButton(icon, text, parent);
    setStyleProperty(result, "kind", QLatin1String(kind));
    if (accent.isValid())
        setStyleProperty(result, "accent", style::toneName(accent));
    return result;
}

} // namespace

QPushButton* filledButton(const QIcon& icon, const QString& text, QWidget* parent, const QColor& accent)
{
    return button(icon, text, parent, "filled", accent);
}

QPushButton* outlinedButton(const QIcon& icon, const QString& text, QWidget* parent, const QColor& accent)
{
    return button(icon, text, parent, "outlined", accent);
}

} // namespace keltora::kit
