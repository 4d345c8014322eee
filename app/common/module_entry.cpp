#include "module_entry.h"

#include <QLibrary>

namespace keltora {

QFunctionPointer loadModuleEntry(const QString& path, const char* symbol, QString& failure)
{
    // The QLibrary object may go: the library stays loaded until the program ends.
    QLibrary library(path);
    if (!library.load()) {
        failure = library.errorString();
        return nullptr;
    }
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry)
        failure = QStringLiteral("it does not export ") + QString::fromLatin1(symbol);
    return entry;
}

} // namespace keltora
