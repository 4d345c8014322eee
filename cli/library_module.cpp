// keltora-cli's library command, run from data/cli_library.so beside the program.
#include "library_command.h"

#include "library/library_entry.h"

#include "common/module_entry.h"
#include "common/module_file.h"

#include <QCoreApplication>
#include <QString>

namespace keltora::cli {

// Builds the path of the module under data/ from applicationDirPath, which needs the
// QCoreApplication to exist already, then passes the arguments and both streams on unchanged and
// returns the module's own exit code.
int runLibrary(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QString failure;
    // The cast checks nothing: KeltoraCliLibrary has to match the signature of the exported
    // function.
    const auto entry = reinterpret_cast<KeltoraCliLibrary>(loadModuleEntry(
        QCoreApplication::applicationDirPath() + QStringLiteral("/data/cli_library" KELTORA_MODULE_SUFFIX),
        KELTORA_CLI_LIBRARY_ENTRY_SYMBOL, failure));
    if (!entry) {
        std::fprintf(err,
            "keltora-cli: the vessel library of Keltora (data/cli_library" KELTORA_MODULE_SUFFIX
            ") could not be loaded: %s\n",
            failure.toLocal8Bit().constData());
        return 1;
    }
    return entry(&arguments, out, err);
}

} // namespace keltora::cli
