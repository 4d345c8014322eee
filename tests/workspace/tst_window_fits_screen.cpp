/*
 * Builds the application in a window of 1280 × 720 once per data row, clicks through its tabs, and
 * on each one compares the window's minimum size and actual size with the screen. Where the row
 * has a message, it also checks that the bar lies inside the window and clear of the tab widget.
 * The Window constructor does the slow setup, and its waits only warn on timeout, so the checks
 * still run after a slow start.
 */
#include "common/asset_paths.h"
#include "common/ui/message_bar.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#ifdef KELTORA_VESSEL_LIBRARY
#include "library/library_address.h"
#include "library/library_connection.h"
#endif
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;

namespace {

// The smallest screen the window is made for, and the size it opens at.
const QSize screenSize(1280, 720);

// The application built into a window the way the host does it, at the size it opens at.
struct Window
{
    // Members are destroyed in reverse order, so the window goes before the folder that the store
    // was opened on.
    QTemporaryDir documents;
    QWidget window;
    KeltoraApp* app;

    explicit Window(bool workedExample)
    {
        window.move(0, 0);
        window.resize(screenSize);
        app = new KeltoraApp(ParticularsStore::open(documents.path()), &window);
#ifdef KELTORA_VESSEL_LIBRARY
        // With the vessel library, as the program starts: its "Vessels" tab is one more screen.
        auto* library
            = new LibraryConnection(parseLibraryAddress(documents.filePath(QStringLiteral("library.sqlite"))));
        // The spy is attached before the application gets the library, so an opening that ends
        // soon afterwards is still caught.
        QSignalSpy opened(library, &LibraryConnection::opened);
        app->useVesselLibrary(library);
        if (!opened.wait(10000))
            qWarning("the vessel library did not open");
#endif
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not exposed");
        if (workedExample) {
            SurveyDocument& document = documentOf(*app->home()->state());
            QSignalSpy finished(&document, &SurveyDocument::surveyFileFinished);
            document.openSurveyPath(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
            if (!finished.wait(5000))
                qWarning("the worked example did not open");
            // Opening a survey can put a message in the bar itself. Hiding it leaves the "no
            // message" state for the loop to start from.
            app->home()->messageBar()->hide();
        }
    }
};

} // namespace

// The whole window, the message at its foot included, fits a 1280 × 720 screen on every tab: no
// screen's floor holds it taller, and a message shown takes its room from the tab above it.
class WindowFitsScreenTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
        KeltoraApp::prepareToolkit();
    }

    void messageBarStaysOnScreen_data()
    {
        // The values streamed into each row follow this column order. A kind of -1 means that no
        // message is shown; other kinds are cast back to MessageKind.
        QTest::addColumn<bool>("workedExample");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const auto confirmation = int(MessageKind::confirmation);
        QTest::newRow("empty survey, no message") << false << -1 << QString();
        QTest::newRow("empty survey, a confirmation")
            << false << confirmation << QStringLiteral("Initial survey calculated.");
        QTest::newRow("worked example, import warnings")
            << true << int(MessageKind::importWarnings) << QStringLiteral("Imported 4 rows with 2 warnings.");
        // The + binds tighter than <<, so the row gets one text of 33 + 8 × 40 = 353 characters,
        // long enough to wrap.
        QTest::newRow("worked example, a failure of three lines") << true << int(MessageKind::failure)
                                                                  << QStringLiteral("Final survey calculation failed: ")
                + QStringLiteral("the trim is outside the trimmed tables; ").repeated(8);
    }

    void messageBarStaysOnScreen()
    {
        QFETCH(bool, workedExample);
        QFETCH(int, kind);
        QFETCH(QString, text);
        Window w(workedExample);
        KeltoraHome* home = w.app->home();
        MessageBar* bar = home->messageBar();
        QTabWidget* tabs = home->tabs();
        const QRect screen(QPoint(0, 0), screenSize);
#ifdef KELTORA_VESSEL_LIBRARY
        // Without this check, a missing library tab would only make the loop one tab shorter, and
        // the test would still pass.
        QCOMPARE(tabs->tabText(tabs->count() - 2), QStringLiteral("Vessels"));
#endif
        for (int tab = 0; tab < tabs->count(); ++tab) {
            const QString name = tabs->tabText(tab);
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
            QCOMPARE(tabs->currentIndex(), tab);
            if (kind >= 0)
                bar->showMessage({text, MessageKind(kind), QStringLiteral("details")});
            // Pending layout work has to run before anything is measured.
            QCoreApplication::processEvents();

            const QSize floor = w.window.minimumSizeHint();
            QVERIFY2(floor.width() <= screenSize.width() && floor.height() <= screenSize.height(),
                qPrintable(
                    QStringLiteral("%1: the window needs %2 × %3").arg(name).arg(floor.width()).arg(floor.height())));
            // A layout that needs more room makes its window grow, so an unchanged size is checked
            // as well as the hint.
            QCOMPARE(w.window.size(), screenSize);
            if (kind < 0)
                continue;
            QVERIFY2(bar->isVisible(), qPrintable(name));
            // The bar is mapped to window coordinates, where the window's own area equals the
            // screen rectangle, since its size was just compared.
            const QRect shown(bar->mapTo(&w.window, QPoint(0, 0)), bar->size());
            QVERIFY2(screen.contains(shown),
                qPrintable(QStringLiteral("%1: the message lies at %2, %3 (%4 high)")
                               .arg(name)
                               .arg(shown.x())
                               .arg(shown.y())
                               .arg(shown.height())));
            // The bar sits below the tab's screen, never over it.
            const QRect page(tabs->mapTo(&w.window, QPoint(0, 0)), tabs->size());
            // Rectangles that only touch don't intersect: a page whose last row is 599 and a bar
            // starting at 600 pass.
            QVERIFY2(!page.intersects(shown), qPrintable(name));
        }
    }
};

KELTORA_TEST(WindowFitsScreenTest)
#include "tst_window_fits_screen.moc"
