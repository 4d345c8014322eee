#include "calculation/survey_stages.h"
#include "common/ui/floating_label_field.h"
#include "common/ui/theme.h"
#include "support/painted_pixels.h"
#include "support/screenshot.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "tanks/ui/tank_lines_model.h"
#include "tanks/ui/tank_worksheet_preview.h"
#include "vessel3d/ui/ship_plan_preview.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"
#include "workspace/ui/stage_cards.h"

#include <QComboBox>
#include <QLabel>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace keltora;

namespace {

const QString stagedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/staged-loading.klt");
const QString tankExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/tank-survey.klt");

// The widget's rectangle in the coordinates of `root`.
QRect placed(const QWidget* widget, const QWidget* root)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

QLineEdit* fieldNamed(QWidget* card, const QString& accessibleName)
{
    for (QLineEdit* edit : card->findChildren<QLineEdit*>()) {
        if (edit->accessibleName() == accessibleName)
            return edit;
    }
    return nullptr;
}

QPushButton* buttonNamed(QWidget* card, const QString& accessibleName)
{
    for (QPushButton* button : card->findChildren<QPushButton*>()) {
        if (button->accessibleName() == accessibleName)
            return button;
    }
    return nullptr;
}

} // namespace

// The intermediate surveys on the Draft Survey tab: added, named, typed into, moved, collapsed
// and removed from the keyboard and the mouse, every edit in the model.
class StageCardsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addNameAndType()
    {
        SurveyModel state;
        StageCards cards(documentOf(state));
        cards.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards));
        QTest::mouseClick(cards.addButton(), Qt::LeftButton);
        QCOMPARE(state.stages().size(), std::size_t(1));
        QWidget* card = cards.card(0);
        QVERIFY(card);
        // The new stage's name field takes the keys.
        QLineEdit* name = fieldNamed(card, QStringLiteral("Stage 1 name"));
        QVERIFY(name);
        QCOMPARE(cards.focusWidget(), name);
        QTest::keyClicks(name, QStringLiteral("After hold 3"));
        QCOMPARE(state.stages()[0].inputs.name, QStringLiteral("After hold 3"));
        // The other fields now lead with the stage's name.
        QLineEdit* fpPort = fieldNamed(card, QStringLiteral("After hold 3 FWD Port (m)"));
        QVERIFY(fpPort);
        QTest::keyClicks(fpPort, QStringLiteral("6.78"));
        QCOMPARE(state.stages()[0].inputs.input(SurveyRole::fpPort), QStringLiteral("6.78"));
        QVERIFY(buttonNamed(card, QStringLiteral("After hold 3 Remove")));
        // A text the model is given shows in the card.
        state.setStageInput(0, SurveyRole::density, QStringLiteral("1.018"));
        QCOMPARE(
            fieldNamed(card, QStringLiteral("After hold 3 Water density (t/m³)"))->text(), QStringLiteral("1.018"));
        // Every reachable widget of the card has an accessible name.
        for (QWidget* widget : card->findChildren<QWidget*>()) {
            if (widget->focusPolicy() != Qt::NoFocus && widget->isVisible())
                QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
        }
    }

    // Removing a stage with readings asks first; "No" keeps it, an empty stage goes at once.
    void removeAsksWhenTheStageHoldsReadings_data()
    {
        QTest::addColumn<bool>("withReadings");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("removed");
        QTest::newRow("readings, kept") << true << false << true << false;
        QTest::newRow("readings, removed") << true << true << true << true;
        QTest::newRow("no readings") << false << false << false << true;
    }
    void removeAsksWhenTheStageHoldsReadings()
    {
        QFETCH(bool, withReadings);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, removed);
        SurveyModel state;
        state.addStage(QStringLiteral("After hold 3"));
        if (withReadings)
            state.setStageInput(0, SurveyRole::aftStbd, QStringLiteral("8.12"));
        StageCards cards(documentOf(state));
        QStringList questions;
        cards.setRemoveQuestion([&](QWidget*, const QString& stage) {
            questions << stage;
            return answer;
        });
        QPushButton* remove = buttonNamed(cards.card(0), QStringLiteral("After hold 3 Remove"));
        QVERIFY(remove);
        remove->click();
        QCOMPARE(!questions.isEmpty(), asked);
        QCOMPARE(state.stages().empty(), removed);
        if (asked)
            QCOMPARE(questions.front(), QStringLiteral("After hold 3"));
    }

    void moveAndCollapse()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(stagedExample));
        StageCards cards(documentOf(state));
        cards.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards));
        QPushButton* down = buttonNamed(cards.card(0), QStringLiteral("After hold 3 Move down"));
        QVERIFY(down && !buttonNamed(cards.card(0), QStringLiteral("After hold 3 Move up"))->isEnabled());
        down->click();
        QCOMPARE(state.stages()[1].inputs.name, QStringLiteral("After hold 3"));
        QVERIFY(fieldNamed(cards.card(1), QStringLiteral("After hold 3 FWD Port (m)")));
        QCOMPARE(
            fieldNamed(cards.card(1), QStringLiteral("After hold 3 FWD Port (m)"))->text(), QStringLiteral("6.78"));

        auto* collapse = cards.card(1)->findChild<QToolButton*>();
        QVERIFY(collapse);
        QTRY_VERIFY(fieldNamed(cards.card(1), QStringLiteral("After hold 3 FWD Port (m)"))->isVisible());
        collapse->setFocus();
        QTest::keyClick(collapse, Qt::Key_Space);
        QVERIFY(!fieldNamed(cards.card(1), QStringLiteral("After hold 3 FWD Port (m)"))->isVisible());
        QCOMPARE(collapse->accessibleName(), QStringLiteral("After hold 3 Expand"));
        // Collapsed stays collapsed when the cards are made again.
        state.moveStage(1, 0);
        QTRY_VERIFY(cards.card(0)->isVisible());
        QVERIFY(!fieldNamed(cards.card(0), QStringLiteral("After hold 3 FWD Port (m)"))->isVisible());
    }

    // On the form the stages stand between the initial and the final survey, in reading order;
    // without any, the two survey cards stand side by side and the button that adds one below.
    void stagesStandBetweenTheSurveyCards_data()
    {
        QTest::addColumn<bool>("withStages");
        QTest::newRow("a loading in stages") << true;
        QTest::newRow("two surveys") << false;
    }
    void stagesStandBetweenTheSurveyCards()
    {
        QFETCH(bool, withStages);
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(stagedExample));
        if (!withStages) {
            while (!state.stages().empty())
                state.removeStage(0);
        }
        DraftSurveyFormView view(&documentOf(state), makeShipPlanPreview);
        view.resize(1280, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QWidget* root = view.widget();
        auto* cards = view.findChild<StageCards*>();
        QVERIFY(cards);
        const QRect initial = placed(view.surveyCardWidget(Survey::initial), root);
        const QRect final = placed(view.surveyCardWidget(Survey::final), root);
        QTRY_VERIFY(placed(cards, root).height() > 0);
        const QRect stages = placed(cards, root);
        if (withStages) {
            QVERIFY(!view.cardsSideBySide());
            QVERIFY(initial.bottom() < stages.top());
            QVERIFY(stages.bottom() < final.top());
            QVERIFY(placed(cards->card(2), root).bottom() < final.top());
        } else {
            QVERIFY(view.cardsSideBySide());
            QCOMPARE(initial.top(), final.top());
            QVERIFY(stages.top() > std::max(initial.bottom(), final.bottom()));
        }
        // A stage added (or the last removed) moves them.
        if (withStages) {
            while (!state.stages().empty())
                state.removeStage(0);
            QTRY_VERIFY(view.cardsSideBySide());
        } else {
            state.addStage(QStringLiteral("After hold 3"));
            QTRY_VERIFY(!view.cardsSideBySide());
        }
    }

    // Each stage has its own reading condition, chosen on its card from the keyboard; once
    // calculated the card shows its uncertainty since the survey before and on board, and a
    // worse condition widens it.
    void readingConditionAndUncertainty()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(stagedExample));
        StageCards cards(documentOf(state));
        cards.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards));
        QVERIFY(state.calculate(Survey::initial).succeeded());
        QVERIFY(state.calculateStage(0).succeeded());
        QVERIFY(state.calculateStage(1).succeeded());
        auto* interval = cards.card(1)->findChild<QLabel*>(QStringLiteral("stageInterval"));
        QVERIFY(interval);
        QTRY_VERIFY(interval->text().contains(QStringLiteral(" t since the survey before · ± ")));
        QVERIFY(interval->text().startsWith(QStringLiteral("Uncertainty (95 %): ± ")));
        QCOMPARE(interval->accessibleName(), QStringLiteral("Shipper B complete uncertainty"));
        const QString calm = interval->text();
        // The third stage is not calculated: no interval.
        QVERIFY(!cards.card(2)->findChild<QLabel*>(QStringLiteral("stageInterval"))->isVisible());

        auto* condition = cards.card(1)->findChild<QComboBox*>(QStringLiteral("stageReadingCondition"));
        QVERIFY(condition);
        QCOMPARE(condition->accessibleName(), QStringLiteral("Shipper B complete reading condition"));
        condition->setFocus();
        QTest::keyClick(condition, Qt::Key_End);
        QCOMPARE(state.stages()[1].inputs.readingCondition, ReadingCondition::swell);
        QVERIFY(state.isStageCurrent(1));
        QTRY_VERIFY(interval->text().contains(QStringLiteral(" since the survey before")) && interval->text() != calm);
        // The condition given by the model shows in the box.
        state.setStageReadingCondition(1, ReadingCondition::moderate);
        QCOMPARE(condition->currentData().toInt(), static_cast<int>(ReadingCondition::moderate));
    }

    // A stage's deductible weights that its tank lines give are shown computed from the tanks,
    // as the survey cards show theirs, and are not typed.
    void deductiblesFromTanks()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(tankExample));
        const int stage = state.addStage(QStringLiteral("Tanks as final"));
        for (int r = 0; r < surveyRoleCount; ++r) {
            const auto role = static_cast<SurveyRole>(r);
            state.setStageInput(stage, role, state.field(Survey::final, role)->text());
        }
        QVERIFY(state.setStageTankLines(stage, state.tankLines(Survey::final)).isEmpty());
        StageCards cards(documentOf(state));
        const TankWorksheetPreview final = previewTankWorksheet(state.snapshot(), Survey::final);
        for (const auto& [role, name] : {std::pair {SurveyRole::ballastWater, "Ballast water (t)"},
                 std::pair {SurveyRole::fuelOil, "Fuel oil (t)"}}) {
            auto* field = qobject_cast<FloatingLabelField*>(
                fieldNamed(cards.card(0), QStringLiteral("Tanks as final ") + QLatin1String(name)));
            QVERIFY(field);
            QVERIFY(field->isComputed());
            QCOMPARE(field->computedTag(), QStringLiteral("from tanks"));
            QCOMPARE(field->text(), worksheetFigure(final.deduction(role)));
            QVERIFY(field->isReadOnly());
        }
        // Without tank lines the typed weights stand again.
        state.setStageTankLines(stage, {});
        auto* ballast = qobject_cast<FloatingLabelField*>(
            fieldNamed(cards.card(0), QStringLiteral("Tanks as final Ballast water (t)")));
        QTRY_VERIFY(!ballast->isComputed());
    }

    // A stage whose trim lies outside the trimmed tables is refused with the even-keel method on
    // offer, as a survey is; taking the offer calculates it by that method and says so.
    void stageBeyondTheTrimmedTablesOffersEvenKeel()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(stagedExample));
        // The stage read through the even-keel table: what the offer must give.
        QVERIFY(state.calculate(Survey::initial).succeeded());
        const SurveyCalculation evenKeel = calculateStage(state.snapshot(), 0);
        QVERIFY2(evenKeel.succeeded(), qPrintable(evenKeel.failure));
        QVERIFY(evenKeel.results.trim > 0.2);
        // A book with tables for trims 0 and 0.2 m only: both surveys and the stage lie beyond them.
        QVERIFY(state.addTrimTable(0.2));
        QVERIFY(state.calculate(Survey::initial, TrimBeyondTables::useEvenKeel).succeeded());
        StageCards cards(documentOf(state));
        std::vector<UserMessage> messages;
        connect(&documentOf(state), &SurveyDocument::messageRequested, this,
            [&messages](const UserMessage& message) { messages.push_back(message); });
        cards.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards));

        QPushButton* calculate = buttonNamed(cards.card(0), QStringLiteral("After hold 3 Calculate"));
        QVERIFY(calculate);
        QTest::mouseClick(calculate, Qt::LeftButton);
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY(!state.isStageCurrent(0));
        QCOMPARE(messages.back().kind, MessageKind::failure);
        QVERIFY2(messages.back().text.startsWith(QStringLiteral("After hold 3 calculation failed: The true trim of ")),
            qPrintable(messages.back().text));
        QVERIFY(messages.back().text.endsWith(
            QStringLiteral(" Use even keel to read the trim-0 table with the trim corrections instead.")));
        QCOMPARE(messages.back().actionText, QStringLiteral("Use even keel"));
        QVERIFY(messages.back().action);

        messages.back().action();
        QCOMPARE(messages.size(), std::size_t(2));
        QVERIFY(state.isStageCurrent(0));
        const SurveyResults& results = state.stages()[0].stored.results;
        QCOMPARE(results.method, SurveyResults::Method::evenKeelBeyondTrims);
        QCOMPARE(results.displacement, evenKeel.results.displacement);
        QCOMPARE(messages.back().text,
            QStringLiteral("After hold 3 calculated. The trim is outside the trimmed tables: the even-keel "
                           "table was read, with the trim corrections."));
        QVERIFY(messages.back().actionText.isEmpty());
        // The card says which method gave its figures.
        auto* status = cards.card(0)->findChild<QLabel*>(QStringLiteral("stageStatus"));
        QVERIFY(status);
        QVERIFY2(status->text().endsWith(QStringLiteral(" · even-keel table, with the trim corrections")),
            qPrintable(status->text()));
        test::saveScreenshot(&cards, QStringLiteral("stage_even_keel.png"));

        // A stage gone before the offer is taken: the offer does nothing.
        QTest::mouseClick(calculate, Qt::LeftButton);
        const std::function<void()> late = messages.back().action;
        QVERIFY(late);
        state.removeStage(0);
        const std::size_t before = messages.size();
        late();
        QCOMPARE(messages.size(), before);
    }

    // The card's buttons and "Add intermediate survey" have the form's outlined look: the page's
    // dark fill behind aqua text, not a light system button.
    void buttonsHaveTheFormsLook()
    {
        SurveyModel state;
        state.addStage(QStringLiteral("After hold 3"));
        DraftSurveyFormView view(&documentOf(state), makeShipPlanPreview);
        view.resize(1280, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* cards = view.findChild<StageCards*>();
        QVERIFY(cards);
        for (QPushButton* button :
            {cards->addButton(), buttonNamed(cards->card(0), QStringLiteral("After hold 3 Remove"))}) {
            QVERIFY(button);
            QCOMPARE(button->property("kind").toString(), QStringLiteral("outlined"));
            view.ensureWidgetVisible(button, 0, 40);
            QCoreApplication::processEvents();
            QVERIFY2(test::darkShare(button) > 0.6, qPrintable(button->text()));
            QVERIFY2(test::pixelsNear(button, theme::aqua) > 20, qPrintable(button->text()));
        }
    }

    // The cards on the form, calculated, as a picture when KELTORA_SCREENSHOTS names a folder.
    void stagesOnTheForm()
    {
        SurveyModel state;
        applySurveyFile(state, readSurveyFile(stagedExample));
        DraftSurveyFormView view(&documentOf(state), makeShipPlanPreview);
        view.resize(1280, 1000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(state.calculate(Survey::initial).succeeded());
        QVERIFY(state.calculateStage(0).succeeded());
        QVERIFY(state.calculateStage(1).succeeded());
        state.setStageInput(1, SurveyRole::fpPort, QStringLiteral("7.36"));
        auto* cards = view.findChild<StageCards*>();
        QVERIFY(cards);
        QWidget* card = cards->card(0);
        QVERIFY(card->isVisible());
        const auto* status = card->findChild<QWidget*>(QStringLiteral("stageStatus"));
        QVERIFY(status);
        QVERIFY(card->findChildren<QLineEdit*>().size() > 16);
        // The first stage's uncertainty is in before the picture is taken.
        QTRY_VERIFY(
            card->findChild<QLabel*>(QStringLiteral("stageInterval"))->text().contains(QStringLiteral(" on board")));
        view.ensureWidgetVisible(cards->card(1), 0, 40);
        QTest::qWait(50);
        if (const QString folder = qEnvironmentVariable("KELTORA_SCREENSHOTS"); !folder.isEmpty())
            QVERIFY(view.grab().save(folder + QStringLiteral("/stages-on-the-form.png")));
        if (const QString folder = qEnvironmentVariable("KELTORA_SCREENSHOTS"); !folder.isEmpty()) {
            view.ensureWidgetVisible(view.surveyCardWidget(Survey::final), 0, 300);
            QTest::qWait(50);
            QVERIFY(view.grab().save(folder + QStringLiteral("/stages-before-the-final-survey.png")));
        }
    }
};

KELTORA_TEST(StageCardsTest)
#include "tst_stage_cards.moc"
