#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets.
namespace keltora::fuzz {

// A broken expectation: printed, then abort() so libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, qUtf8Printable(detail));
    std::abort();
}

inline void check(bool condition, const char* what, const QString& detail = QString())
{
    if (!condition)
        fail(what, detail);
}

// The readers log damaged input through Qt's message handler; thousands of runs a second
// would drown the fuzzer's own output, so only fatal messages get through.
inline void quietQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
            std::abort();
        }
    });
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A text from the input: its first byte picks how the rest becomes one, UTF-8 (malformed bytes
// become U+FFFD) or raw UTF-16 (lone surrogates and every code unit reachable). Empty input is
// an empty text.
inline QString textOf(const uint8_t* data, size_t size)
{
    if (size == 0)
        return QString();
    const QByteArray rest = bytesOf(data + 1, size - 1);
    return (data[0] & 1) == 0 ? QString::fromUtf8(rest)
                              : QString(reinterpret_cast<const QChar*>(rest.constData()), rest.size() / 2);
}

} // namespace keltora::fuzz
