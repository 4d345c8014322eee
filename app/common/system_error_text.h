#pragma once

#include <QString>

namespace keltora {

// The cause of a failed file operation in the user's words, from the system's error number:
// "the disk is full", "the disk is read-only", ...; the system's own words for a cause without
// words of ours, and never an empty or "Unknown error" text.
QString systemErrorText(int errorNumber);

} // namespace keltora
