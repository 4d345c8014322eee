// A hydrostatic import of a file that is small and within every bound, but slow to read, is
// stopped by the screen's Cancel: the window stays live while it reads, the read ends as soon as
// it is cancelled, nothing of it reaches the survey, and the message says it was cancelled.
#include "support/change_counter.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/hostile_files.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/read_pool.h"
#include "hydro/hydro_import.h"
#include "hydro/ui/hydrostatic_data_view.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_model.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;

class CancelHostileHydroImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cancelStopsAHostileRead_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        // Ten pages of 1.9 million operators each: under the bounds of a page and of a document,
        // some 0.6 MB on disk, seconds to read whole.
        QTest::newRow("PDF of many operators")
            << QStringLiteral("operators.pdf") << test::pdfOfManyOperators(10, 1'900'000);
        // Twelve sheets of 9.9 million elements each: under the bounds of a part and of all the
        // parts inflated together, some 0.5 MB on disk.
        QTest::newRow("workbook of many elements")
            << QStringLiteral("elements.xlsx") << test::workbookOfManyElements(12, 9'900'000);
    }

    void cancelStopsAHostileRead()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(fileName);
        QVERIFY(test::writeFileBytes(path, bytes));

        SurveyModel model;
        SurveyDocument& document = documentOf(model);
        test::FakeFileDialogs dialogs;
        dialogs.openAnswer = path;
        document.setFileDialogs(&dialogs);
        QStringList messages;
        connect(&document, &SurveyDocument::messageRequested, &model,
            [&messages](const UserMessage& message) { messages.append(message.text); });
        SurveyChangeTracker tracker(document);
        HydrostaticDataView view(&document);
        view.resize(1100, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        ChangeCounter changes(model, SurveyChanges::fromInt(~0u));
        QSignalSpy finished(view.importer(), &HydroImporter::importFinished);

        QPushButton* import = fileName.endsWith(u".pdf") ? view.importPdfButton() : view.importExcelButton();
        QTest::mouseClick(import, Qt::LeftButton);
        // The progress and its Cancel appear while the file is read: the window was never held.
        QTRY_VERIFY_WITH_TIMEOUT(view.cancelImportButton()->isVisible() || !finished.isEmpty(), 20000);
        if (!finished.isEmpty())
            QSKIP("the hostile file was read whole in under half a second on this machine");
        QTest::mouseClick(view.cancelImportButton(), Qt::LeftButton);
        QVERIFY(!view.cancelImportButton()->isEnabled());

        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(messages, QStringList {QStringLiteral("Import cancelled.")});
        QVERIFY(!view.busyIndicator()->isVisible());
        // Nothing of the file reached the survey, which is still as it was saved.
        QCOMPARE(changes.count(), 0);
        QVERIFY(!tracker.isDirty());
        for (HydroColumn column : allHydroColumns)
            QVERIFY(model.table()->cell(column, 0).isEmpty());
        QVERIFY(!model.trimmedTables() || model.trimmedTables()->empty());
        // The read itself has ended, not only its result been dropped.
        QTRY_COMPARE_WITH_TIMEOUT(readPool()->activeThreadCount(), 0, 20000);
    }
};

KELTORA_TEST(CancelHostileHydroImportTest)
#include "tst_cancel_hostile_hydro_import.moc"
