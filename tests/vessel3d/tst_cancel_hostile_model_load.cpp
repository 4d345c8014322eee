// A vessel model chosen through the 3D screen's import that is small and within every bound, but
// slow to load (faces of the most corners a face may have), is stopped by the screen's Cancel:
// the screen stays live while it loads, the built-in model comes back, the model is not the
// vessel's choice at the next start, the survey is untouched and the message says so.
#include "support/change_counter.h"
#include "support/fake_file_dialogs.h"
#include "support/file_bytes.h"
#include "support/hostile_files.h"
#include "support/test_document.h"
#include "support/test_registry.h"

#include "common/asset_paths.h"
#include "common/text_field.h"
#include "vessel3d/ui/scene_view.h"
#include "vessel3d/ui/ship_draft_3d_view.h"
#include "vessel3d/vessel_preferences.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_model.h"

#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace keltora;

class CancelHostileModelLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data")); }

    void init() { QSettings().clear(); }

    void cancelStopsAHostileModel()
    {
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // 1,000 faces of 1,000 corners: a million vertices, 998,000 triangles.
        const QString path = folder.filePath(QStringLiteral("corners.obj"));
        QVERIFY(test::writeFileBytes(path, test::objOfLargeFaces(1000, 1000)));

        SurveyModel model;
        model.field(QLatin1String("finalVesselController"))->setText(QStringLiteral("MV Star"));
        model.field(QLatin1String("loaController"))->setText(QStringLiteral("190"));
        model.field(QLatin1String("breadthController"))->setText(QStringLiteral("32.26"));
        SurveyDocument& document = documentOf(model);
        test::FakeFileDialogs dialogs;
        document.setFileDialogs(&dialogs);
        QStringList messages;
        connect(&document, &SurveyDocument::messageRequested, &model,
            [&messages](const UserMessage& message) { messages.append(message.text); });
        ShipDraft3DView view(document);
        view.resize(1200, 760);
        view.show();
        QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        SurveyChangeTracker tracker(document);
        QVERIFY(!tracker.isDirty());
        ChangeCounter changes(model, SurveyChanges::fromInt(~0u));

        dialogs.openAnswer = path;
        view.findChild<QPushButton*>(QStringLiteral("importObjButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(view.modelPath().value_or(QString()), path, 20000);
        // The loading row and its Cancel appear while the model loads: the screen was never held.
        QTRY_VERIFY_WITH_TIMEOUT(view.modelLoadRow()->isVisible() || loaded.count() > 1, 20000);
        if (loaded.count() > 1)
            QSKIP("the hostile model loaded in under half a second on this machine");
        auto* cancel = view.findChild<QPushButton*>(QStringLiteral("cancelModelLoadButton"));
        QVERIFY(cancel && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 2, 20000);
        QCOMPARE(loaded.at(1).first().toBool(), false);
        QVERIFY(!view.modelLoadRow()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(view.sceneView()->key(), QStringLiteral("bundled"), 20000);
        QVERIFY(!view.modelPath().has_value());
        QVERIFY(!readVesselModelChoice(QStringLiteral("MV Star")).modelPath.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 20000);
        QCOMPARE(messages, QStringList {QStringLiteral("Loading the vessel model was cancelled.")});
        QCOMPARE(changes.count(), 0);
        QVERIFY(!tracker.isDirty());
        // The built-in model that follows loads whole.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 3, 20000);
        QCOMPARE(loaded.last().first().toBool(), true);
    }
};

KELTORA_TEST(CancelHostileModelLoadTest)
#include "tst_cancel_hostile_model_load.moc"
