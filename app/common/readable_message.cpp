#include "common/readable_message.h"

#include <QLocale>

namespace keltora {

QString readableMessage(const QString& text, qsizetype maxCharacters, qsizetype maxLines)
{
    qsizetype cut = qMin(text.size(), maxCharacters);
    // The end of the last line shown.
    qsizetype lineBreak = -1;
    for (qsizetype line = 0; line < maxLines; ++line) {
        lineBreak = text.indexOf(QLatin1Char('\n'), lineBreak + 1);
        if (lineBreak < 0)
            break;
    }
    if (lineBreak >= 0)
        cut = qMin(cut, lineBreak);
    if (cut == text.size())
        return text;
    // Ended at a word when one ends in the last tenth of what is kept.
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0 && cut - space < maxCharacters / 10)
        cut = space;
    // Never half a character outside the basic plane.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    const QString kept = text.left(cut).trimmed();
    return kept
        + QStringLiteral(" \u2026 and %1 more characters.").arg(QLocale(QLocale::English).toString(text.size() - cut));
}

} // namespace keltora
