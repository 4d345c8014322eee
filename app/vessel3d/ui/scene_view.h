#pragma once

#include "vessel3d/scene.h"

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QPoint>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace keltora {

// Our small renderer: a scene (camera and world) drawn with simple two-sided lighting that
// shows the form, translucent materials blended after the opaque ones, no back-face culling.
// OBJ objects load in the background; the object-created callback runs when one has loaded.
// When interactive, dragging orbits the camera and the wheel or a pinch zooms it.
class SceneView : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    using SceneCreated = std::function<void(SceneView& view, Scene& scene)>;
    using ObjectCreated = std::function<void(SceneObject& object)>;

    // Creates the scene and calls `sceneCreated` at once.
    SceneView(QString key, bool interactive, SceneCreated sceneCreated, ObjectCreated objectCreated,
        QWidget* parent = nullptr);
    ~SceneView() override;

    const QString& key() const { return m_key; }
    Scene& scene() { return m_scene; }
    bool isInteractive() const { return m_interactive; }

    // An object made from an OBJ file (an absolute path), added under `parent`; its meshes
    // arrive as children once the file has loaded in the background.
    SceneObject* addObjObject(SceneObject& parent, const QString& name, const QString& path);

    // Limits the orbit of the interactive camera (its up direction must be +Y).
    void setOrbitLimits(const OrbitLimits& limits) { m_orbitLimits = limits; }
    // A picture narrower than this width-to-height ratio shows the same width of the scene as
    // one of this ratio would, so a taller view never crops the bow and stern; 0 lets the height
    // decide alone.
    void setFramingAspect(float aspect) { m_framingAspect = aspect; }
    // The projection drawn with now, for the widget's size.
    QMatrix4x4 projection() const;
    // Puts the camera back where the scene was created with it (a double click does the same).
    void resetView();

    // Stops the OBJ loads still running; each then reports objectLoaded(false) with
    // loadWasCancelled() true.
    void cancelLoads();
    bool loadWasCancelled() const { return m_loadCancelled; }

    // OBJ objects still loading.
    int pendingLoads() const { return m_pendingLoads; }
    // The last load's failure, empty when it succeeded.
    const QString& lastLoadError() const { return m_lastLoadError; }
    // Whether the last load failed for passing a bound (its error then says which).
    bool lastLoadPassedLimit() const { return m_lastLoadPassedLimit; }

Q_SIGNALS:
    // An OBJ object has finished loading (successfully or not).
    void objectLoaded(bool ok);
    // A frame has been drawn.
    void frameSwapped();
    // The camera has been put back to its first place.
    void viewReset();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct GpuMesh
    {
        std::weak_ptr<Mesh> mesh;
        std::weak_ptr<std::vector<QVector3D>> vertices;
        QOpenGLBuffer vertexBuffer {QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer indexBuffer {QOpenGLBuffer::IndexBuffer};
        int revision = -1;
    };
    struct DrawItem
    {
        Mesh* mesh;
        QMatrix4x4 world;
    };

    void collect(SceneObject& object, std::vector<DrawItem>& opaque, std::vector<DrawItem>& blended);
    GpuMesh& upload(const std::shared_ptr<Mesh>& mesh);
    void draw(const DrawItem& item, const QMatrix4x4& view, const QMatrix4x4& projection);
    void releaseGpu();

    QString m_key;
    bool m_interactive;
    Scene m_scene;
    Camera m_homeCamera;
    std::optional<OrbitLimits> m_orbitLimits;
    float m_framingAspect = 0.0f;
    ObjectCreated m_objectCreated;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> m_gpu;
    bool m_glReady = false;
    int m_pendingLoads = 0;
    QString m_lastLoadError;
    bool m_lastLoadPassedLimit = false;
    bool m_loadCancelled = false;
    std::vector<std::shared_ptr<std::atomic<bool>>> m_cancelFlags;
    QPoint m_lastMouse;
    bool m_dragging = false;
};

} // namespace keltora
