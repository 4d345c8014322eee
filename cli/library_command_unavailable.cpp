// The library command of a build without Qt SQL.
#include "library_command.h"

namespace keltora::cli {

int runLibrary(const QStringList&, std::FILE*, std::FILE* err)
{
    std::fputs("keltora-cli: the vessel library is not available in this build of Keltora (it is built without "
               "Qt SQL).\n",
        err);
    return 2;
}

} // namespace keltora::cli
