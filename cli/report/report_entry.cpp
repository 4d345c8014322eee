// data/cli_report.so: the report command of keltora-cli. It is the one command that needs Qt Gui
// (the PDF writer draws with fonts), so it lives apart and the other commands start without
// mapping that library and the many it brings (cli/CMakeLists.txt has the figures).
#include "report_entry.h"
#include "report_command.h"

#include <cstdio>
#include <exception>
#include <new>

extern "C" __attribute__((visibility("default"))) int keltora_cli_report(int argc, char** argv)
{
    // No exception leaves the module.
    try {
        return keltora::cli::runReport(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("keltora-cli report: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keltora-cli report: %s\n", error.what());
    }
    return 1;
}
