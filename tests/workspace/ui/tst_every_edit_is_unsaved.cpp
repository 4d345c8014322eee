// Every edit of what the survey file holds, made through the screens, marks the survey unsaved:
// the title's "*", the question before closing, and the recovery copy. The edits here are the
// ones a screen once missed: a cell of a table of the trimmed set other than its trim-0 table, a
// tank's calibration table, and a setting of the final trimming planner.
#include "calculation/worked_example.h"
#include "hydro/ui/hydrostatic_data_view.h"
#include "support/tank_fixtures.h"
#include "support/test_registry.h"
#include "tanks/ui/tank_tables_dialog.h"
#include "workspace/survey_document.h"
#include "workspace/survey_file.h"
#include "workspace/unsaved_work_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace keltora;
using namespace keltora::test;

namespace {

enum class ScreenEdit { trimTableCell, tankTableCell, plannerHold };

// The worked example's table as the trims -1, 0 and +1 m of a set.
TrimmedHydroTables exampleSet(SurveyModel& model)
{
    loadWorkedExample(model);
    const HydroTable::Cells texts = model.table()->cells();
    return makeTrimmedTables({{-1.0, texts, {}}, {0.0, texts, {}}, {1.0, texts, {}}});
}

QTabWidget* tabs(GuardedWindow& w)
{
    return w.app->home()->tabs();
}

void showTab(GuardedWindow& w, const QString& label)
{
    for (int i = 0; i < tabs(w)->count(); ++i) {
        if (tabs(w)->tabText(i) == label) {
            tabs(w)->setCurrentIndex(i);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no tab named ") + label));
}

void typeInto(QTableView* grid, const QModelIndex& cell, const QString& text)
{
    grid->setFocus();
    grid->setCurrentIndex(cell);
    if (!grid->indexWidget(cell))
        grid->edit(cell);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(grid->indexWidget(cell)));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Edits the +1 m table's first displacement on the Hydrostatic tab: the trim chooser's last
// entry is the largest trim.
void editTrimTableCell(GuardedWindow& w)
{
    showTab(w, QStringLiteral("Hydrostatic"));
    auto* view = w.app->home()->findChild<HydrostaticDataView*>();
    QVERIFY(view);
    auto* chooser = view->findChild<QComboBox*>(QStringLiteral("trimChooser"));
    QVERIFY(chooser && chooser->isEnabled());
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_End);
    QCOMPARE(chooser->currentIndex(), chooser->count() - 1);
    QTableView* grid = view->grid();
    typeInto(grid, grid->model()->index(0, 2), QStringLiteral("12345"));
    const auto& trims = w.state()->trimTables();
    QCOMPARE(trims.back().trim, 1.0);
    QCOMPARE(trims.back().table->cell(HydroColumn::displacements, 0), QStringLiteral("12345"));
    QVERIFY(w.state()->table()->cell(HydroColumn::displacements, 0) != QStringLiteral("12345"));
}

// Changes a volume of the one tank in the tank tables dialog and keeps it with OK.
void editTankTableCell(GuardedWindow& w)
{
    TankTablesDialog dialog(*w.app->document(), &w.window);
    dialog.setAnswerer([](const QString&) { return true; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    typeInto(dialog.grid(), dialog.grid()->model()->index(1, 1), QStringLiteral("77"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(w.state()->tanks().front().volumes.at(1).at(0), 77.0);
}

// Adds a hold on the Final Trimming tab.
void addPlannerHold(GuardedWindow& w)
{
    showTab(w, QStringLiteral("Final Trimming"));
    QToolButton* add = nullptr;
    QTRY_VERIFY((add = w.app->home()->findChild<QToolButton*>(QStringLiteral("addHoldButton"))) != nullptr);
    QTRY_VERIFY(add->isVisible());
    const auto before = w.state()->finalTrimming().dump();
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_VERIFY(w.state()->finalTrimming().dump() != before);
}

} // namespace

Q_DECLARE_METATYPE(ScreenEdit)

class EveryEditIsUnsavedTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editMarksTheSurveyAsksAndIsRecovered_data()
    {
        QTest::addColumn<ScreenEdit>("edit");
        QTest::newRow("a cell of the +1 m table") << ScreenEdit::trimTableCell;
        QTest::newRow("a volume of a tank table") << ScreenEdit::tankTableCell;
        QTest::newRow("a hold added to the planner") << ScreenEdit::plannerHold;
    }

    void editMarksTheSurveyAsksAndIsRecovered()
    {
        QFETCH(ScreenEdit, edit);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        GuardedWindow w(dir.path());
        w.state()->setTrimmedTables(exampleSet(*w.state()));
        QCOMPARE(w.state()->setTanks({soundedTank(QStringLiteral("WBT 1"))}), QString());
        const QString path = dir.filePath(QStringLiteral("survey.klt"));
        QVERIFY(w.save(path));
        QTRY_COMPARE(w.window.windowTitle(), QStringLiteral("survey.klt — Keltora"));
        const QByteArray saved = surveyFileBytes(*w.state());

        switch (edit) {
        case ScreenEdit::trimTableCell:
            editTrimTableCell(w);
            break;
        case ScreenEdit::tankTableCell:
            editTankTableCell(w);
            break;
        case ScreenEdit::plannerHold:
            addPlannerHold(w);
            break;
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY(surveyFileBytes(*w.state()) != saved);

        QTRY_COMPARE(w.window.windowTitle(), QStringLiteral("*survey.klt — Keltora"));
        QVERIFY(w.app->recovery()->writeNow());
        const SurveyFileContent recovered = parseSurveyFile(readFileBytes(w.recoveryFile()));
        switch (edit) {
        case ScreenEdit::trimTableCell:
            QCOMPARE(recovered.trimmedTables.back().texts[std::size_t(HydroColumn::displacements)][0],
                QStringLiteral("12345"));
            break;
        case ScreenEdit::tankTableCell:
            QCOMPARE(recovered.tanks.front().volumes.at(1).at(0), 77.0);
            break;
        case ScreenEdit::plannerHold:
            QCOMPARE(recovered.finalTrimming.dump(), w.state()->finalTrimming().dump());
            break;
        }

        // Closing asks first; Cancel keeps the window and the work.
        w.prompts->saveAnswers = {SaveChangesAnswer::cancel};
        QVERIFY(!w.window.close());
        QCOMPARE(w.prompts->saveQuestions, 1);
        QVERIFY(w.window.isVisible());
        QVERIFY(w.tracker()->isDirty());
    }
};

KELTORA_TEST(EveryEditIsUnsavedTest)
#include "tst_every_edit_is_unsaved.moc"
