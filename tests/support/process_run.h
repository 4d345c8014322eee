#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace keltora::test {

// What a program run as a process left: its exit code (-1 when it crashed or did not end in its
// time) and the bytes it wrote on each stream.
struct ProcessRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QByteArray both() const { return out + err; }
};

// Runs the program to its end or for timeoutMs at the most (then it is killed), in
// workingDirectory when one is given.
ProcessRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60'000,
    const QString& workingDirectory = QString());

// The keltora-cli of this build.
QString cliProgram();

// keltora-cli of this build with the arguments.
ProcessRun runCli(const QStringList& arguments, int timeoutMs = 60'000);

} // namespace keltora::test
