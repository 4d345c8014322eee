// keltora-screens SURVEY OUTPUT-FOLDER: builds the application in a window the way the host does,
// opens the survey, calculates both surveys and writes a PNG of every tab (at the host's window
// size and at a tall size that shows whole screens) and of the dialogs the screens open.
// Run it under a virtual X server with HOME pointing at an empty folder, for example
//   HOME=/tmp/kithome xvfb-run -a -s "-screen 0 1600x1000x24" build/tools/keltora-screens \
//       examples/worked-example.klt /tmp/screens
#include "common/asset_paths.h"
#include "common/ui/message_bar.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "hydro/ui/hydro_import_warnings_dialog.h"
#ifdef KELTORA_VESSEL_LIBRARY
#include "library/library_connection.h"
#include "library/library_settings.h"
#endif
#include "workspace/particulars_store.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace keltora;

namespace {

void settle(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(const QPixmap& picture, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path)) {
        std::fprintf(stderr, "keltora-screens: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Waits until no busy indicator of the window is visible (the 3D model loads off the UI thread).
void waitForIdle(QWidget* window)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        bool busy = false;
        for (QProgressBar* bar : window->findChildren<QProgressBar*>())
            busy = busy || (bar->isVisible() && bar->maximum() == 0);
        if (!busy)
            break;
        settle(100);
    }
    settle(300);
}

// The top-level dialog that is visible now, other than `except`.
QDialog* visibleDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Grabs the dialog that `open` shows (modal or not) and closes it.
void grabDialog(const QDir& folder, const QString& name, const std::function<void()>& open)
{
    QTimer::singleShot(600, [folder, name]() {
        if (QDialog* dialog = visibleDialog()) {
            save(dialog->grab(), folder, name);
            dialog->reject();
        } else {
            std::fprintf(stderr, "keltora-screens: no dialog for %s\n", qPrintable(name));
        }
    });
    open();
    settle(900);
    if (QDialog* dialog = visibleDialog())
        dialog->reject();
}

void clickChild(QWidget* root, const char* objectName)
{
    if (auto* button = root->findChild<QAbstractButton*>(QString::fromLatin1(objectName)))
        button->click();
    else
        std::fprintf(stderr, "keltora-screens: no button %s\n", objectName);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: keltora-screens SURVEY OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(arguments.at(2));
    QDir().mkpath(folder.path());
    setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
    KeltoraApp::prepareToolkit();

    QTemporaryDir documents;
    QWidget window;
    window.move(10, 10);
    window.resize(1280, 720);
    auto* app = new KeltoraApp(ParticularsStore::open(documents.path()), &window);
#ifdef KELTORA_VESSEL_LIBRARY
    // The user's vessel library, as at start (under HOME, so an empty one unless prepared there).
    app->useVesselLibrary(new LibraryConnection(savedLibraryAddress()));
#endif
    window.show();
    settle(300);

    SurveyDocument* document = app->document();
    bool opened = false;
    QObject::connect(document, &SurveyDocument::surveyFileFinished, [&opened]() { opened = true; });
    document->openSurveyPath(QFileInfo(arguments.at(1)).absoluteFilePath());
    QDeadlineTimer deadline(20000);
    while (!opened && !deadline.hasExpired())
        settle(50);
    if (!opened) {
        std::fprintf(stderr, "keltora-screens: the survey did not open\n");
        return 1;
    }
    for (Survey survey : {Survey::initial, Survey::final})
        document->calculate(survey);
    settle(300);
    // The message at the foot, pictured alone: it goes after a few seconds, so the pictures of the
    // tabs below are taken without it whatever the timing.
    if (auto* bar = app->home()->findChild<MessageBar*>()) {
        if (bar->isVisible())
            save(bar->grab(), folder, QStringLiteral("message-bar"));
        bar->hide();
    }

    QTabWidget* tabs = app->home()->tabs();
    // Every tab once, so the lazy screens are built and the model is loaded.
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        waitForIdle(&window);
    }
    const struct
    {
        QSize size;
        const char* suffix;
    } sizes[] = {{{1280, 720}, "window"}, {{1920, 1080}, "1920"}, {{1400, 2600}, "tall"}};
    for (const auto& size : sizes) {
        window.resize(size.size);
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            waitForIdle(&window);
            const QString name = QStringLiteral("tab%1-%2-%3")
                                     .arg(index)
                                     .arg(tabs->tabText(index).toLower().replace(QLatin1Char(' '), QLatin1Char('-')))
                                     .arg(QLatin1String(size.suffix));
            // A message that came while the tabs were visited goes too.
            if (auto* bar = app->home()->findChild<MessageBar*>())
                bar->hide();
            waitForIdle(&window);
            save(window.grab(), folder, name);
        }
    }
    // The report with both surveys' calculation details open.
    for (int index = 0; index < tabs->count(); ++index) {
        if (tabs->tabText(index) != QLatin1String("Report"))
            continue;
        tabs->setCurrentIndex(index);
        waitForIdle(&window);
        for (QToolButton* toggle : window.findChildren<QToolButton*>(QStringLiteral("calculationDetailsToggle")))
            toggle->setChecked(true);
        waitForIdle(&window);
        save(window.grab(), folder, QStringLiteral("tab%1-report-details-tall").arg(index));
        for (QToolButton* toggle : window.findChildren<QToolButton*>(QStringLiteral("calculationDetailsToggle")))
            toggle->setChecked(false);
    }
    // The Draft Survey tab scrolled down to the deductibles worksheets, at the window's size and
    // at a wide one that puts the two side by side.
    if (auto* form = qobject_cast<DraftSurveyFormView*>(app->home()->screen(0))) {
        tabs->setCurrentIndex(0);
        for (const QSize size : {QSize(1280, 720), QSize(1600, 1000)}) {
            window.resize(size);
            waitForIdle(&window);
            QWidget* section = form->deductiblesSection();
            form->verticalScrollBar()->setValue(section->mapTo(form->widget(), QPoint(0, 0)).y() - 12);
            waitForIdle(&window);
            save(window.grab(), folder, QStringLiteral("tab0-deductibles-%1").arg(size.width()));
        }
        form->verticalScrollBar()->setValue(0);
    }
    window.resize(1280, 720);
    tabs->setCurrentIndex(0);
    settle(300);

    // The dialogs of the information menu, then those of the screens' information buttons.
    if (QMenu* menu = app->home()->informationButton()->menu()) {
        for (QAction* action : menu->actions())
            grabDialog(
                folder, QStringLiteral("dialog-") + action->data().toString(), [action]() { action->trigger(); });
    }
    const struct
    {
        int tab;
        const char* button;
        const char* name;
    } buttons[] = {{1, "hydroInformationButton", "dialog-hydro-guide"}, {1, "vesselTanks", "dialog-tanks"},
        {4, "trimmingInformationButton", "dialog-trimming-information"},
        {4, "trimmingManualButton", "dialog-trimming-manual"}};
    for (const auto& entry : buttons) {
        tabs->setCurrentIndex(entry.tab);
        settle(300);
        QWidget* screen = app->home()->screen(entry.tab);
        grabDialog(folder, QString::fromLatin1(entry.name), [screen, &entry]() { clickChild(screen, entry.button); });
    }
    grabDialog(folder, QStringLiteral("dialog-hydro-warnings"), [app]() {
        showHydroImportWarningsText(
            app->home(), QStringLiteral("• LCF assumed from AP\n• Row 12: displacement does not agree with TPC"));
    });

    // Widgets in their focused and hovered states, each pictured in its tab. Without a window
    // manager nothing activates the window, and focus frames are drawn only in an active one.
    const struct
    {
        int tab;
        const char* widget;
        bool hover;
    } states[] = {{0, "saveSurveyButton", false}, {0, "openSurveyButton", false}, {0, "saveSurveyButton", true},
        {0, "openSurveyButton", true}, {1, "importExcel", true}, {1, "importPdf", true}, {2, "Export PDF", true},
        {2, "Select logo", true}, {3, "importObjButton", true}, {3, "resetViewButton", true}, {4, "holdChooser", false},
        {4, "calculateButton", true}, {4, "orderButton", true}};
    for (const auto& entry : states) {
        tabs->setCurrentIndex(entry.tab);
        settle(300);
        auto* widget = app->home()->screen(entry.tab)->findChild<QWidget*>(QString::fromLatin1(entry.widget));
        if (!widget) {
            std::fprintf(stderr, "keltora-screens: no widget %s\n", entry.widget);
            continue;
        }
        if (entry.hover) {
            QTest::mouseMove(widget, widget->rect().center());
        } else {
            QApplication::setActiveWindow(&window);
            widget->setFocus(Qt::TabFocusReason);
        }
        settle(300);
        save(window.grab(), folder,
            QStringLiteral("state-%1-%2")
                .arg(QString::fromLatin1(entry.widget).replace(QLatin1Char(' '), QLatin1Char('-')),
                    QLatin1String(entry.hover ? "hover" : "focus")));
        QTest::mouseMove(&window, QPoint(2, window.height() - 2));
        window.setFocus();
        settle(100);
    }
    delete app;
    return 0;
}
