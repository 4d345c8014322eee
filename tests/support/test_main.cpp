// Runs every registered test class. The user's folders (HOME, XDG_*) point at a temporary
// directory first, so no test ever touches a real user's Documents or preferences.
#include "test_registry.h"

#include "common/preferences_scope.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int runTests(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot create a temporary home folder\n");
        return 2;
    }
    const QByteArray homePath = QFile::encodeName(home.path());
    qputenv("HOME", homePath);
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CACHE_HOME", homePath + "/.cache");
    qputenv("XDG_RUNTIME_DIR", homePath + "/.runtime");
    QDir().mkpath(home.path() + "/.runtime");
    QFile::setPermissions(home.path() + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The tests answer file dialogs through Qt's own dialog widgets; a system dialog (Windows has
    // one) is not a widget they can reach.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setApplicationName("keltora-tests");
    keltora::setPreferencesScope();

    // "-class Name" runs one class; every other argument goes to QTest as usual.
    QStringList args = app.arguments();
    QString only;
    const qsizetype classIndex = args.indexOf("-class");
    if (classIndex >= 0 && classIndex + 1 < args.size()) {
        only = args.at(classIndex + 1);
        args.remove(classIndex, 2);
    }

    int failures = 0;
    for (const auto& entry : keltora::test::registeredTests()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        std::unique_ptr<QObject> test = entry.factory();
        failures += QTest::qExec(test.get(), args);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The application, the test objects and the temporary home are gone when this returns.
    const int code = runTests(argc, argv);
#ifdef _WIN32
    // MinGW's C++ runtime deletes its thread keys as its DLL detaches at exit, which can wait
    // forever on a winpthreads lock that a thread ended by ExitProcess still held (seen under Wine
    // after every check had passed). Nothing is left to write: QtTest closes its output at the end
    // of each class, so the program ends here, without the detach.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(code));
#endif
    return code;
}
