// keltora, the program the user starts: it creates the application and the hidden main window,
// loads the application library data/app.so from beside the executable, hands it the window and
// the command-line arguments, and runs the event loop until the window is closed.
#include "app_entry.h"
#include "main_window.h"
#include "module_file.h"
#include "read_pool.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#include "win32_platform.h"
#endif

namespace {

constexpr int kStartFailure = 1;
// How long the reads still running when the window has gone get to notice they were cancelled.
constexpr int kReadsStopMs = 500;

void reportStartFailure(const QString& message)
{
    std::fprintf(stderr, "keltora: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The command-line arguments without the program name, in UTF-8, with pointers that stay valid
// as long as the object lives. argv()[argc()] is null, as in a C argv.
class Utf8Arguments
{
public:
    explicit Utf8Arguments(const QStringList& arguments)
    {
        m_texts.reserve(arguments.size());
        for (const QString& argument : arguments)
            m_texts.push_back(argument.toUtf8());
        m_pointers.reserve(m_texts.size() + 1);
        for (const QByteArray& text : m_texts)
            m_pointers.push_back(text.constData());
        m_pointers.push_back(nullptr);
    }

    int argc() const { return static_cast<int>(m_texts.size()); }
    const char* const* argv() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<const char*> m_pointers;
};

// Ends the run once the window and the application's screens have gone. Each screen cancels the
// reads it started as it goes, and a read looks at its cancel between the pieces it reads, so
// the application's read pool is idle within moments. A read caught inside one long step it
// cannot leave would hold the application object's destructor, which waits for every task of
// the pool, and the process would outlive its window: after a short while it ends without them.
// Nothing of the user's is lost by that. The survey was saved, or its recovery copy written or
// removed, on this thread before the window closed; the particulars store closed with the
// screens; survey files are written on Qt's global pool, never on the read pool, and that pool
// is waited for to its end first. What a cancelled read would have given is dropped anyway.
int endRun(QApplication& app, int exitCode)
{
    auto* reads = app.findChild<QThreadPool*>(QStringLiteral(KELTORA_READ_POOL_NAME), Qt::FindDirectChildrenOnly);
    if (reads == nullptr || reads->waitForDone(kReadsStopMs))
        return exitCode; // the usual way: the application object and the statics are destroyed
    QThreadPool::globalInstance()->waitForDone();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

int runHost(int& argc, char** argv)
{
    QApplication app(argc, argv);
    keltora::MainWindow::benchmarkMark("application-created"); // benchmark hook, see MainWindow
    // Closing the main window ends the program (MainWindow::closeEvent), whatever other window the
    // application has open; a dialog closed before the main window is shown must not end it.
    app.setQuitOnLastWindowClosed(false);

    const QString libraryPath
        = QCoreApplication::applicationDirPath() + QStringLiteral("/data/app" KELTORA_MODULE_SUFFIX);
    const auto cannotLoad = [&libraryPath](const QString& reason) -> QString {
        return QStringLiteral("cannot load the application library ") + libraryPath + QStringLiteral(": ") + reason;
    };
    const QFileInfo libraryFile(libraryPath);
    if (!libraryFile.exists()) {
        reportStartFailure(cannotLoad(QStringLiteral("the file does not exist")));
        return kStartFailure;
    }
    if (!libraryFile.isFile()) {
        reportStartFailure(cannotLoad(QStringLiteral("it is not a file")));
        return kStartFailure;
    }

    // Never unloaded: the application's widgets and objects run code from it until the very end.
    QLibrary library(libraryPath);
    // Every symbol is bound now, so a library with an unresolved symbol fails here with its name
    // instead of crashing the program later.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        reportStartFailure(cannotLoad(library.errorString()));
        return kStartFailure;
    }
    keltora::MainWindow::benchmarkMark("library-loaded"); // benchmark hook
    const auto entry = reinterpret_cast<KeltoraAppEntry>(library.resolve(KELTORA_APP_ENTRY_SYMBOL));
    if (entry == nullptr) {
        reportStartFailure(cannotLoad(QStringLiteral("it does not export " KELTORA_APP_ENTRY_SYMBOL)));
        return kStartFailure;
    }

    const Utf8Arguments arguments(QCoreApplication::arguments().mid(1));

    // On the heap and watched: the application may give the window Qt::WA_DeleteOnClose.
    QPointer<keltora::MainWindow> window = new keltora::MainWindow;
    // Benchmark hook only (tools/bench/run.sh); does nothing unless KELTORA_EXIT_AFTER_FIRST_FRAME is set.
    keltora::MainWindow::exitAfterFirstFrameIfAsked(window);
#ifdef _WIN32
    {
        // The native window exists before the application sees it, with a non-client area that
        // scales with DPI and the title bar in the user's light or dark mode.
        const keltora::win32::NonClientDpiScaling nonClientScaling;
        keltora::win32::applyTitleBarTheme(reinterpret_cast<void*>(window->winId()));
    }
#endif

    int exitCode = entry(window, arguments.argc(), arguments.argv());
    keltora::MainWindow::benchmarkMark("screens-built"); // benchmark hook, as above
    if (exitCode == 0 && window) {
        window->showWhenFirstFrameReady();
        exitCode = app.exec();
    }
    // The application's widgets go while the application object still exists.
    delete window.data();
    return endRun(app, exitCode);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    keltora::win32::setUpConsole();
    // Before the first window: the process is per-monitor DPI aware from the start.
    keltora::win32::setPerMonitorDpiAwareness();
    // Outlives the application object, which uses COM on this thread (drag and drop, dialogs).
    const keltora::win32::ComApartment com;
#endif
    return runHost(argc, argv);
}
