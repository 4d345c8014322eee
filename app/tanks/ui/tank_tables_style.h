#pragma once

#include <QString>

namespace keltora {

// The look of "Vessel tanks": the hydrostatic tab's colours on the dialog's own surface, scoped
// by the dialog's object name (tankTablesDialog). The message label (tankMessage) is framed in
// orange for a failure (messageKind "failure") and in the accent for a note ("note").
QString tankTablesStyleSheet();

} // namespace keltora
