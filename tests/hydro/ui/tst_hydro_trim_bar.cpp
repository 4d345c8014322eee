#include "support/message_box_answer.h"
#include "support/painted_pixels.h"
#include "support/screenshot.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/ui/theme.h"
#include "hydro/hydro_import.h"
#include "hydro/hydro_table_checks.h"
#include "hydro/ui/hydro_table_model.h"
#include "hydro/ui/hydro_trim_bar.h"
#include "hydro/ui/hydrostatic_data_view.h"
#include "workspace/survey_model.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace keltora;

namespace {

TrimmedHydroTable table(double trim, const char* displacement)
{
    TrimmedHydroTable t;
    t.trim = trim;
    t.texts[std::size_t(HydroColumn::drafts)][0] = QStringLiteral("6.0");
    t.texts[std::size_t(HydroColumn::displacements)][0] = QString::fromLatin1(displacement);
    return t;
}

} // namespace

class HydroTrimBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_state = std::make_unique<SurveyModel>();
        m_view = std::make_unique<HydrostaticDataView>(&documentOf(*m_state));
        m_view->resize(1200, 700);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup()
    {
        m_view.reset();
        m_state.reset();
    }

    // Without a set the screen says the trim corrections apply and offers only the adding.
    void oneTableOffersOnlyAdding()
    {
        HydroTrimBar* bar = m_view->trimBar();
        QVERIFY(!bar->trimChooser()->isEnabled());
        QVERIFY(bar->removeButton()->isHidden());
        QVERIFY(bar->reverseButton()->isHidden());
        QCOMPARE(bar->convention()->text(), QStringLiteral("One even-keel table: the trim corrections apply."));
        QCOMPARE(m_view->model()->table(), m_state->table());
    }

    // The "Trim" caption names its box for the keyboard and screen readers, and the box is drawn
    // on the screen's dark fill whether it offers a choice or holds the one even-keel table.
    void trimCaptionNamesItsDarkBox_data()
    {
        QTest::addColumn<bool>("set");
        QTest::newRow("one table") << false;
        QTest::newRow("three trims") << true;
    }
    void trimCaptionNamesItsDarkBox()
    {
        QFETCH(bool, set);
        if (set)
            m_state->setTrimmedTables(
                makeTrimmedTables({table(-1.0, "19000"), table(0.0, "20000"), table(1.0, "21000")}));
        HydroTrimBar* bar = m_view->trimBar();
        QComboBox* chooser = bar->trimChooser();
        QCOMPARE(chooser->isEnabled(), set);
        auto* caption = bar->findChild<QLabel*>(QStringLiteral("trimCaption"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Trim"));
        QCOMPARE(caption->buddy(), chooser);
        QVERIFY(chooser->accessibleName().startsWith(caption->text()));
        QVERIFY2(test::darkShare(chooser) > 0.7, qPrintable(QString::number(test::darkShare(chooser))));
        QVERIFY(test::pixelsNear(chooser, theme::fieldFill, 6) > chooser->width() * chooser->height() / 3);
        // The field for a new table's trim beside it is drawn on the same fill.
        QVERIFY(test::darkShare(bar->newTrimField()) > 0.7);
        test::saveScreenshot(
            m_view.get(), set ? QStringLiteral("trim_bar_set.png") : QStringLiteral("trim_bar_one.png"));
    }

    // The chosen trim's table is shown and edited; the even-keel table stays as it was.
    void chosenTrimIsShownAndEdited()
    {
        m_state->setTrimmedTables(makeTrimmedTables({table(-1.0, "19000"), table(0.0, "20000"), table(1.0, "21000")}));
        HydroTrimBar* bar = m_view->trimBar();
        QCOMPARE(bar->trimChooser()->count(), 3);
        QCOMPARE(bar->trimChooser()->currentText(), QStringLiteral("0.00 m (even keel)"));
        QCOMPARE(bar->trimChooser()->itemText(0), QStringLiteral("\u22121.00 m by the head"));
        QVERIFY(!bar->removeButton()->isEnabled()); // the even-keel table is the vessel's own

        bar->trimChooser()->setCurrentIndex(2);
        QCOMPARE(bar->shownTrim(), 1.0);
        QVERIFY(bar->removeButton()->isEnabled());
        const QModelIndex cell = m_view->model()->index(0, 2); // displacement of row 1
        QCOMPARE(m_view->model()->data(cell).toString(), QStringLiteral("21000"));
        QVERIFY(m_view->model()->setData(cell, QStringLiteral("21500")));
        QCOMPARE(m_state->table()->cell(HydroColumn::displacements, 0), QStringLiteral("20000"));
        QCOMPARE(m_state->trimmedTables()->back().texts[std::size_t(HydroColumn::displacements)][0],
            QStringLiteral("21500"));
        // The checks follow the table shown.
        m_view->checks()->recompute();
        QCOMPARE(m_view->checks()->rows().front().values.at(HydroField::displacement), 21500.0);
    }

    // A table is added for a typed trim, removed again, and the signs are turned round.
    void addRemoveAndReverse()
    {
        HydroTrimBar* bar = m_view->trimBar();
        QTest::keyClicks(bar->newTrimField(), QStringLiteral("0.5"));
        QTest::mouseClick(bar->addButton(), Qt::LeftButton);
        // The first table added makes the vessel's table the trim-0 table of a new set.
        QCOMPARE(m_state->trimTables().size(), std::size_t(2));
        QCOMPARE(bar->shownTrim(), 0.5);
        QVERIFY(bar->newTrimField()->text().isEmpty());
        QCOMPARE(bar->convention()->text(), QStringLiteral("2 tables, positive by the stern"));
        QVERIFY(bar->convention()->accessibleName().contains(QStringLiteral("read at the vessel\u2019s own trim")));
        QVERIFY(!bar->reverseButton()->isHidden());

        QTest::keyClicks(bar->newTrimField(), QStringLiteral("-1.5"));
        QTest::keyClick(bar->newTrimField(), Qt::Key_Return);
        QCOMPARE(m_state->trimTables().size(), std::size_t(3));
        QCOMPARE(m_state->trimTables().front().trim, -1.5);

        QTest::mouseClick(bar->reverseButton(), Qt::LeftButton);
        QCOMPARE(m_state->trimTables().front().trim, -0.5);
        QCOMPARE(m_state->trimTables().back().trim, 1.5);
        QCOMPARE(bar->shownTrim(), 1.5); // the table shown was -1.5

        QString question;
        test::answerNextMessageBox(QStringLiteral("Remove"), &question);
        QTest::mouseClick(bar->removeButton(), Qt::LeftButton);
        QCOMPARE(question,
            QStringLiteral("Remove the table for trim 1.50 m by the stern (it is empty)? Ctrl+Z puts it back until the "
                           "survey is saved."));
        QCOMPARE(m_state->trimTables().size(), std::size_t(2));
        bar->showTrim(-0.5);
        test::answerNextMessageBox(QStringLiteral("Remove"), &question);
        QTest::mouseClick(bar->removeButton(), Qt::LeftButton);
        // One table left is no set.
        QVERIFY(m_state->trimTables().empty());
        QVERIFY(!m_state->trimmedTables());
        QCOMPARE(m_view->model()->table(), m_state->table());
    }

private:
    std::unique_ptr<SurveyModel> m_state;
    std::unique_ptr<HydrostaticDataView> m_view;
};

KELTORA_TEST(HydroTrimBarTest)
#include "tst_hydro_trim_bar.moc"
