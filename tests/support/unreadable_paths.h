#pragma once

#include <QString>

namespace keltora::test {

// Makes at `path` something a reader of files must refuse at once, by its kind: "folder" (a
// folder), "pipe" (a named pipe, which would block a reader waiting for a writer), "large" (a
// sparse file of largeBytes, nothing written), "device" (no file is made: the path becomes
// /dev/zero, which never ends) or "missing" (nothing is made). Returns the path to use, or an
// empty text when it could not be made; `skipReason` is set instead when this system has no such
// thing (Windows has no named pipes or device files).
QString makeSpecialPath(const QString& kind, const QString& path, qint64 largeBytes, QString& skipReason);

// The rows of a test of the paths a survey file cannot be read from: the column "kind" for
// makeSpecialPath and the column "reason", what the refusal says after the path. The "missing"
// row only when asked for.
void addUnreadableSurveyPathRows(bool withMissing);

// The system's words for a file that does not exist, as a refusal to read it gives them:
// "No such file or directory" on Linux, "File not found." on Windows.
QString missingFileReason();

} // namespace keltora::test
