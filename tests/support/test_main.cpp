// Runs every registered test class. The user's folders (HOME, XDG_*) point at a temporary
// directory first, so no test ever touches a real user's Documents or preferences.
#include "test_registry.h"

#include "common/preferences_scope.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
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
