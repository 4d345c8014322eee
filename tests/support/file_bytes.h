#pragma once

#include <QByteArray>
#include <QString>

namespace keltora::test {

// The whole file, or nothing when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Writes the bytes over the file (made or emptied first); true when all of them were written.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

} // namespace keltora::test
