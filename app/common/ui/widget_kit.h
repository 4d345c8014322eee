#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace keltora::kit {

// The parts every screen builds from. Their look comes from the application style sheet
// (common/ui/style_sheet.h), which the kit installs on the application the first time it styles a
// widget: a screen built on its own, as the tests build it, looks as it does in the window.

// Sets a dynamic property the style sheet keys on and polishes the widget again, so a property
// that changes after the widget is shown takes effect at once.
void setStyleProperty(QWidget* widget, const char* name, const QString& value);

// The widget's text in a colour of the theme (style::toneName); a colour the sheet does not name
// is set through the palette.
void setTextColour(QWidget* widget, const QColor& colour);

// Polishes the widget again after its content changed what its rules select.
void repolish(QWidget* widget);

// Plain text (never rich text) in a font and a colour.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// Plain text that wraps, at a pixel size of the house family.
QLabel* wrappedLabel(const QString& text, const QColor& colour, int pixelSize, QWidget* parent, bool bold = false);
// A secondary text in the muted colour.
QLabel* mutedLabel(const QString& text, int pixelSize, QWidget* parent = nullptr);
// A bold title in a colour; `wideLetters` spaces its letters by a pixel, as the capital titles are.
QLabel* heading(
    const QString& text, int pixelSize, const QColor& colour, QWidget* parent = nullptr, bool wideLetters = false);
// An icon and a bold title in one colour, side by side; `text`, when given, receives the title.
struct SectionTitleLayout
{
    QWidget* parent = nullptr;
    int spacing = 8; // between the icon and the title
    int iconSize = 0; // the icon's fixed square, or 0 for its own size
};
QWidget* sectionTitle(const QPixmap& icon, const QString& title, int pixelSize, const QColor& colour,
    const SectionTitleLayout& layout = {}, QLabel** text = nullptr);

// A card: the card colour in a thin frame with rounded corners.
QFrame* card(const QString& objectName, QWidget* parent = nullptr);

// Buttons whose look the sheet gives by screen; `accent` names the colour where a screen has more
// than one (style::toneName), and is empty elsewhere.
QPushButton* filledButton(
    const QIcon& icon, const QString& text, QWidget* parent = nullptr, const QColor& accent = QColor());
QPushButton* outlinedButton(
    const QIcon& icon, const QString& text, QWidget* parent = nullptr, const QColor& accent = QColor());

} // namespace keltora::kit
