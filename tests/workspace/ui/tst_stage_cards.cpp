#include "support/test_document.h"
#include "support/test_registry.h"
#include "vessel3d/ui/ship_plan_preview.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"
#include "workspace/ui/stage_cards.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace keltora;

namespace {

const QString stagedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/staged-loading.klt");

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
        view.ensureWidgetVisible(cards->card(1), 0, 40);
        QTest::qWait(50);
        if (const QString folder = qEnvironmentVariable("KELTORA_SCREENSHOTS"); !folder.isEmpty())
            QVERIFY(view.grab().save(folder + QStringLiteral("/stages-on-the-form.png")));
    }
};

KELTORA_TEST(StageCardsTest)
#include "tst_stage_cards.moc"
