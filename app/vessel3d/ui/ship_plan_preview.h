#pragma once

#include "vessel3d/obj_dimensions.h"
#include "vessel3d/plan_preview_values.h"
#include "vessel3d/scene.h"
#include "workspace/survey_form_data.h"
#include "workspace/survey_inputs.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QProgressBar;

namespace keltora {

class SurveyModel;
class TextField;

// One draught label over the picture: the value and " m" in the side colour with a dark
// shadow; it lets pointer input through and names itself for screen readers.
class DraftMarkLabel : public QWidget
{
    Q_OBJECT
public:
    explicit DraftMarkLabel(QWidget* parent = nullptr);
    void setMark(const DraftMark& mark, double scale);
    const QString& text() const { return m_text; }
    const QColor& color() const { return m_color; }
    const QFont& labelFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    QFont m_font;
};

// The small live picture of the vessel seen from above, bow up, with the six readings beside
// their marks, port on the port side and starboard on the starboard side of the hull. The scene
// is drawn on the processor into an image once per change (no OpenGL: an OpenGL widget would
// make the whole window compose through the software OpenGL driver). The picture fills the
// widget; drag turns it (trackball), Ctrl with the wheel or a pinch zooms it.
class ShipPlanPreview : public QWidget
{
    Q_OBJECT
public:
    // Follows the state: the vessel name and corrections are taken again at every state update.
    ShipPlanPreview(SurveyModel& state, Survey survey, QWidget* parent = nullptr);
    // Given the survey card's inputs (the form hands new ones at each rebuild with setInputs).
    explicit ShipPlanPreview(const PlanPreviewInputs& inputs, QWidget* parent = nullptr);
    ~ShipPlanPreview() override;

    void setInputs(const PlanPreviewInputs& inputs);
    const PlanPreviewInputs& inputs() const { return m_inputs; }

    void loadProfile();
    void syncScene();
    // Places the six labels; the marks that project to no screen position are hidden.
    void projectDraftMarkers();
    // The gesture: focal points in the 360 by 360 picture.
    void handleScaleStart(QPointF focalPoint);
    void handleScaleUpdate(QPointF focalPoint, double scale);

    PlanPreviewReadings readings() const;
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& modelPath() const { return m_modelPath; }
    const QColor& hullColor() const { return m_hullColor; }
    // The scene once the stored model choice has been read, else none.
    Scene* scene() const { return m_scene.get(); }
    SceneObject* shipRoot() const { return m_shipRoot; }
    SceneObject* shipModel() const { return m_shipModel; }
    const std::array<DraftMarkLabel*, 6>& markLabels() const { return m_labels; }
    // The factor from the Part's 360 by 360 picture to the widget (it sizes the labels' type).
    double pictureScale() const;
    // The picture as last drawn for the present state (drawn now if it is out of date).
    QImage picture();

    QSize sizeHint() const override { return {260, 260}; }

Q_SIGNALS:
    void profileLoaded();
    void modelLoaded(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void init();
    void connectFields();
    void createScene();
    void colorModel(SceneObject& object);
    void rebuildScene();
    void redraw();
    QPointF toPicture(QPointF widgetPoint) const;

    SurveyModel* m_state = nullptr;
    Survey m_survey = Survey::initial;
    PlanPreviewInputs m_inputs;
    std::vector<QMetaObject::Connection> m_fieldConnections;
    std::optional<QString> m_modelPath;
    bool m_loading = true;
    bool m_loadedOnce = false;
    ObjDimensions m_model;
    QColor m_hullColor {0x12, 0x3B, 0x5D};
    QString m_loadedName;
    int m_loadGeneration = 0;

    QProgressBar* m_progress;
    std::unique_ptr<Scene> m_scene;
    QString m_sceneKey;
    int m_sceneGeneration = 0;
    QImage m_image;
    bool m_imageStale = true;
    QTimer m_renderTimer;
    SceneObject* m_shipRoot = nullptr;
    SceneObject* m_shipModel = nullptr;
    std::shared_ptr<Mesh> m_waterPlane;
    std::array<DraftMarkLabel*, 6> m_labels {};

    std::optional<QPointF> m_lastFocalPoint;
    std::optional<double> m_startZoom;
    bool m_dragging = false;
    double m_pinchScale = 1.0;
};

// A state-following preview of one survey, in the shape the Draft Survey form asks for.
QWidget* makeShipPlanPreview(SurveyModel& state, Survey survey, QWidget* parent);

} // namespace keltora
