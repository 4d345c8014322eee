#include "common/number_format.h"
#include "common/text_field.h"
#include "entry/ui/keltora_app.h"
#include "entry/ui/keltora_home.h"
#include "support/model_actions.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "trimming/hold_scene.h"
#include "trimming/trimming_baseline.h"
#include "trimming/trimming_planner.h"
#include "trimming/ui/final_trimming_view.h"
#include "trimming/ui/hold_scene_widget.h"
#include "trimming/ui/trimming_information_button.h"
#include "trimming/ui/trimming_manual_button.h"
#include "trimming_fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace keltora;
using namespace keltora::test;

namespace {

// The trimming tab as the main window shows it, over a survey state.
struct Screen
{
    Screen()
    {
        window.resize(1100, 800);
        view = new FinalTrimmingView(&documentOf(state), &window);
        view->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    template<typename T>
    T* find(const char* name) const
    {
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    bool shows(const char* name) const
    {
        QWidget* widget = find<QWidget>(name);
        return widget && widget->isVisibleTo(view);
    }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    QLineEdit* edit(int hold, int field) const
    {
        return view->holdBlocks()
            .at(static_cast<std::size_t>(hold))
            ->fields()
            .at(static_cast<std::size_t>(field))
            ->lineEdit();
    }
    // Types into a hold field as the user does: focus, select all, type, leave.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(edit, c.toLatin1());
            } else {
                // Letters beyond ASCII arrive as key events carrying their text.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
        }
    }
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    QStringList effects() const
    {
        QStringList out;
        for (const QLabel* label : view->findChildren<QLabel*>(QStringLiteral("holdEffect")))
            out << label->text();
        return out;
    }

    SurveyModel state;
    QWidget window;
    FinalTrimmingView* view = nullptr;
};

// Five holds of the worked example's 180 m ship, bow first.
const QStringList fiveLcgs {"150", "125", "100", "75", "50"};

void enterFiveHolds(Screen& screen, const QStringList& loads)
{
    for (int i = 0; i < 5; ++i) {
        screen.type(screen.edit(i, 1), fiveLcgs[i]);
        screen.type(screen.edit(i, 2), loads[i]);
    }
}

} // namespace

class FinalTrimmingViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void beforeTheFinalSurvey();
    void badInputsShowTheirMessage();
    void holdCountLimits();
    void holdBlocksFollowTheWidth();
    void calculateShowsPredictionAndEffects();
    void typingHidesTheResults();
    void editedSurveyHidesThePrediction();
    void errorsInOrange();
    void lcgFocusLossReorders();
    void chooserNamesAndSelection();
    void singleHoldPlanThroughTheScreen();
    void datumChooser();
    void dropDownsMatchTheFields();
    void sceneFollowsTheTexts();
    void planReopensFromSurveyFile();
    void openedSurveyDiscardsThePlanner();
    void informationDialogCopiesLinks();
    void manualOpensInTurkish();
    void screenshotOfFiveHolds();
    void homeTabHoldsTheTrimmingView();
};

void FinalTrimmingViewTest::beforeTheFinalSurvey()
{
    Screen screen;
    QVERIFY(screen.shows("baselineWarning"));
    QCOMPARE(screen.text("baselineWarning"), QStringLiteral("Calculate the Final Survey first, using current inputs."));
    QCOMPARE(screen.find<QLabel>("baselineWarning")->palette().color(QPalette::WindowText).name(),
        QStringLiteral("#e07b1a"));
    QVERIFY(!screen.shows("baselineLine"));
    QVERIFY(screen.shows("arrangementCard"));
    QVERIFY(screen.shows("targetCard"));
    QVERIFY(screen.shows("disclaimer"));
    QVERIFY(!screen.shows("sceneCard"));
    QVERIFY(!screen.shows("predictedCard"));
    QVERIFY(!screen.shows("effectsCard"));
    QCOMPARE(screen.text("holdCount"), QStringLiteral("5"));
    QCOMPARE(screen.view->holdBlocks().size(), std::size_t(5));
    QCOMPARE(screen.edit(0, 0)->text(), QStringLiteral("Hold 1"));
    QCOMPARE(screen.edit(4, 0)->text(), QStringLiteral("Hold 5"));
    QCOMPARE(screen.edit(1, 1)->accessibleName(), QStringLiteral("Hold 2 LCG (m)"));
    QCOMPARE(screen.find<QComboBox>("datumChooser")->currentText(), QStringLiteral("LCG from AP, + forward"));

    screen.click("calculateButton");
    QVERIFY(screen.shows("trimmingError"));
    QCOMPARE(screen.text("trimmingError"), QStringLiteral("Calculate the Final Survey first, using current inputs."));
}

void FinalTrimmingViewTest::badInputsShowTheirMessage()
{
    Screen screen;
    loadWorkedExample(screen.state);
    screen.state.field(u"breadthController")->setText(QStringLiteral("wide"));
    markCurrent(screen.state);
    screen.view->refresh();
    QCOMPARE(screen.text("baselineWarning"), QStringLiteral("Enter a valid breadth."));
    QVERIFY(!screen.shows("sceneCard"));
}

void FinalTrimmingViewTest::holdCountLimits()
{
    Screen screen;
    auto* remove = screen.find<QToolButton>("removeHoldButton");
    auto* add = screen.find<QToolButton>("addHoldButton");
    // Removing the hold whose field is being edited.
    for (int i = 0; i < 4; ++i)
        screen.type(screen.edit(i, 1), QString::number(100 - i));
    screen.type(screen.edit(4, 1), QStringLiteral("10"));
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(screen.view->holdBlocks().size(), std::size_t(4));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(screen.text("holdCount"), QStringLiteral("1"));
    QVERIFY(!remove->isEnabled());
    QVERIFY(add->isEnabled());
    QCOMPARE(screen.view->holdBlocks().size(), std::size_t(1));
    for (int i = 0; i < 29; ++i)
        QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(screen.text("holdCount"), QStringLiteral("30"));
    QVERIFY(!add->isEnabled());
    QVERIFY(remove->isEnabled());
    QCOMPARE(screen.view->holdBlocks().size(), std::size_t(30));
    QCOMPARE(screen.edit(29, 0)->text(), QStringLiteral("Hold 30"));
    QCOMPARE(screen.find<QComboBox>("holdChooser")->count(), 30);
    QCOMPARE(screen.state.finalTrimming()["holds"].size(), std::size_t(30));
}

void FinalTrimmingViewTest::holdBlocksFollowTheWidth()
{
    Screen screen;
    HoldBlock* block = screen.view->holdBlocks().front();
    block->resize(874, block->heightForWidth(874));
    QCOMPARE(block->fields()[1]->geometry().top(), 0);
    QCOMPARE(block->fields()[3]->geometry().top(), 0);
    QCOMPARE(block->fields()[1]->geometry().width(), (874 - 24) / 4);
    QCOMPARE(block->fields()[1]->geometry().left(), (874 - 24) / 4 + 8);
    block->resize(600, block->heightForWidth(600));
    QCOMPARE(block->fields()[1]->geometry().top(), 0);
    QVERIFY(block->fields()[2]->geometry().top() > block->fields()[1]->geometry().bottom());
    QCOMPARE(block->fields()[2]->geometry().left(), 0);
    QCOMPARE(block->fields()[3]->geometry().width(), 296);
}

void FinalTrimmingViewTest::calculateShowsPredictionAndEffects()
{
    Screen screen;
    loadWorkedExample(screen.state);
    QVERIFY(screen.shows("baselineLine"));
    QVERIFY(!screen.shows("baselineWarning"));
    const SurveyResults& final = screen.state.results(Survey::final);
    QCOMPARE(screen.text("baselineLine"),
        QStringLiteral("Final survey baseline  •  FWD ") + formatFixed(final.forwardDraft, 3)
            + QStringLiteral(" m  •  MID ") + formatFixed(final.midshipDraft, 3) + QStringLiteral(" m  •  AFT ")
            + formatFixed(final.aftDraft, 3) + QStringLiteral(" m"));
    enterFiveHolds(screen, {"300", "", "0", "", "250,5"});
    screen.click("calculateButton");
    QVERIFY(screen.shows("predictedCard"));
    QVERIFY(screen.shows("effectsCard"));
    QVERIFY(!screen.shows("trimmingError"));

    const TrimBaseline b = *trimmingBaseline(screen.state);
    const TrimEstimate e = estimateFinalTrim(
        b, {TrimLoad {300, 150}, TrimLoad {0, 125}, TrimLoad {0, 100}, TrimLoad {0, 75}, TrimLoad {250.5, 50}});
    const auto change
        = [](double v) -> QString { return (v >= 0 ? QStringLiteral("+") : QString()) + formatFixed(v, 3); };
    const QStringList lines = screen.find<TrimmingFlow>("predictedLines")->texts();
    QCOMPARE(lines,
        QStringList({QStringLiteral("AFT  ") + formatFixed(e.aft, 3) + QStringLiteral(" m  (") + change(e.aft - b.aft)
                + QStringLiteral(" m)"),
            QStringLiteral("MID  ") + formatFixed(e.mid, 3) + QStringLiteral(" m  (") + change(e.mid - b.mid)
                + QStringLiteral(" m)"),
            QStringLiteral("FWD  ") + formatFixed(e.fwd, 3) + QStringLiteral(" m  (") + change(e.fwd - b.fwd)
                + QStringLiteral(" m)"),
            QStringLiteral("Added: 550.50 t"),
            QStringLiteral("Trim: ") + formatFixed(e.aft - e.fwd, 3) + QStringLiteral(" m"),
            QStringLiteral("Parallel sinkage: ") + formatFixed(e.parallelSinkage, 3) + QStringLiteral(" m"),
            QStringLiteral("Trim change: ") + formatFixed(e.trimChange, 3) + QStringLiteral(" m")}));
    QVERIFY(lines[0].contains(QStringLiteral("(-")) || lines[0].contains(QStringLiteral("(+")));
    const QStringList effects = screen.effects();
    QCOMPARE(effects.size(), 2);
    QVERIFY(effects[0].startsWith(QStringLiteral("Hold 1: 300.00 t  •  AFT -")));
    QVERIFY(effects[1].startsWith(QStringLiteral("Hold 5: 250.50 t  •  AFT +")));
}

void FinalTrimmingViewTest::typingHidesTheResults()
{
    Screen screen;
    loadWorkedExample(screen.state);
    enterFiveHolds(screen, {"100", "", "", "", ""});
    screen.click("calculateButton");
    QVERIFY(screen.shows("predictedCard"));

    // Choosing another hold for the plan keeps the prediction.
    auto* chooser = screen.find<QComboBox>("holdChooser");
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(screen.view->planner()->selectedHold(), 1);
    QVERIFY(screen.shows("predictedCard"));

    QTest::keyClicks(screen.edit(2, 3), QStringLiteral("5"));
    QVERIFY(!screen.shows("predictedCard"));
    QVERIFY(!screen.shows("effectsCard"));
    QCOMPARE(screen.state.finalTrimming()["holds"][2]["capacity"].get<std::string>(), std::string("5"));

    screen.click("calculateButton");
    QVERIFY(screen.shows("predictedCard"));
    QTest::keyClicks(screen.find<TrimmingField>("targetField")->lineEdit(), QStringLiteral("0"));
    QVERIFY(!screen.shows("predictedCard"));
}

void FinalTrimmingViewTest::editedSurveyHidesThePrediction()
{
    Screen screen;
    loadWorkedExample(screen.state);
    enterFiveHolds(screen, {"100", "", "", "", ""});
    screen.click("calculateButton");
    QVERIFY(screen.shows("predictedCard"));

    const QString draft = screen.state.text(u"finalFpPort");
    screen.state.field(u"finalFpPort")->setText(draft + QStringLiteral("5"));
    QTRY_VERIFY(!screen.shows("predictedCard"));
    QVERIFY(!screen.shows("effectsCard"));
    QCOMPARE(screen.text("baselineWarning"), QStringLiteral("Calculate the Final Survey first, using current inputs."));

    // Back to the same inputs and recalculated: the old prediction is shown again.
    screen.state.field(u"finalFpPort")->setText(draft);
    calculateAsTheButtonDoes(screen.state, Survey::final);
    QVERIFY(screen.shows("predictedCard"));
}

void FinalTrimmingViewTest::errorsInOrange()
{
    Screen screen;
    loadWorkedExample(screen.state);
    enterFiveHolds(screen, {"100", "", "", "", ""});
    screen.type(screen.edit(3, 3), QStringLiteral("0"));
    screen.type(screen.edit(3, 2), QStringLiteral("1"));
    screen.click("calculateButton");
    QVERIFY(screen.shows("trimmingError"));
    QCOMPARE(screen.text("trimmingError"), QStringLiteral("Load exceeds entered available capacity for Hold 4."));
    QCOMPARE(
        screen.find<QLabel>("trimmingError")->palette().color(QPalette::WindowText).name(), QStringLiteral("#e07b1a"));
    QVERIFY(!screen.shows("predictedCard"));
    screen.type(screen.edit(3, 2), QString());
    QVERIFY(!screen.shows("trimmingError")); // any edit clears the message
}

void FinalTrimmingViewTest::lcgFocusLossReorders()
{
    Screen screen;
    const QStringList lcgs {"50", "120", "90", "20", "150"};
    for (int i = 0; i < 4; ++i)
        screen.type(screen.edit(i, 1), lcgs[i]);
    screen.type(screen.edit(2, 2), QStringLiteral("77"));
    QLineEdit* last = screen.edit(4, 1);
    screen.type(last, lcgs[4]);
    QCOMPARE(screen.edit(0, 1)->text(), QStringLiteral("50")); // not yet: the field still has the focus
    // The window may never become active without a window manager: the focus loss is sent.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(last, &leave);
    QCOMPARE(screen.edit(0, 1)->text(), QStringLiteral("150"));
    QCOMPARE(screen.edit(1, 1)->text(), QStringLiteral("120"));
    QCOMPARE(screen.edit(2, 1)->text(), QStringLiteral("90"));
    QCOMPARE(screen.edit(2, 2)->text(), QStringLiteral("77")); // the load moved with its hold
    QCOMPARE(screen.edit(4, 1)->text(), QStringLiteral("20"));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(screen.edit(i, 0)->text(), QStringLiteral("Hold ") + QString::number(i + 1));
    QCOMPARE(last, screen.edit(0, 1)); // the same field widget, moved
    QCOMPARE(screen.state.finalTrimming()["holds"][0]["lcg"].get<std::string>(), std::string("150"));
}

void FinalTrimmingViewTest::chooserNamesAndSelection()
{
    Screen screen;
    screen.type(screen.edit(2, 0), QString());
    auto* chooser = screen.find<QComboBox>("holdChooser");
    QCOMPARE(chooser->itemText(2), QStringLiteral("Hold 3"));
    QCOMPARE(screen.edit(2, 0)->text(), QString());
    screen.type(screen.edit(1, 0), QStringLiteral("No. 2 – deep tank"));
    QCOMPARE(chooser->itemText(1), QStringLiteral("No. 2 – deep tank"));
    chooser->setCurrentIndex(4);
    Q_EMIT chooser->activated(4);
    QCOMPARE(screen.view->planner()->selectedHold(), 4);
    QTest::mouseClick(screen.find<QToolButton>("removeHoldButton"), Qt::LeftButton);
    QCOMPARE(screen.view->planner()->selectedHold(), 3);
    QCOMPARE(chooser->currentIndex(), 3);
}

void FinalTrimmingViewTest::singleHoldPlanThroughTheScreen()
{
    Screen screen;
    loadWorkedExample(screen.state);
    enterFiveHolds(screen, {"100", "200", "", "", ""});
    screen.type(screen.edit(4, 3), QStringLiteral("900"));
    auto* chooser = screen.find<QComboBox>("holdChooser");
    chooser->setCurrentIndex(4);
    Q_EMIT chooser->activated(4);
    screen.type(screen.find<TrimmingField>("targetField")->lineEdit(), QStringLiteral("0,8"));
    screen.click("solveButton");
    QVERIFY2(!screen.shows("trimmingError"), qPrintable(screen.text("trimmingError")));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(screen.edit(i, 2)->text(), QStringLiteral("0"));
    const QString load = screen.edit(4, 2)->text();
    QVERIFY(load.contains(QLatin1Char('.')) && load.section(QLatin1Char('.'), 1).size() == 2);
    QVERIFY(screen.shows("predictedCard"));
    const TrimEstimate& r = *screen.view->planner()->result();
    QVERIFY2(std::abs(r.aft - r.fwd - 0.8) < 1e-3, qPrintable(QString::number(r.aft - r.fwd)));
    QCOMPARE(screen.effects().size(), 1);

    screen.type(screen.find<TrimmingField>("targetField")->lineEdit(), QStringLiteral("5"));
    screen.click("solveButton");
    QCOMPARE(screen.text("trimmingError"),
        QStringLiteral("Target trim is outside the available capacity or hydrostatic range."));
}

void FinalTrimmingViewTest::datumChooser()
{
    Screen screen;
    loadWorkedExample(screen.state);
    enterFiveHolds(screen, {"", "", "", "", ""});
    auto* datum = screen.find<QComboBox>("datumChooser");
    datum->setCurrentIndex(1);
    Q_EMIT datum->activated(1);
    QVERIFY(screen.view->planner()->midships());
    QCOMPARE(screen.state.finalTrimming()["midships"].get<bool>(), true);
    QCOMPARE(screen.edit(0, 1)->text(), QStringLiteral("150")); // the texts are not converted
    screen.click("calculateButton");
    QCOMPARE(screen.text("trimmingError"), QStringLiteral("LCG for Hold 1 must lie between AP and FP."));
}

void FinalTrimmingViewTest::dropDownsMatchTheFields()
{
    Screen screen;
    loadWorkedExample(screen.state);
    QLineEdit* field = screen.edit(0, 1);
    const QImage fieldImage = field->grab().toImage();
    const QColor fieldFill = fieldImage.pixelColor(fieldImage.width() - 6, fieldImage.height() / 2);
    for (const char* name : {"datumChooser", "holdChooser"}) {
        auto* box = screen.find<QComboBox>(name);
        QVERIFY(box->isVisible());
        QCOMPARE(box->height(), field->height());
        QCOMPARE(box->font().pixelSize(), field->font().pixelSize());
        // The same fill as the text fields, inside the frame and clear of the text.
        const QImage image = box->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 4).name(), fieldFill.name());
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 5).name(), fieldFill.name());
    }
}

void FinalTrimmingViewTest::sceneFollowsTheTexts()
{
    Screen screen;
    loadWorkedExample(screen.state);
    QVERIFY(screen.shows("sceneCard"));
    HoldSceneWidget* scene = screen.view->holdScene();
    QCOMPARE(scene->height(), 340);
    QCOMPARE(scene->scene().lbp, 180.0);
    QCOMPARE(scene->scene().breadth, 30.0);
    QCOMPARE(scene->scene().holds.size(), std::size_t(5));
    QVERIFY(!scene->scene().holds[0].lcg);
    screen.type(screen.edit(0, 1), QStringLiteral("150"));
    screen.type(screen.edit(0, 2), QStringLiteral("12,5"));
    QCOMPARE(scene->scene().holds[0].lcg.value_or(-1), 150.0);
    QCOMPARE(scene->scene().holds[0].weight, 12.5);

    const QList<QWidget*> labels = scene->findChildren<QWidget*>(QStringLiteral("holdSceneLabel"));
    QCOMPARE(labels.size(), 5);
    QCOMPARE(labels[0]->accessibleName(), QStringLiteral("H1 Hold 1"));

    // Dragging turns the view; a new planner starts from the first angles.
    QTest::mousePress(scene, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(scene, QPoint(150, 120));
    QTest::mouseRelease(scene, Qt::LeftButton, {}, QPoint(150, 120));
    QVERIFY(scene->viewState().yaw != HoldSceneState::initialYaw);
    screen.state.trimmingViewGeneration += 1;
    screen.state.notifyStateUpdated();
    QCOMPARE(scene->viewState().yaw, HoldSceneState::initialYaw);
    QCOMPARE(scene->viewState().pitch, HoldSceneState::initialPitch);
}

void FinalTrimmingViewTest::planReopensFromSurveyFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.klt"));
    Screen screen;
    loadWorkedExample(screen.state);
    enterFiveHolds(screen, {"1 200", "12,50", "", "0", "7e1"});
    screen.type(screen.edit(1, 0), QStringLiteral("No. 2 – forward"));
    screen.type(screen.edit(3, 3), QStringLiteral(" 900 "));
    auto* datum = screen.find<QComboBox>("datumChooser");
    datum->setCurrentIndex(1);
    Q_EMIT datum->activated(1);
    screen.type(screen.find<TrimmingField>("targetField")->lineEdit(), QStringLiteral("+0,20"));
    const std::string saved = screen.state.finalTrimming().dump();

    QSignalSpy finished(&documentOf(screen.state), &SurveyDocument::surveyFileFinished);
    documentOf(screen.state).saveSurveyPath(path);
    QVERIFY(finished.wait(5000));
    // Something else in between, then the file again.
    QTest::mouseClick(screen.find<QToolButton>("removeHoldButton"), Qt::LeftButton);
    screen.type(screen.edit(0, 2), QStringLiteral("5"));
    documentOf(screen.state).openSurveyPath(path);
    QVERIFY(finished.wait(5000));

    QCOMPARE(screen.view->holdBlocks().size(), std::size_t(5));
    const QStringList names {"Hold 1", "No. 2 – forward", "Hold 3", "Hold 4", "Hold 5"};
    const QStringList loads {"1 200", "12,50", "", "0", "7e1"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(screen.edit(i, 0)->text(), names[i]);
        QCOMPARE(screen.edit(i, 1)->text(), fiveLcgs[i]);
        QCOMPARE(screen.edit(i, 2)->text(), loads[i]);
    }
    QCOMPARE(screen.edit(3, 3)->text(), QStringLiteral(" 900 "));
    QCOMPARE(screen.find<TrimmingField>("targetField")->lineEdit()->text(), QStringLiteral("+0,20"));
    QCOMPARE(screen.find<QComboBox>("datumChooser")->currentIndex(), 1);
    QCOMPARE(screen.state.finalTrimming().dump(), saved);
    QCOMPARE(screen.view->planner()->settings().dump(), saved);
}

void FinalTrimmingViewTest::openedSurveyDiscardsThePlanner()
{
    Screen screen;
    TrimmingPlanner* before = screen.view->planner();
    QPointer<TrimmingPlanner> watch(before);
    screen.type(screen.edit(0, 1), QStringLiteral("33"));
    screen.state.setFinalTrimming(nlohmann::ordered_json::parse(
        R"({"midships":false,"target":"","holds":[{"name":"Hold 9","lcg":"40"},{"name":"Aft","lcg":"60"}]})"));
    screen.state.trimmingViewGeneration += 1;
    screen.state.notifyStateUpdated();
    QVERIFY(!watch);
    QCOMPARE(screen.view->holdBlocks().size(), std::size_t(2));
    QCOMPARE(screen.edit(0, 0)->text(), QStringLiteral("Aft"));
    QCOMPARE(screen.edit(1, 0)->text(), QStringLiteral("Hold 2"));
    QCOMPARE(screen.edit(1, 1)->text(), QStringLiteral("40"));
    // The reordered plan went back to the home state at once.
    QCOMPARE(screen.state.finalTrimming()["holds"][0]["name"].get<std::string>(), std::string("Aft"));

    // A state update without a new identity keeps the planner.
    TrimmingPlanner* now = screen.view->planner();
    screen.state.notifyStateUpdated();
    QCOMPARE(screen.view->planner(), now);
}

void FinalTrimmingViewTest::informationDialogCopiesLinks()
{
    Screen screen;
    QStringList messages;
    QObject::connect(&documentOf(screen.state), &SurveyDocument::messageRequested,
        [&messages](const UserMessage& message) { messages << message.text; });
    auto* button = screen.view->findChild<TrimmingInformationButton*>();
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("Calculation method and sources"));
    QTest::mouseClick(button, Qt::LeftButton);
    TrimmingInformationDialog* dialog = button->dialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Final Trimming — Calculation Information"));
    const QList<QPushButton*> copies = dialog->findChildren<QPushButton*>(QStringLiteral("copySourceLink"));
    QCOMPARE(copies.size(), 2);
    const auto& references = trimmingReferences();
    QCOMPARE(references[0].title, QStringLiteral("US Navy Salvage Manual, Volume 1, §§ 4-3.1 and 4-3.2"));
    QCOMPARE(references[1].title, QStringLiteral("Directorate General of Shipping, STCW syllabus, Trim and list"));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(references[i].address.startsWith(QStringLiteral("https://")));
        QVERIFY(references[i].address.contains(QStringLiteral(".pdf#page=")));
        QCOMPARE(copies[i]->text(), QStringLiteral("Copy source link"));
        QTest::mouseClick(copies[i], Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), references[i].address);
    }
    QCOMPARE(messages, QStringList({"Source link copied", "Source link copied"}));
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    const bool hasLimitations = std::any_of(
        labels.begin(), labels.end(), [](QLabel* l) { return l->text() == QStringLiteral("Limitations"); });
    QVERIFY(hasLimitations);
    dialog->reject();
}

void FinalTrimmingViewTest::manualOpensInTurkish()
{
    Screen screen;
    auto* button = screen.view->findChild<TrimmingManualButton*>();
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("User manual / Kullanım kılavuzu"));
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<TrimmingManualDialog> dialog = button->dialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(dialog->turkish());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("manualTitle"))->text(),
        QStringLiteral("Final Trimming Kullanım Kılavuzu"));
    QCOMPARE(dialog->findChild<QToolButton*>(QStringLiteral("manualClose"))->toolTip(), QStringLiteral("Kapat"));
    QVERIFY(dialog->height() <= static_cast<int>(screen.window.height() * 0.85));
    QVERIFY(dialog->width() <= 760);

    // Scrolled down, then English: the other language from its first section.
    QScrollBar* bar = dialog->sections()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("manualEnglish")), Qt::LeftButton);
    QVERIFY(!dialog->turkish());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("manualTitle"))->text(),
        QStringLiteral("Final Trimming User Manual"));
    QCOMPARE(dialog->findChild<QToolButton*>(QStringLiteral("manualClose"))->toolTip(), QStringLiteral("Close"));
    QCOMPARE(dialog->sections()->verticalScrollBar()->value(), 0);
    const QList<QLabel*> texts = dialog->sections()->widget()->findChildren<QLabel*>(QStringLiteral("manualText"));
    QCOMPARE(texts.size(), 7);
    QVERIFY(texts.first()->text().startsWith(QStringLiteral("Enter the vessel LBP")));
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("manualClose")), Qt::LeftButton);
    QTRY_VERIFY(!dialog);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->dialog());
    QVERIFY(button->dialog()->turkish());
    QVERIFY(button->dialog()->findChild<QPushButton*>(QStringLiteral("manualTurkish"))->isChecked());
    button->dialog()->reject();

    // On a low window the manual stays within 85% of its height and scrolls.
    screen.window.resize(1100, 300);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->dialog()->maximumHeight() <= 255);
    QVERIFY(button->dialog()->height() <= 255);
    button->dialog()->reject();
}

void FinalTrimmingViewTest::screenshotOfFiveHolds()
{
    Screen screen;
    loadWorkedExample(screen.state);
    enterFiveHolds(screen, {"600", "300", "", "150", "450"});
    screen.type(screen.edit(0, 3), QStringLiteral("800"));
    screen.type(screen.edit(4, 3), QStringLiteral("900"));
    screen.click("calculateButton");
    QVERIFY(screen.shows("predictedCard"));
    // The scene's labels keep inside the drawing and do not cover each other.
    const std::vector<SceneLabel> labels = screen.view->holdScene()->labels();
    QCOMPARE(labels.size(), std::size_t(5));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(screen.view->holdScene()->size())).contains(labels[i].box));
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY(!labels[i].box.intersects(labels[j].box));
    }
    // Bow first: H1 (LCG 150) stands right of H5 (LCG 50) at the first view angles.
    QVERIFY(labels[0].anchor.x() > labels[4].anchor.x());
    const QByteArray out = qgetenv("KELTORA_TRIM_SCREENSHOT");
    if (!out.isEmpty()) {
        screen.window.resize(1280, 1900);
        screen.view->resize(1280, 1900);
        QTest::qWait(50);
        screen.view->grab().save(QString::fromLocal8Bit(out));
    }
}

void FinalTrimmingViewTest::homeTabHoldsTheTrimmingView()
{
    const bool screenshot = !qEnvironmentVariableIsEmpty("KELTORA_TRIM_HOME_SCREENSHOT");
    if (screenshot)
        KeltoraApp::prepareToolkit();
    SurveyModel job;
    KeltoraHome home(documentOf(job));
    home.resize(1280, 720);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    int index = -1;
    for (int i = 0; i < home.tabs()->count(); ++i) {
        if (home.tabs()->tabText(i) == QStringLiteral("Final Trimming"))
            index = i;
    }
    QCOMPARE(index, 4);

    // Opening the worked example through the home state gives a fresh planner from the file.
    QSignalSpy finished(&documentOf(*home.state()), &SurveyDocument::surveyFileFinished);
    documentOf(*home.state()).openSurveyPath(workedExamplePath());
    QVERIFY(finished.wait(5000));
    calculateAsTheButtonDoes(*home.state(), Survey::initial);
    calculateAsTheButtonDoes(*home.state(), Survey::final);
    home.tabs()->setCurrentIndex(index);
    // The screen is built when its tab is first shown.
    auto* view = qobject_cast<FinalTrimmingView*>(home.screen(index));
    QVERIFY(view);
    QCOMPARE(view->holdBlocks().size(), std::size_t(5));
    QVERIFY(view->findChild<QWidget*>(QStringLiteral("sceneCard"))->isVisibleTo(view));

    if (screenshot) {
        const QStringList lcgs {"150", "125", "100", "75", "50"};
        const QStringList loads {"600", "300", "", "150", "450"};
        for (int i = 0; i < 5; ++i) {
            view->holdBlocks()[i]->lcgField()->lineEdit()->setText(lcgs[i]);
            Q_EMIT view->holdBlocks()[i]->lcgField()->lineEdit()->textEdited(lcgs[i]);
            view->holdBlocks()[i]->weightField()->lineEdit()->setText(loads[i]);
            Q_EMIT view->holdBlocks()[i]->weightField()->lineEdit()->textEdited(loads[i]);
        }
        view->planner()->calculate();
        QTest::qWait(100);
        home.grab().save(QString::fromLocal8Bit(qgetenv("KELTORA_TRIM_HOME_SCREENSHOT")));
        auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("finalTrimmingScroll"));
        scroll->ensureWidgetVisible(view->holdScene());
        QTest::qWait(100);
        home.grab().save(
            QString::fromLocal8Bit(qgetenv("KELTORA_TRIM_HOME_SCREENSHOT")) + QStringLiteral(".scene.png"));
        auto* information = view->findChild<TrimmingInformationButton*>();
        QTest::mouseClick(information, Qt::LeftButton);
        QTest::qWait(100);
        information->dialog()->grab().save(
            QString::fromLocal8Bit(qgetenv("KELTORA_TRIM_HOME_SCREENSHOT")) + QStringLiteral(".information.png"));
        information->dialog()->reject();
        auto* manual = view->findChild<TrimmingManualButton*>();
        QTest::mouseClick(manual, Qt::LeftButton);
        QTest::qWait(100);
        manual->dialog()->grab().save(
            QString::fromLocal8Bit(qgetenv("KELTORA_TRIM_HOME_SCREENSHOT")) + QStringLiteral(".manual.png"));
        manual->dialog()->reject();
    }
}

KELTORA_TEST(FinalTrimmingViewTest)
#include "tst_final_trimming_view.moc"
