/*
 * Checks, one row per input, that the box and a SurveyModel stay in step both ways: typed text
 * reaches the model under its own Particular, and text set on the model's field shows in the
 * input. The data function pairs an input's position in the box with its name and Particular. The
 * test builds a new model and box for each row, so nothing typed in one row carries into the next.
 */
#include "common/ui/floating_label_field.h"
#include "support/test_registry.h"
#include "workspace/survey_model.h"
#include "workspace/ui/survey_record_box.h"

#include <QTest>

using namespace keltora;

// The box where the surveyor types when and where the surveys were read.
class SurveyRecordBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingAndTheModelMeet_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // The enum travels as an int, because QFETCH must name the same type as the column; the
        // test casts it back.
        QTest::addColumn<int>("particular");
        const auto row = [](int index, const char* name, Particular particular) {
            QTest::newRow(name) << index << QString::fromUtf8(name) << int(particular);
        };
        row(0, "Initial survey date", Particular::initialSurveyDate);
        row(1, "Initial survey time", Particular::initialSurveyTime);
        row(2, "Final survey date", Particular::finalSurveyDate);
        row(3, "Final survey time", Particular::finalSurveyTime);
        row(4, "Place of survey", Particular::surveyPlace);
    }
    void typingAndTheModelMeet()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(int, particular);
        SurveyModel model;
        SurveyRecordBox box(model, Qt::cyan);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // QCOMPARE leaves the test on a mismatch, so at() below is reached only when indexes 0 to
        // 4 exist.
        QCOMPARE(box.fields().size(), std::size_t(5));
        FloatingLabelField* field = box.fields().at(std::size_t(index));
        QCOMPARE(field->accessibleName(), name);
        QCOMPARE(field->label(), name);
        QVERIFY(!field->isNumeric());
        QVERIFY(!field->toolTip().isEmpty());

        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("2026-05-01 berth 7"));
        QCOMPARE(model.text(Particular(particular)), QStringLiteral("2026-05-01 berth 7"));
        // Only its own input changes.
        for (const Particular other : {Particular::initialSurveyDate, Particular::initialSurveyTime,
                 Particular::finalSurveyDate, Particular::finalSurveyTime, Particular::surveyPlace}) {
            // The model began empty, so text in another particular would mean the keys reached the
            // wrong field.
            if (int(other) != particular)
                QCOMPARE(model.text(other), QString());
        }
        model.field(Particular(particular))->setText(QStringLiteral("opened from a file"));
        QCOMPARE(field->text(), QStringLiteral("opened from a file"));
    }
};

KELTORA_TEST(SurveyRecordBoxTest)
#include "tst_survey_record_box.moc"
