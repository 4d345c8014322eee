#include "linux_program.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace keltora::test {

namespace {

#ifdef Q_OS_WIN
// Wine's own call: the Linux path of a Windows one (empty when it has none).
QString linuxPath(const QString& windowsPath)
{
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName)
        return {};
    const std::wstring native = QDir::toNativeSeparators(QDir(windowsPath).absolutePath()).toStdWString();
    char* name = unixFileName(native.c_str());
    if (!name)
        return {};
    const QString path = QString::fromLocal8Bit(name);
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}
#endif

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool underWine()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

ProcessRun runLinuxProgram(const QString& program, QStringList arguments, const QList<int>& filesAt, int timeoutMs)
{
#ifdef Q_OS_WIN
    if (underWine()) {
        ProcessRun run;
        QTemporaryDir folder;
        const QString linuxFolder = linuxPath(folder.path());
        if (!folder.isValid() || linuxFolder.isEmpty())
            return run;
        for (int at : filesAt) {
            if (at >= 0 && at < arguments.size())
                arguments[at] = linuxPath(arguments[at]);
        }
        // The exit code is written under another name and renamed: once it is there, it is whole.
        const QString script = QStringLiteral("out=$1 err=$2 code=$3; shift 3; \"$@\" >\"$out\" 2>\"$err\"; "
                                              "echo $? >\"$code.part\"; mv \"$code.part\" \"$code\"");
        QStringList shell {QStringLiteral("-c"), script, QStringLiteral("sh"), linuxFolder + QStringLiteral("/out"),
            linuxFolder + QStringLiteral("/err"), linuxFolder + QStringLiteral("/code"), program};
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"), shell + arguments))
            return run;
        const QString code = folder.filePath(QStringLiteral("code"));
        QDeadlineTimer deadline(timeoutMs);
        while (!QFile::exists(code) && !deadline.hasExpired())
            QThread::msleep(10);
        run.finished = QFile::exists(code);
        run.exitCode = run.finished ? readAll(code).trimmed().toInt() : -1;
        run.out = readAll(folder.filePath(QStringLiteral("out")));
        run.err = readAll(folder.filePath(QStringLiteral("err")));
        return run;
    }
#else
    Q_UNUSED(filesAt);
#endif
    return runProgram(program, arguments, timeoutMs);
}

} // namespace keltora::test
