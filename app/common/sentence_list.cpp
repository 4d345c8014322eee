#include "common/sentence_list.h"

#include <QLocale>

namespace keltora {

QString joinSentences(const QStringList& sentences, qsizetype shown)
{
    if (sentences.size() <= shown)
        return sentences.join(QLatin1Char(' '));
    const qsizetype rest = sentences.size() - shown;
    return sentences.mid(0, shown).join(QLatin1Char(' '))
        + QStringLiteral(" \u2026 and %1 more like them.").arg(QLocale(QLocale::English).toString(rest));
}

} // namespace keltora
