// Times what a user waits for in the real screens. The program loads the application library
// (data/app.so of a build) into a 1280 x 720 window exactly as the host does, opens a survey,
// and then, with the window shown:
//   - types into a draught reading of the form: a digit, then Backspace, again and again, each
//     key sent as the window system would deliver it; a key's time runs from sending it to the
//     end of the event-loop pass in which the field was repainted (the backing store is flushed
//     in that pass), and the process CPU time (all threads) of the same span is taken with it;
//   - switches to the Report, 3D Vessel, Final Trimming and Information tabs for the first
//     time, each timed to the end of its first painted frame.
//   - with two workbooks given, imports them in turn through the Hydrostatic screen's "Import
//     Excel" (its file dialog answered as a user would), each timed from the dialog's acceptance
//     to the end of the pass that painted the grid with the new table.
// It prints one line per measurement for tools/bench/run.sh:
//   keystroke-ms median <ms> p90 <ms> max <ms> cpu-median <ms> keys <n>
//   first-switch-ms <tab name> <ms> cpu <ms>
//   import-ms median <ms> cpu-median <ms> applied-median <ms> after-dialog-median <ms>
//     after-dialog-cpu-median <ms> runs <n>
//   (applied: until the grid holds the new table; after-dialog: from the closing of the dialog,
//   when the import has started, to the repaint; CPU of all threads, the waiting loop's included)
// usage: ui_bench APP_SO SURVEY.klt [KEYS [WORKBOOK_A.xlsx WORKBOOK_B.xlsx [RUNS]]]
#include "app_entry.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Notes paints of a widget and of everything inside it.
class PaintWatch : public QObject
{
public:
    QWidget* root = nullptr;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && root && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == root || root->isAncestorOf(widget))
                painted = true;
        }
        return false;
    }
};

// Runs the event loop until `done` holds after a pass, or the limit passes; false on timeout.
template<typename Done>
bool spinUntil(Done done, int limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

void sendKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Imports the workbooks in turn through the Hydrostatic screen and prints the median times.
bool measureImports(QTabWidget* tabs, PaintWatch& watch, const QString& first, const QString& second, int runs)
{
    int index = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QLatin1String("Hydrostatic"))
            index = i;
    }
    if (index < 0)
        return false;
    tabs->setCurrentIndex(index);
    QWidget* screen = tabs->widget(index);
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("importExcel"));
    QTableView* grid = nullptr;
    for (QTableView* view : screen->findChildren<QTableView*>()) {
        if (view->isVisible())
            grid = view;
    }
    if (!button || !grid) {
        std::fprintf(stderr, "ui_bench: the Hydrostatic screen has no Import Excel button or grid\n");
        return false;
    }
    QElapsedTimer pause;
    pause.start();
    spinUntil([&pause] { return pause.elapsed() > 300; });
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> applied; // until the grid's model holds the new table
    std::vector<double> own; // from the dialog's closing to the repaint
    std::vector<double> ownCpu;
    for (int run = 0; run < runs; ++run) {
        const QString path = run % 2 == 0 ? first : second;
        const QString before = grid->model()->index(0, 1).data().toString();
        QElapsedTimer timer;
        double cpuStart = 0.0;
        // The dialog runs its own event loop: it is answered from inside it.
        QTimer::singleShot(0, [&]() {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->selectFile(path);
            timer.start();
            cpuStart = cpuMs();
            static_cast<QDialog*>(dialog)->accept();
        });
        button->click();
        // The dialog has closed and the import runs: what is left is the import's own.
        QElapsedTimer afterDialog;
        afterDialog.start();
        const double cpuAfterDialog = cpuMs();
        if (!timer.isValid()) {
            std::fprintf(stderr, "ui_bench: the import dialog did not open\n");
            return false;
        }
        if (!spinUntil([&] { return grid->model()->index(0, 1).data().toString() != before; })) {
            std::fprintf(stderr, "ui_bench: the import of %s did not change the table\n", qPrintable(path));
            return false;
        }
        applied.push_back(timer.nsecsElapsed() / 1e6);
        watch.root = grid;
        watch.painted = false;
        if (!spinUntil([&watch] { return watch.painted; }))
            return false;
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
        own.push_back(afterDialog.nsecsElapsed() / 1e6);
        ownCpu.push_back(cpuMs() - cpuAfterDialog);
        pause.restart();
        spinUntil([&pause] { return pause.elapsed() > 200; });
    }
    std::printf("import-ms median %.2f cpu-median %.2f applied-median %.2f after-dialog-median %.2f "
                "after-dialog-cpu-median %.2f runs %d\n",
        percentile(wall, 0.5), percentile(cpu, 0.5), percentile(applied, 0.5), percentile(own, 0.5),
        percentile(ownCpu, 0.5), runs);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: ui_bench APP_SO SURVEY.klt [KEYS [WORKBOOK_A.xlsx WORKBOOK_B.xlsx [RUNS]]]\n");
        return 2;
    }
    // The import's file dialog is Qt's own, which the benchmark can answer.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int keys = argc > 3 ? std::atoi(argv[3]) : 200;

    QLibrary library(QString::fromLocal8Bit(argv[1]));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        std::fprintf(stderr, "ui_bench: %s\n", qPrintable(library.errorString()));
        return 2;
    }
    const auto entry = reinterpret_cast<KeltoraAppEntry>(library.resolve(KELTORA_APP_ENTRY_SYMBOL));
    if (!entry)
        return 2;

    auto* window = new QWidget;
    window->move(10, 10);
    window->resize(1280, 720);
    const QByteArray survey = QByteArray(argv[2]);
    const char* arguments[] = {survey.constData(), nullptr};
    if (entry(window, 1, arguments) != 0)
        return 2;
    // The survey is open when its name is in the title.
    if (!spinUntil([window] { return window->windowTitle().contains(QLatin1String(".klt")); })) {
        std::fprintf(stderr, "ui_bench: the survey did not open\n");
        return 1;
    }
    PaintWatch watch;
    app.installEventFilter(&watch);
    watch.root = window;
    window->show();
    if (!spinUntil([&watch] { return watch.painted; }))
        return 1;
    // Let start-up work that follows the first frame settle.
    QElapsedTimer settle;
    settle.start();
    spinUntil([&settle] { return settle.elapsed() > 1500; });

    QLineEdit* field = nullptr;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (edit->accessibleName() == QLatin1String("Initial Survey FWD Port (m)"))
            field = edit;
    }
    if (!field) {
        std::fprintf(stderr, "ui_bench: no field named \"Initial Survey FWD Port (m)\"\n");
        return 1;
    }
    window->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->end(false);
    spinUntil([&settle] { return settle.elapsed() > 1800; });

    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < keys; ++i) {
        const bool digit = i % 2 == 0;
        watch.root = field;
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        if (digit)
            sendKey(field, Qt::Key_5, QStringLiteral("5"));
        else
            sendKey(field, Qt::Key_Backspace, QString());
        if (!spinUntil([&watch] { return watch.painted; }, 5000)) {
            std::fprintf(stderr, "ui_bench: the field was not repainted after a key\n");
            return 1;
        }
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
        // Like a fast typist: the next key comes 40 ms later; what the key started meanwhile runs.
        QElapsedTimer gap;
        gap.start();
        spinUntil([&gap] { return gap.elapsed() >= 40; });
    }
    std::printf("keystroke-ms median %.2f p90 %.2f max %.2f cpu-median %.2f keys %d\n", percentile(wall, 0.5),
        percentile(wall, 0.9), percentile(wall, 1.0), percentile(cpu, 0.5), keys);
    std::printf("keystroke-text %s\n", qPrintable(field->text()));

    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("mainTabs"));
    if (!tabs)
        return 1;
    for (const char* name : {"Report", "3D Vessel", "Final Trimming", "Information"}) {
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String(name))
                index = i;
        }
        if (index < 0)
            continue;
        watch.root = tabs->widget(index);
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        tabs->setCurrentIndex(index);
        if (!spinUntil([&watch] { return watch.painted; })) {
            std::fprintf(stderr, "ui_bench: the %s tab was not painted\n", name);
            return 1;
        }
        std::printf("first-switch-ms %s %.1f cpu %.1f\n", name, timer.nsecsElapsed() / 1e6, cpuMs() - cpuStart);
        std::fflush(stdout);
        QElapsedTimer pause;
        pause.start();
        spinUntil([&pause] { return pause.elapsed() > 500; });
    }
    std::fflush(stdout);
    if (argc > 5
        && !measureImports(tabs, watch, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
            argc > 6 ? std::atoi(argv[6]) : 21))
        return 1;
    delete window;
    return 0;
}
