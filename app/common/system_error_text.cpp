#include "common/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace keltora {

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case 0:
        return QStringLiteral("the system gave no reason");
    case ENOSPC:
        return QStringLiteral("the disk is full");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
#endif
    case EFBIG:
        return QStringLiteral("the file would be larger than this system lets Keltora write (a file size limit)");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EIO:
        return QStringLiteral("the disk could not be written (an input/output error)");
    case ENOENT:
        return QStringLiteral("the folder does not exist");
    case ENOTDIR:
        return QStringLiteral("a part of the path is a file, not a folder");
    case EISDIR:
        return QStringLiteral("it is a folder");
    default:
        break;
    }
    const QString words = QString::fromLocal8Bit(std::strerror(errorNumber));
    if (words.isEmpty() || words.startsWith(QLatin1String("Unknown error")))
        return QStringLiteral("the system gave error %1").arg(errorNumber);
    return words;
}

} // namespace keltora
