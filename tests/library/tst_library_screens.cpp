/*
 * Drives the vessel library's screens through a real window and checks what a surveyor would see,
 * what the survey model holds and what the library file keeps. Generated surveys are recorded in a
 * SQLite file inside a temporary folder, then the window opens that file through its own
 * connection and the test clicks and types. Library work is answered outside the UI thread, so a
 * test has to settle the window, or wait for a signal, before it compares anything that depends on
 * an answer. Where a test must know what was really stored, it opens the same file again on a
 * second connection.
 */
#include "common/asset_paths.h"
#include "common/ui/floating_label_field.h"
#include "common/ui/message_bar.h"
#include "library/imo_number.h"
#include "library/library_connection.h"
#include "library/library_desk.h"
#include "library/library_settings.h"
#include "library/survey_for_library.h"
#include "library/ui/constant_plot.h"
#include "library/ui/library_settings_dialog.h"
#include "library/ui/survey_constant_note.h"
#include "library/ui/vessel_list_model.h"
#include "library/ui/vessels_page.h"
#include "library_fixtures.h"
#include "report/draft_report_pdf.h"
#include "report/draft_report_survey.h"
#include "report/ui/draft_report_view.h"
#include "support/reading_checks.h"
#include "support/test_registry.h"
#include "workspace/survey_file.h"
#include "workspace/ui/draft_survey_form_view.h"
#include "workspace/unsaved_work_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace keltora;
using namespace keltora::test;

namespace {

using Json = nlohmann::ordered_json;

// Must equal the vessel name inside the worked example: the save test opens that file, sets only
// its IMO number and operation, and expects this name in the messages.
const QString exampleName = QStringLiteral("MV Keltora Example");
// Has to pass the IMO check digit: 9×7 + 0×6 + 7×5 + 4×4 + 7×3 + 2×2 = 139, whose last digit 9 is
// the seventh digit. The second vessel's 9176187 passes too: the sum is 147, ending in 7.
const QString exampleImo = QStringLiteral("9074729");

// The light survey of a loading, its fuel oil on arrival a little different each voyage.
SurveyForLibrary generatedSurvey(
    double initialFuelOil, int day, const QString& name = exampleName, const QString& imo = exampleImo)
{
    // `day` counts from 2026-01-01, so day 0 is that date and day 210 is 2026-07-30. The dates
    // decide the order in the survey list, and some tests compare them literally.
    Json file = surveyWithInitialFuelOil(initialFuelOil, QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate));
    file["finalVesselController"] = name.toStdString();
    file["imoNumber"] = imo.toStdString();
    // The survey goes through the bytes of a survey file, so its vessel, date and constant are
    // derived by surveyForLibrary and not typed in here.
    return surveyForLibrary(fileBytes(file), {}, QDate());
}

// Records surveys of one vessel (the first one adds it) through a connection of the test's own.
qint64 record(VesselLibrary& library, const std::vector<SurveyForLibrary>& surveys)
{
    // Zero stands for "vessel not known yet". Only the first survey is looked up or added; the
    // rest of the list is filed under the same id whatever IMO number it carries, so one call must
    // hold surveys of one vessel. An empty list returns 0.
    qint64 vesselId = 0;
    for (const SurveyForLibrary& survey : surveys) {
        if (vesselId == 0) {
            // Looking the vessel up first lets a later call add surveys to a vessel that is stored
            // already, where saving it anew would be a second save of the same IMO number.
            const std::optional<LibraryVessel> known = library.findVessel(survey.vessel.imoNumber);
            vesselId = known ? known->id : library.saveVessel(survey.vessel).stored.id;
        }
        // A copy, because the list is const and the vessel's id exists only once the library has
        // stored the vessel.
        LibrarySurvey recorded = survey.survey;
        recorded.vesselId = vesselId;
        library.recordSurvey(recorded);
    }
    return vesselId;
}

// The window with its own library file, opened off the UI thread as at start.
struct LibraryWindow
{
    // The order of these members matters. The folder must exist before `libraryPath` is derived
    // from it, and since members are destroyed in reverse, the window is gone before the folder
    // and the library file in it are removed.
    QTemporaryDir folder;
    QString libraryPath = folder.filePath(QStringLiteral("library.sqlite"));
    std::unique_ptr<GuardedWindow> w;

    // `prepare` fills the library before the window opens it.
    explicit LibraryWindow(const std::function<void(VesselLibrary&)>& prepare = {}, const QString& path = QString())
    {
        // A given path replaces the one in the temporary folder; the test with a damaged library
        // file uses this to have the window open a file it wrote itself.
        if (!path.isEmpty())
            libraryPath = path;
        if (prepare) {
            // This connection lives only until the end of the block, so the window opens a file
            // that is already filled and that the helper no longer holds. Its editor name differs
            // from the window's, which keeps the two apart in messages that name who made a
            // change.
            const auto library = VesselLibrary::open(parseLibraryAddress(libraryPath), editor("ben@ship"));
            prepare(*library);
        }
        w = std::make_unique<GuardedWindow>(folder.filePath(QStringLiteral("window")));
        auto* connection = new LibraryConnection(parseLibraryAddress(libraryPath), editor("anna@desk"));
        // Both spies are attached before the connection is handed to the app, so an answer cannot
        // arrive unseen.
        QSignalSpy opened(connection, &LibraryConnection::opened);
        QSignalSpy unavailable(connection, &LibraryConnection::unavailable);
        w->app->useVesselLibrary(connection);
        // Either answer ends the wait, as a library that cannot be opened is a valid start for
        // some tests. The sum must be exactly 1: one outcome, reported once, within ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(opened.count() + unavailable.count() == 1, 10000);
    }

    // Static, so that the constructor can use it and so that a test can open a further connection
    // under another editor's name.
    static LibraryOpenOptions editor(const QString& name)
    {
        LibraryOpenOptions options;
        options.busyTimeoutMs = 300;
        options.editor = name;
        return options;
    }

    SurveyModel& model() const { return *w->state(); }
    DraftSurveyFormView* form() const { return w->app->home()->form(); }
    LibraryDesk* desk() const { return w->app->libraryDesk(); }
    QString footMessage() const { return w->app->home()->messageBar()->text(); }

    // The Vessels tab, shown (its page is built the first time) once it has listed the vessels.
    VesselsPage* vessels() const
    {
        // The tab is found by its caption and not by a fixed index. Without such a tab, or with a
        // screen of another type on it, the result is null, which callers can check before using
        // the page.
        QTabWidget* tabs = w->app->home()->tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) != QLatin1String("Vessels"))
                continue;
            // Selecting the tab builds the page, so screen(i) is asked only afterwards. One wait
            // and one round of events then bring in the list of vessels; what follows from that
            // list, such as the chosen vessel's surveys, needs settle().
            tabs->setCurrentIndex(i);
            auto* page = qobject_cast<VesselsPage*>(w->app->home()->screen(i));
            if (page)
                w->app->vesselLibrary()->waitForWork();
            QCoreApplication::processEvents();
            return page;
        }
        return nullptr;
    }

    // Runs what the library was handed and lets its answers reach the screens.
    void settle() const
    {
        // One round is not enough, because an answer can lead to another request: the list of
        // vessels chooses its first vessel, and that choice asks for its surveys. Each round
        // finishes the queued work and then delivers the answers, so four rounds cover a chain of
        // up to four such steps.
        for (int round = 0; round < 4; ++round) {
            w->app->vesselLibrary()->waitForWork();
            QCoreApplication::processEvents();
        }
    }

    void calculateBoth() const
    {
        // Goes through the form's own buttons, as a surveyor would. Saving to the library needs
        // both surveys calculated and unchanged since, so inputs are to be set before this call.
        QTest::mouseClick(form()->calculateButton(Survey::initial), Qt::LeftButton);
        QTest::mouseClick(form()->calculateButton(Survey::final), Qt::LeftButton);
    }
};

std::vector<SurveyForLibrary> usualHistory()
{
    std::vector<SurveyForLibrary> surveys;
    // Tonnes around 500, so the fuel oil runs from 475 to 525 and the constants get a spread to
    // compare with. The values are out of order on purpose of the dates: entry 3 is 520 t on day
    // 90, 2026-04-01. Eight entries at 30-day steps put the last on day 210; tests rely on both
    // the count and that date.
    const double offsets[] = {-25, 10, -5, 20, 0, -15, 25, 5};
    for (std::size_t i = 0; i < std::size(offsets); ++i)
        surveys.push_back(generatedSurvey(500 + offsets[i], int(i) * 30));
    return surveys;
}

} // namespace

// Qt Test runs these private slots by name, so a new test has to be declared here to run at all,
// and a slot ending in _data supplies the rows for the slot it is named after. Tests that need a
// window build their own, so no library content passes from one to the next; the saved settings
// are shared, and the tests that use them clear the library's group first.
class LibraryScreensTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void searchByNameOrImo_data();
    void searchByNameOrImo();
    void chosenVesselShowsItsSurveysAndConstants();
    void newSurveyFromAVesselAsksFirst();
    void openOfAnEarlierSurveyAsksFirst();
    void saveToLibraryRefusesSurveysNotCalculated();
    void saveToLibraryRecordsVesselAndSurvey();
    void staleVesselIsRefusedAndTheSurveyKept();
    void constantOnTheLightSurveysCard_data();
    void constantOnTheLightSurveysCard();
    void imoNumberCheckedOnTheForm_data();
    void imoNumberCheckedOnTheForm();
    void operationChosenOnTheForm();
    void exportedVesselOpensAsASurveyAndImports();
    void startWithALibraryThatCannotBeOpened();
    void windowStartsWithADamagedDefaultLibrary();
    void constantPrintedInThePdfReport();
    void serverSettingsKeepNoPassword();
    void vesselsPageReadsWell();
};

void LibraryScreensTest::searchByNameOrImo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    // The order of the expected names counts. MV Ada is recorded second but listed first, and the
    // first name of a row is also the vessel the page must show as chosen.
    QTest::newRow("nothing typed") << QString() << QStringList {"MV Ada", exampleName};
    QTest::newRow("part of a name, any case") << "ada" << QStringList {"MV Ada"};
    QTest::newRow("part of an IMO number") << "9074" << QStringList {exampleName};
    QTest::newRow("IMO written before it") << "IMO 9176187" << QStringList {"MV Ada"};
    QTest::newRow("no such vessel") << "Zeeland" << QStringList {};
}

void LibraryScreensTest::searchByNameOrImo()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    LibraryWindow window([](VesselLibrary& library) {
        // Two calls, since one call files its whole list under a single vessel.
        record(library, {generatedSurvey(500, 0)});
        record(library, {generatedSurvey(500, 0, QStringLiteral("MV Ada"), QStringLiteral("9176187"))});
    });
    VesselsPage* page = window.vessels();
    QVERIFY(page);
    // vesselModel() holds all the vessels, while the view's own model holds what the search lets
    // through. The count of 2 is therefore taken from the first, and the names after typing are
    // read from the second.
    QCOMPARE(page->vesselModel()->rowCount(), 2);
    QTest::keyClicks(page->searchField(), typed);
    window.settle();
    QStringList names;
    for (int row = 0; row < page->vesselList()->model()->rowCount(); ++row)
        names << page->vesselList()->model()->index(row, VesselListModel::name).data().toString();
    QCOMPARE(names, shown);
    // The first vessel the search shows is the chosen one; none when it shows none.
    QCOMPARE(page->vesselTitle()->text().startsWith(shown.value(0, QStringLiteral("No vessel chosen"))), true);
    // A new survey needs a chosen vessel, so a search without a match must also disable the
    // button.
    QCOMPARE(page->newSurveyButton()->isEnabled(), !shown.isEmpty());
}

void LibraryScreensTest::chosenVesselShowsItsSurveysAndConstants()
{
    const std::vector<SurveyForLibrary> history = usualHistory();
    LibraryWindow window([&history](VesselLibrary& library) { record(library, history); });
    VesselsPage* page = window.vessels();
    QVERIFY(page);
    window.settle();
    QCOMPARE(page->vesselTitle()->text(), exampleName + QStringLiteral(" · IMO ") + exampleImo);
    QVERIFY2(page->particularsLabel()->text().contains(QStringLiteral("LBP (m) 180")),
        qPrintable(page->particularsLabel()->text()));
    QVERIFY(page->particularsLabel()->text().contains(QStringLiteral("Hydrostatic table: 4 rows")));
    // One row for each entry of usualHistory(). Row 0 is its last entry, day 7 × 30 = 210, because
    // the list runs from newest to oldest while the history is recorded from oldest to newest.
    QCOMPARE(page->surveyList()->rowCount(), 8);
    // Newest first: the survey of day 210, its port, cargo and constant.
    const SurveyForLibrary& last = history.back();
    QCOMPARE(page->surveyList()->item(0, 0)->text(), QStringLiteral("2026-07-30"));
    QCOMPARE(page->surveyList()->item(0, 1)->text(), QStringLiteral("Rotterdam"));
    QCOMPARE(page->surveyList()->item(0, 3)->text(), QString::number(*last.survey.constant, 'f', 1) + " t");
    QCOMPARE(int(page->constantPlot()->points().size()), 8);
    // The plot is painted, so its accessible description is where a test can read the count, the
    // dates and the presence of a usual range as text.
    QVERIFY(page->constantPlot()->accessibleDescription().startsWith(
        QStringLiteral("8 constants from 2026-01-01 to 2026-07-30")));
    QVERIFY(page->constantPlot()->accessibleDescription().contains(QStringLiteral("Usual range")));
    // The list's last constant is that of the latest survey.
    QCOMPARE(page->vesselModel()->index(0, VesselListModel::lastConstant).data().toString(),
        QString::number(*last.survey.constant, 'f', 1) + " t");
}

void LibraryScreensTest::newSurveyFromAVesselAsksFirst()
{
    // The library holds a vessel with one full survey, so the test can tell apart what a new
    // survey takes over from the vessel and what it must leave empty.
    LibraryWindow window([](VesselLibrary& library) { record(library, {generatedSurvey(500, 0)}); });
    // Unsaved work on screen.
    window.model().field(Particular::port)->setText(QStringLiteral("Antwerp"));
    VesselsPage* page = window.vessels();
    QVERIFY(page);
    window.settle();

    // The answer is set before the click because the prompt is answered from this list and no
    // dialog waits for a user. After a cancel the typed port must survive and the desk must not
    // remember a vessel.
    window.w->prompts->saveAnswers = {SaveChangesAnswer::cancel};
    QTest::mouseClick(page->newSurveyButton(), Qt::LeftButton);
    window.settle();
    QCOMPARE(window.w->prompts->saveQuestions, 1);
    QCOMPARE(window.model().text(Particular::port), QStringLiteral("Antwerp"));
    QVERIFY(!window.desk()->origin());

    window.w->prompts->saveAnswers = {SaveChangesAnswer::discard};
    QTest::mouseClick(page->newSurveyButton(), Qt::LeftButton);
    window.settle();
    // The counter runs on over the whole test, so 2 means the second click asked once more.
    QCOMPARE(window.w->prompts->saveQuestions, 2);
    const SurveyModel& model = window.model();
    QCOMPARE(model.text(Particular::finalVessel), exampleName);
    QCOMPARE(model.text(Particular::imoNumber), exampleImo);
    QCOMPARE(model.text(Particular::lbp), QStringLiteral("180"));
    QCOMPARE(model.text(Particular::lightship), QStringLiteral("8000"));
    // Row index 3 is the last of the vessel's four hydrostatic rows, which shows that the table
    // came over to its end.
    QCOMPARE(model.table()->cell(HydroColumn::displacements, 3), QStringLiteral("27650"));
    QCOMPARE(model.field(Survey::initial, SurveyRole::fpDistance)->text(), QStringLiteral("2.5"));
    // The readings, deductions, voyage and port are the new survey's to type.
    QCOMPARE(model.field(Survey::initial, SurveyRole::fpPort)->text(), QString());
    QCOMPARE(model.field(Survey::final, SurveyRole::fuelOil)->text(), QString());
    QCOMPARE(model.text(Particular::port), QString());
    QCOMPARE(window.footMessage(),
        QStringLiteral("New survey of %1 (IMO %2): its particulars, tables and tanks filled in.")
            .arg(exampleName, exampleImo));
    // The origin ties the survey on screen to the library vessel it was started from.
    // staleVesselIsRefusedAndTheSurveyKept() depends on it being set by this button.
    QVERIFY(window.desk()->origin());
    // A survey file opened after it belongs to no vessel of the library until it is saved there.
    QVERIFY(window.w->open(workedExample));
    QVERIFY(!window.desk()->origin());
}

void LibraryScreensTest::openOfAnEarlierSurveyAsksFirst()
{
    LibraryWindow window([](VesselLibrary& library) {
        // The two surveys differ in fuel oil, 480 t and 520 t, so the value found on the form
        // later tells which of them was opened.
        record(library, {generatedSurvey(480, 0), generatedSurvey(520, 30)});
    });
    window.model().field(Particular::port)->setText(QStringLiteral("Antwerp"));
    VesselsPage* page = window.vessels();
    QVERIFY(page);
    window.settle();
    // The older of the two, second in the list.
    page->surveyList()->selectRow(1);
    QVERIFY(page->openSurveyButton()->isEnabled());

    window.w->prompts->saveAnswers = {SaveChangesAnswer::cancel};
    QTest::mouseClick(page->openSurveyButton(), Qt::LeftButton);
    window.settle();
    QCOMPARE(window.model().text(Particular::port), QStringLiteral("Antwerp"));

    window.w->prompts->saveAnswers = {SaveChangesAnswer::discard};
    QTest::mouseClick(page->openSurveyButton(), Qt::LeftButton);
    window.settle();
    QCOMPARE(window.w->prompts->saveQuestions, 2);
    // 480.0 belongs to day 0, the older survey in row 1. The draught reading on the next line is
    // filled in as well, unlike in a new survey from a vessel, where it stays empty.
    QCOMPARE(window.model().field(Survey::initial, SurveyRole::fuelOil)->text(), QStringLiteral("480.0"));
    QCOMPARE(window.model().field(Survey::initial, SurveyRole::fpPort)->text(), QStringLiteral("6.30"));
    QCOMPARE(window.footMessage(),
        QStringLiteral("Opened the survey of 2026-01-01 of %1 (IMO %2).").arg(exampleName, exampleImo));
}

void LibraryScreensTest::saveToLibraryRefusesSurveysNotCalculated()
{
    LibraryWindow window;
    QVERIFY(window.w->open(workedExample));
    QPushButton* save = window.form()->saveToLibraryButton();
    QVERIFY(save->isVisibleTo(window.form()));
    // Refusals are reported through the same signal as finished saves. They come during the click
    // itself, since nothing has to be asked of the library, so this test compares right after each
    // click without waiting.
    QSignalSpy finished(window.desk(), &LibraryDesk::saveFinished);
    const QString refused = QStringLiteral(
        "Not saved to the library: calculate both surveys first (the library keeps calculated surveys only).");

    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(window.footMessage(), refused);
    // The initial survey alone is not enough, nor a final one whose inputs changed since.
    QTest::mouseClick(window.form()->calculateButton(Survey::initial), Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(window.footMessage(), refused);
    QTest::mouseClick(window.form()->calculateButton(Survey::final), Qt::LeftButton);
    // Results exist for both surveys at this point, but this edit makes the final one out of date.
    // The save must look at whether results are current, not merely at whether there are any.
    window.model().field(Survey::final, SurveyRole::fpPort)->setText(QStringLiteral("8.12"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(window.footMessage(), refused);
    QCOMPARE(finished.count(), 3);
    for (const QList<QVariant>& call : finished)
        QCOMPARE(call.at(0).toBool(), false);
    // Read back on a separate connection: a refusal must leave no trace in the file, not even the
    // vessel without its survey.
    const auto library = VesselLibrary::open(parseLibraryAddress(window.libraryPath));
    QVERIFY(library->vessels().empty());
}

void LibraryScreensTest::saveToLibraryRecordsVesselAndSurvey()
{
    LibraryWindow window;
    QVERIFY(window.w->open(workedExample));
    // The library identifies a vessel by its IMO number, and the operation decides how the survey
    // is filed. Both are set before calculating, so that no edit follows the results.
    window.model().field(Particular::imoNumber)->setText(exampleImo);
    window.model().field(Particular::operation)->setText(QStringLiteral("loading"));
    window.calculateBoth();
    QSignalSpy finished(window.desk(), &LibraryDesk::saveFinished);
    QTest::mouseClick(window.form()->saveToLibraryButton(), Qt::LeftButton);
    // This save does go to the library and is answered later, so the test waits for the signal
    // before it reads the message.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(window.footMessage(),
        QStringLiteral("Saved to the library: the new vessel %1 (IMO %2) and its survey.")
            .arg(exampleName, exampleImo));

    // Saved again: kept once.
    QTest::mouseClick(window.form()->saveToLibraryButton(), Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(window.footMessage(),
        QStringLiteral("This survey of %1 (IMO %2) is in the library already.").arg(exampleName, exampleImo));

    const auto library = VesselLibrary::open(parseLibraryAddress(window.libraryPath));
    const std::vector<VesselSummary> vessels = library->vessels();
    QCOMPARE(vessels.size(), std::size_t(1));
    QCOMPARE(vessels.front().imoNumber, exampleImo);
    // Two saves of the same survey must leave one vessel with one survey; the message alone would
    // not prove that.
    QCOMPARE(vessels.front().surveys, 1);
    const std::vector<LibrarySurvey> surveys = library->surveys(vessels.front().id);
    QCOMPARE(surveys.front().operation, SurveyOperation::loading);
    // The library keeps the very bytes the window would write to a survey file, which is what lets
    // an earlier survey be opened again in full.
    QCOMPARE(surveys.front().file, surveyFileBytes(window.model()));
    // The Vessels page, built now, lists it.
    VesselsPage* page = window.vessels();
    window.settle();
    QCOMPARE(page->vesselModel()->rowCount(), 1);
    QCOMPARE(page->surveyList()->rowCount(), 1);
}

void LibraryScreensTest::staleVesselIsRefusedAndTheSurveyKept()
{
    LibraryWindow window([](VesselLibrary& library) { record(library, {generatedSurvey(500, 0)}); });
    VesselsPage* page = window.vessels();
    window.settle();
    // Starting the survey here makes the desk remember the vessel as it is in the library now. The
    // change made next by another editor is what turns that memory stale, so the order of the two
    // steps is the point of the test.
    QTest::mouseClick(page->newSurveyButton(), Qt::LeftButton);
    window.settle();
    QVERIFY(window.desk()->origin());

    // Someone else saves the vessel meanwhile.
    {
        const auto other
            = VesselLibrary::open(parseLibraryAddress(window.libraryPath), LibraryWindow::editor("ben@ship"));
        // This editor reads the vessel freshly and saves it at once, so the save meets no
        // conflict. The block then closes the connection before the window tries its own save.
        LibraryVessel vessel = *other->findVessel(exampleImo);
        vessel.callSign = QStringLiteral("PBXY");
        QVERIFY(!other->saveVessel(vessel).conflict);
    }
    // The surveyor types the readings of both surveys and calculates.
    const Json example = exampleSurvey("worked-example.klt");
    for (const InputSpec& entry : inputCatalogue()) {
        // Only inputs that belong to one of the two surveys and are still empty are filled. Values
        // taken from the vessel, such as the distances of the draught marks, stay as the library
        // gave them, and the particulars are left alone.
        if (entry.survey && window.model().text(QLatin1String(entry.key)).isEmpty())
            window.model()
                .field(QLatin1String(entry.key))
                ->setText(QString::fromStdString(example.value(entry.key, "")));
    }
    window.calculateBoth();
    // Taken before the save, as the measure for the later check that a refused save changes
    // nothing on screen.
    const QByteArray onScreen = surveyFileBytes(window.model());

    QSignalSpy finished(window.desk(), &LibraryDesk::saveFinished);
    QTest::mouseClick(window.form()->saveToLibraryButton(), Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    const QString message = window.footMessage();
    QVERIFY2(
        message.startsWith(
            QStringLiteral("Not saved to the library: %1 was changed in the library by ben@ship on ").arg(exampleName)),
        qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("Your changes are not saved there; they are kept here, to merge them or "
                                             "to save them as a copy.")),
        qPrintable(message));
    // The survey on screen is as it was, and the library holds the one survey it had.
    QCOMPARE(surveyFileBytes(window.model()), onScreen);
    QVERIFY(window.model().isCurrent(Survey::final));
    const auto library = VesselLibrary::open(parseLibraryAddress(window.libraryPath));
    QCOMPARE(library->vessels().front().surveys, 1);
}

void LibraryScreensTest::constantOnTheLightSurveysCard_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("initialFuelOil");
    QTest::addColumn<bool>("warned");
    // 492 t lies inside the history's 475 to 525 t, so its constant is a usual one. Fuel oil is
    // deducted from the displacement: typing 50 t leaves 442 t more in the net displacement than
    // 492 t does, and the constant rises by as much, far beyond the spread of the history.
    QTest::newRow("a usual loading") << "loading" << 492.0 << false;
    QTest::newRow("50 t typed for 500 t on board") << "loading" << 50.0 << true;
    // Called a discharge, the final survey is the light one: laden as it is, far outside the history.
    QTest::newRow("a discharge: the final survey's constant") << "discharging" << 492.0 << true;
}

void LibraryScreensTest::constantOnTheLightSurveysCard()
{
    QFETCH(QString, operation);
    QFETCH(double, initialFuelOil);
    QFETCH(bool, warned);
    const std::vector<SurveyForLibrary> history = usualHistory();
    LibraryWindow window([&history](VesselLibrary& library) { record(library, history); });
    QVERIFY(window.w->open(workedExample));
    SurveyModel& model = window.model();
    model.field(Particular::imoNumber)->setText(exampleImo);
    model.field(Survey::initial, SurveyRole::fuelOil)->setText(QString::number(initialFuelOil));
    // The light survey is the one made without cargo: before a loading, the initial one; after a
    // discharge, the final one. Its card alone may show the constant.
    const Survey light = operation == QLatin1String("loading") ? Survey::initial : Survey::final;
    const Survey other = light == Survey::initial ? Survey::final : Survey::initial;
    QComboBox* box = window.form()->operationBox();
    box->setCurrentIndex(box->findData(operation));
    // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the test
    // emits it to have the choice reach the model.
    Q_EMIT box->activated(box->currentIndex());
    QCOMPARE(model.text(Particular::operation), operation);

    SurveyConstantNote* note = nullptr;
    SurveyConstantNote* otherNote = nullptr;
    // The notes are told apart by the card that contains them, which also proves that each card
    // has one of its own.
    for (auto* found : window.form()->findChildren<SurveyConstantNote*>()) {
        if (window.form()->surveyCardWidget(light)->isAncestorOf(found))
            note = found;
        if (window.form()->surveyCardWidget(other)->isAncestorOf(found))
            otherNote = found;
    }
    QVERIFY(note && otherNote);
    QVERIFY(!note->isVisibleTo(window.form()));
    window.calculateBoth();
    window.settle();
    QVERIFY(note->isVisibleTo(window.form()));
    QVERIFY(!otherNote->isVisibleTo(window.form()));

    // The constant is the net displacement less the lightship of 8000 t. It is worked out here
    // from the model's results, so the label is checked against a separate sum.
    const double constant = model.results(light).netDisplacement - 8000.0;
    const QString shown = QStringLiteral("Constant %1 t").arg(QString::number(constant, 'f', 1));
    QVERIFY2(note->constantLabel()->text().startsWith(shown), qPrintable(note->constantLabel()->text()));
    std::vector<double> earlier;
    for (const SurveyForLibrary& survey : history)
        earlier.push_back(*survey.survey.constant);
    // The usual range and the warning text come from checkConstant() over the same history as the
    // library's. The `warned` column fixes the verdict independently, so agreement between the
    // screen and this function is not enough to pass.
    const ConstantCheck check = checkConstant(constant, earlier, 8000.0);
    QVERIFY(check.spread);
    QVERIFY(note->constantLabel()->text().contains(
        QStringLiteral("(usual %1\u2013%2 t)")
            .arg(QString::number(check.spread->low(), 'f', 1), QString::number(check.spread->high(), 'f', 1))));
    QCOMPARE(check.outside, warned);
    QCOMPARE(note->warningLabel()->isVisibleTo(window.form()), warned);
    QCOMPARE(note->warningLabel()->text(), check.warning);

    // The Report tab and the PDF report state it too, the warning with it.
    const QString line = QStringLiteral("Constant %1 t (the %2 survey of a %3, net displacement less the lightship)")
                             .arg(QString::number(constant, 'f', 1), surveyWord(light),
                                 light == Survey::initial ? QStringLiteral("loading") : QStringLiteral("discharge"));
    QTabWidget* tabs = window.w->app->home()->tabs();
    tabs->setCurrentIndex(2);
    auto* report = qobject_cast<DraftReportView*>(window.w->app->home()->screen(2));
    QVERIFY(report);
    // Retried for a while, because the report need not be up to date at the moment its tab is
    // shown.
    QTRY_COMPARE(report->constantLabel()->text(), line);
    QCOMPARE(report->constantWarningLabel()->text(), warned ? check.warning : QString());
    QCOMPARE(report->constantWarningLabel()->isVisibleTo(report), warned);
    QCOMPARE(DraftReportPdf::gather(model, QDateTime::currentDateTime()).constantLines, QStringList {line});
    tabs->setCurrentIndex(0);

    // An edit of the light survey's readings takes the constant away until it is calculated again.
    model.field(light, SurveyRole::fpPort)->setText(QStringLiteral("6.31"));
    QVERIFY(!note->isVisibleTo(window.form()));
    QVERIFY(DraftReportPdf::gather(model, QDateTime::currentDateTime()).constantLines.isEmpty());
    // Without an operation there is no constant anywhere: the report prints what it always did.
    model.field(Particular::operation)->setText(QString());
    // Calculated again because the edited reading made the light survey's results out of date.
    // Without this step the missing constant could be put down to the missing results and not to
    // the missing operation.
    window.calculateBoth();
    window.settle();
    QVERIFY(!note->isVisibleTo(window.form()) && !otherNote->isVisibleTo(window.form()));
    QVERIFY(DraftReportPdf::gather(model, QDateTime::currentDateTime()).constantLines.isEmpty());
}

void LibraryScreensTest::imoNumberCheckedOnTheForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("wrong");
    // An empty field counts as fine, since a survey may go without an IMO number.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("valid") << "9074729" << false;
    QTest::newRow("valid with IMO") << "IMO 9074729" << false;
    // The first six digits give 139, so the last must be 9 and an 8 is wrong. The row after it has
    // only six digits and fails on length.
    QTest::newRow("wrong check digit") << "9074728" << true;
    QTest::newRow("too short") << "907472" << true;
}

void LibraryScreensTest::imoNumberCheckedOnTheForm()
{
    QFETCH(QString, typed);
    QFETCH(bool, wrong);
    LibraryWindow window;
    FloatingLabelField* field = nullptr;
    // Finding the field by its accessible name also checks that a screen reader is given that
    // name.
    for (FloatingLabelField* input : window.form()->inputs()) {
        if (input->accessibleName() == QLatin1String("IMO number"))
            field = input;
    }
    QVERIFY(field);
    window.model().field(Particular::imoNumber)->setText(typed);
    QLabel* message = window.form()->imoMessage();
    QCOMPARE(message->isVisibleTo(window.form()), wrong);
    // The condition covers both operands of the "or": no message is expected when the number
    // passes or when nothing was typed, even if the checker has a complaint about empty text.
    // Otherwise the form must show the checker's own words.
    QCOMPARE(message->text(),
        checkImoNumber(typed).failure.isEmpty() || typed.isEmpty() ? QString() : checkImoNumber(typed).failure);
}

void LibraryScreensTest::operationChosenOnTheForm()
{
    LibraryWindow window;
    QComboBox* box = window.form()->operationBox();
    QCOMPARE(box->accessibleName(), QStringLiteral("Operation"));
    QCOMPARE(box->currentText(), QStringLiteral("Not given"));
    // Chosen with the keyboard, it is the survey's input; an opened survey shows its own.
    box->setFocus();
    // A real key press counts as the user's choice, so the box passes it to the model by itself.
    // The steps after it test the other direction, from the model and from an opened file to the
    // box.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(window.model().text(Particular::operation), QStringLiteral("loading"));
    window.model().field(Particular::operation)->setText(QStringLiteral("discharging"));
    QCOMPARE(box->currentText(), QStringLiteral("Discharging"));
    QVERIFY(window.w->open(workedExample));
    QCOMPARE(box->currentText(), QStringLiteral("Not given"));
}

void LibraryScreensTest::exportedVesselOpensAsASurveyAndImports()
{
    LibraryWindow window([](VesselLibrary& library) { record(library, {generatedSurvey(500, 0)}); });
    VesselsPage* page = window.vessels();
    window.settle();
    const QString exported = window.folder.filePath(QStringLiteral("vessel.klt"));
    // Set before the click, as this answer takes the place of the file dialog. The name the dialog
    // would have suggested is recorded and compared afterwards.
    window.w->dialogs.saveAnswer = exported;
    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    window.settle();
    QCOMPARE(window.w->dialogs.lastSuggestedName, exampleName + QStringLiteral(".klt"));
    // It opens as a survey: the vessel's particulars, no readings.
    const SurveyFileContent content = readSurveyFile(exported);
    SurveyModel opened;
    applySurveyFile(opened, content);
    QCOMPARE(opened.text(Particular::imoNumber), exampleImo);
    QCOMPARE(opened.text(Particular::lbp), QStringLiteral("180"));
    QCOMPARE(opened.field(Survey::final, SurveyRole::fpPort)->text(), QString());

    // Into another library it goes as the vessel; into this one it is refused, the vessel kept.
    LibraryWindow colleague;
    VesselsPage* theirs = colleague.vessels();
    colleague.settle();
    colleague.w->dialogs.openAnswer = exported;
    QSignalSpy imported(colleague.desk(), &LibraryDesk::importFinished);
    QTest::mouseClick(theirs->importButton(), Qt::LeftButton);
    // The signal may have come during the click. wait() only sees signals that arrive after it is
    // called, so the count is looked at first; otherwise a quick import would look like a timeout.
    QVERIFY(imported.count() == 1 || imported.wait(10000));
    colleague.settle();
    QCOMPARE(colleague.footMessage(), QStringLiteral("Imported the vessel %1 (IMO %2).").arg(exampleName, exampleImo));
    QCOMPARE(theirs->vesselModel()->rowCount(), 1);
    // The exported file carries the vessel alone, so the import must not bring a survey with it.
    QCOMPARE(theirs->surveyList()->rowCount(), 0);

    window.w->dialogs.openAnswer = exported;
    QTest::mouseClick(page->importButton(), Qt::LeftButton);
    window.settle();
    QCOMPARE(window.footMessage(),
        QStringLiteral("Vessel import failed: the library has %1 (IMO %2) already; it is kept as it is.")
            .arg(exampleName, exampleImo));
}

void LibraryScreensTest::startWithALibraryThatCannotBeOpened()
{
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("damaged.sqlite"));
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file starts with the 16 bytes that mark a SQLite database, so it passes for one at
        // first sight, and goes on with 4096 bytes that are no valid content. The length is given
        // because the mark ends in a zero byte, which a plain string would drop. The block closes
        // the file before the window opens it.
        file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'));
    }
    // No `prepare` is given: it would open the damaged file on the test's side before the window
    // could.
    LibraryWindow window({}, damaged);
    const QString reason = window.w->app->vesselLibrary()->unavailableReason();
    QVERIFY(!reason.isEmpty());
    QCOMPARE(window.footMessage(), QStringLiteral("Keltora works without its vessel library this time: ") + reason);
    // Keltora works on: a survey opens and calculates; the library's screens say why they cannot help.
    QVERIFY(window.w->open(workedExample));
    window.calculateBoth();
    QVERIFY(window.model().isCurrent(Survey::final));
    VesselsPage* page = window.vessels();
    QVERIFY(page);
    QCOMPARE(page->statusLabel()->text(), QStringLiteral("The vessel library is not available: ") + reason);
    QTest::mouseClick(window.form()->saveToLibraryButton(), Qt::LeftButton);
    // With no library open the click is answered at once with the same reason as at the start, so
    // no wait is needed.
    QCOMPARE(window.footMessage(), reason);
}

// The start of the window itself: the user's own library file is damaged; the window opens, says
// so at its foot, and works on.
void LibraryScreensTest::windowStartsWithADamagedDefaultLibrary()
{
    // Without a saved choice the app falls back to the default path, which is where the damaged
    // file is put.
    QSettings().remove(QStringLiteral("vesselLibrary"));
    const QString path = defaultLibraryPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'));
    }
    QWidget window;
    window.resize(1280, 720);
    QCOMPARE(KeltoraApp::start(&window, {}), 0);
    window.show();
    auto* app = window.findChild<KeltoraApp*>();
    QVERIFY(app && app->vesselLibrary());
    // start() returns before the library has answered, so the reason is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!app->vesselLibrary()->unavailableReason().isEmpty(), 10000);
    const QString reason = app->vesselLibrary()->unavailableReason();
    QVERIFY2(reason.contains(QDir::toNativeSeparators(path)), qPrintable(reason));
    QTRY_COMPARE(app->home()->messageBar()->text(),
        QStringLiteral("Keltora works without its vessel library this time: ") + reason);
    QVERIFY(!app->vesselLibrary()->isOpen());
    // The app goes first, so that it no longer has any hold on the file when it is removed;
    // Windows does not delete a file that is open. The app is a child of the window, and deleting
    // it here also takes it off the window's list of children.
    delete app;
    QFile::remove(path);
}

void LibraryScreensTest::constantPrintedInThePdfReport()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
    SurveyModel model;
    applySurveyFile(model, readSurveyFile(workedExample));
    model.calculate(Survey::initial);
    model.calculate(Survey::final);
    const auto pdfText = [&model](const QStringList& extra) {
        DraftReportPdfData data = DraftReportPdf::gather(model, QDateTime(QDate(2027, 1, 3), QTime(12, 0)));
        // This model has no library behind it and so no history to judge the constant by. A test
        // that wants the warning in print hands in its text here.
        data.constantLines += extra;
        const ReportFonts fonts = DraftReportPdf::loadFonts();
        QTemporaryDir folder;
        QFile pdf(folder.filePath(QStringLiteral("report.pdf")));
        pdf.open(QIODevice::WriteOnly);
        pdf.write(DraftReportPdf::build(data, fonts.regular, fonts.bold));
        // Closed before pdftotext starts, so that everything written is on disk for the other
        // process to read.
        pdf.close();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf.fileName(), QStringLiteral("-")});
        text.waitForFinished(30000);
        // simplified() turns line breaks and runs of spaces into single spaces, so a sentence that
        // the page wraps still matches as one string.
        return QString::fromUtf8(text.readAllStandardOutput()).simplified();
    };
    QVERIFY(!pdfText({}).contains(QStringLiteral("Constant")));
    // The operation is set after both calculations, and the constant's line is there without a new
    // one: it needs current results and an operation, in either order.
    model.field(Particular::operation)->setText(QStringLiteral("loading"));
    const QString line = reportConstantLine(model.snapshot());
    QVERIFY(line.startsWith(QStringLiteral("Constant ")));
    const QString printed = pdfText({QStringLiteral("The constant lies outside the usual range.")});
    QVERIFY2(
        printed.contains(line + QStringLiteral(" The constant lies outside the usual range.")), qPrintable(printed));
}

void LibraryScreensTest::serverSettingsKeepNoPassword()
{
    QSettings().remove(QStringLiteral("vesselLibrary"));
    // With nothing saved, the address is the user's own file at the default path. The same check
    // after the refused password shows that nothing was saved by then.
    QCOMPARE(savedLibraryAddress().kind, LibraryAddress::Kind::sqliteFile);
    QCOMPARE(savedLibraryAddress().path, defaultLibraryPath());

    LibrarySettingsDialog dialog;
    QVERIFY(dialog.ownFileChoice()->isChecked());
    QVERIFY(!dialog.hostField()->isEnabled());
    dialog.serverChoice()->click();
    QVERIFY(dialog.hostField()->isEnabled());
    // A server without its database is not taken.
    QTest::keyClicks(dialog.hostField(), QStringLiteral("db.example"));
    QTest::keyClicks(dialog.userField(), QStringLiteral("anna"));
    dialog.accept();
    QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("A server needs its host, its database and a user."));
    // Rejected is also the value a dialog has before it is closed, so this says that accept() did
    // not go through and the dialog stays open for a correction.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QTest::keyClicks(dialog.databaseField(), QStringLiteral("fleet"));
    dialog.portField()->setValue(6543);
    dialog.requireTlsBox()->click();
    // The password goes to the keychain alone (a store of the test's own here, so no real keychain
    // is touched); a keychain that refuses it leaves the settings as they were, with the reason.
    QStringList kept;
    QString refusal = QStringLiteral("no keychain in this session");
    // The store answers with an empty string for success or with the reason for a refusal.
    // `refusal` is captured by reference, so clearing it later turns the same store into one that
    // accepts.
    dialog.setPasswordStore([&kept, &refusal](const LibraryAddress& address, const QString& password) {
        kept << address.keychainKey() + u' ' + password;
        return refusal;
    });
    QTest::keyClicks(dialog.passwordField(), QStringLiteral("s3cret-Passw0rd"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.messageLabel()->text(),
        QStringLiteral("The password could not be kept in the keychain: no keychain in this session"));
    QCOMPARE(savedLibraryAddress().kind, LibraryAddress::Kind::sqliteFile);
    // The typed password does not stay in the field after a failed attempt, which is why it is
    // typed again below while the other fields keep their values.
    QVERIFY(dialog.passwordField()->text().isEmpty());

    refusal.clear();
    QTest::keyClicks(dialog.passwordField(), QStringLiteral("s3cret-Passw0rd"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Two equal entries, one for each attempt that got as far as the store, the refused one
    // included. The earlier attempt without a database never reached it.
    QCOMPARE(kept, QStringList(2, QStringLiteral("anna@db.example:6543/fleet s3cret-Passw0rd")));
    const LibraryAddress saved = savedLibraryAddress();
    QCOMPARE(saved.kind, LibraryAddress::Kind::postgresql);
    QCOMPARE(saved.shown(), QStringLiteral("postgresql://anna@db.example:6543/fleet"));
    QVERIFY(saved.requireTls);
    QSettings settings;
    // QSettings may hold changes back in memory; sync() writes them out, so that the storage read
    // next is complete.
    settings.sync();
#ifdef Q_OS_WIN
    // The preferences are values in the registry: every one of them, as text.
    QByteArray stored;
    for (const QString& key : settings.allKeys())
        stored += key.toUtf8() + '=' + settings.value(key).toString().toUtf8() + '\n';
#else
    QFile file(settings.fileName());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(settings.fileName()));
    const QByteArray stored = file.readAll();
#endif
    // Finding the host first proves that the right storage was read. Without it, the search for
    // the password on the next line would also pass on empty or unrelated content.
    QVERIFY(stored.contains("db.example"));
    QVERIFY(!stored.contains("s3cret"));
    // Leaves no server address behind for whatever reads these settings next.
    QSettings().remove(QStringLiteral("vesselLibrary"));
}

// The Vessels page with a vessel chosen: every control has a name of its own, and a selected row
// of either table keeps its text readable (4.5 : 1).
void LibraryScreensTest::vesselsPageReadsWell()
{
    LibraryWindow window([](VesselLibrary& library) {
        record(library, {generatedSurvey(480, 0), generatedSurvey(520, 30)});
    });
    VesselsPage* page = window.vessels();
    QVERIFY(page);
    window.settle();
    const QStringList faults = test::unnamedOrSharedNames(test::reachableControls(page));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    // These are the object names of the two tables. Each must be found and visible, and must have
    // a cell that can be painted as selected; the vessel's two surveys give the second table its
    // rows.
    for (const char* name : {"vesselList", "vesselSurveys"}) {
        auto* table = page->findChild<QTableView*>(QLatin1String(name));
        QVERIFY2(table && table->isVisible(), name);
        const std::optional<test::SelectedCell> cell = test::paintSelectedCell(*table);
        QVERIFY2(cell, name);
        // On failure the message names the table, the cell and both colours, so the pair to change
        // can be found without running the window by hand.
        QVERIFY2(cell->contrast() >= 4.5,
            qPrintable(QStringLiteral("%1 %2: %3 on %4")
                           .arg(QLatin1String(name), cell->where, cell->text.name(), cell->background.name())));
    }
}

// Because the class with Q_OBJECT is declared in a source file and not in a header, the moc output
// has to be included after it, as the next line does.
KELTORA_TEST(LibraryScreensTest)
#include "tst_library_screens.moc"
