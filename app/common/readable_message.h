#pragma once

#include <QString>

namespace keltora {

// A message cut to what a reader takes in at a glance: at most `maxLines` lines and
// `maxCharacters` characters, ended at a word where one is near, with the count of the rest
// ("… and 5,600,000 more characters."). A shorter message is returned as it is.
QString readableMessage(const QString& text, qsizetype maxCharacters = 800, qsizetype maxLines = 8);

} // namespace keltora
