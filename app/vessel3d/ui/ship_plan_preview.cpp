#include "ship_plan_preview.h"

#include "common/asset_paths.h"
#include "common/text_field.h"
#include "common/ui/theme.h"
#include "vessel3d/hull_palette.h"
#include "vessel3d/obj_model_loading.h"
#include "vessel3d/ship_colors.h"
#include "vessel3d/ship_pose.h"
#include "vessel3d/software_renderer.h"
#include "vessel3d/stored_model_extents.h"
#include "vessel3d/vessel_preferences.h"
#include "workspace/survey_model.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QProgressBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace keltora {

namespace {

const QColor portColor {0xF8, 0x71, 0x71};
const QColor starboardColor {0x86, 0xEF, 0xAC};
const QColor pictureBackground {0x1E, 0x24, 0x2C};

QString fieldText(const TextField* field)
{
    return field ? field->text() : QString();
}

} // namespace

DraftMarkLabel::DraftMarkLabel(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DraftMarkLabel::setMark(const DraftMark& mark, double scale)
{
    m_text = mark.valueText + QStringLiteral(" m");
    m_color = mark.port ? portColor : starboardColor;
    setAccessibleName(mark.label + QStringLiteral(" draft ") + mark.valueText + QStringLiteral(" meters"));
    // 13 pixels in the Part's 360-pixel picture, never smaller than 12 in a smaller one.
    m_font = theme::font(std::max(12, int(std::lround(13 * scale))));
    m_font.setWeight(QFont::ExtraBold);
    const QFontMetrics metrics(m_font);
    resize(metrics.horizontalAdvance(m_text) + 3, metrics.height() + 2);
    update();
}

void DraftMarkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    const int baseline = QFontMetrics(m_font).ascent();
    painter.setPen(QColor(0, 0, 0, 200));
    painter.drawText(QPointF(1.5, baseline + 1.5), m_text);
    painter.setPen(m_color);
    painter.drawText(QPointF(0, baseline), m_text);
}

ShipPlanPreview::ShipPlanPreview(SurveyModel& state, Survey survey, QWidget* parent)
    : QWidget(parent)
    , m_state(&state)
    , m_survey(survey)
    , m_inputs(surveyFormData(state, survey).planPreview)
{
    init();
    connect(&state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & SurveyChange::rebuild)
            setInputs(surveyFormData(*m_state, m_survey).planPreview);
    });
}

ShipPlanPreview::ShipPlanPreview(const PlanPreviewInputs& inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(inputs)
{
    init();
}

ShipPlanPreview::~ShipPlanPreview() = default;

void ShipPlanPreview::init()
{
    setObjectName(QStringLiteral("shipPlanPreview"));
    setAccessibleName(QStringLiteral("Ship plan preview"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(120, 120);
    m_model = builtInModelDimensions();
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Loading vessel model"));
    for (auto& label : m_labels) {
        label = new DraftMarkLabel(this);
        label->hide();
    }
    grabGesture(Qt::PinchGesture);
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(30);
    connect(&m_renderTimer, &QTimer::timeout, this, [this]() {
        if (m_imageStale && isVisible()) {
            picture();
            update();
        }
    });
    connectFields();
    loadProfile();
}

void ShipPlanPreview::connectFields()
{
    for (const auto& connection : m_fieldConnections)
        disconnect(connection);
    m_fieldConnections.clear();
    std::vector<TextField*> fields {m_inputs.loa, m_inputs.lbp, m_inputs.breadth, m_inputs.keelThickness};
    fields.insert(fields.end(), m_inputs.readings.begin(), m_inputs.readings.end());
    for (TextField* field : fields) {
        if (field)
            m_fieldConnections.push_back(connect(field, &TextField::changed, this, &ShipPlanPreview::redraw));
    }
}

void ShipPlanPreview::setInputs(const PlanPreviewInputs& inputs)
{
    const bool nameChanged = inputs.vesselName != m_inputs.vesselName;
    m_inputs = inputs;
    connectFields();
    redraw();
    if (nameChanged)
        loadProfile();
}

PlanPreviewReadings ShipPlanPreview::readings() const
{
    PlanPreviewReadings r;
    r.loa = fieldText(m_inputs.loa);
    r.lbp = fieldText(m_inputs.lbp);
    r.breadth = fieldText(m_inputs.breadth);
    r.forwardPort = fieldText(m_inputs.readings[0]);
    r.forwardStarboard = fieldText(m_inputs.readings[1]);
    r.midPort = fieldText(m_inputs.readings[2]);
    r.midStarboard = fieldText(m_inputs.readings[3]);
    r.aftPort = fieldText(m_inputs.readings[4]);
    r.aftStarboard = fieldText(m_inputs.readings[5]);
    r.keel = fieldText(m_inputs.keelThickness);
    r.forwardCorrection = m_inputs.forwardMarkCorrection;
    r.midCorrection = m_inputs.midshipMarkCorrection;
    r.aftCorrection = m_inputs.aftMarkCorrection;
    return r;
}

void ShipPlanPreview::loadProfile()
{
    const QString vesselName = m_inputs.vesselName;
    const QString modelKey = savedModelKey(vesselName);
    const VesselModelChoice choice = readVesselModelChoice(vesselName);
    const int generation = ++m_loadGeneration;
    QPointer<ShipPlanPreview> guard(this);
    auto apply = [this, guard, generation, modelKey, choice](std::optional<ObjDimensions> extents) {
        if (!guard || generation != m_loadGeneration || savedModelKey(m_inputs.vesselName) != modelKey)
            return;
        m_modelPath = extents ? choice.modelPath : std::nullopt;
        m_model = extents ? *extents : builtInModelDimensions();
        m_hullColor = hullPaletteColor(choice.palette);
        m_loading = false;
        m_loadedName = m_inputs.vesselName;
        rebuildScene();
        Q_EMIT profileLoaded();
    };
    // The preview never shows why a stored model is unusable: it draws the built-in one.
    readStoredExtentsLater(this, choice.modelPath, apply);
}

void ShipPlanPreview::rebuildScene()
{
    const QString key = m_loadedName + QLatin1Char('|') + m_modelPath.value_or(QStringLiteral("bundled"));
    if (m_scene && m_sceneKey == key) {
        redraw();
        return;
    }
    m_shipRoot = nullptr;
    m_shipModel = nullptr;
    m_waterPlane.reset();
    m_scene = std::make_unique<Scene>();
    m_sceneKey = key;
    m_progress->hide();
    createScene();
    // The model's meshes arrive from the background; a load for a scene that has been replaced
    // meanwhile is dropped.
    const int generation = ++m_sceneGeneration;
    loadObjModelLater(
        this, m_modelPath.value_or(assetPath(builtInModelAsset)), [this, generation](LoadedObjModel model) {
            if (generation != m_sceneGeneration || !m_shipModel)
                return;
            if (!model.error.isEmpty()) {
                qWarning("OBJ model could not be loaded: %s", qPrintable(model.error));
                Q_EMIT modelLoaded(false);
                return;
            }
            attachObjMeshes(*m_shipModel, model);
            colorModel(*m_shipModel);
            redraw();
            Q_EMIT modelLoaded(true);
        });
    redraw();
}

void ShipPlanPreview::createScene()
{
    Scene& scene = *m_scene;
    const PlanPreviewValues v = planPreviewValues(readings());
    scene.camera = planPreviewCamera(v.loa, m_model, v.mean);
    m_shipRoot = scene.world.addChild(std::make_unique<SceneObject>(QStringLiteral("shipRoot")));
    m_shipModel = m_shipRoot->addChild(std::make_unique<SceneObject>(QStringLiteral("shipModel")));
    m_waterPlane = makeWaterPlane();
    auto water = std::make_unique<SceneObject>(waterPlaneName);
    water->mesh = m_waterPlane;
    scene.world.addChild(std::move(water));
    scene.world.updateTransform();
    syncScene();
}

void ShipPlanPreview::colorModel(SceneObject& object)
{
    if (object.mesh) {
        const QString names = shipColorNames(object.name, object.mesh->name, object.mesh->material.name);
        if (const auto color = shipColorFor(names, m_hullColor, ShipColorOrder::planPreview))
            object.mesh->material.diffuse = QVector3D(color->redF(), color->greenF(), color->blueF());
    }
    for (const auto& child : object.children())
        colorModel(*child);
}

void ShipPlanPreview::syncScene()
{
    if (!m_shipRoot || !m_shipModel || !m_waterPlane)
        return;
    const PlanPreviewValues v = planPreviewValues(readings());
    ShipPoseInputs in;
    in.loa = v.loa;
    in.lbp = v.lbp;
    in.breadth = v.beam;
    in.forward = v.forward;
    in.aft = v.aft;
    in.mean = v.mean;
    in.heel = v.heel;
    in.model = m_model;
    in.builtInModel = !m_modelPath.has_value();
    applyShipPose(shipPose(in), *m_shipRoot, *m_shipModel, *m_waterPlane);
}

void ShipPlanPreview::projectDraftMarkers()
{
    if (!m_scene || !m_shipRoot) {
        for (DraftMarkLabel* label : m_labels)
            label->hide();
        return;
    }
    const double scale = pictureScale();
    const auto marks = draftMarks(readings());
    const Camera& camera = m_scene->camera;
    const QSizeF picture(size());
    std::array<std::optional<QPointF>, 6> points;
    std::array<std::optional<QPointF>, 6> sides;
    std::array<QSizeF, 6> sizes;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        m_labels[i]->setMark(marks[i], scale);
        points[i] = projectPoint(camera, m_shipRoot->worldTransform(), marks[i].point, picture);
        sides[i] = projectPoint(camera, m_shipRoot->worldTransform(), marks[i].sidePoint, picture);
        sizes[i] = QSizeF(m_labels[i]->size());
    }
    // Seen from high over one side, what stands tall (the deckhouse) leans over the far side in the
    // picture: the far side's labels lean on the outboard edge at the model's full height.
    const double top = m_model.depth * poseLength(planPreviewValues(readings()).loa) / m_model.length;
    for (std::size_t station = 0; station < 3; ++station) {
        const std::size_t port = 2 * station, starboard = port + 1;
        if (!sides[port] || !sides[starboard])
            continue;
        const bool portLeft = sides[port]->x() <= sides[starboard]->x();
        for (const std::size_t i : {port, starboard}) {
            QVector3D high = marks[i].sidePoint;
            high.setY(float(top));
            const auto above = projectPoint(camera, m_shipRoot->worldTransform(), high, picture);
            if (!above)
                continue;
            const bool left = (i == port) == portLeft;
            if (left ? above->x() < sides[i]->x() : above->x() > sides[i]->x())
                sides[i]->setX(above->x());
        }
    }
    const auto boxes = placeDraftLabels(points, sides, sizes, picture);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        DraftMarkLabel* label = m_labels[i];
        if (!boxes[i] || marks[i].valueText.isEmpty()) {
            label->hide();
            continue;
        }
        label->move(int(std::lround(boxes[i]->left())), int(std::lround(boxes[i]->top())));
        label->show();
    }
}

void ShipPlanPreview::redraw()
{
    syncScene();
    projectDraftMarkers();
    m_imageStale = true;
    // The labels follow at once; the picture is drawn again a moment later, once for a burst of
    // keystrokes, so typing never waits for it.
    if (!m_renderTimer.isActive())
        m_renderTimer.start();
}

double ShipPlanPreview::pictureScale() const
{
    return std::min(width(), height()) / planPreviewSize;
}

QImage ShipPlanPreview::picture()
{
    if (m_imageStale || m_image.deviceIndependentSize() != QSizeF(size())) {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
        // Smoothed edges by drawing at twice the size, where the screen's own pixels are coarse.
        const int samples = ratio >= 2.0 ? 1 : 2;
        m_image = m_scene ? renderSceneImage(*m_scene, pixels, ratio, pictureBackground, samples) : QImage();
        m_imageStale = false;
    }
    return m_image;
}

void ShipPlanPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_progress->setGeometry(width() / 4, height() / 2 - 6, width() / 2, 12);
    projectDraftMarkers();
    m_imageStale = true;
    if (!m_renderTimer.isActive())
        m_renderTimer.start();
}

void ShipPlanPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), pictureBackground);
    // The first picture is drawn at once; later ones by the timer, the last one shown till then.
    const QImage image = m_image.isNull() && m_scene ? picture() : m_image;
    if (m_imageStale && !m_renderTimer.isActive())
        m_renderTimer.start();
    if (!image.isNull())
        painter.drawImage(QRectF(rect()), image);
}

QPointF ShipPlanPreview::toPicture(QPointF widgetPoint) const
{
    return widgetPoint;
}

void ShipPlanPreview::handleScaleStart(QPointF focalPoint)
{
    m_lastFocalPoint = focalPoint;
    m_startZoom.reset();
}

void ShipPlanPreview::handleScaleUpdate(QPointF focalPoint, double scale)
{
    if (!m_scene || !m_lastFocalPoint)
        return;
    Camera& camera = m_scene->camera;
    camera.trackball(*m_lastFocalPoint, focalPoint, QSizeF(size()));
    m_lastFocalPoint = focalPoint;
    if (!m_startZoom)
        m_startZoom = camera.zoom;
    else
        camera.zoom = float(*m_startZoom * scale);
    redraw();
}

void ShipPlanPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    handleScaleStart(toPicture(event->position()));
}

void ShipPlanPreview::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        handleScaleUpdate(toPicture(event->position()), 1.0);
}

void ShipPlanPreview::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void ShipPlanPreview::wheelEvent(QWheelEvent* event)
{
    // The preview sits in a scrolling form: the plain wheel scrolls the form; with Ctrl held (as
    // touchpads send a pinch) a wheel step is a short pinch about the pointer.
    const double steps = event->angleDelta().y() / 120.0;
    if (!(event->modifiers() & Qt::ControlModifier) || steps == 0.0 || m_dragging) {
        event->ignore();
        return;
    }
    const QPointF at = toPicture(event->position());
    handleScaleStart(at);
    handleScaleUpdate(at, 1.0);
    handleScaleUpdate(at, std::pow(1.12, steps));
    m_lastFocalPoint.reset();
    event->accept();
}

bool ShipPlanPreview::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            const QPointF centre = toPicture(mapFromGlobal(pinch->centerPoint().toPoint()));
            if (pinch->state() == Qt::GestureStarted)
                handleScaleStart(centre);
            else if (pinch->state() == Qt::GestureUpdated)
                handleScaleUpdate(centre, pinch->totalScaleFactor());
            gestures->accept(pinch);
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        const QPointF at = toPicture(gesture->position());
        if (gesture->gestureType() == Qt::BeginNativeGesture) {
            m_pinchScale = 1.0;
            handleScaleStart(at);
            return true;
        }
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_pinchScale *= 1.0 + gesture->value();
            handleScaleUpdate(at, m_pinchScale);
            return true;
        }
    }
    return QWidget::event(event);
}

QWidget* makeShipPlanPreview(SurveyModel& state, Survey survey, QWidget* parent)
{
    return new ShipPlanPreview(state, survey, parent);
}

} // namespace keltora
