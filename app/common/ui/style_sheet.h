#pragma once

#include <QColor>
#include <QString>

namespace keltora::style {

// The one style sheet of the application, built from the theme's colours. Its rules are keyed by
// object names and by the dynamic properties the widget kit sets:
//   tone="muted"          a text in a colour of the theme (toneName() lists them)
//   letters="wide"        a label with 1 pixel between its letters
//   kind="filled" | "outlined" | "link"   a button's kind, with accent="<tone>" for its colour
//   role="card" | ...     a container's part
QString applicationStyleSheet();

// Installs the sheet on the application unless it is there already. The widget kit calls it
// whenever it styles a widget, so a screen built on its own looks as it does in the window.
void ensureApplicationStyleSheet();

// The sheet's name of a colour of the theme ("text", "muted", "lightBlue", ...), or an empty
// string when the sheet has no tone for it.
QString toneName(const QColor& colour);

// "rgba(r, g, b, a)" with the alpha from 0 to 255.
QString rgba(const QColor& colour);

} // namespace keltora::style
