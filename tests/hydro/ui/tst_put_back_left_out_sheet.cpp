// A sheet the import left out of a trimmed set (a copy of another trim) is put back from the
// import's warnings dialog, into its place by trim; once the survey has moved on it cannot be.
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/user_message.h"
#include "hydro/hydro_import.h"
#include "hydro/hydro_left_out_sheets.h"
#include "hydro/ui/hydro_import_warnings_dialog.h"
#include "workspace/survey_model.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace keltora;

namespace {

// Sheets "-1.00" to "1.00" whose displacement grows with trim; the "0.50" sheet copies "0.00".
HydroSheets bookWithACopy()
{
    // Every sheet has five rows, at draughts 2 to 6 m. Displacement is 1000 × (draught − 1) + 50 ×
    // trim, so the first row reads 1000 t at trim 0 and 1050 t at trim 1. Sheets worked out at
    // different trims therefore differ in every row, and only a deliberate copy repeats another.
    HydroSheets sheets;
    for (const char* name : {"-1.00", "-0.50", "0.00", "0.50", "1.00"}) {
        // The "0.50" sheet keeps its name but is worked out at trim 0, so its cells equal those of
        // "0.00". At its own trim the first displacement would be 1025 t.
        const double trim
            = QString::fromLatin1(name) == QLatin1StringView("0.50") ? 0.0 : QString::fromLatin1(name).toDouble();
        HydroSheet sheet {QString::fromLatin1(name),
            {QStringLiteral("Draft (m)|Displacement (t)|TPC (t/cm)|MTC (t\u00B7m/cm)").split(u'|')}};
        for (int i = 0; i < 5; ++i) {
            const double draft = 2.0 + i;
            sheet.rows.push_back({QString::number(draft), QString::number(1000.0 * (draft - 1.0) + 50.0 * trim),
                QStringLiteral("10"), QString::number(100 + i)});
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

QList<double> trimsOf(const SurveyModel& model)
{
    // The trims keep the order of the model's tables, so a comparison also checks that a sheet
    // went into its place. A model without a trimmed set gives an empty list.
    QList<double> trims;
    if (const TrimmedHydroTables& tables = model.trimmedTables()) {
        for (const TrimmedHydroTable& table : *tables)
            trims << table.trim;
    }
    return trims;
}

} // namespace

class PutBackLeftOutSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void putBackFromTheWarningsDialog_data()
    {
        QTest::addColumn<QString>("before"); // what the survey does between the import and the click
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QList<double>>("trims");
        QTest::addColumn<QString>("message");
        const QList<double> importedTrims {-1.0, -0.5, 0.0, 1.0};
        QTest::newRow("straight after the import")
            << QString() << true << QList<double> {-1.0, -0.5, 0.0, 0.5, 1.0}
            << QStringLiteral("The sheet \"0.50\" (trim 0.50 m) was put back into the trimmed tables: 5 tables, trims "
                              "\u22121.00 to 1.00 m. Check its figures against the stability book.");
        // The button is still offered in this row; it is the click that is refused, and the survey
        // stays without trimmed tables.
        QTest::newRow("the set replaced by a single table")
            << QStringLiteral("single table") << true << QList<double> {}
            << QStringLiteral("The sheet \"0.50\" (trim 0.50 m) could not be put back: the survey no longer holds the "
                              "trimmed tables it was read beside. Import the workbook again.");
        // No button is expected here although the four imported tables are still in the model, so
        // the message column is left empty and is not compared.
        QTest::newRow("another survey opened") << QStringLiteral("replaced") << false << importedTrims << QString();
    }

    void putBackFromTheWarningsDialog()
    {
        QFETCH(QString, before);
        QFETCH(bool, offered);
        QFETCH(QList<double>, trims);
        QFETCH(QString, message);
        SurveyModel model;
        SurveyDocument& document = documentOf(model);
        std::vector<UserMessage> messages;
        // Connected before the import, so that the import's warning is the first message kept and
        // the answer to the click the second.
        QObject::connect(&document, &SurveyDocument::messageRequested,
            [&messages](const UserMessage& shown) { messages.push_back(shown); });
        importHydroSheets(document, bookWithACopy());
        QCOMPARE(trimsOf(model), (QList<double> {-1.0, -0.5, 0.0, 1.0}));
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY2(messages.back().details.contains(QStringLiteral("The sheet \"0.50\" (trim 0.50 m) was left out")),
            qPrintable(messages.back().details));
        // The change must come after the import and before the dialog is built, because whether
        // the button exists is checked on the new dialog.
        if (before == QLatin1StringView("single table"))
            model.setTrimmedTables(nullptr);
        else if (before == QLatin1StringView("replaced"))
            model.noteChange(SurveyChange::replaced);

        // The test passes on only the text of the import's warning, not the sheet itself.
        QPointer<QDialog> dialog = showHydroImportWarningsText(nullptr, messages.front().details);
        auto* putBack = dialog->findChild<QPushButton*>(QStringLiteral("putBackSheet"));
        QCOMPARE(putBack != nullptr, offered);
        if (offered) {
            QCOMPARE(putBack->text(), QStringLiteral("Put the sheet \u201C0.50\u201D back"));
            QCOMPARE(putBack->accessibleName(), putBack->text());
            QTest::mouseClick(putBack, Qt::LeftButton);
            QCOMPARE(messages.size(), std::size_t(2));
            // The answer names the outcome. After a refusal the trims lack 0.5, and the button is
            // expected to stay enabled.
            QCOMPARE(messages.back().text, message);
            // Put back once: the button says so and cannot add it twice.
            QCOMPARE(putBack->isEnabled(), !trims.contains(0.5));
        }
        QCOMPARE(trimsOf(model), trims);
        if (trims.contains(0.5)) {
            // Index 3 is the place of 0.5 among -1, -0.5, 0, 0.5 and 1. The first displacement is
            // the copied 1000.0, not 1025: the sheet comes back with the figures it was read with.
            const TrimmedHydroTable& table = model.trimmedTables()->at(3);
            QCOMPARE(table.texts[static_cast<std::size_t>(hydroTableColumn(HydroField::displacement))][0],
                QStringLiteral("1000.0"));
        }
        dialog->close();
    }
};

KELTORA_TEST(PutBackLeftOutSheetTest)
#include "tst_put_back_left_out_sheet.moc"
