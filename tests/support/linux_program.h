#pragma once

#include "process_run.h"

#include <QString>
#include <QStringList>

namespace keltora::test {

// Whether the tests run under Wine, where a Linux program a test starts runs but gives no process
// to wait for, nor its output.
bool underWine();

// Runs a Linux program (an absolute path) to its end under Wine, for timeoutMs at the most: a shell
// runs it with its output in files and writes its exit code last, which this waits for. The
// arguments in filesAt (indexes) are Windows paths, given to the program as Linux paths. Outside
// Wine, runProgram.
ProcessRun runLinuxProgram(
    const QString& program, QStringList arguments, const QList<int>& filesAt = {}, int timeoutMs = 60'000);

} // namespace keltora::test
