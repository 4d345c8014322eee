#pragma once

#include <QString>
#include <QtGlobal>

namespace keltora {

// The exported function `symbol` of the library at `path`, which is loaded and never unloaded
// (its code may run until the program ends). Null when the library cannot be loaded or lacks the
// function; then `failure` holds the reason.
QFunctionPointer loadModuleEntry(const QString& path, const char* symbol, QString& failure);

} // namespace keltora
