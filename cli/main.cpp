// keltora-cli: the survey logic without a window, for scripts, checks and benchmarks.
#include "calculate_command.h"
#include "import_hydro_command.h"
#include "import_tanks_command.h"
#include "library_command.h"
#include "report_module.h"
#include "trim_bench_command.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char usage[]
    = "usage: keltora-cli COMMAND [ARGUMENTS]\n"
      "\n"
      "commands:\n"
      "  calculate FILE.klt [--json]   calculate the initial and final surveys of a survey file\n"
      "  import-hydro FILE.pdf|FILE.xlsx [--lbp N] [--json]   read a hydrostatic table as the import does\n"
      "  import-tanks FILE.xlsx [--json]   read tank calibration tables as the import does\n"
      "  report FILE.klt -o OUT.pdf [--logo IMAGE]   write the PDF report of a survey file\n"
      "  library [--library PATH|URL] add|list|show|new ...   the vessel library (library --help)\n"
      "\n"
      "options:\n"
      "  --help       show this help\n"
      "  --version    show the version\n";

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The same bytes on every system: lines end in \n, not \r\n, whether written to a console, a
    // file or a pipe (the JSON and the tables are read by scripts).
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (argc > 1 && qstrcmp(argv[1], "report") == 0)
        return keltora::cli::runReportFromModule(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (arguments.isEmpty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == QLatin1String("--version")) {
        std::printf("keltora-cli %s\n", KELTORA_VERSION);
        return 0;
    }
    if (command == QLatin1String("calculate"))
        return keltora::cli::runCalculate(arguments, stdout, stderr);
    if (command == QLatin1String("import-hydro"))
        return keltora::cli::runImportHydro(arguments, stdout, stderr);
    if (command == QLatin1String("import-tanks"))
        return keltora::cli::runImportTanks(arguments, stdout, stderr);
    if (command == QLatin1String("library"))
        return keltora::cli::runLibrary(arguments, stdout, stderr);
    if (command == QLatin1String("trim-bench")) // hidden: the benchmark of the single-hold plan
        return keltora::cli::runTrimBench(arguments, stdout, stderr);
    std::fprintf(stderr, "keltora-cli: unknown command %s\n\n%s", qPrintable(command), usage);
    return 2;
}
