#include "common/asset_paths.h"
#include "support/test_registry.h"
#include "vessel3d/hull_palette.h"
#include "vessel3d/obj_dimensions.h"
#include "vessel3d/obj_limits.h"
#include "vessel3d/obj_model_loader.h"
#include "vessel3d/obj_model_loading.h"
#include "vessel3d/plan_preview_values.h"
#include "vessel3d/scene.h"
#include "vessel3d/ship_colors.h"
#include "vessel3d/ship_pose.h"
#include "vessel3d/vessel_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVector4D>

#include <cmath>
#include <set>
#include <stdexcept>

using namespace keltora;

namespace {

// A box 4 long (X), 2 high (Y) and 3 wide (Z) with one face.
const char* const boxObj = "v 0 0 0\nv 4 0 0\nv 4 2 0\nv 0 2 3\nf 1 2 3\nf 1 3 4\n";

bool fuzzy(double a, double b, double tolerance = 1e-4)
{
    return std::fabs(a - b) <= tolerance;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

} // namespace

class Vessel3DLogicTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void objDimensions_data();
    void objDimensions();
    void objDimensionsFromFile();
    void builtInModelFitsTheView();
    void callersOfOneFileShareItsReading();
    void objModelLoader();
    void colorRules_data();
    void colorRules();
    void preferenceKeys_data();
    void preferenceKeys();
    void storedChoice();
    void palettes();
    void pose();
    void poseDefaultsAndImportedModel();
    void hullFloatsAtItsDraught_data();
    void hullFloatsAtItsDraught();
    void cameras();
    void orbitKeepsTheCameraAboveWater();
    void hostileObjFiles_data();
    void hostileObjFiles();
    void materialsOnlyBesideTheModel();
    void materialFilesTogether_data();
    void materialFilesTogether();
    void facesAreCutIntoTriangles_data();
    void facesAreCutIntoTriangles();
    void skinWeightLinesNeverReachTheParser();
    void draftLabelsStandOutboard();
    void sceneTransforms();
    void trackball();
    void previewValues_data();
    void previewValues();
    void previewMarks();
    void projectPoint();
};

void Vessel3DLogicTest::initTestCase()
{
    setAssetRoot(QStringLiteral(KELTORA_BUILD_DIR "/data"));
    QSettings().clear();
}

void Vessel3DLogicTest::objDimensions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("breadth");
    QTest::addColumn<double>("depth");
    QTest::newRow("box: X, Z, Y") << QByteArray(boxObj) << true << 4.0 << 3.0 << 2.0;
    QTest::newRow("no face line") << QByteArray("v 0 0 0\nv 4 2 3\n") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("two coordinates only") << QByteArray("v 0 0\nv 4 2\nf 1 2 1\n") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("fourth value counts") << QByteArray("v 0 0 0 1\nv 4 2 3 1\nf 1 2 1\n") << true << 4.0 << 3.0 << 2.0;
    QTest::newRow("z not a number is skipped")
        << QByteArray("v 0 0 0\nv 4 2 3\nv 100 100 abc\nf 1 2 1\n") << true << 4.0 << 3.0 << 2.0;
    QTest::newRow("vn and vt never count")
        << QByteArray("v 0 0 0\nv 4 2 3\nvn 90 90 90\nvt 50 50\nf 1 2 1\n") << true << 4.0 << 3.0 << 2.0;
    QTest::newRow("indented lines, CRLF, tabs")
        << QByteArray("  v 0 0 0\r\n\tv  4\t 2 3 \r\n  f 1 2 1\r\n") << true << 4.0 << 3.0 << 2.0;
    QTest::newRow("comma decimal is no number")
        << QByteArray("v 0 0 0\nv 4 2 3\nv 9,5 1 1\nf 1 2 1\n") << true << 4.0 << 3.0 << 2.0;
    QTest::newRow("flat along Y") << QByteArray("v 0 0 0\nv 4 0 3\nf 1 2 1\n") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("NaN coordinate") << QByteArray("v 0 0 0\nv 4 2 3\nv NaN 1 1\nf 1 2 3\n") << false << 0.0 << 0.0
                                    << 0.0;
    QTest::newRow("infinite coordinate") << QByteArray("v 0 0 0\nv 4 2 Infinity\nf 1 2 1\n") << false << 0.0 << 0.0
                                         << 0.0;
    QTest::newRow("overflowing coordinate")
        << QByteArray("v 0 0 0\nv 4 2 1e400\nf 1 2 1\n") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("beyond single precision")
        << QByteArray("v 0 0 0\nv 4 2 1e300\nf 1 2 1\n") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("not text") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDRf \xff\xfe v", 22) << false << 0.0 << 0.0
                              << 0.0;
    QTest::newRow("empty") << QByteArray() << false << 0.0 << 0.0 << 0.0;
}

void Vessel3DLogicTest::objDimensions()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(double, length);
    QFETCH(double, breadth);
    QFETCH(double, depth);
    if (!ok) {
        try {
            readObjDimensionsFromText(text);
            QFAIL("the reading should fail");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("OBJ file has no usable 3D mesh."));
        }
        return;
    }
    const ObjDimensions d = readObjDimensionsFromText(text);
    QCOMPARE(d.length, length);
    QCOMPARE(d.breadth, breadth);
    QCOMPARE(d.depth, depth);
}

void Vessel3DLogicTest::objDimensionsFromFile()
{
    QTemporaryDir dir;
    // More than one 4 MiB block, with the extreme vertex on the very last line (no final line feed)
    // and lines crossing the block boundaries.
    QByteArray big;
    big.reserve(6 << 20);
    big += "f 1 2 3\n";
    for (int i = 0; big.size() < (5 << 20); ++i)
        big += "v " + QByteArray::number(i % 97) + ".125 " + QByteArray::number(i % 13) + ".5 -2.25\n";
    big += "v -10 1.5 7.75";
    const ObjDimensions d = readObjDimensions(writeFile(dir, QStringLiteral("big.obj"), big));
    QCOMPARE(d.length, 106.125);
    QCOMPARE(d.breadth, 10.0);
    QCOMPARE(d.depth, 12.0);
    // The same text in memory gives the same extents.
    const ObjDimensions inMemory = readObjDimensionsFromText(big);
    QCOMPARE(inMemory.length, d.length);
    QCOMPARE(inMemory.depth, d.depth);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, readObjDimensions(dir.filePath(QStringLiteral("missing.obj"))));
}

// Three callers ask for one file while it is read: the two left get the model, each with meshes
// of its own (a colour set on one copy leaves the other alone), and the one whose context has
// gone gets nothing.
void Vessel3DLogicTest::callersOfOneFileShareItsReading()
{
    const QString path = assetPath(builtInModelAsset);
    if (!QFile::exists(path))
        QSKIP("the built-in model is not in the build's data folder");
    QObject first, second;
    auto gone = std::make_unique<QObject>();
    std::vector<LoadedObjModel> results(2);
    int handed = 0, handedToGone = 0;
    loadObjModelLater(&first, path, [&](LoadedObjModel model) { results[0] = std::move(model), ++handed; });
    loadObjModelLater(gone.get(), path, [&](LoadedObjModel) { ++handedToGone; });
    loadObjModelLater(&second, path, [&](LoadedObjModel model) { results[1] = std::move(model), ++handed; });
    gone.reset();
    QTRY_COMPARE_WITH_TIMEOUT(handed, 2, 30000);
    QCOMPARE(handedToGone, 0);
    for (const LoadedObjModel& model : results) {
        QVERIFY2(model.error.isEmpty(), qPrintable(model.error));
        QVERIFY(!model.meshes.empty());
    }
    QCOMPARE(results[0].meshes.size(), results[1].meshes.size());
    QCOMPARE(results[0].triangleCount, results[1].triangleCount);
    QVERIFY(results[0].meshes.front() != results[1].meshes.front());
    const QVector3D before = results[1].meshes.front()->material.diffuse;
    results[0].meshes.front()->material.diffuse = before + QVector3D(0.5f, 0.25f, 0.125f);
    QCOMPARE(results[1].meshes.front()->material.diffuse, before);
}

void Vessel3DLogicTest::builtInModelFitsTheView()
{
    const QString path = assetPath(builtInModelAsset);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const ObjDimensions d = readObjDimensions(path);
    QVERIFY2(fuzzy(d.length, builtInModelLength, 0.01), qPrintable(QString::number(d.length)));
    QVERIFY2(fuzzy(d.breadth, builtInModelBreadth, 0.01), qPrintable(QString::number(d.breadth)));
    QVERIFY2(fuzzy(d.depth, builtInModelDepth, 0.01), qPrintable(QString::number(d.depth)));

    // After the view's shift (-94, +1, 0) the keel is at 0, midships near 0, bow +X, port -Z.
    const LoadedObjModel model = loadObjModel(path);
    QVERIFY2(model.error.isEmpty(), qPrintable(model.error));
    float minY = 1e9f, minX = 1e9f, maxX = -1e9f;
    for (const QVector3D& v : *model.meshes.front()->vertices) {
        minY = std::min(minY, v.y() + 1.0f);
        minX = std::min(minX, v.x() - 94.0f);
        maxX = std::max(maxX, v.x() - 94.0f);
    }
    QVERIFY(fuzzy(minY, 0.0, 1e-3));
    QVERIFY(maxX > 90.0f && minX < -90.0f);
    // The colour rules find every part: hull, antifouling, deck, hatches, coamings, deckhouse,
    // accommodation, windows, yellow cranes.
    std::set<QString> seen;
    for (const auto& mesh : model.meshes)
        seen.insert(shipColorNames(QString(), mesh->name, mesh->material.name));
    for (const char* word : {"hull", "antifouling", "deck", "hatch", "coaming", "deckhouse", "accommodation",
             "bridge_front_windows", "window", "yellow"}) {
        const bool found = std::any_of(
            seen.begin(), seen.end(), [word](const QString& names) { return names.contains(QLatin1String(word)); });
        QVERIFY2(found, word);
    }
}

void Vessel3DLogicTest::objModelLoader()
{
    QTemporaryDir dir;
    writeFile(
        dir, QStringLiteral("two.mtl"), "newmtl Hull_Red\nKd 0.5 0.25 0.125\nd 1\nnewmtl glass\nKd 0 0 1\nd 0.5\n");
    const QString two = writeFile(dir, QStringLiteral("two.obj"),
        "mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "g side\nusemtl Hull_Red\nf 1 2 3\nf 1 3 4\nusemtl glass\nf 1 2 4\n");
    const LoadedObjModel model = loadObjModel(two);
    QVERIFY2(model.error.isEmpty(), qPrintable(model.error));
    QCOMPARE(model.triangleCount, std::size_t(3));
    QCOMPARE(model.meshes.size(), std::size_t(2));
    QCOMPARE(model.meshes[0]->name, QStringLiteral("side"));
    QCOMPARE(model.meshes[0]->material.name, QStringLiteral("Hull_Red"));
    QCOMPARE(model.meshes[0]->material.diffuse, QVector3D(0.5f, 0.25f, 0.125f));
    QCOMPARE(model.meshes[0]->triangleCount(), std::size_t(2));
    QCOMPARE(model.meshes[1]->material.opacity, 0.5f);
    // Not normalised: the file's own coordinates.
    QCOMPARE(model.meshes[0]->vertices->at(2), QVector3D(1, 1, 0));
    QVERIFY(model.meshes[0]->vertices == model.meshes[1]->vertices);

    const QString noFaces = writeFile(dir, QStringLiteral("nofaces.obj"), "v 0 0 0\nv 1 1 1\n");
    QVERIFY(!loadObjModel(noFaces).error.isEmpty());
    const QString binary = writeFile(dir, QStringLiteral("binary.obj"), QByteArray(4096, '\xff'));
    QVERIFY(!loadObjModel(binary).error.isEmpty());
    QVERIFY(!loadObjModel(dir.filePath(QStringLiteral("gone.obj"))).error.isEmpty());
}

void Vessel3DLogicTest::colorRules_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("meshName");
    QTest::addColumn<QString>("materialName");
    QTest::addColumn<QString>("viewColor");
    QTest::addColumn<QString>("previewColor");
    const QString red = QColor::fromRgbF(0.62f, 0.13f, 0.10f).name();
    const QString hull = QStringLiteral("#7b263a");
    const QString window = QColor::fromRgbF(0.10f, 0.27f, 0.38f).name();
    const QString white = QColor::fromRgbF(0.88f, 0.91f, 0.91f).name();
    const QString grey = QColor::fromRgbF(0.34f, 0.40f, 0.44f).name();
    const QString yellow = QColor::fromRgbF(0.88f, 0.56f, 0.16f).name();
    QTest::newRow("Hull_Antifouling is red") << ""
                                             << ""
                                             << "Hull_Antifouling" << red << red;
    QTest::newRow("bottom paint") << "keel"
                                  << "BOTTOM_PAINT"
                                  << "" << red << red;
    QTest::newRow("hull takes the palette") << "Hull"
                                            << ""
                                            << "" << hull << hull;
    QTest::newRow("bridge front windows") << ""
                                          << "bridge_front_windows"
                                          << "white_paint" << window << window;
    QTest::newRow("accommodation_window: white in the view, window in the preview")
        << ""
        << ""
        << "accommodation_window" << white << window;
    QTest::newRow("deckhouse") << "Deckhouse"
                               << ""
                               << "" << white << white;
    QTest::newRow("plain window") << ""
                                  << "porthole"
                                  << "window_glass" << window << window;
    QTest::newRow("deck before yellow") << ""
                                        << "deck_yellow"
                                        << "" << grey << grey;
    QTest::newRow("hatch coaming") << ""
                                   << "hatch_coaming"
                                   << "" << grey << grey;
    QTest::newRow("crane") << ""
                           << "crane"
                           << "Orange" << yellow << yellow;
    QTest::newRow("nothing matches") << "propeller"
                                     << "blades"
                                     << "bronze"
                                     << ""
                                     << "";
}

void Vessel3DLogicTest::colorRules()
{
    QFETCH(QString, objectName);
    QFETCH(QString, meshName);
    QFETCH(QString, materialName);
    QFETCH(QString, viewColor);
    QFETCH(QString, previewColor);
    const QString names = shipColorNames(objectName, meshName, materialName);
    const QColor hull = hullPaletteColor(HullPalette::burgundy);
    const auto view = shipColorFor(names, hull, ShipColorOrder::vesselView);
    const auto preview = shipColorFor(names, hull, ShipColorOrder::planPreview);
    QCOMPARE(view ? view->name() : QString(), viewColor);
    QCOMPARE(preview ? preview->name() : QString(), previewColor);
}

void Vessel3DLogicTest::preferenceKeys_data()
{
    QTest::addColumn<QString>("vesselName");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("MV Star") << "MV Star"
                             << "mv%20star";
    QTest::newRow(" mv star ") << " mv star "
                               << "mv%20star";
    QTest::newRow("MV Ocean Star") << "MV Ocean Star"
                                   << "mv%20ocean%20star";
    QTest::newRow("empty") << ""
                           << "default";
    QTest::newRow("blank") << "   "
                           << "default";
    QTest::newRow("kept marks") << "a-b_c.d!e~f*g'h(i)"
                                << "a-b_c.d!e~f*g'h(i)";
    QTest::newRow("encoded marks") << "A/B?C&D#E"
                                   << "a%2Fb%3Fc%26d%23e";
    QTest::newRow("UTF-8 bytes") << QString::fromUtf8("Şile Ç") << "%C5%9File%20%C3%A7";
}

void Vessel3DLogicTest::preferenceKeys()
{
    QFETCH(QString, vesselName);
    QFETCH(QString, suffix);
    QCOMPARE(vesselPreferenceSuffix(vesselName), suffix);
    QCOMPARE(savedModelKey(vesselName), QStringLiteral("keltora_ship_3d_model_path_") + suffix);
    QCOMPARE(savedPaletteKey(vesselName), QStringLiteral("keltora_ship_3d_hull_palette_") + suffix);
}

void Vessel3DLogicTest::storedChoice()
{
    QSettings().clear();
    QVERIFY(!readVesselModelChoice(QStringLiteral("MV Star")).modelPath);
    QCOMPARE(readVesselModelChoice(QStringLiteral("MV Star")).palette, HullPalette::navy);
    storeVesselModelPath(QStringLiteral("MV Star"), QStringLiteral("/models/star.obj"));
    storeVesselPalette(QStringLiteral("MV Star"), HullPalette::teal);
    const VesselModelChoice shared = readVesselModelChoice(QStringLiteral(" mv star "));
    QCOMPARE(shared.modelPath.value_or(QString()), QStringLiteral("/models/star.obj"));
    QCOMPARE(shared.palette, HullPalette::teal);
    QCOMPARE(QSettings().value(QStringLiteral("keltora_ship_3d_hull_palette_mv%20star")).toInt(), 2);
    QVERIFY(!readVesselModelChoice(QString()).modelPath);
    removeVesselModelPath(QStringLiteral("mv star"));
    QVERIFY(!QSettings().contains(QStringLiteral("keltora_ship_3d_model_path_mv%20star")));
    // An index outside 0..4 is clamped.
    QSettings().setValue(savedPaletteKey(QString()), 9);
    QCOMPARE(readVesselModelChoice(QString()).palette, HullPalette::graphite);
    QSettings().setValue(savedPaletteKey(QString()), -3);
    QCOMPARE(readVesselModelChoice(QString()).palette, HullPalette::navy);
    QSettings().clear();
}

void Vessel3DLogicTest::palettes()
{
    const QStringList labels {"Navy", "Ocean blue", "Teal", "Burgundy", "Graphite"};
    const QStringList colors {"#123b5d", "#087eaa", "#147d75", "#7b263a", "#424c56"};
    for (int i = 0; i < hullPaletteCount; ++i) {
        QCOMPARE(hullPaletteLabel(hullPaletteFromIndex(i)), labels[i]);
        QCOMPARE(hullPaletteColor(hullPaletteFromIndex(i)).name(), colors[i]);
        QCOMPARE(hullPaletteIndex(hullPaletteFromIndex(i)), i);
    }
}

void Vessel3DLogicTest::pose()
{
    ShipPoseInputs in;
    in.loa = 200.0;
    in.lbp = 180.0;
    in.breadth = 32.0;
    in.forward = 5.0;
    in.aft = 7.0;
    in.mean = 6.0;
    in.heel = -0.5;
    in.model = ObjDimensions {100.0, 16.0, 20.0};
    in.builtInModel = false;
    const ShipPose pose = shipPose(in);
    QVERIFY(fuzzy(pose.rootRotation.z(), 0.6366));
    QVERIFY(fuzzy(pose.rootRotation.z(), std::atan2(2.0, 180.0) * 180.0 / M_PI, 1e-5));
    QCOMPARE(pose.rootRotation.x(), -0.5f);
    QCOMPARE(pose.rootRotation.y(), 0.0f);
    QCOMPARE(pose.scale, 2.0);
    QCOMPARE(pose.modelScale, QVector3D(2.0f, 2.0f, 2.0f)); // 32 / 16, independently of X and Y
    // Scaled to metres: the keel goes the mean draught below the water, not the draught times
    // the model's scale.
    QCOMPARE(pose.rootPosition, QVector3D(0.0f, -6.0f, 0.0f));
    QCOMPARE(pose.modelPosition, QVector3D());
    // The water reaches 0.3 L beyond the centre line when 0.58 B would end close to the hull.
    QCOMPARE(pose.waterCorners[0], QVector3D(-116.0f, 0.0f, -60.0f));
    QCOMPARE(pose.waterCorners[2], QVector3D(116.0f, 0.0f, 60.0f));

    in.breadth = 120.0; // a wide pontoon: 0.58 B
    QCOMPARE(shipPose(in).waterCorners[1], QVector3D(116.0f, 0.0f, -69.6f));
    in.breadth = 24.0;
    in.builtInModel = true;
    const ShipPose builtIn = shipPose(in);
    QCOMPARE(builtIn.modelScale, QVector3D(2.0f, 2.0f, 1.5f));
    QCOMPARE(builtIn.modelPosition, QVector3D(-188.0f, 2.0f, 0.0f));

    // Applied to objects: the root turns and sinks, the model keeps its offset inside it.
    SceneObject root;
    SceneObject* model = root.addChild(std::make_unique<SceneObject>());
    auto water = makeWaterPlane();
    applyShipPose(builtIn, root, *model, *water);
    QCOMPARE(root.rotation, builtIn.rootRotation);
    QCOMPARE(water->vertices->size(), std::size_t(4));
    QCOMPARE(water->indices, (std::vector<std::uint32_t> {0, 1, 2, 0, 2, 3}));
    QCOMPARE(water->name, QStringLiteral("Keltora water plane"));
    QCOMPARE(water->material.opacity, 0.38f);
    // Deeper aft: the bow's keel stands higher than the stern's.
    const QVector3D bowKeel = model->worldTransform().map(QVector3D(184.0f, -1.0f, 0.0f));
    const QVector3D sternKeel = model->worldTransform().map(QVector3D(4.0f, -1.0f, 0.0f));
    QVERIFY(bowKeel.y() > sternKeel.y());
    // Midships on the keel sits at the root's position: the draught below the water.
    const QVector3D midKeel = model->worldTransform().map(QVector3D(94.0f, -1.0f, 0.0f));
    QVERIFY(fuzzy(midKeel.y(), -6.0, 1e-3));
}

void Vessel3DLogicTest::poseDefaultsAndImportedModel()
{
    ShipPoseInputs in; // LOA, LBP and breadth all missing
    in.forward = 4.0;
    in.aft = 6.0;
    const ShipPose pose = shipPose(in);
    QCOMPARE(pose.scale, 1.0);
    QVERIFY(fuzzy(pose.rootRotation.z(), std::atan2(2.0, builtInModelLength) * 180.0 / M_PI, 1e-5));
    QVERIFY(fuzzy(pose.modelScale.z(), 1.0));
    QCOMPARE(poseLength(-5.0), builtInModelLength);
    QCOMPARE(poseBreadth(0.0), builtInModelBreadth);
    QCOMPARE(poseLbp(0.0, 150.0), 150.0);
    QCOMPARE(poseLbp(0.0, 0.0), builtInModelLength);
}

void Vessel3DLogicTest::hullFloatsAtItsDraught_data()
{
    QTest::addColumn<double>("loa");
    QTest::addColumn<double>("mean");
    QTest::newRow("100 m coaster at 5 m") << 100.0 << 5.0;
    QTest::newRow("100 m coaster at 8 m") << 100.0 << 8.0;
    QTest::newRow("191.13 m, the model's own length") << 191.13 << 11.0;
    QTest::newRow("300 m at 18 m") << 300.0 << 18.0;
}

void Vessel3DLogicTest::hullFloatsAtItsDraught()
{
    QFETCH(double, loa);
    QFETCH(double, mean);
    ShipPoseInputs in;
    in.loa = loa;
    in.lbp = loa * 0.95;
    in.breadth = loa / 6.0;
    in.forward = mean;
    in.aft = mean;
    in.mean = mean;
    SceneObject root;
    SceneObject* model = root.addChild(std::make_unique<SceneObject>());
    auto water = makeWaterPlane();
    applyShipPose(shipPose(in), root, *model, *water);
    // The built-in model's keel (Y = -1 in its file) lies the draught below the water (Y = 0).
    const QVector3D keel = model->worldTransform().map(QVector3D(94.0f, -1.0f, 0.0f));
    QVERIFY2(fuzzy(keel.y(), -mean, 1e-3), qPrintable(QString::number(keel.y())));
    // Stretched to the vessel's length.
    const float bow = model->worldTransform().map(QVector3D(191.13f - 0.0f, 0.0f, 0.0f)).x();
    const float stern = model->worldTransform().map(QVector3D(0.0f, 0.0f, 0.0f)).x();
    QVERIFY(fuzzy(bow - stern, loa, 1e-2));
}

void Vessel3DLogicTest::cameras()
{
    const ObjDimensions model = builtInModelDimensions();
    for (const double loa : {100.0, 200.0}) {
        for (const double mean : {2.0, 8.0}) {
            const QString at = QStringLiteral("LOA %1, mean %2").arg(loa).arg(mean);
            // The 3D view looks from above the water, ahead of the starboard beam, at a point a
            // little above the waterline; the whole hull and its waterline are in the picture.
            const Camera view = vesselViewCamera(loa, model, mean);
            QVERIFY2(view.target.y() > 0.0f, qPrintable(at));
            QVERIFY2(view.position.y() > view.target.y(), qPrintable(at));
            QVERIFY2(view.position.z() > 0.0f && view.position.x() > 0.0f, qPrintable(at));
            const double height = modelHeight(loa, model);
            QVERIFY2(view.target.y() < height - mean, qPrintable(at));
            const QMatrix4x4 clip = view.projectionMatrix(1200.0f / 300.0f) * view.viewMatrix();
            for (const QVector3D& end : {QVector3D(float(loa / 2), 0, 0), QVector3D(float(-loa / 2), 0, 0)}) {
                const QVector4D c = clip * QVector4D(end, 1.0f);
                QVERIFY2(c.w() > 0.0f && std::fabs(c.x() / c.w()) < 0.95f && std::fabs(c.y() / c.w()) < 0.95f,
                    qPrintable(at));
            }
            // The plan preview: bow up, port on the left, the length inside the picture.
            const Camera plan = planPreviewCamera(loa, model, mean);
            QCOMPARE(plan.up, QVector3D(1, 0, 0));
            QCOMPARE(plan.zoom, 1.0f);
            QMatrix4x4 identity;
            const auto bow = keltora::projectPoint(plan, identity, QVector3D(float(loa / 2), 0, 0));
            const auto stern = keltora::projectPoint(plan, identity, QVector3D(float(-loa / 2), 0, 0));
            const auto port = keltora::projectPoint(plan, identity, QVector3D(0, 0, float(-loa / 12)));
            const auto starboard = keltora::projectPoint(plan, identity, QVector3D(0, 0, float(loa / 12)));
            QVERIFY2(bow && stern && port && starboard, qPrintable(at));
            QVERIFY2(bow->y() < stern->y() && bow->y() > 10.0 && stern->y() < 350.0, qPrintable(at));
            QVERIFY2(port->x() < starboard->x(), qPrintable(at));
        }
    }
}

void Vessel3DLogicTest::orbitKeepsTheCameraAboveWater()
{
    Camera camera = vesselViewCamera(100.0, builtInModelDimensions(), 8.0);
    const OrbitLimits limits = vesselViewOrbitLimits(100.0);
    const float distance = (camera.position - camera.target).length();
    // Dragging far down or up: the camera stops above the water and short of overhead.
    for (int i = 0; i < 50; ++i)
        camera.orbit(3.0f, -10.0f, limits);
    QVERIFY2(camera.position.y() >= limits.minimumHeight - 1e-3f, qPrintable(QString::number(camera.position.y())));
    QVERIFY(fuzzy((camera.position - camera.target).length(), distance, 1e-2));
    for (int i = 0; i < 50; ++i)
        camera.orbit(-3.0f, 10.0f, limits);
    const QVector3D offset = (camera.position - camera.target).normalized();
    QVERIFY(std::asin(offset.y()) * 180.0 / M_PI <= limits.maximumElevation + 1e-3);
    QVERIFY(camera.position.y() > 0.0f);
    QCOMPARE(camera.up, QVector3D(0, 1, 0));
}

void Vessel3DLogicTest::sceneTransforms()
{
    SceneObject root;
    root.position = QVector3D(0, -5, 0);
    root.rotation = QVector3D(0, 0, 90);
    SceneObject* child = root.addChild(std::make_unique<SceneObject>(QStringLiteral("child")));
    child->position = QVector3D(10, 0, 0);
    child->scale = QVector3D(2, 2, 2);
    root.updateTransform();
    const QVector3D p = child->worldTransform().map(QVector3D(1, 0, 0));
    // (1,0,0) scaled to 2, moved to 12 along X, turned 90° about Z to +Y, then lowered by 5.
    QVERIFY(fuzzy(p.x(), 0.0, 1e-4) && fuzzy(p.y(), 7.0, 1e-4) && fuzzy(p.z(), 0.0, 1e-4));
    // Recomputed only on request.
    root.position = QVector3D();
    QVERIFY(fuzzy(child->worldTransform().map(QVector3D(1, 0, 0)).y(), 7.0, 1e-4));
    root.updateTransform();
    QVERIFY(fuzzy(child->worldTransform().map(QVector3D(1, 0, 0)).y(), 12.0, 1e-4));
}

void Vessel3DLogicTest::trackball()
{
    Camera camera = planPreviewCamera(191.13, builtInModelDimensions(), 0.0);
    const Camera before = camera;
    camera.trackball(QPointF(180, 180), QPointF(180, 180), QSizeF(360, 360));
    QCOMPARE(camera.position, before.position);
    camera.trackball(QPointF(180, 180), QPointF(240, 180), QSizeF(360, 360));
    QVERIFY(camera.position != before.position);
    QVERIFY(fuzzy((camera.position - camera.target).length(), (before.position - before.target).length(), 1e-2));
    QCOMPARE(camera.target, before.target);
    // Dragging back returns the camera.
    camera.trackball(QPointF(240, 180), QPointF(180, 180), QSizeF(360, 360));
    QVERIFY((camera.position - before.position).length() < 1e-2f);
}

void Vessel3DLogicTest::previewValues_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("text");
    QTest::newRow("as typed, three decimals") << "7.250"
                                              << "7.250";
    QTest::newRow("as typed, two decimals") << "7.25"
                                            << "7.25";
    QTest::newRow("spaces trimmed") << " 7.3 "
                                    << "7.3";
    QTest::newRow("empty reading") << "" << QString::fromUtf8("—");
    QTest::newRow("blank reading") << "  " << QString::fromUtf8("—");
    QTest::newRow("comma shows nothing") << "7,25"
                                         << "";
    QTest::newRow("word shows nothing") << "seven"
                                        << "";
    QTest::newRow("NaN shows nothing") << "NaN"
                                       << "";
}

void Vessel3DLogicTest::previewValues()
{
    QFETCH(QString, reading);
    QFETCH(QString, text);
    QCOMPARE(markReadingText(reading), text);
}

void Vessel3DLogicTest::previewMarks()
{
    PlanPreviewReadings r;
    r.forwardPort = QStringLiteral("7.25");
    auto marks = draftMarks(r);
    QCOMPARE(marks[0].label, QStringLiteral("FWD P"));
    QCOMPARE(marks[0].valueText, QStringLiteral("7.25"));
    QVERIFY(marks[0].port);
    QCOMPARE(marks[1].label, QStringLiteral("FWD S"));
    QCOMPARE(marks[1].valueText, QString::fromUtf8("—"));
    QVERIFY(!marks[1].port);
    // Neither LOA nor LBP: ± 95.565.
    QVERIFY(fuzzy(marks[0].point.x(), 95.565, 1e-3));
    QVERIFY(fuzzy(marks[4].point.x(), -95.565, 1e-3));
    QVERIFY(fuzzy(marks[0].point.z(), -0.42 * 32.66, 1e-3));
    QVERIFY(fuzzy(marks[1].point.z(), 0.42 * 32.66, 1e-3));
    QCOMPARE(marks[2].point.x(), 0.0f);
    QVERIFY(fuzzy(marks[0].point.y(), 7.25));
    // The mark stands at the keel- and mark-corrected draught; its label keeps the typed reading.
    r.keel = QStringLiteral("0.02");
    r.forwardCorrection = -0.015;
    marks = draftMarks(r);
    QVERIFY(fuzzy(marks[0].point.y(), 7.215));
    QCOMPARE(marks[0].valueText, QStringLiteral("7.25"));
    r.keel.clear();
    r.forwardCorrection = 0.0;
    // LOA without LBP: ± LOA / 2.
    r.loa = QStringLiteral("180");
    marks = draftMarks(r);
    QVERIFY(fuzzy(marks[0].point.x(), 90.0) && fuzzy(marks[5].point.x(), -90.0));
    r.lbp = QStringLiteral("170");
    marks = draftMarks(r);
    QVERIFY(fuzzy(marks[1].point.x(), 85.0));

    // Heel: port 0.10 m deeper at all marks with breadth 32.
    PlanPreviewReadings h;
    h.breadth = QStringLiteral("32");
    h.forwardPort = QStringLiteral("6.10");
    h.forwardStarboard = QStringLiteral("6.00");
    h.midPort = QStringLiteral("6.10");
    h.midStarboard = QStringLiteral("6.00");
    h.aftPort = QStringLiteral("6.10");
    h.aftStarboard = QStringLiteral("6.00");
    h.keel = QStringLiteral("0.05");
    h.forwardCorrection = 0.08;
    const PlanPreviewValues v = planPreviewValues(h);
    QVERIFY(fuzzy(v.heel, 0.179, 1e-3));
    QVERIFY(fuzzy(v.forward, 6.05 - 0.05 + 0.08));
    QVERIFY(fuzzy(v.mean, ((6.08) + 6 * 6.0 + 6.0) / 8.0));
    QCOMPARE(v.lbp, builtInModelLength);
}

void Vessel3DLogicTest::projectPoint()
{
    Camera camera = planPreviewCamera(191.13, builtInModelDimensions(), 0.0);
    QMatrix4x4 identity;
    // The camera's target is the middle of the picture.
    auto centre = keltora::projectPoint(camera, identity, camera.target);
    QVERIFY(centre);
    QVERIFY(fuzzy(centre->x(), 180.0, 1e-3) && fuzzy(centre->y(), 180.0, 1e-3));
    // The bow (+X) is up the picture, port (-Z) to the left.
    auto bow = keltora::projectPoint(camera, identity, camera.target + QVector3D(60, 0, 0));
    auto port = keltora::projectPoint(camera, identity, camera.target + QVector3D(0, 0, -10));
    QVERIFY(bow && port);
    QVERIFY(bow->y() < 150.0 && fuzzy(bow->x(), 180.0, 1e-2));
    QVERIFY(port->x() < 175.0);
    // The same matrices as the drawing: clip = P * V * W * p.
    QMatrix4x4 world;
    world.translate(3, -7, 2);
    world.rotate(10, 1, 0, 0);
    const QVector3D point(40, 5, -6);
    const QVector4D clip = camera.projectionMatrix(1.0f) * camera.viewMatrix() * world * QVector4D(point, 1.0f);
    auto projected = keltora::projectPoint(camera, world, point);
    QVERIFY(projected);
    QVERIFY(fuzzy(projected->x(), (clip.x() / clip.w() + 1.0) * 180.0, 1e-3));
    QVERIFY(fuzzy(projected->y(), (1.0 - clip.y() / clip.w()) * 180.0, 1e-3));
    // Zoom 2 doubles the distance from the middle.
    const QPointF before = *keltora::projectPoint(camera, identity, camera.target + QVector3D(30, 0, 0));
    camera.zoom = 2.0f;
    const QPointF after = *keltora::projectPoint(camera, identity, camera.target + QVector3D(30, 0, 0));
    QVERIFY(fuzzy(180.0 - after.y(), 2.0 * (180.0 - before.y()), 1e-2));
    // Behind the camera, and outside the view: no position.
    camera.zoom = 1.0f;
    const QVector3D behind = camera.position + (camera.position - camera.target);
    QVERIFY(!keltora::projectPoint(camera, identity, behind));
    QVERIFY(!keltora::projectPoint(camera, identity, camera.target + QVector3D(0, 0, 2000)));
}

namespace {

// A text of `count` copies of `line`.
QByteArray repeated(const QByteArray& line, int count)
{
    QByteArray text;
    text.reserve(line.size() * count);
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

const QByteArray triangle = QByteArrayLiteral("v 0 0 0\nv 1 0 0\nv 0 1 1\nf 1 2 3\n");

} // namespace

void Vessel3DLogicTest::hostileObjFiles_data()
{
    // How a file is made: its text, then (when size > 0) grown with zeros to that size on disk,
    // which costs no disk space; a material library beside it when given.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("material");
    QTest::addColumn<qint64>("materialSize");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("limit");
    // Whether the streaming extents reader (which keeps nothing per line) stops at the same bound.
    QTest::addColumn<bool>("extentsStop");
    QTest::newRow("160 MB, as twenty million faces would be")
        << triangle << qint64(160) * 1024 * 1024 << QByteArray() << qint64(0) << "The OBJ file is larger than 64 MB."
        << true << true;
    QTest::newRow("one byte over 64 MB") << triangle << qint64(64) * 1024 * 1024 + 1 << QByteArray() << qint64(0)
                                         << "The OBJ file is larger than 64 MB." << true << true;
    QTest::newRow("a million and one triangles")
        << QByteArray(triangle + repeated("f 1 2 3\n", 1'000'000)) << qint64(0) << QByteArray() << qint64(0)
        << "The OBJ file has more than 1,000,000 triangles." << true << true;
    QTest::newRow("one face of three million corners")
        << QByteArray(triangle + "f" + repeated(" 1", 3'000'010) + "\n") << qint64(0) << QByteArray() << qint64(0)
        << "The OBJ file has a face of more than 1,000 corners." << true << true;
    QTest::newRow("a million triangles in faces of a thousand corners")
        << QByteArray(triangle + repeated("f" + repeated(" 1", 1'000) + "\n", 1'003)) << qint64(0) << QByteArray()
        << qint64(0) << "The OBJ file has more than 1,000,000 triangles." << true << true;
    QTest::newRow("a million and one vertices")
        << QByteArray(repeated("v 0 0 0\n", 1'000'001) + triangle) << qint64(0) << QByteArray() << qint64(0)
        << "The OBJ file has more than 1,000,000 vertices." << true << true;
    QTest::newRow("a million and one normals")
        << QByteArray(triangle + repeated("vn 0 0 1\n", 1'000'001)) << qint64(0) << QByteArray() << qint64(0)
        << "The OBJ file has more than 1,000,000 vertices." << true << false;
    QTest::newRow("ten thousand and one groups")
        << QByteArray(triangle + repeated("g part\nf 1 2 3\n", 10'001)) << qint64(0) << QByteArray() << qint64(0)
        << "The OBJ file has more than 10,000 groups." << true << false;
    QTest::newRow("a material library over 1 MB")
        << QByteArray("mtllib big.mtl\n" + triangle) << qint64(0) << QByteArray("newmtl hull\nKd 1 0 0\n")
        << qint64(2) * 1024 * 1024 << QString::fromUtf8("The material file “big.mtl” is larger than 1 MB.") << true
        << false;
    QTest::newRow("a face the parser refuses")
        << QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 1\nf 0 1 2\n") << qint64(0) << QByteArray() << qint64(0)
        << "The OBJ file is damaged or is not a Wavefront OBJ model (line 4)." << false << false;
}

void Vessel3DLogicTest::hostileObjFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, size);
    QFETCH(QByteArray, material);
    QFETCH(qint64, materialSize);
    QFETCH(QString, error);
    QFETCH(bool, limit);
    QFETCH(bool, extentsStop);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("model.obj"), text);
    if (size > 0)
        QVERIFY(QFile(path).resize(size));
    if (!material.isEmpty()) {
        const QString mtl = writeFile(dir, QStringLiteral("big.mtl"), material);
        if (materialSize > 0)
            QVERIFY(QFile(mtl).resize(materialSize));
    }
    // The renderer's load says what is wrong in plain words and holds nothing.
    const LoadedObjModel model = loadObjModel(path);
    QCOMPARE(model.error, error);
    QCOMPARE(model.limitPassed, limit);
    QVERIFY(model.meshes.empty());
    // The extents read for an import stop at the same bounds (material files are not read there).
    if (extentsStop) {
        try {
            readObjDimensions(path);
            QFAIL("the extents were read");
        } catch (const ObjLimitError& refused) {
            QCOMPARE(QString::fromUtf8(refused.what()), error);
        }
    }
}

void Vessel3DLogicTest::materialFilesTogether_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QByteArray>("material");
    QTest::addColumn<QString>("error");
    // Each file within its own bound of 1 MB.
    const QByteArray comments = "# " + QByteArray(600 * 1024, 'c') + "\nnewmtl paint\nKd 1 0 0\n";
    QTest::newRow("two files of 600 kB") << 2 << comments
                                         << "The material files of the OBJ model are larger than 1 MB together.";
    QTest::newRow("10,001 materials") << 1 << repeated("newmtl m\nKd 1 0 0\n", 10'001)
                                      << "The material files of the OBJ model define more than 10,000 materials.";
    QTest::newRow("materials split over files") << 3 << repeated("newmtl m\n", 3'334)
                                                << "The material files of the OBJ model define more than 10,000 "
                                                   "materials.";
    QTest::newRow("within the bounds") << 3 << repeated("newmtl paint\nKd 1 0 0\n", 100) << QString();
}

// Sixteen material files of 1 MB each would be 16 million materials' worth of parsing: what all
// the files of one model hold together is bounded too.
void Vessel3DLogicTest::materialFilesTogether()
{
    QFETCH(int, files);
    QFETCH(QByteArray, material);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QByteArray obj;
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("m%1.mtl").arg(i);
        writeFile(dir, name, material);
        obj += "mtllib " + name.toUtf8() + "\n";
    }
    obj += "v 0 0 0\nv 1 0 0\nv 0 1 1\nusemtl paint\nf 1 2 3\n";
    const LoadedObjModel model = loadObjModel(writeFile(dir, QStringLiteral("model.obj"), obj));
    QCOMPARE(model.error, error);
    QCOMPARE(model.limitPassed, !error.isEmpty());
    QCOMPARE(model.meshes.empty(), !error.isEmpty());
}

void Vessel3DLogicTest::facesAreCutIntoTriangles_data()
{
    QTest::addColumn<QByteArray>("vertices");
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QList<int>>("triangles");
    const QByteArray square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    QTest::newRow("triangle") << square << QByteArray("f 1 2 3") << QList<int> {0, 1, 2};
    // A quad is cut along its shorter diagonal.
    QTest::newRow("quad, shorter diagonal 1-3") << QByteArray("v 0 0 0\nv 1 0 0\nv 1 3 0\nv 0 1 0\n")
                                                << QByteArray("f 1 2 3 4") << QList<int> {0, 1, 3, 1, 2, 3};
    QTest::newRow("quad, shorter diagonal 0-2") << QByteArray("v 0 0 0\nv 3 0 0\nv 1 1 0\nv 0 3 0\n")
                                                << QByteArray("f 1 2 3 4") << QList<int> {0, 1, 2, 0, 2, 3};
    // Larger faces as a fan from their first corner: n - 2 triangles.
    QTest::newRow("hexagon") << QByteArray("v 2 0 0\nv 1 2 0\nv -1 2 0\nv -2 0 0\nv -1 -2 0\nv 1 -2 0\n")
                             << QByteArray("f 1 2 3 4 5 6") << QList<int> {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    QTest::newRow("corners given as v/vt/vn")
        << square + "vt 0 0\nvn 0 0 1\n"
        << QByteArray("f 4/1/1 3/1/1 2/1/1 1/1/1") << QList<int> {3, 2, 0, 2, 1, 0};
}

void Vessel3DLogicTest::facesAreCutIntoTriangles()
{
    QFETCH(QByteArray, vertices);
    QFETCH(QByteArray, face);
    QFETCH(QList<int>, triangles);
    QTemporaryDir dir;
    const LoadedObjModel model = loadObjModel(writeFile(dir, QStringLiteral("face.obj"), vertices + face + "\n"));
    QVERIFY2(model.error.isEmpty(), qPrintable(model.error));
    QCOMPARE(model.meshes.size(), std::size_t(1));
    QList<int> indices;
    for (std::uint32_t index : model.meshes.front()->indices)
        indices.append(int(index));
    QCOMPARE(indices, triangles);
    QCOMPARE(model.triangleCount, std::size_t(triangles.size() / 3));
}

void Vessel3DLogicTest::materialsOnlyBesideTheModel()
{
    QTemporaryDir outer;
    QVERIFY(QDir(outer.path()).mkdir(QStringLiteral("model")));
    const QString folder = outer.filePath(QStringLiteral("model"));
    writeFile(outer, QStringLiteral("outside.mtl"), "newmtl paint\nKd 1 0 0\n");
    QFile::link(outer.filePath(QStringLiteral("outside.mtl")), folder + QStringLiteral("/link.mtl"));
    QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.mtl"));
    QFile beside(folder + QStringLiteral("/beside.mtl"));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.write("newmtl paint\nKd 0 1 0\n");
    beside.close();
    const auto load = [&](const QByteArray& library) {
        QFile obj(folder + QStringLiteral("/model.obj"));
        if (!obj.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return LoadedObjModel {};
        obj.write("mtllib " + library + "\nv 0 0 0\nv 1 0 0\nv 0 1 1\nusemtl paint\nf 1 2 3\n");
        obj.close();
        return loadObjModel(obj.fileName());
    };
    // A library beside the model is read.
    LoadedObjModel model = load("beside.mtl");
    QVERIFY2(model.error.isEmpty(), qPrintable(model.error));
    QCOMPARE(model.meshes.front()->material.diffuse, QVector3D(0, 1, 0));
    // Outside the folder, through a link, a device: never opened; the model keeps default colours.
    for (const QByteArray library : {QByteArray("../outside.mtl"), QByteArray("link.mtl"), QByteArray("zero.mtl"),
             QByteArray("/dev/zero"), QByteArray("..")}) {
        model = load(library);
        QVERIFY2(model.error.isEmpty(), library.constData());
        QCOMPARE(model.triangleCount, std::size_t(1));
        QCOMPARE(model.meshes.front()->material.diffuse, QVector3D(0.8f, 0.8f, 0.8f));
    }
}

void Vessel3DLogicTest::skinWeightLinesNeverReachTheParser()
{
    // The parser converts a skin weight's numbers to integers without a range check (undefined
    // behaviour on 1e39); nothing here draws skin weights, so such lines are comments to it.
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("weights.obj"),
        "v 0 0 0\nv 1 0 0\nv 0 1 1\nvw 1e39 1e39 1e39\n  vw\t-1e39 0 0.5\rvw 0 0 1\r\nf 1 2 3\n");
    const LoadedObjModel model = loadObjModel(path);
    QVERIFY2(model.error.isEmpty(), qPrintable(model.error));
    QCOMPARE(model.triangleCount, std::size_t(1));
    // A device is refused at once.
    if (QFileInfo::exists(QStringLiteral("/dev/zero"))) {
        const LoadedObjModel device = loadObjModel(QStringLiteral("/dev/zero"));
        QCOMPARE(device.error, QStringLiteral("The OBJ path is not a regular file."));
        QVERIFY_THROWS_EXCEPTION(ObjLimitError, readObjDimensions(QStringLiteral("/dev/zero")));
    }
}

void Vessel3DLogicTest::draftLabelsStandOutboard()
{
    // Marks close together (a narrow hull in a small picture): port labels to the left of the
    // port side, starboard ones to the right, none over another, all inside the picture.
    const QSizeF picture(195, 260);
    std::array<std::optional<QPointF>, 6> marks;
    std::array<std::optional<QPointF>, 6> sides;
    std::array<QSizeF, 6> sizes;
    const double rows[3] = {30, 130, 230};
    for (std::size_t i = 0; i < 6; ++i) {
        const bool port = i % 2 == 0;
        marks[i] = QPointF(port ? 92 : 103, rows[i / 2]);
        sides[i] = QPointF(port ? 88 : 107, rows[i / 2]);
        sizes[i] = QSizeF(58, 17);
    }
    marks[3].reset();
    const auto boxes = placeDraftLabels(marks, sides, sizes, picture);
    QVERIFY(!boxes[3]);
    for (std::size_t i = 0; i < 6; ++i) {
        if (i == 3)
            continue;
        QVERIFY(boxes[i]);
        const QRectF box = *boxes[i];
        QVERIFY(QRectF(QPointF(0, 0), picture).contains(box));
        if (i % 2 == 0)
            QVERIFY(box.right() <= sides[i]->x());
        else
            QVERIFY(box.left() >= sides[i]->x());
        QVERIFY(std::fabs(box.center().y() - marks[i]->y()) < 1.0);
        for (std::size_t j = 0; j < i; ++j)
            if (boxes[j])
                QVERIFY(!boxes[j]->intersects(box));
    }
    // Turned half round (starboard now left of port): the sides swap with it.
    for (std::size_t i = 0; i < 6; ++i) {
        marks[i] = QPointF(195 - marks[i]->x(), marks[i]->y());
        sides[i] = QPointF(195 - sides[i]->x(), sides[i]->y());
    }
    const auto turned = placeDraftLabels(marks, sides, sizes, picture);
    QVERIFY(turned[0]->left() >= sides[0]->x());
    QVERIFY(turned[1]->right() <= sides[1]->x());
    // A picture too narrow for both: clamped inside, moved off the other label.
    const auto narrow = placeDraftLabels(marks, sides, sizes, QSizeF(70, 260));
    QVERIFY(!narrow[0]->intersects(*narrow[1]));
    QVERIFY(QRectF(0, 0, 70, 260).contains(narrow[0]->adjusted(0, 0, -1, 0)) || narrow[0]->left() >= 0);
}

KELTORA_TEST(Vessel3DLogicTest)
#include "tst_vessel3d_logic.moc"
