// The 3D tab and the plan preview on a real (software) OpenGL context under Xvfb.
#include "common/asset_paths.h"
#include "common/text_field.h"
#include "entry/ui/keltora_home.h"
#include "support/fake_file_dialogs.h"
#include "support/stored_results.h"
#include "support/test_document.h"
#include "support/test_registry.h"
#include "vessel3d/hull_palette.h"
#include "vessel3d/ship_pose.h"
#include "vessel3d/ui/scene_view.h"
#include "vessel3d/ui/ship_draft_3d_view.h"
#include "vessel3d/ui/ship_plan_preview.h"
#include "vessel3d/vessel_preferences.h"
#include "workspace/survey_model.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>

using namespace keltora;

namespace {

// Pixels whose colour is a shade of `color` (the same hue and saturation, any lightness the
// lighting gives it).
int shadePixels(const QImage& image, const QColor& color)
{
    const float hue = color.hsvHueF();
    const float saturation = color.hsvSaturationF();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.valueF() < 0.12f)
                continue;
            float dh = std::fabs(pixel.hsvHueF() - hue);
            dh = std::min(dh, 1.0f - dh);
            if (dh < 0.02f && std::fabs(pixel.hsvSaturationF() - saturation) < 0.08f)
                ++count;
        }
    }
    return count;
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
    return count;
}

void saveShot(const QImage& image, const char* name)
{
    const QByteArray dir = qgetenv("KELTORA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A small box model 20 long, 4 high and 6 wide, with a hull group.
const char* const boxModel = "v -10 0 -3\nv 10 0 -3\nv 10 4 -3\nv -10 4 -3\nv -10 0 3\nv 10 0 3\nv 10 4 3\nv -10 4 3\n"
                             "g hull_sides\nf 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 4 3 7 8\nf 1 4 8 5\nf 2 3 7 6\n";

} // namespace

class Vessel3DViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void rendersTheVesselInItsPalette();
    void toggleMovesTheVesselNotTheCamera();
    void importAndSampleModel();
    void badImportsKeepTheModel_data();
    void badImportsKeepTheModel();
    void vanishedStoredModelFallsBack();
    void paletteIsStoredPerVessel();
    void previewShowsTheReadings();
    void previewGestures();
    void homeHasThe3DTab();
    void heelSaysItsSide_data();
    void heelSaysItsSide();
    void theTabTakesTheWindowHeight_data();
    void theTabTakesTheWindowHeight();
    void noOpenGLUntilThe3DTabIsShown();
    void toggleThroughAccessibility_data();
    void toggleThroughAccessibility();
    void wheelZoomsWhereThePageDoesNotScroll();
    void resetViewAndPitchLimit();
    void previewInTheFormAtItsWidths_data();
    void previewInTheFormAtItsWidths();
    void coasterSinksWithItsDraught();
    void slowModelLoadCanBeCancelled();
    void sceneViewLoadsInTheBackground();

private:
    void fillSurveys(SurveyModel& state);
};

void Vessel3DViewTest::initTestCase()
{
    setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
}

void Vessel3DViewTest::init()
{
    QSettings().clear();
}

void Vessel3DViewTest::fillSurveys(SurveyModel& state)
{
    state.field(QLatin1String("finalVesselController"))->setText(QStringLiteral("MV Star"));
    state.field(QLatin1String("loaController"))->setText(QStringLiteral("190"));
    state.field(QLatin1String("lbpController"))->setText(QStringLiteral("182"));
    state.field(QLatin1String("breadthController"))->setText(QStringLiteral("32.26"));
    test::editResults(state, Survey::initial, [&](SurveyResults& r) {
        r.forwardDraft = 5.0;
        r.midshipDraft = 5.6;
        r.aftDraft = 7.0;
        r.quarterMeanDraft = 5.7;
        r.trim = 2.0;
        r.heel = -0.5;
    });
    test::editResults(state, Survey::final, [&](SurveyResults& r) {
        r.forwardDraft = 11.2;
        r.midshipDraft = 11.4;
        r.aftDraft = 11.6;
        r.quarterMeanDraft = 11.4;
        r.trim = 0.4;
        r.heel = 0.8;
    });
}

void Vessel3DViewTest::rendersTheVesselInItsPalette()
{
    SurveyModel state;
    fillSurveys(state);
    storeVesselPalette(QStringLiteral("MV Star"), HullPalette::burgundy);
    ShipDraft3DScreen screen(documentOf(state));
    screen.resize(1200, 720);
    screen.show();
    ShipDraft3DView* view = screen.view();
    QVERIFY(view->isLoading());
    QSignalSpy loaded(view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(!view->isLoading());
    QCOMPARE(view->palette(), HullPalette::burgundy);
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    const QImage frame = view->sceneView()->grabFramebuffer();
    saveShot(screen.grab().toImage(), "vessel3d_tab.png");
    QVERIFY(frame.width() > 1000 && frame.height() > 300);
    // The hull's burgundy, shaded by the light, covers a fair part of the picture; the navy of
    // the default palette does not appear.
    const int burgundy = shadePixels(frame, hullPaletteColor(HullPalette::burgundy));
    QVERIFY2(burgundy > 5000, qPrintable(QString::number(burgundy)));
    // Another palette recolours the hull in the picture at once.
    view->selectHullPalette(HullPalette::teal);
    const QImage tealFrame = view->sceneView()->grabFramebuffer();
    const int teal = shadePixels(tealFrame, hullPaletteColor(HullPalette::teal));
    QVERIFY2(teal > 5000, qPrintable(QString::number(teal)));
    QVERIFY2(shadePixels(tealFrame, hullPaletteColor(HullPalette::burgundy)) < burgundy / 10, "burgundy left");
    view->selectHullPalette(HullPalette::burgundy);
    // The antifouling red is under the translucent water, so it shows only as blended shades;
    // the yellow cranes show as themselves.
    const int yellow = shadePixels(frame, QColor::fromRgbF(0.88f, 0.56f, 0.16f));
    QVERIFY2(yellow > 100, qPrintable(QString::number(yellow)));

    // The texts of the screen.
    QCOMPARE(view->findChild<QLabel*>(QStringLiteral("vesselCaption"))->text(),
        QString::fromUtf8("MV Star  •  Bundled bulk carrier  •  LOA 190.0 m  •  Breadth 32.3 m"));
    QCOMPARE(view->findChild<QLabel*>(QStringLiteral("draftValueFWD"))->text(), QStringLiteral("11.200 m"));
    QCOMPARE(
        view->findChild<QLabel*>(QStringLiteral("meanDraftLabel"))->text(), QStringLiteral("Mean draft: 11.400 m"));
    QCOMPARE(view->findChild<QLabel*>(QStringLiteral("trimLabel"))->text(), QStringLiteral("Trim: 0.400 m"));
    QCOMPARE(view->findChild<QLabel*>(QStringLiteral("heelLabel"))->text(),
        QString::fromUtf8("Heel: 0.80° to port (port side deeper)"));
    auto* paletteButton = view->findChild<QToolButton*>(QStringLiteral("hullColorButton"));
    QCOMPARE(paletteButton->text(), QStringLiteral("Hull color: Burgundy"));
    QCOMPARE(paletteButton->toolTip(), QStringLiteral("Choose hull color"));
    QVERIFY(!view->findChild<QPushButton*>(QStringLiteral("useSampleModelButton"))->isVisible());
}

void Vessel3DViewTest::toggleMovesTheVesselNotTheCamera()
{
    SurveyModel state;
    fillSurveys(state);
    ShipDraft3DView view(documentOf(state), nullptr);
    view.resize(1200, 760);
    view.show();
    QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.showFinal());
    const Camera camera = view.sceneView()->scene().camera;
    const QMatrix4x4 finalPose = view.shipRoot()->worldTransform();
    const QImage finalFrame = view.sceneView()->grabFramebuffer();

    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("initialToggle")), Qt::LeftButton);
    QVERIFY(!view.showFinal());
    // The initial survey: trim 2 m over LBP 182 m, heel -0.5°, shallower.
    QVERIFY(std::fabs(view.shipRoot()->rotation.z() - std::atan2(2.0, 182.0) * 180.0 / M_PI) < 1e-4);
    QCOMPARE(view.shipRoot()->rotation.x(), -0.5f);
    QVERIFY(view.shipRoot()->worldTransform() != finalPose);
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("draftValueAFT"))->text(), QStringLiteral("7.000 m"));
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("heelLabel"))->text(),
        QString::fromUtf8("Heel: 0.50° to starboard (starboard side deeper)"));
    const Camera after = view.sceneView()->scene().camera;
    QCOMPARE(after.position, camera.position);
    QCOMPARE(after.target, camera.target);
    QCOMPARE(after.zoom, camera.zoom);
    const QImage initialFrame = view.sceneView()->grabFramebuffer();
    saveShot(view.grab().toImage(), "vessel3d_initial.png");
    QVERIFY2(differingPixels(finalFrame, initialFrame) > 2000, "the vessel did not move in the picture");

    // New results from the home state move the vessel too, still without moving the camera.
    test::editResults(state, Survey::initial, [&](SurveyResults& r) { r.quarterMeanDraft = 3.0; });
    state.notifyStateUpdated();
    // The keel at the draught in metres, whatever the vessel's length.
    QVERIFY(std::fabs(view.shipRoot()->position.y() + 3.0) < 1e-4);
    QCOMPARE(view.sceneView()->scene().camera.position, camera.position);
}

void Vessel3DViewTest::importAndSampleModel()
{
    QTemporaryDir dir;
    const QString model = writeFile(dir, QStringLiteral("Box Hull.OBJ"), boxModel);
    SurveyModel state;
    fillSurveys(state);
    test::FakeFileDialogs dialogs;
    documentOf(state).setFileDialogs(&dialogs);
    ShipDraft3DView view(documentOf(state));
    view.resize(1200, 760);
    view.show();
    QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);

    dialogs.openAnswer = model;
    view.findChild<QPushButton*>(QStringLiteral("importObjButton"))->click();
    QCOMPARE(dialogs.lastFilterLabel, QStringLiteral("Wavefront OBJ model"));
    QCOMPARE(dialogs.lastExtensions, QStringList {QStringLiteral("obj")});
    // The file is read off the UI thread: nothing has changed when the action returns.
    QVERIFY(!view.modelPath());
    QTRY_VERIFY_WITH_TIMEOUT(view.modelPath().has_value(), 10000);
    QCOMPARE(*view.modelPath(), model);
    QCOMPARE(view.modelDimensions().length, 20.0);
    QCOMPARE(view.modelDimensions().breadth, 6.0);
    QCOMPARE(QSettings().value(QStringLiteral("keltora_ship_3d_model_path_mv%20star")).toString(), model);
    QCOMPARE(view.sceneView()->key(), model);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 2, 10000);
    // Imported: no offset, stretched to LOA 190 along X and Y and to the breadth along Z.
    QCOMPARE(view.shipModel()->position, QVector3D());
    QCOMPARE(view.shipModel()->scale, QVector3D(9.5f, 9.5f, float(32.26 / 6.0)));
    QVERIFY(view.findChild<QLabel*>(QStringLiteral("vesselCaption"))->text().contains(QStringLiteral("Box Hull.OBJ")));
    auto* sample = view.findChild<QPushButton*>(QStringLiteral("useSampleModelButton"));
    QVERIFY(sample->isVisible());

    sample->click();
    QVERIFY(!sample->isVisible());
    QVERIFY(!view.modelPath());
    QVERIFY(!QSettings().contains(QStringLiteral("keltora_ship_3d_model_path_mv%20star")));
    QCOMPARE(view.sceneView()->key(), QStringLiteral("bundled"));
    QCOMPARE(view.modelDimensions().length, builtInModelLength);
}

void Vessel3DViewTest::badImportsKeepTheModel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not text") << "picture.obj" << QByteArray(64 * 1024, '\x9c');
    QTest::newRow("no faces") << "points.obj" << QByteArray("v 0 0 0\nv 1 1 1\nv 2 0 1\n");
    QTest::newRow("NaN coordinates") << "nan.obj" << QByteArray("v 0 0 0\nv NaN 1 1\nv 2 2 2\nf 1 2 3\n");
    QTest::newRow("huge coordinates") << "huge.obj" << QByteArray("v 0 0 0\nv 1e300 1 1\nv 2 2 -1e300\nf 1 2 3\n");
    QTest::newRow("faces that draw nothing") << "broken.obj" << QByteArray("v 0 0 0\nv 1 1 1\nv 2 0 3\nf 7 8 9\n");
}

void Vessel3DViewTest::badImportsKeepTheModel()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    SurveyModel state;
    test::FakeFileDialogs dialogs;
    documentOf(state).setFileDialogs(&dialogs);
    ShipDraft3DView view(documentOf(state));
    view.resize(1000, 700);
    view.show();
    QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    QSignalSpy messages(&documentOf(state), &SurveyDocument::messageRequested);

    dialogs.openAnswer = writeFile(dir, name, bytes);
    view.chooseModel();
    QTRY_VERIFY_WITH_TIMEOUT(messages.count() == 1, 10000);
    const auto message = messages.first().first().value<UserMessage>();
    QCOMPARE(message.text, QStringLiteral("Could not read a valid OBJ model."));
    QCOMPARE(message.kind, MessageKind::failure);
    QTest::qWait(50);
    QVERIFY(!view.modelPath());
    QVERIFY(!QSettings().contains(savedModelKey(QString())));
    QCOMPARE(view.sceneView()->key(), QStringLiteral("bundled"));
    QVERIFY(view.shipModel());

    // A file without the .obj ending is not even read.
    dialogs.openAnswer = writeFile(dir, QStringLiteral("model.stl"), boxModel);
    view.chooseModel();
    QTest::qWait(100);
    QCOMPARE(messages.count(), 1);
    QVERIFY(!view.modelPath());
}

void Vessel3DViewTest::vanishedStoredModelFallsBack()
{
    storeVesselModelPath(QStringLiteral("MV Star"), QStringLiteral("/nonexistent/folder/star.obj"));
    SurveyModel state;
    fillSurveys(state);
    QSignalSpy messages(&documentOf(state), &SurveyDocument::messageRequested);
    ShipDraft3DView view(documentOf(state), nullptr);
    QSignalSpy profile(&view, &ShipDraft3DView::profileLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(profile.count() == 1, 10000);
    QVERIFY(!view.modelPath());
    QCOMPARE(view.modelDimensions().length, builtInModelLength);
    QVERIFY(!QSettings().contains(QStringLiteral("keltora_ship_3d_model_path_mv%20star")));
    QCOMPARE(messages.count(), 0);

    // A stored model that still exists is used, for the same vessel written differently.
    QTemporaryDir dir;
    const QString model = writeFile(dir, QStringLiteral("box.obj"), boxModel);
    storeVesselModelPath(QStringLiteral(" mv star "), model);
    state.field(QLatin1String("finalVesselController"))->setText(QStringLiteral("mv star"));
    state.notifyStateUpdated();
    QTRY_VERIFY_WITH_TIMEOUT(profile.count() == 2, 10000);
    QCOMPARE(view.modelPath().value_or(QString()), model);
}

void Vessel3DViewTest::paletteIsStoredPerVessel()
{
    SurveyModel state;
    fillSurveys(state);
    ShipDraft3DView view(documentOf(state), nullptr);
    view.resize(1000, 700);
    view.show();
    QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    view.selectHullPalette(HullPalette::teal);
    QCOMPARE(QSettings().value(QStringLiteral("keltora_ship_3d_hull_palette_mv%20star")).toInt(), 2);
    // Applied to the loaded model at once: the hull meshes take teal, antifouling stays red.
    int hullMeshes = 0;
    for (const auto& child : view.shipModel()->children()) {
        const QString names = child->name.toLower() + QLatin1Char(' ') + child->mesh->material.name.toLower();
        const QColor c = QColor::fromRgbF(
            child->mesh->material.diffuse.x(), child->mesh->material.diffuse.y(), child->mesh->material.diffuse.z());
        if (names.contains(QLatin1String("antifouling"))) {
            QCOMPARE(c.name(), QColor::fromRgbF(0.62f, 0.13f, 0.10f).name());
        } else if (names.contains(QLatin1String("hull"))) {
            QCOMPARE(c.name(), QStringLiteral("#147d75"));
            ++hullMeshes;
        } else if (names.contains(QLatin1String("accommodation_window"))) {
            QCOMPARE(c.name(), QColor::fromRgbF(0.88f, 0.91f, 0.91f).name());
        }
    }
    QVERIFY(hullMeshes > 0);

    // Another vessel has its own palette; the empty name uses "default".
    state.field(QLatin1String("finalVesselController"))->setText(QString());
    state.notifyStateUpdated();
    QSignalSpy profile(&view, &ShipDraft3DView::profileLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(profile.count() == 1, 10000);
    QCOMPARE(view.palette(), HullPalette::navy);
    view.selectHullPalette(HullPalette::graphite);
    QCOMPARE(QSettings().value(QStringLiteral("keltora_ship_3d_hull_palette_default")).toInt(), 4);
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("vesselCaption"))->text().left(16),
        QString::fromUtf8("Vessel profile  "));
}

void Vessel3DViewTest::previewShowsTheReadings()
{
    SurveyModel state;
    storeVesselPalette(QString(), HullPalette::ocean);
    state.field(Survey::initial, SurveyRole::fpPort)->setText(QStringLiteral("7.250"));
    state.field(Survey::initial, SurveyRole::keelThickness)->setText(QStringLiteral("0.02"));
    test::editResults(state, Survey::initial, [&](SurveyResults& r) { r.forwardMarkCorrection = -0.015; });
    ShipPlanPreview preview(state, Survey::initial);
    preview.resize(260, 260);
    preview.show();
    QSignalSpy loaded(&preview, &ShipPlanPreview::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.hullColor().name(), QStringLiteral("#087eaa"));

    const auto& labels = preview.markLabels();
    // The reading as typed, not the keel- and mark-corrected draught.
    QCOMPARE(labels[0]->text(), QStringLiteral("7.250 m"));
    QCOMPARE(labels[0]->accessibleName(), QStringLiteral("FWD P draft 7.250 meters"));
    QCOMPARE(labels[0]->color().name(), QStringLiteral("#f87171"));
    QCOMPARE(labels[1]->text(), QString::fromUtf8("— m"));
    QCOMPARE(labels[1]->accessibleName(), QString::fromUtf8("FWD S draft — meters"));
    QVERIFY(labels[1]->color() != labels[0]->color());
    QVERIFY(labels[0]->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Live: typing moves the labels and changes their texts.
    state.field(Survey::initial, SurveyRole::fpStbd)->setText(QStringLiteral("7.335"));
    QCOMPARE(labels[1]->text(), QStringLiteral("7.335 m"));
    // Each label stands beside its mark, outboard: port labels wholly on the port side of the
    // hull, starboard ones on the starboard side, vertically centred on the mark, never over
    // one another and never over the hull (so never under the deckhouse either).
    const QSizeF picture(preview.size());
    const auto marks = draftMarks(preview.readings());
    std::vector<QRect> boxes;
    for (int i = 0; i < 6; ++i) {
        const auto& mark = marks[std::size_t(i)];
        const auto at
            = projectPoint(preview.scene()->camera, preview.shipRoot()->worldTransform(), mark.point, picture);
        QVERIFY(at);
        DraftMarkLabel* label = labels[std::size_t(i)];
        QVERIFY(label->isVisible());
        const QRect box = label->geometry();
        QVERIFY2(QRect(QPoint(0, 0), preview.size()).contains(box), qPrintable(mark.label));
        QVERIFY2(std::abs(box.center().y() - at->y()) <= 2.0,
            qPrintable(mark.label + QStringLiteral(" %1 %2 %3").arg(box.center().y()).arg(at->y()).arg(box.height())));
        // The hull's sides at this station.
        QVector3D portSide = mark.point;
        QVector3D starboardSide = mark.point;
        portSide.setZ(-0.5f * 32.66f);
        starboardSide.setZ(0.5f * 32.66f);
        const auto portEdge
            = projectPoint(preview.scene()->camera, preview.shipRoot()->worldTransform(), portSide, picture);
        const auto starboardEdge
            = projectPoint(preview.scene()->camera, preview.shipRoot()->worldTransform(), starboardSide, picture);
        QVERIFY(portEdge && starboardEdge);
        if (mark.port)
            QVERIFY2(box.right() < portEdge->x() && box.right() < at->x(), qPrintable(mark.label));
        else
            QVERIFY2(box.left() > starboardEdge->x() && box.left() > at->x(), qPrintable(mark.label));
        for (const QRect& other : boxes)
            QVERIFY2(!other.intersects(box), qPrintable(mark.label));
        boxes.push_back(box);
        // Large enough to read at the form's size.
        QVERIFY(label->height() >= 14);
    }
    // Bow up: the forward labels above the aft ones; port on the left.
    QVERIFY(labels[0]->y() < labels[4]->y());
    QVERIFY(labels[0]->x() < labels[1]->x());

    // Real pixels, drawn without OpenGL: the hull's ocean blue is in the picture, which is
    // centred between port and starboard.
    const QImage frame = preview.picture();
    saveShot(frame, "plan_preview_picture.png");
    const int ocean = shadePixels(frame, hullPaletteColor(HullPalette::ocean));
    QVERIFY2(ocean > 300, qPrintable(QString::number(ocean)));
    // The hull is centred: the picture's middle lies well inside the hull between its port and
    // starboard sides at midships (seen from high over the starboard side, the waterline lies a
    // little to starboard of the deck).
    const QMatrix4x4 root = preview.shipRoot()->worldTransform();
    const auto midPort = projectPoint(preview.scene()->camera, root, QVector3D(0, 0, -0.5f * 32.66f), picture);
    const auto midStarboard = projectPoint(preview.scene()->camera, root, QVector3D(0, 0, 0.5f * 32.66f), picture);
    QVERIFY(midPort && midStarboard);
    const double hullWidth = midStarboard->x() - midPort->x();
    QVERIFY(hullWidth > 10.0);
    QVERIFY2(picture.width() / 2.0 > midPort->x() + 0.25 * hullWidth
            && picture.width() / 2.0 < midStarboard->x() - 0.25 * hullWidth,
        qPrintable(QStringLiteral("%1 %2").arg(midPort->x()).arg(midStarboard->x())));
    QVERIFY(preview.findChildren<QOpenGLWidget*>().isEmpty());
    // All six readings typed, for a look at the picture.
    const QStringList typed {"7.25", "7.335", "7.62", "7.66", "8.10", "8.16"};
    for (int i = 0; i < 6; ++i)
        state.field(Survey::initial, static_cast<SurveyRole>(i))->setText(typed[i]);
    QCOMPARE(labels[5]->text(), QStringLiteral("8.16 m"));
    QTest::qWait(50);
    saveShot(preview.grab().toImage(), "plan_preview.png");

    // The vessel name and the corrections follow a state update.
    test::editResults(state, Survey::initial, [&](SurveyResults& r) { r.forwardMarkCorrection = 0.03; });
    state.notifyStateUpdated();
    QCOMPARE(labels[0]->text(), QStringLiteral("7.25 m"));

    // A reading that gives no number shows no label at all, never a figure worked out from it.
    state.field(Survey::initial, SurveyRole::fpStbd)->setText(QStringLiteral("7,335"));
    QVERIFY(labels[1]->isHidden());
    QVERIFY(labels[0]->isVisible());
    state.field(Survey::initial, SurveyRole::fpStbd)->setText(QStringLiteral("7.335"));
    QVERIFY(labels[1]->isVisible());
    QCOMPARE(labels[1]->text(), QStringLiteral("7.335 m"));
}

void Vessel3DViewTest::previewGestures()
{
    SurveyModel state;
    ShipPlanPreview first(state, Survey::initial);
    ShipPlanPreview second(state, Survey::final);
    first.resize(360, 360);
    second.resize(360, 360);
    first.show();
    second.show();
    QSignalSpy firstLoaded(&first, &ShipPlanPreview::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(firstLoaded.count() == 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(second.scene() != nullptr, 20000);
    Camera& camera = first.scene()->camera;
    const Camera start = camera;
    // MID P: on the midship line, so it stays in view while zooming about the middle.
    const QPoint before = first.markLabels()[2]->pos();

    // A pinch: the first update never zooms, later ones are relative to the zoom at that update.
    first.handleScaleStart(QPointF(180, 180));
    first.handleScaleUpdate(QPointF(180, 180), 1.7);
    QCOMPARE(camera.zoom, 1.0f);
    first.handleScaleUpdate(QPointF(180, 180), 2.0);
    QCOMPARE(camera.zoom, 2.0f);
    first.handleScaleUpdate(QPointF(180, 180), 1.5);
    QCOMPARE(camera.zoom, 1.5f);
    QVERIFY(first.markLabels()[2]->isVisible());
    QVERIFY(first.markLabels()[2]->pos() != before);

    // A drag turns the camera about its target (trackball); the other preview stays as it was.
    QTest::mousePress(&first, Qt::LeftButton, {}, QPoint(180, 180));
    QTest::mouseMove(&first, QPoint(240, 200));
    QTest::mouseRelease(&first, Qt::LeftButton, {}, QPoint(240, 200));
    QVERIFY(camera.position != start.position);
    QCOMPARE(camera.target, start.target);
    const Camera& other = second.scene()->camera;
    QCOMPARE(other.position, start.position);
    QCOMPARE(other.zoom, 1.0f);
    // Typing keeps the user's rotation and zoom.
    const QVector3D turned = camera.position;
    state.field(Survey::initial, SurveyRole::midPort)->setText(QStringLiteral("9"));
    QCOMPARE(camera.position, turned);
    QCOMPARE(camera.zoom, 1.5f);

    // The plain wheel is left to the scrolling form; Ctrl with the wheel zooms like a pinch.
    const QPointF at(180, 180);
    QWheelEvent plain(
        at, first.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&first, &plain);
    QVERIFY(!plain.isAccepted());
    QCOMPARE(camera.zoom, 1.5f);
    QWheelEvent pinch(at, first.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&first, &pinch);
    QVERIFY(std::fabs(camera.zoom - 1.5f * 1.12f) < 1e-4f);
    QCOMPARE(other.zoom, 1.0f);
}

void Vessel3DViewTest::homeHasThe3DTab()
{
    SurveyModel job;
    KeltoraHome home(documentOf(job));
    QTabWidget* tabs = home.tabs();
    int index = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("3D Vessel"))
            index = i;
    QVERIFY(index >= 0);
    // Built when its tab is first shown, or when asked for.
    QVERIFY(!home.screen(index));
    auto* screen = qobject_cast<ShipDraft3DScreen*>(home.builtScreen(index));
    QVERIFY(screen);
    QCOMPARE(home.screen(index), screen);
    QVERIFY(screen->widgetResizable());
    QCOMPARE(screen->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(screen->widget(), screen->view());
    // The tab takes its inputs from the home state at each state update.
    home.state()->field(QLatin1String("loaController"))->setText(QStringLiteral("225"));
    test::editResults(*home.state(), Survey::final, [&](SurveyResults& r) { r.quarterMeanDraft = 9.25; });
    QCOMPARE(screen->view()->inputs().loa, 0.0);
    home.state()->notifyStateUpdated();
    QCOMPARE(screen->view()->inputs().loa, 225.0);
    QCOMPARE(screen->view()->mean(), 9.25);
}

void Vessel3DViewTest::heelSaysItsSide_data()
{
    QTest::addColumn<double>("heel");
    QTest::addColumn<QString>("text");
    QTest::newRow("port deeper") << 0.8 << QString::fromUtf8("Heel: 0.80° to port (port side deeper)");
    QTest::newRow("starboard deeper") << -0.5749
                                      << QString::fromUtf8("Heel: 0.57° to starboard (starboard side deeper)");
    QTest::newRow("level") << 0.0 << QString::fromUtf8("Heel: 0.00° (upright)");
    QTest::newRow("shows as level, port") << 0.004 << QString::fromUtf8("Heel: 0.00° (upright)");
    QTest::newRow("shows as level, starboard") << -0.004 << QString::fromUtf8("Heel: 0.00° (upright)");
    QTest::newRow("no number, no side") << std::nan("") << QString::fromUtf8("Heel: NaN°");
    QTest::newRow("just shows, starboard")
        << -0.005 << QString::fromUtf8("Heel: 0.01° to starboard (starboard side deeper)");
}

void Vessel3DViewTest::heelSaysItsSide()
{
    QFETCH(double, heel);
    QFETCH(QString, text);
    QCOMPARE(heelText(heel), text);
}

void Vessel3DViewTest::theTabTakesTheWindowHeight_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("1280 x 720") << QSize(1280, 720);
}

// The picture grows with the window and keeps the vessel's framing: the page does not end in an
// empty band at 1920 × 1080, and the picture is never lower than 390 px.
void Vessel3DViewTest::theTabTakesTheWindowHeight()
{
    QFETCH(QSize, window);
    SurveyModel job;
    fillSurveys(job);
    KeltoraHome home(documentOf(job));
    home.resize(window);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    QTabWidget* tabs = home.tabs();
    QCOMPARE(tabs->tabText(3), QStringLiteral("3D Vessel"));
    tabs->setCurrentIndex(3);
    auto* screen = qobject_cast<ShipDraft3DScreen*>(home.screen(3));
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    ShipDraft3DView* view = screen->view();
    QSignalSpy loaded(view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    auto* card = view->findChild<QWidget*>(QStringLiteral("sceneCard"));
    auto* help = view->findChild<QLabel*>(QStringLiteral("vesselHelpText"));
    QVERIFY(card && help);
    QVERIFY2(card->height() >= 390, qPrintable(QString::number(card->height())));
    const int helpBottom = help->mapTo(screen->viewport(), QPoint(0, help->height())).y();
    if (screen->verticalScrollBar()->maximum() == 0) {
        // Everything shows: the help text closes the page, with no empty band under it.
        QVERIFY2(screen->viewport()->height() - helpBottom <= 40,
            qPrintable(QStringLiteral("%1 px left under the page").arg(screen->viewport()->height() - helpBottom)));
    } else {
        // The window is too low for more: the picture keeps its least height.
        QCOMPARE(card->height(), 390);
    }
    if (window.height() >= 1080)
        QVERIFY(card->height() > 600);
    // However high the picture, it shows the vessel as wide as the window's first size does.
    SceneView* scene = view->sceneView();
    QVERIFY(scene && scene->height() > 0);
    const float aspect = float(scene->width()) / float(scene->height());
    const float widest = std::max(aspect, 3.7f);
    const float expected = scene->scene().camera.projectionMatrix(widest)(0, 0);
    QVERIFY2(std::fabs(scene->projection()(0, 0) - expected) < 1e-4f * std::fabs(expected),
        qPrintable(QStringLiteral("%1 against %2").arg(scene->projection()(0, 0)).arg(expected)));
    saveShot(home.grab().toImage(), window.height() >= 1080 ? "vessel3d_tab_1920.png" : "vessel3d_tab_1280.png");
}

void Vessel3DViewTest::noOpenGLUntilThe3DTabIsShown()
{
    SurveyModel job;
    KeltoraHome home(documentOf(job));
    home.resize(1280, 720);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    QTabWidget* tabs = home.tabs();
    int index = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("3D Vessel"))
            index = i;
    QVERIFY(index >= 0);
    // The 3D screen waits for its tab; the form with its two plan previews is up, their stored
    // choice read: no OpenGL widget and no OpenGL context anywhere in the window.
    QVERIFY(!home.screen(index));
    const auto previews = home.findChildren<ShipPlanPreview*>();
    QCOMPARE(previews.size(), 2);
    for (ShipPlanPreview* preview : previews)
        QTRY_VERIFY_WITH_TIMEOUT(preview->scene() != nullptr, 10000);
    QTest::qWait(50);
    QVERIFY(home.findChildren<QOpenGLWidget*>().isEmpty());
    // The first show of the 3D tab makes the screen and its OpenGL view.
    tabs->setCurrentIndex(index);
    auto* screen = qobject_cast<ShipDraft3DScreen*>(home.screen(index));
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(screen->view()->sceneView() != nullptr, 10000);
    QCOMPARE(home.findChildren<QOpenGLWidget*>().size(), 1);
}

void Vessel3DViewTest::toggleThroughAccessibility_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("press") << QAccessibleActionInterface::pressAction();
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
}

void Vessel3DViewTest::toggleThroughAccessibility()
{
    QFETCH(QString, action);
    SurveyModel state;
    fillSurveys(state);
    ShipDraft3DView view(documentOf(state), nullptr);
    view.resize(1200, 760);
    view.show();
    QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    auto* initial = view.findChild<QPushButton*>(QStringLiteral("initialToggle"));
    auto* final = view.findChild<QPushButton*>(QStringLiteral("finalToggle"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(initial);
    QVERIFY(button && button->actionInterface());
    // A checkable button offers its toggle; a press (what a click through AT-SPI sends) works too.
    QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    button->actionInterface()->doAction(action);
    // Not only highlighted: the initial survey is shown, its cards and its pose.
    QTRY_VERIFY(!view.showFinal());
    QVERIFY(initial->isChecked() && !final->isChecked());
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("draftValueAFT"))->text(), QStringLiteral("7.000 m"));
    QCOMPARE(view.shipRoot()->rotation.x(), -0.5f);
    QVERIFY(button->state().checked);

    QAccessibleInterface* other = QAccessible::queryAccessibleInterface(final);
    other->actionInterface()->doAction(action);
    QTRY_VERIFY(view.showFinal());
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("draftValueAFT"))->text(), QStringLiteral("11.600 m"));
    QCOMPARE(view.shipRoot()->rotation.x(), 0.8f);
}

void Vessel3DViewTest::wheelZoomsWhereThePageDoesNotScroll()
{
    SurveyModel state;
    fillSurveys(state);
    ShipDraft3DScreen screen(documentOf(state));
    screen.resize(1200, 1000);
    screen.show();
    ShipDraft3DView* view = screen.view();
    QSignalSpy loaded(view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    SceneView* scene = view->sceneView();
    const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        const QPointF at(scene->width() / 2.0, scene->height() / 2.0);
        QWheelEvent event(
            at, scene->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scene, &event);
        return event.isAccepted();
    };
    // The page fits: the plain wheel zooms.
    QCOMPARE(screen.verticalScrollBar()->maximum(), 0);
    float zoom = scene->scene().camera.zoom;
    QVERIFY(wheel(Qt::NoModifier));
    QVERIFY(scene->scene().camera.zoom > zoom);
    // The page scrolls: the plain wheel is the page's, Ctrl with the wheel zooms.
    screen.resize(1200, 400);
    QTRY_VERIFY(screen.verticalScrollBar()->maximum() > 0);
    zoom = scene->scene().camera.zoom;
    QVERIFY(!wheel(Qt::NoModifier));
    QCOMPARE(scene->scene().camera.zoom, zoom);
    QVERIFY(wheel(Qt::ControlModifier));
    QVERIFY(scene->scene().camera.zoom > zoom);

    // The draught cards stand below the picture, never over it (nor over the waterline in it).
    for (const char* name : {"draftCardAFT", "draftCardMID", "draftCardFWD"}) {
        auto* card = view->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(card && card->isVisible());
        const QRect cardRect(card->mapTo(view, QPoint(0, 0)), card->size());
        const QRect sceneRect(scene->mapTo(view, QPoint(0, 0)), scene->size());
        QVERIFY2(!cardRect.intersects(sceneRect), name);
    }
}

void Vessel3DViewTest::resetViewAndPitchLimit()
{
    SurveyModel state;
    fillSurveys(state);
    ShipDraft3DView view(documentOf(state), nullptr);
    view.resize(1200, 760);
    view.show();
    QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SceneView* scene = view.sceneView();
    const Camera first = scene->scene().camera;
    // The waterline reads from the first viewpoint: the camera looks down on the water.
    QVERIFY(first.position.y() > first.target.y() && first.target.y() > 0.0f);

    // Dragged far up the screen (down towards the water): the camera stays above the water.
    const QPoint middle(scene->width() / 2, scene->height() / 2);
    QTest::mousePress(scene, Qt::LeftButton, {}, middle);
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(scene, middle - QPoint(step * 10, step * 15));
    QTest::mouseRelease(scene, Qt::LeftButton, {}, middle - QPoint(200, 300));
    const Camera turned = scene->scene().camera;
    QVERIFY(turned.position != first.position);
    QVERIFY2(turned.position.y() > 0.0f, qPrintable(QString::number(turned.position.y())));

    // A double click puts the camera back; so does the button.
    QTest::mouseDClick(scene, Qt::LeftButton, {}, middle);
    QCOMPARE(scene->scene().camera.position, first.position);
    QCOMPARE(scene->scene().camera.zoom, first.zoom);
    scene->scene().camera.zoom = 3.0f;
    scene->scene().camera.orbit(40.0f, 10.0f);
    auto* reset = view.findChild<QPushButton*>(QStringLiteral("resetViewButton"));
    QVERIFY(reset && reset->isVisible());
    QCOMPARE(reset->accessibleName().isEmpty() ? reset->text() : reset->accessibleName(), QStringLiteral("Reset view"));
    reset->click();
    QCOMPARE(scene->scene().camera.position, first.position);
    QCOMPARE(scene->scene().camera.zoom, first.zoom);
}

void Vessel3DViewTest::previewInTheFormAtItsWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1280") << 1280 << 720;
    QTest::newRow("1920") << 1920 << 1080;
}

void Vessel3DViewTest::previewInTheFormAtItsWidths()
{
    QFETCH(int, width);
    QFETCH(int, height);
    SurveyModel job;
    KeltoraHome home(documentOf(job));
    home.resize(width, height);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    documentOf(*home.state()).openSurveyPath(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    const auto previews = home.findChildren<ShipPlanPreview*>();
    QCOMPARE(previews.size(), 2);
    for (ShipPlanPreview* preview : previews) {
        QTRY_VERIFY_WITH_TIMEOUT(
            preview->scene() && preview->shipModel() && !preview->shipModel()->children().empty(), 20000);
        // The box keeps its height; the picture fills it (inside the box's frame).
        QCOMPARE(preview->parentWidget()->height(), 260);
        QVERIFY(preview->height() >= 256);
        std::vector<QRect> boxes;
        for (DraftMarkLabel* label : preview->markLabels()) {
            QVERIFY2(label->isVisible(), qPrintable(label->accessibleName()));
            QVERIFY(QRect(QPoint(0, 0), preview->size()).contains(label->geometry()));
            QVERIFY(label->labelFont().pixelSize() >= 12);
            for (const QRect& other : boxes)
                QVERIFY2(!other.intersects(label->geometry()), qPrintable(label->accessibleName()));
            boxes.push_back(label->geometry());
        }
    }
    // Scrolled to the readings, as the user sees them.
    for (QWidget* w = previews.front()->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(previews.front()->parentWidget()->parentWidget(), 0, 40);
            break;
        }
    }
    QTest::qWait(150);
    saveShot(home.grab().toImage(), width == 1280 ? "form_1280.png" : "form_1920.png");
    saveShot(
        previews.front()->parentWidget()->grab().toImage(), width == 1280 ? "preview_1280.png" : "preview_1920.png");
}

void Vessel3DViewTest::coasterSinksWithItsDraught()
{
    // A 100 m coaster: at 8 m more of its hull is under the water than at 5 m. (Burgundy: the
    // navy hull would be hard to tell from the water's blue.)
    storeVesselPalette(QStringLiteral("MV Coaster"), HullPalette::burgundy);
    std::array<int, 2> hullAbove {};
    std::array<float, 2> keel {};
    int index = 0;
    for (const double draught : {5.0, 8.0}) {
        SurveyModel state;
        state.field(QLatin1String("finalVesselController"))->setText(QStringLiteral("MV Coaster"));
        state.field(QLatin1String("loaController"))->setText(QStringLiteral("100"));
        state.field(QLatin1String("lbpController"))->setText(QStringLiteral("95"));
        state.field(QLatin1String("breadthController"))->setText(QStringLiteral("16"));
        test::editResults(state, Survey::final, [&](SurveyResults& r) {
            r.forwardDraft = draught - 0.3;
            r.midshipDraft = draught;
            r.aftDraft = draught + 0.3;
            r.quarterMeanDraft = draught;
            r.trim = 0.6;
        });
        ShipDraft3DScreen screen(documentOf(state));
        screen.resize(1280, 760);
        screen.show();
        ShipDraft3DView* view = screen.view();
        QSignalSpy loaded(view, &ShipDraft3DView::modelLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The keel at midships stands the draught below the water, in metres.
        keel[std::size_t(index)] = view->shipModel()->worldTransform().map(QVector3D(94.0f, -1.0f, 0.0f)).y();
        const QImage frame = view->sceneView()->grabFramebuffer();
        hullAbove[std::size_t(index)] = shadePixels(frame, hullPaletteColor(HullPalette::burgundy));
        saveShot(screen.grab().toImage(), draught == 5.0 ? "coaster_5m.png" : "coaster_8m.png");
        ++index;
    }
    QVERIFY2(std::fabs(keel[0] + 5.0f) < 0.05f && std::fabs(keel[1] + 8.0f) < 0.05f,
        qPrintable(QStringLiteral("%1 %2").arg(keel[0]).arg(keel[1])));
    QVERIFY2(
        hullAbove[0] > hullAbove[1] * 1.2, qPrintable(QStringLiteral("%1 %2").arg(hullAbove[0]).arg(hullAbove[1])));
}

void Vessel3DViewTest::slowModelLoadCanBeCancelled()
{
    // A wavy sheet of 600 x 600 quads (720,000 triangles, about 25 MB): well over half a second.
    QTemporaryDir dir;
    QByteArray text;
    text.reserve(32 << 20);
    text += "g hull_sheet\n";
    const int n = 600;
    char line[96];
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            text += QByteArray(line,
                std::snprintf(line, sizeof line, "v %.3f %.3f %.3f\n", i * 0.3, std::sin(i * 0.05) * 2 + 2, j * 0.1));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j + 1, b = a + 1, c = a + n + 2, d = a + n + 1;
            text += QByteArray(line, std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, c, a, c, d));
        }
    }
    const QString model = writeFile(dir, QStringLiteral("sheet.obj"), text);
    text.clear();
    storeVesselModelPath(QStringLiteral("MV Star"), model);
    SurveyModel state;
    fillSurveys(state);
    QSignalSpy messages(&documentOf(state), &SurveyDocument::messageRequested);
    ShipDraft3DView view(documentOf(state), nullptr);
    view.resize(1200, 760);
    view.show();
    QSignalSpy loaded(&view, &ShipDraft3DView::modelLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(view.sceneView() != nullptr, 20000);
    QCOMPARE(view.modelPath().value_or(QString()), model);
    // After half a second the screen says it is loading, with a Cancel.
    QTRY_VERIFY_WITH_TIMEOUT(view.modelLoadRow()->isVisible() || loaded.count() > 0, 10000);
    if (loaded.count() > 0)
        QSKIP("the model loaded in under half a second on this machine");
    auto* cancel = view.findChild<QPushButton*>(QStringLiteral("cancelModelLoadButton"));
    QVERIFY(cancel && cancel->isVisible());
    cancel->click();
    // The cancelled load ends first; the built-in model that follows may already have loaded too.
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 10000);
    QCOMPARE(loaded.first().first().toBool(), false);
    QVERIFY(!view.modelLoadRow()->isVisible());
    // The built-in model, also at the next start (the stopped model is no longer the vessel's
    // choice); a plain message.
    QTRY_VERIFY_WITH_TIMEOUT(!view.modelPath().has_value(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(view.sceneView()->key(), QStringLiteral("bundled"), 5000);
    QVERIFY(!QSettings().contains(savedModelKey(QStringLiteral("MV Star"))));
    QVERIFY(!readVesselModelChoice(QStringLiteral("MV Star")).modelPath.has_value());
    QTRY_VERIFY(messages.count() >= 1);
    QCOMPARE(
        messages.last().first().value<UserMessage>().text, QStringLiteral("Loading the vessel model was cancelled."));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 2, 20000);
    QCOMPARE(loaded.last().first().toBool(), true);
}

void Vessel3DViewTest::sceneViewLoadsInTheBackground()
{
    SceneObject* model = nullptr;
    QList<SceneObject*> created;
    SceneView view(
        QStringLiteral("bundled"), true,
        [&](SceneView& v, Scene& scene) {
            model = v.addObjObject(scene.world, QStringLiteral("shipModel"), assetPath(builtInModelAsset));
        },
        [&](SceneObject& object) { created.append(&object); });
    // The scene exists at once; the file is still being read off the UI thread.
    QVERIFY(model);
    QCOMPARE(view.pendingLoads(), 1);
    QVERIFY(model->children().empty());
    QVERIFY(created.isEmpty());
    QSignalSpy loaded(&view, &SceneView::objectLoaded);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 20000);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(created, QList<SceneObject*> {model});
    QVERIFY(model->children().size() > 10);
    // Not normalised: the model keeps its own size.
    float maxX = -1e9f;
    for (const QVector3D& v : *model->children().front()->mesh->vertices)
        maxX = std::max(maxX, v.x());
    QVERIFY(std::fabs(maxX - 191.13f) < 0.01f);
}

KELTORA_TEST(Vessel3DViewTest)
#include "tst_vessel3d_view.moc"
