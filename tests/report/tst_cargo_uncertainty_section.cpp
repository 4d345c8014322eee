#include "calculation/uncertainty.h"
#include "common/ui/style_sheet.h"
#include "report/cargo_uncertainty_text.h"
#include "report/ui/cargo_uncertainty_section.h"
#include "report/ui/draft_report_view.h"
#include "report/ui/uncertainty_budget_chart.h"
#include "report_test_support.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"
#include "workspace/ui/information_page.h"
#include "workspace/ui/uncertainty_settings_editor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace keltora;

namespace {

const QColor amber {0x9A, 0x5B, 0x00};
const QColor teal {0x00, 0x7F, 0x86};

// Settings under which the worked example's interval stays within the allowance.
UncertaintySettings smallUncertainties()
{
    UncertaintySettings settings;
    settings.typedDeductiblePercent = 0.1;
    settings.hydrometer = 0.0001;
    settings.densitySampling = 0.0001;
    return settings;
}

// Whether the label is painted with text of the colour (its darkest pixels are).
bool paintedIn(QLabel* label, const QColor& colour)
{
    const QImage image = label->grab().toImage();
    int matching = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 12 && std::abs(pixel.green() - colour.green()) < 12
                && std::abs(pixel.blue() - colour.blue()) < 12)
                ++matching;
        }
    }
    return matching > 20;
}

struct Screen
{
    SurveyModel state;
    std::unique_ptr<DraftReportView> view;

    // The page is built before the surveys are calculated, as the application builds it.
    Screen()
    {
        style::ensureApplicationStyleSheet();
        test::loadWorkedExample(state, false);
        view = std::make_unique<DraftReportView>(&documentOf(state));
        view->resize(1200, 900);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        documentOf(state).calculate(Survey::initial);
        documentOf(state).calculate(Survey::final);
        QTRY_VERIFY(section()->isVisible());
    }
    CargoUncertaintySection* section() const { return view->uncertaintySection(); }
};

} // namespace

class CargoUncertaintySectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The calculated worked example: the cargo with its interval, the allowance it takes, the
    // line that names what to read again, the budget in the table and in the bars.
    void showsTheCargoWithItsBudget()
    {
        Screen screen;
        CargoUncertaintySection* section = screen.section();
        QVERIFY(section->isVisible());
        const CargoUncertainty expected
            = calculateUncertainty(screen.state.snapshot(), screen.state.uncertaintySettings());
        QVERIFY(QRegularExpression(QStringLiteral("^4,479\\.6 t ± \\d+\\.\\d t \\(95 %\\)$"))
                    .match(section->headline()->text())
                    .hasMatch());
        QCOMPARE(section->advice()->text(), expected.advice);
        // Each survey's displacement with its own interval.
        QVERIFY(section->displacements()->isVisible());
        QCOMPARE(section->displacements()->text(),
            QStringLiteral("Initial displacement %1 t ± %2 t · final displacement %3 t ± %4 t (95 %)")
                .arg(groupedTonnes(expected.displacements[0].value), groupedTonnes(expected.displacements[0].expanded),
                    groupedTonnes(expected.displacements[1].value), groupedTonnes(expected.displacements[1].expanded)));
        QVERIFY(section->displacements()->text().startsWith(QStringLiteral("Initial displacement 22,589.4 t ± ")));
        QVERIFY(section->advice()->text().startsWith(QStringLiteral("Most of the uncertainty comes from the ")));
        QCOMPARE(section->budgetTable()->rowCount(), int(expected.budget.size()));
        QCOMPARE(section->budgetTable()->item(0, 4)->text(),
            QString::number(qRound(expected.budget[0].share * 100.0)) + QStringLiteral(" %"));
        QVERIFY(!section->chart()->accessibleName().isEmpty());
        QVERIFY(section->chart()->accessibleDescription().startsWith(section->budgetTable()->item(0, 0)->text()));
    }

    void theAllowanceTurnsAmberBeyondIt()
    {
        Screen screen;
        CargoUncertaintySection* section = screen.section();
        const CargoUncertainty wide = calculateUncertainty(screen.state.snapshot(), screen.state.uncertaintySettings());
        QVERIFY(wide.allowanceShare > 1.0);
        QVERIFY(paintedIn(section->allowance(), amber));
        QVERIFY(!paintedIn(section->allowance(), teal));

        screen.state.setUncertaintySettings(smallUncertainties());
        QTRY_VERIFY(paintedIn(section->allowance(), teal));
        QVERIFY(!paintedIn(section->allowance(), amber));
        const CargoUncertainty narrow = calculateUncertainty(screen.state.snapshot(), smallUncertainties());
        QVERIFY(narrow.allowanceShare < 1.0);
        QVERIFY(section->allowance()->text().contains(QStringLiteral("of the 0.5 % allowance")));
    }

    // Without both surveys current there is no cargo and no card.
    void hiddenUntilBothSurveysAreCurrent()
    {
        Screen screen;
        screen.state.field(Survey::final, SurveyRole::fpPort)->setText(QStringLiteral("8.20"));
        QTRY_VERIFY(!screen.section()->isVisible());
    }

    // The reading condition chosen on a survey card is the model's, and the report follows it.
    void theSurveyCardsChooseTheReadingCondition()
    {
        Screen screen;
        DraftSurveyFormView form(
            &documentOf(screen.state), [](SurveyModel&, Survey, QWidget* parent) { return new QWidget(parent); });
        auto* box = form.findChild<QComboBox*>(QStringLiteral("finalReadingCondition"));
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), QStringLiteral("Final Survey reading condition"));
        QCOMPARE(box->count(), 3);
        const QString before = screen.section()->headline()->text();
        // The last condition chosen from the keyboard, as a user does.
        QTest::keyClick(box, Qt::Key_End);
        QCOMPARE(screen.state.uncertaintySettings().readingCondition(Survey::final), ReadingCondition::swell);
        QTRY_VERIFY(screen.section()->headline()->text() != before);
        UncertaintySettings settings;
        screen.state.setUncertaintySettings(settings);
        QCOMPARE(box->currentIndex(), 0);
    }

    // Every other input's uncertainty is set on the Information page: typed into its box, kept in
    // the model, and the Report tab's figure follows; "Last printed digit" is the table without a
    // stated tolerance.
    void theInformationPageSetsTheInputsUncertainties()
    {
        Screen screen;
        InformationPage page(&screen.state);
        page.resize(1000, 700);
        page.show();
        UncertaintySettingsEditor* editor = page.findChild<UncertaintySettingsEditor*>();
        QVERIFY(editor);
        QVERIFY(!screen.section()->findChild<UncertaintySettingsEditor*>());
        QDoubleSpinBox* hydrometer = editor->box("hydrometerUncertainty");
        QDoubleSpinBox* tolerance = editor->box("tableToleranceUncertainty");
        QVERIFY(hydrometer && tolerance);
        QVERIFY(!hydrometer->accessibleName().isEmpty());
        QCOMPARE(hydrometer->value(), UncertaintySettings().hydrometer);
        QCOMPARE(tolerance->text(), QStringLiteral("Last printed digit"));
        const QString before = screen.section()->headline()->text();
        hydrometer->setFocus();
        hydrometer->selectAll();
        QTest::keyClicks(hydrometer, QStringLiteral("0.0020"));
        QTest::keyClick(hydrometer, Qt::Key_Return);
        QCOMPARE(screen.state.uncertaintySettings().hydrometer, 0.002);
        QTRY_VERIFY(screen.section()->headline()->text() != before);
        tolerance->setValue(15.0);
        QCOMPARE(screen.state.uncertaintySettings().tableTolerance, std::optional<double>(15.0));
        tolerance->setValue(0.0);
        QVERIFY(!screen.state.uncertaintySettings().tableTolerance);

        // Settings opened from elsewhere show in the boxes.
        UncertaintySettings opened;
        opened.keelThickness = 0.004;
        screen.state.setUncertaintySettings(opened);
        QCOMPARE(editor->box("keelThicknessUncertainty")->value(), 0.004);
        QCOMPARE(hydrometer->value(), opened.hydrometer);
    }
};

KELTORA_TEST(CargoUncertaintySectionTest)
#include "tst_cargo_uncertainty_section.moc"
