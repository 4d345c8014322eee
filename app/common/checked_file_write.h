#pragma once

#include <QByteArray>
#include <QString>

namespace keltora {

struct FileWriteOutcome
{
    QString failure; // the cause in plain words ("the disk is full"); empty when the file was written
    bool notStarted = false; // the temporary file beside the target could not be made

    bool ok() const { return failure.isEmpty(); }
};

// Writes `bytes` to `path` whole or not at all: into a temporary file "<name>.XXXXXX" beside it,
// every write unbuffered and checked, synced to the disk, then renamed over the path, so a failure
// never damages the file that was there. The file keeps the permissions of the one it replaces; a
// link is followed and its target replaced. Temporaries left beside the path by an earlier write
// that was killed are removed first.
FileWriteOutcome writeFileWhole(const QString& path, const QByteArray& bytes);

// Removes the temporaries "<name>.XXXXXX" beside `path` that are older than a minute: left by a
// write that was killed before its rename (a younger one may be another instance's write).
void removeLeftoverTemporaries(const QString& path);

} // namespace keltora
