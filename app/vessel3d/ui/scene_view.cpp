#include "scene_view.h"

#include "vessel3d/obj_model_loading.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace keltora {

namespace {

// GLSL 1.10 (runs on Mesa's software driver); the face normal comes from the screen-space
// derivatives of the position, so meshes need no normals and stay flat-shaded per triangle.
const char* const vertexShader = R"(
attribute vec3 vertexPosition;
uniform mat4 modelView;
uniform mat4 projection;
varying vec3 viewPosition;
void main()
{
    vec4 p = modelView * vec4(vertexPosition, 1.0);
    viewPosition = p.xyz;
    gl_Position = projection * p;
}
)";

const char* const fragmentShader = R"(
uniform vec3 diffuse;
uniform float opacity;
varying vec3 viewPosition;
void main()
{
    vec3 n = normalize(cross(dFdx(viewPosition), dFdy(viewPosition)));
    // Two-sided: light the face that looks at the camera.
    if (dot(n, viewPosition) > 0.0)
        n = -n;
    vec3 key = normalize(vec3(-0.35, 0.75, 0.55));
    vec3 fill = normalize(vec3(0.6, -0.2, 0.4));
    float light = 0.38 + 0.55 * max(dot(n, key), 0.0) + 0.18 * max(dot(n, fill), 0.0);
    gl_FragColor = vec4(diffuse * min(light, 1.0), opacity);
}
)";

} // namespace

SceneView::SceneView(
    QString key, bool interactive, SceneCreated sceneCreated, ObjectCreated objectCreated, QWidget* parent)
    : QOpenGLWidget(parent)
    , m_key(std::move(key))
    , m_interactive(interactive)
    , m_objectCreated(std::move(objectCreated))
{
    setObjectName(QStringLiteral("sceneView"));
    setMinimumSize(16, 16);
    if (!interactive)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    else
        setCursor(Qt::OpenHandCursor);
    m_scene.world.updateTransform();
    if (sceneCreated)
        sceneCreated(*this, m_scene);
    m_homeCamera = m_scene.camera;
}

void SceneView::cancelLoads()
{
    for (const auto& flag : m_cancelFlags)
        flag->store(true);
}

void SceneView::resetView()
{
    m_scene.camera = m_homeCamera;
    update();
    Q_EMIT viewReset();
}

SceneView::~SceneView()
{
    // Nobody is left to see what the loads still running would give.
    cancelLoads();
    // QOpenGLWidget's destructor deletes the context after this one has run: its
    // aboutToBeDestroyed must not call back into a SceneView that is gone.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    releaseGpu();
}

void SceneView::releaseGpu()
{
    if (!m_glReady)
        return;
    makeCurrent();
    m_gpu.clear();
    m_program.reset();
    doneCurrent();
    m_glReady = false;
}

SceneObject* SceneView::addObjObject(SceneObject& parent, const QString& name, const QString& path)
{
    SceneObject* object = parent.addChild(std::make_unique<SceneObject>(name));
    object->updateTransform();
    ++m_pendingLoads;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancelFlags.push_back(cancel);
    loadObjModelLater(
        this, path,
        [this, object, cancel](LoadedObjModel model) {
            --m_pendingLoads;
            std::erase(m_cancelFlags, cancel);
            m_loadCancelled = cancel->load();
            if (m_loadCancelled) {
                m_lastLoadError
                    = model.error.isEmpty() ? QStringLiteral("Loading the model was cancelled.") : model.error;
                m_lastLoadPassedLimit = false;
                Q_EMIT objectLoaded(false);
                return;
            }
            m_lastLoadError = model.error;
            m_lastLoadPassedLimit = model.limitPassed;
            if (!model.error.isEmpty()) {
                qWarning("OBJ model could not be loaded: %s", qPrintable(model.error));
                Q_EMIT objectLoaded(false);
                return;
            }
            attachObjMeshes(*object, model);
            if (m_objectCreated)
                m_objectCreated(*object);
            update();
            Q_EMIT objectLoaded(true);
        },
        cancel);
    return object;
}

void SceneView::initializeGL()
{
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    bool ok = m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexShader);
    ok = ok && m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentShader);
    m_program->bindAttributeLocation("vertexPosition", 0);
    ok = ok && m_program->link();
    if (!ok) {
        qWarning("3D shaders failed: %s", qPrintable(m_program->log()));
        m_program.reset();
    }
    m_glReady = true;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this]() { releaseGpu(); });
}

void SceneView::resizeGL(int, int)
{
}

void SceneView::collect(SceneObject& object, std::vector<DrawItem>& opaque, std::vector<DrawItem>& blended)
{
    if (object.mesh && !object.mesh->indices.empty() && !object.mesh->vertices->empty()) {
        upload(object.mesh);
        DrawItem item {object.mesh.get(), object.worldTransform()};
        (object.mesh->material.opacity < 1.0f ? blended : opaque).push_back(item);
    }
    for (const auto& child : object.children())
        collect(*child, opaque, blended);
}

SceneView::GpuMesh& SceneView::upload(const std::shared_ptr<Mesh>& mesh)
{
    auto& slot = m_gpu[mesh.get()];
    if (!slot || slot->mesh.expired() || slot->mesh.lock() != mesh)
        slot = std::make_unique<GpuMesh>();
    GpuMesh& gpu = *slot;
    if (gpu.revision == mesh->revision && gpu.vertexBuffer.isCreated())
        return gpu;
    gpu.mesh = mesh;
    // Meshes of one OBJ file share their vertices: upload the list once.
    GpuMesh* shared = nullptr;
    for (auto& [key, other] : m_gpu) {
        if (other.get() != &gpu && other->vertexBuffer.isCreated() && other->vertices.lock() == mesh->vertices
            && other->revision == mesh->revision) {
            shared = other.get();
            break;
        }
    }
    if (shared) {
        gpu.vertexBuffer = shared->vertexBuffer;
    } else {
        gpu.vertexBuffer = QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
        gpu.vertexBuffer.create();
        gpu.vertexBuffer.bind();
        gpu.vertexBuffer.allocate(mesh->vertices->data(), int(mesh->vertices->size() * sizeof(QVector3D)));
        gpu.vertexBuffer.release();
    }
    gpu.vertices = mesh->vertices;
    if (!gpu.indexBuffer.isCreated()) {
        gpu.indexBuffer.create();
        gpu.indexBuffer.bind();
        gpu.indexBuffer.allocate(mesh->indices.data(), int(mesh->indices.size() * sizeof(std::uint32_t)));
        gpu.indexBuffer.release();
    }
    gpu.revision = mesh->revision;
    return gpu;
}

void SceneView::draw(const DrawItem& item, const QMatrix4x4& view, const QMatrix4x4& projection)
{
    GpuMesh& gpu = *m_gpu[item.mesh];
    m_program->setUniformValue("modelView", view * item.world);
    m_program->setUniformValue("projection", projection);
    m_program->setUniformValue("diffuse", item.mesh->material.diffuse);
    m_program->setUniformValue("opacity", item.mesh->material.opacity);
    gpu.vertexBuffer.bind();
    m_program->enableAttributeArray(0);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, 3, sizeof(QVector3D));
    gpu.indexBuffer.bind();
    glDrawElements(GL_TRIANGLES, GLsizei(item.mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
    gpu.indexBuffer.release();
    gpu.vertexBuffer.release();
}

void SceneView::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, GLsizei(width() * ratio), GLsizei(height() * ratio));
    glClearColor(0.043f, 0.075f, 0.125f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_program)
        return;
    // Drop the buffers of meshes that have gone.
    for (auto it = m_gpu.begin(); it != m_gpu.end();) {
        if (it->second->mesh.expired())
            it = m_gpu.erase(it);
        else
            ++it;
    }
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> blended;
    collect(m_scene.world, opaque, blended);

    const QMatrix4x4 view = m_scene.camera.viewMatrix();
    const QMatrix4x4 projection = this->projection();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    m_program->bind();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawItem& item : opaque)
        draw(item, view, projection);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // A translucent surface lying exactly on an opaque one (the water on a flat bottom at draught 0)
    // stays behind it instead of flickering through.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    for (const DrawItem& item : blended)
        draw(item, view, projection);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    m_program->release();
    Q_EMIT frameSwapped();
}

void SceneView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastMouse = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
}

void SceneView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint now = event->position().toPoint();
    const QPoint delta = now - m_lastMouse;
    m_lastMouse = now;
    // Dragging right turns the scene to the right; dragging down tips its top towards the viewer.
    if (m_orbitLimits)
        m_scene.camera.orbit(-delta.x() * 0.4f, delta.y() * 0.4f, *m_orbitLimits);
    else
        m_scene.camera.orbit(-delta.x() * 0.4f, delta.y() * 0.4f);
    update();
}

void SceneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_interactive && event->button() == Qt::LeftButton) {
        m_dragging = false;
        resetView();
        event->accept();
        return;
    }
    QOpenGLWidget::mouseDoubleClickEvent(event);
}

namespace {

// Whether a plain wheel turn scrolls a page the view sits in.
bool pageScrolls(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
            const QScrollBar* bar = area->verticalScrollBar();
            if (bar && bar->maximum() > bar->minimum())
                return true;
        }
    }
    return false;
}

} // namespace

void SceneView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void SceneView::wheelEvent(QWheelEvent* event)
{
    const double steps = event->angleDelta().y() / 120.0;
    // Where the page scrolls, the plain wheel scrolls it and Ctrl with the wheel zooms.
    if (steps == 0.0 || !m_interactive || (pageScrolls(this) && !(event->modifiers() & Qt::ControlModifier))) {
        event->ignore();
        return;
    }
    m_scene.camera.zoom = float(std::clamp(m_scene.camera.zoom * std::pow(1.12, steps), 0.2, 20.0));
    update();
    event->accept();
}

bool SceneView::event(QEvent* event)
{
    if (m_interactive && event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_scene.camera.zoom = float(std::clamp(m_scene.camera.zoom * (1.0 + gesture->value()), 0.2, 20.0));
            update();
            return true;
        }
    }
    return QOpenGLWidget::event(event);
}

QMatrix4x4 SceneView::projection() const
{
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    Camera camera = m_scene.camera;
    if (m_framingAspect > 0.0f && aspect < m_framingAspect)
        camera.zoom *= aspect / m_framingAspect;
    return camera.projectionMatrix(aspect);
}

} // namespace keltora
