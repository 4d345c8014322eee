#pragma once

#include "vessel3d/hull_palette.h"
#include "vessel3d/obj_dimensions.h"
#include "vessel3d/ship_draft_inputs.h"
#include "vessel3d/ui/scene_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QStackedLayout;
class QProgressBar;

namespace keltora {

class FileDialogs;
class HeelGauge;
class SurveyDocument;
class SurveyModel;
struct Mesh;
struct Scene;
class SceneObject;
class SceneView;

// "Heel: 0.57° to starboard (starboard side deeper)" for a heel in degrees, positive when the port
// side is deeper; "Heel: 0.00° (upright)" when it shows as zero.
QString heelText(double heel);

// The "3D Vessel" screen: the vessel at the draughts of the initial or final survey in a
// translucent water plane, the model and hull colour chosen per vessel, the draught cards and
// the mean, trim and heel.
class ShipDraft3DView : public QWidget
{
    Q_OBJECT
public:
    // Takes its inputs from the state now and at every state update.
    explicit ShipDraft3DView(SurveyDocument& document, QWidget* parent = nullptr);
    ~ShipDraft3DView() override;

    // New inputs from the home state.
    void setInputs(const ShipDraft3DInputs& inputs);
    const ShipDraft3DInputs& inputs() const { return m_inputs; }

    // Operations of the screen.
    void loadSavedModel();
    void chooseModel();
    void useBundledModel();
    void selectHullPalette(HullPalette palette);
    void setShowFinal(bool showFinal);
    void syncScene();
    // The camera back to the first viewpoint.
    void resetView();
    // Stops the model load in progress (offered once it has taken half a second).
    void cancelModelLoad();
    QWidget* modelLoadRow() const { return m_loadRow; }

    // The shown survey's values.
    double forward() const { return shown().forward; }
    double mid() const { return shown().mid; }
    double aft() const { return shown().aft; }
    double mean() const { return shown().mean; }
    double trim() const { return shown().trim; }
    double heel() const { return shown().heel; }

    bool showFinal() const { return m_showFinal; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& modelPath() const { return m_modelPath; }
    HullPalette palette() const { return m_palette; }
    const ObjDimensions& modelDimensions() const { return m_model; }
    SceneView* sceneView() const { return m_sceneView; }
    SceneObject* shipRoot() const { return m_shipRoot; }
    SceneObject* shipModel() const { return m_shipModel; }
    Mesh* waterPlane() const { return m_waterPlane.get(); }

Q_SIGNALS:
    // The stored choice has been read (loading is over).
    void profileLoaded();
    // The model file has loaded into the scene (or failed to).
    void modelLoaded(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const ShipDraftSurvey& shown() const { return m_showFinal ? m_inputs.final : m_inputs.initial; }
    void createScene(SceneView& view, Scene& scene);
    void applyShipColors(SceneObject& object);
    void rebuildSceneView();
    void refresh();
    void vesselNameChanged();
    QWidget* draftCard(const QString& label, const QColor& color, QLabel** valueLabel);

    SurveyDocument& m_document;
    SurveyModel& m_state;
    ShipDraft3DInputs m_inputs;
    bool m_showFinal = true;
    std::optional<QString> m_modelPath;
    bool m_loading = true;
    HullPalette m_palette = HullPalette::navy;
    ObjDimensions m_model;
    int m_loadGeneration = 0;
    bool m_everShown = false;

    QPointer<SceneView> m_sceneView;
    SceneObject* m_shipRoot = nullptr;
    SceneObject* m_shipModel = nullptr;
    std::shared_ptr<Mesh> m_waterPlane;

    QPushButton* m_initialButton;
    QPushButton* m_finalButton;
    QToolButton* m_paletteButton;
    QPushButton* m_sampleButton;
    QPushButton* m_resetButton;
    QWidget* m_loadRow;
    QPushButton* m_cancelLoadButton;
    QTimer m_loadProgressTimer;
    QLabel* m_caption;
    QWidget* m_sceneCard;
    QStackedLayout* m_cardStack;
    QProgressBar* m_progress;
    QWidget* m_sceneHolder;
    QWidget* m_sceneArea;
    QLabel* m_aftValue = nullptr;
    QLabel* m_midValue = nullptr;
    QLabel* m_fwdValue = nullptr;
    QLabel* m_meanLabel;
    QLabel* m_trimLabel;
    QLabel* m_heelLabel;
    HeelGauge* m_heelGauge = nullptr;
};

// The tab's content: the view inside a vertically scrolling area.
class ShipDraft3DScreen : public QScrollArea
{
    Q_OBJECT
public:
    explicit ShipDraft3DScreen(SurveyDocument& document, QWidget* parent = nullptr);
    ShipDraft3DView* view() const { return m_view; }

private:
    ShipDraft3DView* m_view;
};

} // namespace keltora
