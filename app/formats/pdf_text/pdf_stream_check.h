#pragma once

#include <QByteArray>

namespace keltora {

// Whether a compressed stream of the document fails to inflate: a PDF whose text cannot be read
// because part of it is damaged, not because its pages hold only pictures. Looks at every stream
// whose dictionary names FlateDecode as its only filter; inflates at most `budget` bytes in all.
bool hasDamagedStream(const QByteArray& document, qint64 budget = qint64(256) << 20);

} // namespace keltora
