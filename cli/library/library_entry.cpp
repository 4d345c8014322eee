// data/cli_library.so: the library command of keltora-cli. The vessel library is built over Qt SQL
// and reads passwords through QtKeychain (with Qt D-Bus): kept apart, the other commands start
// without mapping them and the nine libraries they bring (docs/PERFORMANCE.md has the figures).
#include "library_entry.h"
#include "library_command.h"

#include <cstdio>
#include <exception>
#include <new>

extern "C" __attribute__((visibility("default"))) int keltora_cli_library(
    const QStringList* arguments, std::FILE* out, std::FILE* err)
{
    // No exception leaves the module.
    try {
        return keltora::cli::runLibraryCommand(*arguments, out, err);
    } catch (const std::bad_alloc&) {
        std::fputs("keltora-cli library: out of memory\n", err);
    } catch (const std::exception& error) {
        std::fprintf(err, "keltora-cli library: %s\n", error.what());
    }
    return 1;
}
