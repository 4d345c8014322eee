#include "unreadable_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace keltora::test {

QString makeSpecialPath(const QString& kind, const QString& path, qint64 largeBytes, QString& skipReason)
{
    skipReason.clear();
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path) ? path : QString();
    if (kind == QLatin1String("device")) {
#ifdef Q_OS_UNIX
        return QStringLiteral("/dev/zero");
#else
        skipReason = QStringLiteral("Windows has no device files.");
        return QString();
#endif
    }
    if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
#else
        skipReason = QStringLiteral("Windows has no named pipes in its file system.");
        return QString();
#endif
    }
    if (kind == QLatin1String("large")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(largeBytes) ? path : QString();
    }
    return kind == QLatin1String("missing") ? path : QString();
}

QString missingFileReason()
{
#ifdef Q_OS_WIN
    QTemporaryDir folder;
    QFile missing(folder.filePath(QStringLiteral("missing")));
    missing.open(QIODevice::ReadOnly);
    return missing.errorString();
#else
    return QStringLiteral("No such file or directory");
#endif
}

void addUnreadableSurveyPathRows(bool withMissing)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notRegular
        = QStringLiteral(" is not a regular file (a device, a pipe or a socket cannot hold a survey).");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral(" is a folder, not a survey file.");
    QTest::newRow("device") << QStringLiteral("device") << notRegular;
    QTest::newRow("pipe") << QStringLiteral("pipe") << notRegular;
    QTest::newRow("larger than the cap") << QStringLiteral("large")
                                         << QStringLiteral(" is larger than 64 MB, far more than any survey file.");
    if (withMissing)
        QTest::newRow("missing") << QStringLiteral("missing")
                                 << QStringLiteral(" could not be read (%1).").arg(missingFileReason());
}

} // namespace keltora::test
