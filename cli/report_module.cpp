#include "report_module.h"

#include "report/report_entry.h"

#include "common/module_entry.h"
#include "common/module_file.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace keltora::cli {

namespace {

// The folder of the running program (its real path, past the links on the PATH), found before
// any application object exists.
QString programFolder(const char* argv0)
{
#ifdef Q_OS_LINUX
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
#endif
    return QFileInfo(QString::fromLocal8Bit(argv0)).canonicalPath();
}

} // namespace

int runReportFromModule(int argc, char** argv)
{
    QString failure;
    const auto entry = reinterpret_cast<KeltoraCliReport>(
        loadModuleEntry(programFolder(argv[0]) + QStringLiteral("/data/cli_report" KELTORA_MODULE_SUFFIX),
            KELTORA_CLI_REPORT_ENTRY_SYMBOL, failure));
    if (!entry) {
        std::fprintf(stderr,
            "keltora-cli: the report writer of Keltora (data/cli_report" KELTORA_MODULE_SUFFIX
            ") could not be loaded: %s\n",
            failure.toLocal8Bit().constData());
        return 1;
    }
    return entry(argc, argv);
}

} // namespace keltora::cli
