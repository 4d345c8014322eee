#include "common/regular_file.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace keltora {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

RegularFileCheck problem(RegularFileProblem kind, QString reason = {})
{
    RegularFileCheck check;
    check.problem = kind;
    check.systemReason = std::move(reason);
    return check;
}

QIODevice::OpenMode qtMode(RegularFileAccess access)
{
    return access == RegularFileAccess::readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite;
}

} // namespace

RegularFileCheck openRegularFile(
    const QString& path, qint64 maxBytes, QFile& file, RegularFileAccess access, QIODevice::OpenMode extraMode)
{
    if (path.isEmpty())
        return problem(RegularFileProblem::cannotOpen, errnoText(ENOENT));
#ifdef Q_OS_WIN
    // Windows opens no named pipe or device through a plain path without a name of its own
    // (\\.\...), and never waits on one; what was opened is still checked by its handle.
    if (QFileInfo(path).isDir())
        return problem(RegularFileProblem::folder);
    const int flags
        = _O_BINARY | _O_NOINHERIT | (access == RegularFileAccess::readOnly ? _O_RDONLY : (_O_RDWR | _O_CREAT));
    const int descriptor = _wopen(reinterpret_cast<const wchar_t*>(path.utf16()), flags, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        // Qt's words for the failure, as the readers gave them before.
        QFile probe(path);
        probe.open(qtMode(access));
        return problem(RegularFileProblem::cannotOpen, probe.errorString());
    }
    struct _stat64 status;
    if (_fstat64(descriptor, &status) != 0) {
        const int error = errno;
        _close(descriptor);
        return problem(RegularFileProblem::cannotOpen, errnoText(error));
    }
    const bool isFolder = (status.st_mode & _S_IFMT) == _S_IFDIR;
    const bool isRegular = (status.st_mode & _S_IFMT) == _S_IFREG;
    const auto closeDescriptor = [descriptor] { _close(descriptor); };
#else
    // O_NONBLOCK: opening a named pipe with no writer returns at once instead of waiting.
    const int flags
        = O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (access == RegularFileAccess::readOnly ? O_RDONLY : (O_RDWR | O_CREAT));
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), flags, 0666);
    if (descriptor < 0) {
        const int error = errno;
        // A folder cannot be opened for writing: say what it is rather than "Is a directory".
        if (error == EISDIR)
            return problem(RegularFileProblem::folder);
        return problem(RegularFileProblem::cannotOpen, errnoText(error));
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        return problem(RegularFileProblem::cannotOpen, errnoText(error));
    }
    const bool isFolder = S_ISDIR(status.st_mode);
    const bool isRegular = S_ISREG(status.st_mode);
    const auto closeDescriptor = [descriptor] { ::close(descriptor); };
#endif
    if (isFolder) {
        closeDescriptor();
        return problem(RegularFileProblem::folder);
    }
    if (!isRegular) {
        closeDescriptor();
        return problem(RegularFileProblem::notRegular);
    }
    if (qint64(status.st_size) > maxBytes) {
        closeDescriptor();
        RegularFileCheck check = problem(RegularFileProblem::tooLarge);
        check.size = qint64(status.st_size);
        return check;
    }
#ifndef Q_OS_WIN
    // A regular file never blocks; reads and writes go on as usual from here.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
#endif
    if (!file.open(descriptor, qtMode(access) | extraMode, QFileDevice::AutoCloseHandle)) {
        const QString reason = file.errorString();
        closeDescriptor();
        return problem(RegularFileProblem::cannotOpen, reason);
    }
    RegularFileCheck check;
    check.size = qint64(status.st_size);
    return check;
}

RegularFileCheck readOpenedFile(QFile& file, qint64 maxBytes, QByteArray& bytes)
{
    // No more than the file holds is set aside (QFile::read reserves the whole length asked for);
    // one byte over the bound tells a file that grew past it since it was opened.
    const qint64 expected = std::clamp<qint64>(file.size() - file.pos(), 0, maxBytes);
    bytes = file.read(expected + 1);
    while (bytes.size() <= maxBytes && file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(std::min<qint64>(maxBytes + 1 - bytes.size(), qint64(1) << 20));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        bytes.clear();
        return problem(RegularFileProblem::cannotRead, reason);
    }
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return problem(RegularFileProblem::tooLarge);
    }
    RegularFileCheck check;
    check.size = bytes.size();
    return check;
}

RegularFileCheck readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    QFile file;
    const RegularFileCheck opened = openRegularFile(path, maxBytes, file);
    if (!opened.ok())
        return opened;
    return readOpenedFile(file, maxBytes, bytes);
}

QString regularFileRefusal(const RegularFileCheck& check, qint64 maxBytes, const QString& what)
{
    switch (check.problem) {
    case RegularFileProblem::none:
        return {};
    case RegularFileProblem::folder:
        return QStringLiteral("The file is a folder, not a %1.").arg(what);
    case RegularFileProblem::notRegular:
        return QStringLiteral("The file is not a regular file (a device, a pipe or a socket cannot hold a %1).")
            .arg(what);
    case RegularFileProblem::tooLarge:
        return QStringLiteral("The file is larger than %1 MB, far more than any %2.").arg(maxBytes >> 20).arg(what);
    case RegularFileProblem::cannotOpen:
    case RegularFileProblem::cannotRead:
        break;
    }
    return QStringLiteral("The file could not be read: ") + check.systemReason;
}

} // namespace keltora
