#include "process_run.h"

#include <QProcess>

namespace keltora::test {

ProcessRun runProgram(
    const QString& program, const QStringList& arguments, int timeoutMs, const QString& workingDirectory)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5'000);
    }
    run.exitCode = run.finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString cliProgram()
{
    return QStringLiteral(KELTORA_BUILD_DIR "/keltora-cli");
}

ProcessRun runCli(const QStringList& arguments, int timeoutMs)
{
    return runProgram(cliProgram(), arguments, timeoutMs);
}

} // namespace keltora::test
