#pragma once

#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "workspace/particulars_store.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace keltora::test {

// The application built into a window the way the host does it, at the size it opens at, with
// a Documents folder of its own.
struct AppWindow
{
    QTemporaryDir documents;
    QWidget window;
    KeltoraApp* app = nullptr;

    AppWindow()
    {
        window.resize(1280, 720);
        app = new KeltoraApp(ParticularsStore::open(documents.path()), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    KeltoraHome* home() const { return app->home(); }
    SurveyModel* state() const { return app->home()->state(); }
};

} // namespace keltora::test
