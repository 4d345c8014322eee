// Times the vessel library as a user meets it: `keltora-cli library add` of the worked example
// (a new library, and one of 1,000 vessels), and the list of 1,000 vessels with 20,000 surveys
// (what the Vessels page reads when it opens: open the library, list the vessels), in the program
// and as `keltora-cli library list --json`. Each figure is the median of RUNS runs (default 11).
#include "../median_time.h"
#include "library/survey_for_library.h"
#include "library/vessel_library.h"
#include "library_fill.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace keltora;

namespace {

using bench::medianMs;

void runCli(const QString& cli, const QStringList& arguments)
{
    QProcess process;
    process.start(cli, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_library: keltora-cli %s failed: %s\n", qPrintable(arguments.join(u' ')),
            process.readAllStandardError().constData());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_library KELTORA-CLI [RUNS]\n");
        return 2;
    }
    const QString cli = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    const QString example = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");
    QFile exampleFile(example);
    exampleFile.open(QIODevice::ReadOnly);
    const QByteArray exampleBytes = exampleFile.readAll();
    QTemporaryDir folder;

    int fresh = 0;
    const double addNew = medianMs(runs, [&] {
        runCli(cli,
            {"library", "--library", folder.filePath(QStringLiteral("new%1.sqlite").arg(++fresh)), "add", example});
    });

    const QString big = folder.filePath(QStringLiteral("big.sqlite"));
    QElapsedTimer filling;
    filling.start();
    bench::fillLibrary(big, exampleBytes);
    std::printf("filled 1,000 vessels / 20,000 surveys in %.1f s (%.0f MB)\n", filling.elapsed() / 1000.0,
        QFileInfo(big).size() / 1e6);

    std::size_t listed = 0;
    const double openAndList = medianMs(runs, [&] {
        const auto library = VesselLibrary::open(parseLibraryAddress(big));
        listed = library->vessels().size();
    });
    const double listCli = medianMs(runs, [&] { runCli(cli, {"library", "--library", big, "list", "--json"}); });
    int added = 0;
    const double addBig = medianMs(runs, [&] {
        QByteArray file = exampleBytes;
        file.replace("\"V-2024-01\"", QStringLiteral("\"B-%1\"").arg(++added).toUtf8());
        const QString path = folder.filePath(QStringLiteral("survey%1.klt").arg(added));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(file);
        out.close();
        runCli(cli, {"library", "--library", big, "add", path});
    });

    std::printf("median of %d runs (wall time, ms)               measured  aim\n", runs);
    std::printf("library add, worked example, new library        %8.1f  < 50\n", addNew);
    std::printf("library add, worked example, 1,000 vessels       %8.1f  < 50\n", addBig);
    std::printf("open + list %zu vessels / 20,000 surveys       %8.1f  < 100\n", listed, openAndList);
    std::printf("keltora-cli library list --json, same library   %8.1f\n", listCli);
    return 0;
}
