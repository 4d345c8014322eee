#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace keltora {

// What stood between a path and its bytes.
enum class RegularFileProblem {
    none,
    cannotOpen, // missing, not permitted, ... (systemReason says which)
    folder,
    notRegular, // a device, a named pipe or a socket
    tooLarge, // over the reader's bound, refused before a byte is read
    cannotRead, // opened, but reading failed (systemReason says why)
};

struct RegularFileCheck
{
    RegularFileProblem problem = RegularFileProblem::none;
    QString systemReason; // the system's words, for cannotOpen and cannotRead
    qint64 size = 0; // the size of the opened file

    bool ok() const { return problem == RegularFileProblem::none; }
};

// How a reader opens its file.
enum class RegularFileAccess {
    readOnly,
    readWriteCreate, // read and write, created when missing (the store's data file)
};

// Opens `path` without waiting (a named pipe with no writer would block for ever), then checks what
// was opened, not the name, so nothing can be swapped in between: only a regular file of at most
// `maxBytes` is kept open in `file` (with `extraMode` added, such as QIODevice::Unbuffered); a
// folder, a device, a pipe or a socket, and a file over the bound, are refused before any byte is
// read. A link is followed to what it names and judged by that.
RegularFileCheck openRegularFile(const QString& path, qint64 maxBytes, QFile& file,
    RegularFileAccess access = RegularFileAccess::readOnly, QIODevice::OpenMode extraMode = {});

// Reads a whole regular file (see openRegularFile) of at most `maxBytes`; a file that grows past
// the bound while it is read is refused as tooLarge. The bytes are in `bytes` when ok().
RegularFileCheck readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);

// Reads the rest of an open file, at most `maxBytes` in all: tooLarge when there is more.
RegularFileCheck readOpenedFile(QFile& file, qint64 maxBytes, QByteArray& bytes);

// The reason in plain words for a reader that names the file elsewhere, `what` being what the file
// should hold ("hydrostatic table"): "The file is a folder, not a hydrostatic table.", "The file is
// not a regular file (a device, a pipe or a socket cannot hold a hydrostatic table).", "The file is
// larger than 128 MB, far more than any hydrostatic table." or "The file could not be read: ..."
// with the system's reason. Empty when the check passed.
QString regularFileRefusal(const RegularFileCheck& check, qint64 maxBytes, const QString& what);

} // namespace keltora
