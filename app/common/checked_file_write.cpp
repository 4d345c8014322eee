#include "common/checked_file_write.h"

#include "common/system_error_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace keltora {

namespace {

constexpr qint64 leftoverAgeSeconds = 60;

// The file a write replaces: a link's target, so the link stays.
QString writtenPath(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

#ifndef Q_OS_WIN
QByteArray temporaryName(const QByteArray& target)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}
#endif

} // namespace

void removeLeftoverTemporaries(const QString& path)
{
    const QFileInfo target(writtenPath(path));
    const QDir folder = target.absoluteDir();
    const QRegularExpression leftover(
        QStringLiteral("^") + QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-leftoverAgeSeconds);
    for (const QFileInfo& entry : folder.entryInfoList(
             {target.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (leftover.match(entry.fileName()).hasMatch() && !entry.isSymLink() && entry.lastModified() < before)
            QFile::remove(entry.filePath());
    }
}

FileWriteOutcome writeFileWhole(const QString& path, const QByteArray& bytes)
{
    removeLeftoverTemporaries(path);
    const QString real = writtenPath(path);
    FileWriteOutcome outcome;
#ifdef Q_OS_WIN
    QSaveFile file(real);
    // Unbuffered, so that every write reaches the file at once and a failure is seen here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.failure = file.errorString();
        outcome.notStarted = true;
        return outcome;
    }
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            outcome.failure = file.errorString();
            file.cancelWriting();
            return outcome;
        }
        written += n;
    }
    if (!file.commit())
        outcome.failure = file.errorString();
    return outcome;
#else
    const QByteArray target = QFile::encodeName(real);
    QByteArray temporary;
    int descriptor = -1;
    // A new file as any program makes it (0666 less the umask); another name if one is taken.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = temporaryName(target);
        descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        outcome.failure = systemErrorText(errno);
        outcome.notStarted = true;
        return outcome;
    }
    const auto fail = [&](int error) {
        ::close(descriptor);
        ::unlink(temporary.constData());
        outcome.failure = systemErrorText(error);
        return outcome;
    };
    struct stat replaced
    {
    };
    if (::stat(target.constData(), &replaced) == 0 && ::fchmod(descriptor, replaced.st_mode & 07777) != 0)
        return fail(errno);
    // A write may stop short without an error of its own (a full disk, a file size limit); the
    // write of the rest then fails and gives the cause.
    for (qint64 written = 0; written < bytes.size();) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        written += n;
    }
    // On the disk before it takes the name: a power cut leaves the old file or the whole new one.
    if (::fsync(descriptor) != 0)
        return fail(errno);
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        outcome.failure = systemErrorText(error);
        return outcome;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        outcome.failure = systemErrorText(error);
    }
    return outcome;
#endif
}

} // namespace keltora
