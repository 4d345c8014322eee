#pragma once

#include <QColor>
#include <QString>

namespace keltora::style {

// The one style sheet of the application, built from the theme's colours. Its rules are keyed by
// object names and by the dynamic properties the widget kit sets:
//   tone="muted"                a text in a colour of the theme (toneName() lists them)
//   letters="wide"              a label with a pixel between its letters
//   kind="filled" | "outlined"  a button, with accent="<tone>" where a screen has several colours
//   role="card" | "chip" | "dropDown" | "field" | "warningBox"   the part a widget plays
//   messageKind="confirmation" | "failure" | "importFailure" | "importWarnings"   the message bar
// A screen's own rules are scoped by its object name, so they reach its dialogs as they did when
// each screen carried its own sheet.
QString applicationStyleSheet();

// Installs the sheet on the application unless it is there already. The widget kit calls it
// whenever it styles a widget, so a screen built on its own looks as it does in the window. It
// goes on the application rather than on the top widget: dialogs, menus, drop-down lists and tool
// tips are windows of their own, and a screen a test builds has no KeltoraApp above it.
void ensureApplicationStyleSheet();

// The sheet's name of a colour of the theme ("text", "muted", "lightBlue", ...), or an empty
// string when the sheet has no tone for it.
QString toneName(const QColor& colour);

// "rgba(r, g, b, a)" with the alpha from 0 to 255.
QString rgba(const QColor& colour);

} // namespace keltora::style
