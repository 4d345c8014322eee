// An import of tank tables from a workbook that is small and within every bound, but slow to
// read, is stopped by the dialog's Cancel: the reader itself sees the cancel and gives up (its
// result is not merely dropped afterwards), the dialog closes, the window says the import was
// cancelled, and the survey's tanks are as they were.
#include "support/change_counter.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/hostile_files.h"
#include "support/tank_fixtures.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/read_pool.h"
#include "hydro/hydro_import.h"
#include "tanks/ui/tank_tables_dialog.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_model.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace keltora;

namespace {

// How the real reader of tank tables ended.
enum class ReaderEnd { running, returned, cancelled, failed };

} // namespace

class CancelHostileTankImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cancelStopsTheReader()
    {
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("elements.xlsx"));
        QVERIFY(test::writeFileBytes(path, test::workbookOfManyElements(12, 9'900'000)));

        SurveyModel model;
        QCOMPARE(model.setTanks({test::soundedTank(QStringLiteral("HFO 1"), TankKind::fuelOil)}), QString());
        SurveyDocument& document = documentOf(model);
        test::FakeFileDialogs dialogs;
        dialogs.openAnswer = path;
        document.setFileDialogs(&dialogs);
        QStringList messages;
        connect(&document, &SurveyDocument::messageRequested, &model,
            [&messages](const UserMessage& message) { messages.append(message.text); });
        SurveyChangeTracker tracker(document);
        QVERIFY(!tracker.isDirty());

        auto end = std::make_shared<std::atomic<ReaderEnd>>(ReaderEnd::running);
        auto started = std::make_shared<std::atomic<bool>>(false);
        TankTablesDialog dialog(document, nullptr,
            [end, started](const QByteArray& bytes, HydroReadControl& control, const TankSectionLimit& limit) {
                started->store(true);
                try {
                    TankTableImport read = readTankTables(bytes, control, limit);
                    end->store(ReaderEnd::returned);
                    return read;
                } catch (const HydroReadCancelled&) {
                    end->store(ReaderEnd::cancelled);
                    throw;
                } catch (...) {
                    end->store(ReaderEnd::failed);
                    throw;
                }
            });
        QStringList questions;
        dialog.setAnswerer([&questions](const QString& question) {
            questions << question;
            return true;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ChangeCounter changes(model, SurveyChanges::fromInt(~0u));
        QSignalSpy finished(&dialog, &TankTablesDialog::importFinished);

        QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
        // The dialog is live while the workbook is read off its thread.
        QVERIFY(dialog.importing());
        QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Reading elements.xlsx\u2026"));
        QTRY_VERIFY_WITH_TIMEOUT(started->load(), 20000);
        if (end->load() != ReaderEnd::running)
            QSKIP("the hostile workbook was read whole before Cancel could be pressed on this machine");
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // The dialog has gone with its note: the window says what became of the import.
        QCOMPARE(messages, QStringList {QStringLiteral("Import cancelled.")});
        QVERIFY2(questions.isEmpty(), "nothing was changed, so Cancel asks nothing");

        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(end->load(), ReaderEnd::cancelled);
        QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Import cancelled."));
        QCOMPARE(dialog.workingTanks().size(), std::size_t(1));
        QCOMPARE(model.tanks().size(), std::size_t(1));
        QCOMPARE(model.tanks()[0].name, QStringLiteral("HFO 1"));
        QCOMPARE(changes.count(), 0);
        QVERIFY(!tracker.isDirty());
        QTRY_COMPARE_WITH_TIMEOUT(readPool()->activeThreadCount(), 0, 20000);
    }
};

KELTORA_TEST(CancelHostileTankImportTest)
#include "tst_cancel_hostile_tank_import.moc"
