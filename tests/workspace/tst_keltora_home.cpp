/*
 * Drives the main window as a user would and checks its tabs, menu, foot messages, start-up and
 * file dialogs. A modal dialog blocks the call that opens it, so the tests queue a zero timer
 * first, and its callback inspects and closes the dialog from within the dialog's own event loop.
 * Surveys are read and written in the background, so a test creates its spy on surveyFileFinished
 * before it starts the work and waits for the signal before it looks at the outcome. The store in
 * the Documents folder and the setting for the last survey folder outlive a window, so the tests
 * that use them put them back.
 */
#include "common/asset_paths.h"
#include "common/ui/message_bar.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/app_window.h"
#include "support/fake_file_dialogs.h"
#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "support/unreadable_paths.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_model.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace keltora;

namespace {

using Window = test::AppWindow;

// Runs `check` on the next modal dialog that opens, then closes it with its "Close" button.
void onNextDialog(std::function<void(QDialog*)> check, bool* seen)
{
    // Call this before the code that opens the dialog: the timer can fire only once that dialog
    // runs its event loop. The flag is held by pointer and must outlive the dialog.
    QTimer::singleShot(0, [check, seen]() {
        // On a timeout the macro returns from this lambda alone and leaves the flag false, which
        // is why callers check it after the dialog.
        QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr);
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        *seen = true;
        // The check runs while the dialog is still open, so it can read titles and child widgets.
        check(dialog);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Close"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // A dialog without a button labelled "Close" would otherwise stay open and block the test
        // for good.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

class KeltoraHomeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startShowsTitleAndSixTabs();
    void informationMenuOpensBothDialogs();
    void messagesReplaceEachOtherAndExpire();
    void calculationFailureIsShownAtTheFoot();
    void calculationSuccessIsShownAtTheFoot_data();
    void calculationSuccessIsShownAtTheFoot();
    void firstArgumentOpensASurvey();
    void unreadableArgumentLeavesAnEmptyWorkspace();
    void startRefusesAStoreHeldByAnother();
    void fileDialogsOfferSurveysInTheLastFolder();
};

void KeltoraHomeTest::initTestCase()
{
    // Qt Test runs this slot once before the tests, so the assets can be found and the toolkit is
    // prepared when the first window is built.
    setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
    KeltoraApp::prepareToolkit();
}

void KeltoraHomeTest::startShowsTitleAndSixTabs()
{
    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Keltora"));
    QTabWidget* tabs = w.home()->tabs();
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i)
        labels << tabs->tabText(i);
    // The order counts as much as the words, since the checks below address the screens by index,
    // with 5 for Information.
    QCOMPARE(
        labels, (QStringList {"Draft Survey", "Hydrostatic", "Report", "3D Vessel", "Final Trimming", "Information"}));
    QCOMPARE(tabs->currentIndex(), 0);
    // Scroll buttons keep the later tabs within reach when the window is too narrow for six
    // labels.
    QVERIFY(tabs->tabBar()->usesScrollButtons());

    auto* name = w.home()->findChild<QLabel*>("titleName");
    QVERIFY(name && name->isVisible());
    QCOMPARE(name->text(), QStringLiteral("Keltora"));
    QVERIFY(name->font().bold());
    auto* logo = w.home()->findChild<QLabel*>("titleLogo");
    QVERIFY(logo && logo->isVisible());
    QCOMPARE(logo->size(), QSize(42, 42));
    // The logo asset is there and drawn (not a blank pixmap).
    const QImage image = logo->pixmap().toImage();
    // A pixmap that failed to load gives a null image. One that loaded but was never painted would
    // be transparent at (21, 21), the middle of 42 by 42.
    QVERIFY(!image.isNull());
    QVERIFY(image.pixelColor(21, 21).alpha() > 0);
    // QFontInfo reports the font in use rather than the one asked for, so a silent fallback to
    // another family fails here.
    QCOMPARE(QFontInfo(name->font()).family(), QStringLiteral("Inter"));

    // Every screen but the Draft Survey form is built when its tab is first shown.
    for (int index : {1, 2, 3, 4, 5})
        QVERIFY2(!w.home()->screen(index), qPrintable(tabs->tabText(index)));
    QVERIFY(w.home()->screen(0));

    // Every tab can be selected by a click on its label, the Information page among them.
    QTabBar* bar = tabs->tabBar();
    // The click goes through the tab bar's own hit testing, which setCurrentIndex would bypass.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(5).center());
    QCOMPARE(tabs->currentIndex(), 5);
    QWidget* information = w.home()->screen(5);
    QVERIFY(information);
    QCOMPARE(information->metaObject()->className(), "keltora::InformationPage");
    QVERIFY(information->isVisible());
    QCOMPARE(information->accessibleName(), QStringLiteral("Information"));
    // Built once: going away and back keeps the same screen.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(5);
    // Comparing pointers proves that it is the same object and not an equal page built again.
    QCOMPARE(w.home()->screen(5), information);
    // The Report tab was never shown, so visiting other tabs must not have built it.
    QVERIFY(!w.home()->screen(2));
}

void KeltoraHomeTest::informationMenuOpensBothDialogs()
{
    Window w;
    QToolButton* button = w.home()->informationButton();
    QCOMPARE(button->accessibleName(), QStringLiteral("Information"));
    QMenu* menu = button->menu();
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    // The count is checked first because the calls to at() below need three entries.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("About Keltora"));
    QCOMPARE(actions.at(0)->data().toString(), QStringLiteral("about"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("License Agreement"));
    QCOMPARE(actions.at(1)->data().toString(), QStringLiteral("eula"));

    bool seen = false;
    QString title;
    onNextDialog([&](QDialog* dialog) { title = dialog->windowTitle(); }, &seen);
    // trigger() returns only after the helper has closed the dialog, so the flag and the title are
    // already set on the next line.
    actions.at(0)->trigger();
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("About Keltora"));

    seen = false;
    onNextDialog([&](QDialog* dialog) { title = dialog->windowTitle(); }, &seen);
    actions.at(1)->trigger();
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Keltora License Agreement"));
    // A dialog still open here would be taken for the next one by the helper below.
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    QCOMPARE(actions.at(2)->text(), QStringLiteral("Open-source licences"));
    QCOMPARE(actions.at(2)->data().toString(), QStringLiteral("notices"));
    seen = false;
    onNextDialog([&](QDialog* dialog) { title = dialog->windowTitle(); }, &seen);
    actions.at(2)->trigger();
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Open-source licences"));
}

void KeltoraHomeTest::messagesReplaceEachOtherAndExpire()
{
    Window w;
    MessageBar* bar = w.home()->messageBar();
    QVERIFY(!bar->isVisible());
    QPushButton* details = nullptr;
    QPushButton* dismiss = nullptr;
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Details"))
            details = button;
        if (button->accessibleName() == QLatin1String("Dismiss"))
            dismiss = button;
    }
    // Both buttons must be found before use. Details is matched by its visible text and Dismiss by
    // its accessible name, so losing either one fails here.
    QVERIFY(details && dismiss);

    // The message goes through the document and not straight to the bar, which also tests the
    // connection between them.
    documentOf(*w.state()).showMessage({"Survey Saved", MessageKind::confirmation, {}});
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->text(), QStringLiteral("Survey Saved"));
    QVERIFY(!details->isVisible());
    // A confirmation stays for four seconds. The lower bound allows a slow machine one second, and
    // the upper bound rules out a longer timer.
    QVERIFY(bar->remainingMilliseconds() > 3000 && bar->remainingMilliseconds() <= 4000);

    documentOf(*w.state()).showMessage({"PDF import failed: no table", MessageKind::importFailure, {}});
    QCOMPARE(bar->text(), QStringLiteral("PDF import failed: no table"));
    // More than nine seconds left proves that the timer was restarted: what remained of the first
    // message could not exceed four.
    QVERIFY(bar->remainingMilliseconds() > 9000 && bar->remainingMilliseconds() <= 10000);

    QSignalSpy detailsShown(bar, &MessageBar::detailsRequested);
    documentOf(*w.state())
        .showMessage({"Imported 4 rows with warnings", MessageKind::importWarnings, "• LCF assumed from AP"});
    // Warnings stay until the user acts on them.
    QCOMPARE(bar->remainingMilliseconds(), -1);
    QVERIFY(details->isVisible());
    QCOMPARE(details->text(), QStringLiteral("Details"));
    QTest::mouseClick(details, Qt::LeftButton);
    QCOMPARE(detailsShown.count(), 1);
    QCOMPARE(detailsShown.first().first().toString(), QStringLiteral("• LCF assumed from AP"));
    QVERIFY(!bar->isVisible());
    // The click has already returned while the dialog is open, so this dialog does not block its
    // caller and can be looked up directly, without the timer helper.
    const auto dialogs = w.home()->findChildren<QDialog*>();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->windowTitle(), QStringLiteral("Hydrostatic import warnings"));
    dialogs.first()->close();

    documentOf(*w.state()).showMessage({"Survey Loaded", MessageKind::confirmation, {}});
    QCOMPARE(bar->text(), QStringLiteral("Survey Loaded"));
    // The button was made visible for the warnings and has to be hidden again for a message that
    // has no details.
    QVERIFY(!details->isVisible());
    // Five seconds cover the four of a confirmation and some delay.
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 5000);

    // A message with warnings has no timer, so only the click on Dismiss can have hidden the bar.
    documentOf(*w.state()).showMessage({"Imported 3 rows with warnings", MessageKind::importWarnings, "• one"});
    QTest::mouseClick(dismiss, Qt::LeftButton);
    QVERIFY(!bar->isVisible());
}

void KeltoraHomeTest::calculationFailureIsShownAtTheFoot()
{
    Window w;
    // An LBP of 0 is an error too, but the expected text names the missing initial survey, so that
    // condition has to be tested before the LBP.
    w.state()->field(u"lbpController")->setText("0");
    calculateAsTheButtonDoes(*w.state(), Survey::final);
    QCOMPARE(w.home()->messageBar()->text(),
        QStringLiteral("Final survey calculation failed: Calculate the initial survey before the "
                       "final survey."));
}

void KeltoraHomeTest::calculationSuccessIsShownAtTheFoot_data()
{
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("success");
    QTest::newRow("initial") << false
                             << QStringLiteral("Initial survey calculation failed: LBP must be "
                                               "greater than zero.")
                             << QStringLiteral("Initial survey calculated.");
    QTest::newRow("final") << true
                           << QStringLiteral("Final survey calculation failed: LBP must be greater "
                                             "than zero.")
                           << QStringLiteral("Final survey calculated.");
}

void KeltoraHomeTest::calculationSuccessIsShownAtTheFoot()
{
    // The word final is special to C++ only in certain places of a declaration, so it can name a
    // variable here and an enumerator in Survey.
    QFETCH(bool, final);
    QFETCH(QString, failure);
    QFETCH(QString, success);
    Window w;
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    documentOf(*w.state()).openSurveyPath(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    QVERIFY(finished.wait(5000));
    // The final survey needs a calculated initial one. Without this step the failure below would
    // be about the missing initial survey and not about the LBP.
    if (final)
        calculateAsTheButtonDoes(*w.state(), Survey::initial);
    // A failure first, then the same survey calculated: the success replaces the failure.
    w.state()->field(u"lbpController")->setText("0");
    calculateAsTheButtonDoes(*w.state(), final ? Survey::final : Survey::initial);
    if (final)
        QVERIFY(w.home()->messageBar()->text().startsWith(QStringLiteral("Final survey calculation failed: ")));
    else
        QCOMPARE(w.home()->messageBar()->text(), failure);
    w.state()->field(u"lbpController")->setText("180");
    // The initial survey is calculated again with the LBP back at 180, so the final one builds on
    // results that match the current input.
    if (final)
        calculateAsTheButtonDoes(*w.state(), Survey::initial);
    calculateAsTheButtonDoes(*w.state(), final ? Survey::final : Survey::initial);
    QCOMPARE(w.home()->messageBar()->text(), success);
    QVERIFY(w.home()->messageBar()->isVisible());
    QVERIFY(w.home()->messageBar()->remainingMilliseconds() > 3000);
}

void KeltoraHomeTest::firstArgumentOpensASurvey()
{
    Window w;
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    // Only the first argument counts. The second names no survey and must neither replace the
    // message nor disturb the loaded values.
    w.app->openArguments({QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"), "ignored"});
    QVERIFY(finished.wait(5000));
    QCOMPARE(w.home()->messageBar()->text(), QStringLiteral("Survey Loaded"));
    QCOMPARE(w.state()->text(u"lbpController"), QStringLiteral("180"));
    // Rows count from 0, so this is the fourth displacement of the example.
    QCOMPARE(w.state()->table()->cell(HydroColumn::displacements, 3), QStringLiteral("27650"));
}

void KeltoraHomeTest::unreadableArgumentLeavesAnEmptyWorkspace()
{
    Window w;
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    // The file is never created, so the read itself has to fail.
    const QString path = w.documents.filePath("missing.klt");
    w.app->openArguments({path});
    QVERIFY(finished.wait(5000));
    QCOMPARE(w.home()->messageBar()->text(),
        QStringLiteral("Survey open failed: ") + QDir::toNativeSeparators(path)
            + QStringLiteral(" could not be read (%1).").arg(keltora::test::missingFileReason()));
    // Every input in the catalogue must still be empty, which shows that a failed open fills in
    // nothing.
    for (const InputSpec& entry : inputCatalogue())
        QCOMPARE(w.state()->text(QLatin1String(entry.key)), QString());
}

void KeltoraHomeTest::startRefusesAStoreHeldByAnother()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Holding the store open in this process is enough to play the other instance, since the lock
    // refuses a second holder wherever it runs.
    std::unique_ptr<ParticularsStore> running = ParticularsStore::open(documents);

    QWidget window;
    QString shown;
    // Queued before start() because the message box blocks it, and accepted at the end so that
    // start() can return.
    QTimer::singleShot(0, [&shown]() {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        shown = box->text();
        box->accept();
    });
    QCOMPARE(KeltoraApp::start(&window, {}), 1);
    QCOMPARE(shown, QStringLiteral("Keltora is already running."));
    // A refused start must not leave a half-built application behind as a child of the window.
    QVERIFY(window.findChild<KeltoraApp*>() == nullptr);

    // Once the other instance has closed the store, the start succeeds and the lock is ours.
    running.reset();
    // No handler is queued this time, so a message box here would block the test.
    QCOMPARE(KeltoraApp::start(&window, {}), 0);
    QVERIFY(window.findChild<KeltoraApp*>() != nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Keltora"));
    QVERIFY(QFile::exists(QDir(documents).filePath("surveys.lock")));
    // Deleting the application closes its store, and with that the lock file goes.
    delete window.findChild<KeltoraApp*>();
    QVERIFY(!QFile::exists(QDir(documents).filePath("surveys.lock")));
}

// The home's own dialogs, answered by typing into them: the save dialog lists survey files only
// and adds the extension, and the next dialog starts in the folder that survey went to.
void KeltoraHomeTest::fileDialogsOfferSurveysInTheLastFolder()
{
    // A folder remembered from an earlier run would change where the first dialog starts.
    QSettings().remove(QLatin1String("keltora_last_survey_folder"));
    Window w;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    // The timer callback fills this through a pointer while the dialog is open, so it must live
    // until the call that opens the dialog has returned.
    struct Seen
    {
        QStringList filters;
        QString directory;
        QSize size;
        bool seen = false;
    };
    // Answers the next file dialog with `answer` (or cancels it when empty) after noting what it offered.
    const auto answerNext = [](Seen* seen, QString answer) {
        QTimer::singleShot(0, [seen, answer]() {
            QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr);
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            seen->seen = true;
            seen->filters = dialog->nameFilters();
            seen->directory = QDir(dialog->directory()).absolutePath();
            seen->size = dialog->size();
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(answer);
            // The cast is needed because accept() is protected in QFileDialog but public in
            // QDialog. The call is virtual and still runs the file dialog's version.
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, reached as "Save" or "Open" reaches it
        });
    };

    Seen save;
    // The name is typed without an extension, and the file looked for below is voyage.klt.
    answerNext(&save, folder.filePath(QStringLiteral("voyage")));
    QSignalSpy finished(&documentOf(*w.state()), &SurveyDocument::surveyFileFinished);
    documentOf(*w.state()).saveSurvey();
    QVERIFY(save.seen);
    QCOMPARE(save.filters, QStringList {QStringLiteral("Keltora Survey (*.klt)")});
    QCOMPARE(save.directory, QDir(documents).absolutePath());
    // The message prints the measured size, which a plain QVERIFY would not show.
    QVERIFY2(save.size.width() >= 720 && save.size.height() >= 480,
        qPrintable(QStringLiteral("%1 x %2").arg(save.size.width()).arg(save.size.height())));
    // The dialog has closed by now, but the file is written later, so its existence can be checked
    // only after the signal.
    QVERIFY(finished.wait(5000));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("voyage.klt"))));
    QCOMPARE(
        QSettings().value(QLatin1String("keltora_last_survey_folder")).toString(), QDir(folder.path()).absolutePath());

    Seen open;
    // An empty answer cancels the dialog: only the folder and filter it offers matter here.
    answerNext(&open, QString());
    documentOf(*w.state()).openSurvey();
    QVERIFY(open.seen);
    QCOMPARE(open.directory, QDir(folder.path()).absolutePath());
    QCOMPARE(open.filters, QStringList {QStringLiteral("Keltora Survey (*.klt)")});
    QVERIFY(open.size.width() >= 720 && open.size.height() >= 480);

    // A folder that has gone: back to the Documents folder.
    QSettings().setValue(QLatin1String("keltora_last_survey_folder"), folder.filePath(QStringLiteral("gone")));
    Seen again;
    answerNext(&again, QString());
    documentOf(*w.state()).openSurvey();
    QVERIFY(again.seen);
    QCOMPARE(again.directory, QDir(documents).absolutePath());
    // The setting is stored outside this test, so the folder that does not exist must not be left
    // for the next one.
    QSettings().remove(QLatin1String("keltora_last_survey_folder"));
}

// The class has Q_OBJECT and is declared in this source file, so the include below must follow it.
KELTORA_TEST(KeltoraHomeTest)
#include "tst_keltora_home.moc"
