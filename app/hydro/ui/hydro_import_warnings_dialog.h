#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace keltora {

// The "Details" of an import with warnings: every warning after "• ", separated by an empty
// line, as selectable and scrollable text, a "Put the sheet “…” back" button for each sheet the
// latest import left out of its trimmed set, and one "Close" button. Returns the open dialog.
QDialog* showHydroImportWarnings(QWidget* parent, const QStringList& warnings);
// The same for the details text of the import's message (already bulleted).
QDialog* showHydroImportWarningsText(QWidget* parent, const QString& details);

} // namespace keltora
