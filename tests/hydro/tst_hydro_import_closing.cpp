// An import still reading when its screen goes (the window closing) is cancelled, so that the
// read pool the host waits for at the end is soon idle.
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/read_pool.h"
#include "hydro/hydro_import.h"
#include "workspace/survey_model.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace keltora;

class HydroImportClosingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importerGoingCancelsItsRead_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("PDF") << QStringLiteral("table.pdf");
        QTest::newRow("Excel") << QStringLiteral("table.xlsx");
    }

    void importerGoingCancelsItsRead()
    {
        QFETCH(QString, fileName);
        SurveyModel model;
        auto* importer = new HydroImporter(documentOf(model));
        // A read held back like a slow share's, which gives up by itself long after the test's
        // wait so that a fault fails the test and does not hang it.
        auto started = std::make_shared<std::atomic<bool>>(false);
        auto sawCancel = std::make_shared<std::atomic<bool>>(false);
        importer->setFileReader([started, sawCancel](const QString&, const HydroReadControl& control) {
            started->store(true);
            const QDeadlineTimer giveUp(30000);
            while (!control.cancelled() && !giveUp.hasExpired())
                QThread::msleep(5);
            sawCancel->store(control.cancelled());
            return QByteArray();
        });
        const QTemporaryDir folder;
        importer->importFile(*hydroFileKindOf(fileName), folder.filePath(fileName));
        QTRY_VERIFY_WITH_TIMEOUT(started->load(), 10000);
        // The read runs on the pool of cancellable reads, not on Qt's global one.
        QCOMPARE(readPool()->activeThreadCount(), 1);

        delete importer;
        QVERIFY2(readPool()->waitForDone(10000), "the read went on after its importer had gone");
        QVERIFY(sawCancel->load());
    }
};

KELTORA_TEST(HydroImportClosingTest)
#include "tst_hydro_import_closing.moc"
