// Times the Vessels page as a user meets it: the library of 1,000 vessels and 20,000 surveys opened
// on its own thread, the page built, the list of vessels shown and the first vessel's particulars,
// surveys and constants shown, painted once. The median of RUNS runs (default 11); aim < 100 ms.
#include "entry/ui/keltora_app.h"
#include "library/library_connection.h"
#include "library/library_desk.h"
#include "library/ui/vessel_list_model.h"
#include "library/ui/vessels_page.h"
#include "library_fill.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace keltora;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    KeltoraApp::prepareToolkit();
    QFile exampleFile(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    exampleFile.open(QIODevice::ReadOnly);
    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("big.sqlite"));
    bench::fillLibrary(big, exampleFile.readAll());

    SurveyModel model;
    SurveyDocument document(model);
    std::vector<double> times;
    std::size_t listed = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        LibraryConnection connection(parseLibraryAddress(big));
        LibraryDesk desk(document, connection);
        connection.open();
        VesselsPage page(desk);
        page.resize(1280, 640);
        page.show();
        bool listShown = false;
        bool vesselShown = false;
        QObject::connect(&page, &VesselsPage::vesselsShown, [&]() { listShown = page.vesselModel()->rowCount() > 0; });
        QObject::connect(&page, &VesselsPage::vesselShown, [&]() { vesselShown = true; });
        while (!(listShown && vesselShown))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        page.repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        listed = std::size_t(page.vesselModel()->rowCount());
    }
    std::sort(times.begin(), times.end());
    std::printf("Vessels page, %zu vessels / 20,000 surveys: open, list, first vessel, painted: median %.1f ms of %d "
                "runs (min %.1f, max %.1f); aim < 100\n",
        listed, times[times.size() / 2], runs, times.front(), times.back());
    return 0;
}
