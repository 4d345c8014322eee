/*
 * Drives the whole application in a shown window to check table contrast, accessible names, Enter
 * on buttons and scrolling to the focused control. Each test builds its own Window, opens a survey
 * where it needs one, and calls showTab before looking for widgets, since a page may not exist
 * until its first visit. The loops over the tabs gather faults as text and verify after the last
 * page, so one run reports them all. Focus checks need the window to be active, which the
 * constructor and showTab both ask for.
 */
#include "common/ui/focused_control_in_view.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/fake_file_dialogs.h"
#include "support/model_actions.h"
#include "support/reading_checks.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/particulars_store.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace keltora;

namespace {

const QString examples = QStringLiteral(KELTORA_SOURCE_DIR "/examples/");
// Built from the constant above, so it must stay below it: constants of one source file are
// initialised in the order they are written.
const QString tankSurvey = examples + QStringLiteral("tank-survey.klt");

// The whole application in a window of the given size, as the host builds it.
struct Window
{
    // Declared before the window, so it is destroyed after it and the store's folder outlives the
    // window.
    QTemporaryDir documents;
    QWidget window;
    KeltoraApp* app;
    test::FakeFileDialogs dialogs;

    explicit Window(QSize size = QSize(1280, 720))
    {
        window.resize(size);
        app = new KeltoraApp(ParticularsStore::open(documents.path()), &window);
        app->setFileDialogs(&dialogs);
        window.show();
        // A timeout here or below only warns, so a test that doesn't depend on exposure or
        // activation can still give its result.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not exposed");
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }
    QTabWidget* tabs() const { return app->home()->tabs(); }
    SurveyModel& state() const { return *app->home()->state(); }

    // The tank survey opened and both surveys calculated, so every table of the window has rows.
    bool openTankSurvey() { return openSurvey(tankSurvey); }

    bool openSurvey(const QString& path)
    {
        // wait() counts only signals that arrive while it runs, so this relies on the finish being
        // signalled from the event loop, after openSurveyPath has returned. True means the signal
        // came within 5 seconds; what it carried is not looked at.
        QSignalSpy finished(&documentOf(state()), &SurveyDocument::surveyFileFinished);
        documentOf(state()).openSurveyPath(path);
        if (!finished.wait(5000))
            return false;
        // Calculated only after the file has finished opening, as the figures come from the model
        // it fills.
        calculateAsTheButtonDoes(state(), Survey::initial);
        calculateAsTheButtonDoes(state(), Survey::final);
        return true;
    }

    // The page of a tab, shown (a page built on its first visit is built now).
    QWidget* showTab(int index)
    {
        tabs()->setCurrentIndex(index);
        QCoreApplication::processEvents();
        QTest::qWait(30);
        // The 3D page's OpenGL view, made on its first showing, can take the window's activation.
        window.activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks would fail without this.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active again");
        return tabs()->widget(index);
    }

    template<typename Widget>
    Widget* find(const QString& name) const
    {
        // Searches the whole tree under the window and gives null when there is no match, which
        // includes a page that has not been built yet. Call showTab first.
        return window.findChild<Widget*>(name);
    }
};

QString tabName(const Window& w, int index)
{
    return w.tabs()->tabText(index);
}

} // namespace

class WindowKeysAndReadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectedCellsKeepTheirContrast_data();
    void selectedCellsKeepTheirContrast();
    void everyControlHasItsOwnName();
    void comboBoxesCarryTheirLabels();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void aFocusedControlScrollsIntoView_data();
    void aFocusedControlScrollsIntoView();
};

void WindowKeysAndReadingTest::selectedCellsKeepTheirContrast_data()
{
    QTest::addColumn<QString>("survey");
    QTest::addColumn<QStringList>("tables"); // that must be among those measured
    // Object names that must turn up in the measured list. Hidden tables are skipped, so without
    // this a table that stopped showing would pass unnoticed.
    QTest::newRow("tank survey") << tankSurvey << QStringList {"tankLinesTable", "hydroGrid"};
    QTest::newRow("staged loading") << examples + QStringLiteral("staged-loading.klt")
                                    << QStringList {"hydroGrid", "stagesTable"};
}

// Every table of every page, its first cell with text selected and painted by the table itself:
// the text keeps at least 4.5 : 1 against the selection's background.
void WindowKeysAndReadingTest::selectedCellsKeepTheirContrast()
{
    QFETCH(QString, survey);
    QFETCH(QStringList, tables);
    Window w(QSize(1920, 1080));
    QVERIFY(w.openSurvey(survey));
    QStringList measured;
    QStringList faults;
    for (int index = 0; index < w.tabs()->count(); ++index) {
        QWidget* page = w.showTab(index);
        for (QTableView* table : page->findChildren<QTableView*>()) {
            // A table inside a hidden parent counts as hidden too, so only what the current page
            // really shows is measured.
            if (!table->isVisible())
                continue;
            const QString where = tabName(w, index) + QStringLiteral(" \u00B7 ") + table->objectName();
            const std::optional<test::SelectedCell> cell = test::paintSelectedCell(*table);
            // A visible table without a cell to measure is a fault, not a skip: the survey opened
            // must put text in each table shown.
            if (!cell) {
                faults << where + QStringLiteral(": no cell with text to measure");
                continue;
            }
            measured << table->objectName();
            // With KELTORA_SCREENSHOT_DIR set, the table with its selected cell, to look at.
            const QByteArray shots = qgetenv("KELTORA_SCREENSHOT_DIR");
            if (!shots.isEmpty())
                table->grab().save(
                    QStringLiteral("%1/selected-%2-%3.png")
                        .arg(QString::fromLocal8Bit(shots), QString::number(index), table->objectName()));
            // The unrounded ratio is compared, but the message prints two decimals: 4.496 is a
            // fault and reads "4.50 : 1", while exactly 4.5 passes.
            if (cell->contrast() < 4.5)
                faults << QStringLiteral("%1 %2: %3 on %4 is %5 : 1")
                              .arg(where, cell->where, cell->text.name(), cell->background.name())
                              .arg(cell->contrast(), 0, 'f', 2);
        }
    }
    // Checked before the required tables, so a table that could not be measured is reported with
    // its page and reason rather than only as absent from the list.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    for (const QString& table : tables)
        QVERIFY2(measured.contains(table), qPrintable(measured.join(QStringLiteral(", "))));
}

void WindowKeysAndReadingTest::everyControlHasItsOwnName()
{
    Window w;
    QVERIFY(w.openTankSurvey());
    QStringList faults;
    qsizetype reached = 0;
    for (int index = 0; index < w.tabs()->count(); ++index) {
        QWidget* page = w.showTab(index);
        const QList<QWidget*> controls = test::reachableControls(page);
        reached += controls.size();
        // Names are compared within one page, so two tabs may use the same name without a fault.
        for (const QString& fault : test::unnamedOrSharedNames(controls))
            faults << tabName(w, index) + QStringLiteral(": ") + fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    // The form alone has its 66 inputs.
    QVERIFY2(reached > 66, qPrintable(QString::number(reached)));
}

// A screen reader says a drop-down list's label, not only the entry chosen in it.
void WindowKeysAndReadingTest::comboBoxesCarryTheirLabels()
{
    Window w;
    QVERIFY(w.openTankSurvey());
    QStringList faults;
    int combos = 0;
    for (int index = 0; index < w.tabs()->count(); ++index) {
        QWidget* page = w.showTab(index);
        QHash<QComboBox*, QString> labels;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // The cast gives null both for a label without a buddy and for one whose buddy is
            // another kind of widget, so neither is recorded. Removing the shortcut mark turns
            // "&Density" into "Density", the form a spoken name can contain.
            if (auto* combo = qobject_cast<QComboBox*>(label->buddy()))
                labels.insert(combo, label->text().remove(QLatin1Char('&')));
        }
        for (QComboBox* combo : page->findChildren<QComboBox*>()) {
            if (!combo->isVisible())
                continue;
            ++combos;
            const QString name = combo->accessibleName().trimmed();
            const QString where = tabName(w, index) + QStringLiteral(" \u00B7 ") + combo->objectName();
            // A name equal to the current entry tells a listener the value but not what it is for.
            // A list without a buddy label needs to pass only this check; one labelled "Density"
            // must also contain that word, so "Water density" passes the next.
            if (name.isEmpty() || name == combo->currentText())
                faults << where + QStringLiteral(": named only by its entry \"") + name + QStringLiteral("\"");
            else if (labels.contains(combo) && !name.contains(labels.value(combo), Qt::CaseInsensitive))
                faults << where + QStringLiteral(": \"") + name + QStringLiteral("\" does not say its label \"")
                        + labels.value(combo) + QStringLiteral("\"");
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    // Guards against a pass with nothing checked, should the lists be hidden or gone.
    QVERIFY(combos >= 3);
}

void WindowKeysAndReadingTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button"); // object name
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter on Add 5 rows") << 1 << "addRows" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    // Qt gives the main Enter key and the keypad one different codes, Key_Return and Key_Enter, so
    // a handler that knows only one fails one of these rows.
    QTest::newRow("keypad Enter on Add 5 rows") << 1 << "addRows" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Enter on a toggle") << 3 << "initialToggle" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("Enter on Reset view") << 3 << "resetViewButton" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("Shift+Enter is not a press") << 1 << "addRows" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0;
}

void WindowKeysAndReadingTest::enterPressesTheFocusedButton()
{
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    Window w;
    w.showTab(tab);
    // The base class finds push buttons and tool buttons alike, so a row needs only the object
    // name.
    auto* target = w.find<QAbstractButton>(button);
    QVERIFY(target);
    QVERIFY(target->isVisible() && target->isEnabled());
    target->setFocus(Qt::TabFocusReason);
    // keyClick sends the key straight to the widget it is given, focused or not, so this line is
    // what proves the button had the focus.
    QCOMPARE(QApplication::focusWidget(), target);
    // With KELTORA_SCREENSHOT_DIR set, the focused button in its row, to look at.
    const QByteArray shots = qgetenv("KELTORA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        target->parentWidget()->grab().save(
            QStringLiteral("%1/focused-%2.png").arg(QString::fromLocal8Bit(shots), button));
    // Created just before the key, so it counts only that key's clicks. The count must match
    // exactly: a key handled twice gives 2 and fails a row that expects 1.
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.count(), clicks);
}

void WindowKeysAndReadingTest::aFocusedControlScrollsIntoView_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("forward"); // Tab to the page's lowest control, else Shift+Tab to its highest
    for (int tab : {0, 2, 3}) {
        const QString name = QStringLiteral("tab %1").arg(tab);
        QTest::newRow(qPrintable(name + QStringLiteral(", Tab"))) << tab << true;
        QTest::newRow(qPrintable(name + QStringLiteral(", Shift+Tab"))) << tab << false;
    }
}

// Focus that arrives by the keyboard from outside the page's scroll area (the tab bar, another
// page) brings the control into the viewport.
void WindowKeysAndReadingTest::aFocusedControlScrollsIntoView()
{
    QFETCH(int, tab);
    QFETCH(bool, forward);
    Window w(QSize(1280, 720));
    QVERIFY(w.openTankSurvey());
    QWidget* page = w.showTab(tab);
    // The page may be the scroll area itself or hold one further down; both are accepted.
    QScrollArea* area = qobject_cast<QScrollArea*>(page);
    if (!area)
        area = page->findChild<QScrollArea*>();
    QVERIFY2(area && area->widget(), qPrintable(tabName(w, tab)));
    // A maximum of 0 means everything fits and the test would prove nothing, so it fails instead
    // of passing.
    QVERIFY2(area->verticalScrollBar()->maximum() > 0, "the page fits its window: nothing to scroll");
    // The control farthest from the part shown.
    QWidget* target = nullptr;
    // Each start value loses to the first control met. With controls at 0, 40 and 900, forward
    // goes from -1 through 0 and 40 to 900, and backward takes 0 and keeps it. On a tie the first
    // one met stays.
    int farthest = forward ? -1 : std::numeric_limits<int>::max();
    for (QWidget* control : test::reachableControls(area->widget())) {
        if (!control->isEnabled() || control == area->widget())
            continue;
        // Measured in the content widget, not the viewport, so the result does not depend on how
        // far the page is scrolled.
        const int y = control->mapTo(area->widget(), QPoint(0, 0)).y();
        if (forward ? y > farthest : y < farthest) {
            farthest = y;
            target = control;
        }
    }
    QVERIFY(target);
    QScrollBar* bar = area->verticalScrollBar();
    // Scrolls to the end opposite the target, so the control starts as far from view as the page
    // allows.
    bar->setValue(forward ? bar->minimum() : bar->maximum());
    // QScrollArea itself scrolls when Tab moves the focus between its own children. Starting from
    // the tab bar leaves that path out.
    w.tabs()->tabBar()->setFocus(Qt::OtherFocusReason);
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QCoreApplication::processEvents();
    const QRect shown = area->viewport()->rect();
    const QRect control(target->mapTo(area->viewport(), QPoint(0, 0)), target->size());
    // The whole control must show. In a viewport 600 high, rows 0 to 599, a control 30 high at 580
    // ends at 609 and fails. One taller than the viewport can never fit, so for it an overlap is
    // enough.
    QVERIFY2(shown.contains(control) || (control.height() > shown.height() && shown.intersects(control)),
        qPrintable(QStringLiteral("%1 at %2..%3, shown 0..%4")
                       .arg(test::spokenName(target))
                       .arg(control.top())
                       .arg(control.bottom())
                       .arg(shown.bottom())));
}

KELTORA_TEST(WindowKeysAndReadingTest)
#include "tst_window_keys_and_reading.moc"
