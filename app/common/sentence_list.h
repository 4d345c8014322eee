#pragma once

#include <QString>
#include <QStringList>

namespace keltora {

// Sentences joined by spaces for one message, at most `shown` of them: the rest are counted
// ("… and 99,990 more like them."), so a message stays readable however many there are.
QString joinSentences(const QStringList& sentences, qsizetype shown = 10);

} // namespace keltora
