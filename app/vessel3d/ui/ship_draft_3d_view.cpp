/*
 * Builds the vessel draught screen and keeps its model file, hull colour, survey figures and 3D
 * picture in step. The model's path and extents are settled first, then rebuildSceneView() makes a
 * SceneView keyed by that path, whose creation callback fills the scene through createScene().
 * After that syncScene() poses the ship and its water plane from the shown survey, while refresh()
 * rewrites the captions, cards and labels. New survey inputs reuse the existing scene, but another
 * vessel name discards it and reads that vessel's stored choice again. Work is tied together by
 * m_loading, m_modelPath and m_model, which must be set before rebuildSceneView() and refresh()
 * are called.
 */
#include "ship_draft_3d_view.h"

#include "common/asset_paths.h"
#include "common/file_dialogs.h"
#include "common/number_format.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "vessel3d/ship_colors.h"
#include "vessel3d/ship_pose.h"
#include "vessel3d/stored_model_extents.h"
#include "vessel3d/ui/heel_gauge.h"
#include "vessel3d/ui/scene_view.h"
#include "vessel3d/vessel_preferences.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace keltora {

namespace {

// The picture's width over its height in a 1280 × 720 window, for which the camera is chosen.
constexpr float framingAspect = 3.7f;

const char* const helpText
    = "Drag to rotate; pinch or scroll to zoom. Imported OBJ files must use X for length (bow +X), Y for height, "
      "Z for breadth (port -Z), metre units, midships at X=0 and keel near Y=0. The model shape comes from the "
      "OBJ; dimensions scale it to the vessel profile.";

// A round swatch of the colour, as the entries of its list show it: a square with a light outline
// reads as a check box.
QIcon paletteIcon(const QColor& color)
{
    // Drawn at 36 px and shown at the button's 20 px icon size. The circle spans 4 to 32 and its 2
    // px outline reaches 3 to 33, so nothing is clipped at the pixmap's edge.
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::mutedText, 2));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(4, 4, 28, 28));
    return QIcon(pixmap);
}

// The smaller swatch for the menu entries: a circle from 3 to 21 in a 24 px pixmap, which leaves
// room for the 1.5 px outline.
QIcon dotIcon(const QColor& color)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::border, 1.5));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    return QIcon(pixmap);
}

// The Part's message, followed by the reason in plain words when there is one.
QString objFailureMessage(const QString& reason)
{
    const QString message = QStringLiteral("Could not read a valid OBJ model.");
    return reason.isEmpty() ? message : message + QLatin1Char(' ') + reason;
}

} // namespace

QString heelText(double heel)
{
    // The sign is dropped here and comes back as words below. Testing the formatted text rather
    // than the number keeps the wording and the digits in agreement: 0.004 shows as 0.00 and is
    // called upright, while -0.57 shows as 0.57 to starboard.
    const QString angle = formatFixed(std::fabs(heel), 2);
    const QString text = QStringLiteral("Heel: ") + angle + QStringLiteral("\u00B0");
    // A heel that cannot be worked out names no side.
    if (!std::isfinite(heel))
        return text;
    // What shows as 0.00 names no side.
    if (angle == formatFixed(0.0, 2))
        return text + QStringLiteral(" (upright)");
    // A positive heel has the port side deeper.
    return text
        + (heel > 0 ? QStringLiteral(" to port (port side deeper)")
                    : QStringLiteral(" to starboard (starboard side deeper)"));
}

// The initialisers depend on the order of the members in the class: m_state must come before
// m_inputs, which is computed from it. The widgets are all made before the closing refresh(),
// which writes to them without null checks.
ShipDraft3DView::ShipDraft3DView(SurveyDocument& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_state(document.model())
    , m_inputs(shipDraft3DInputs(m_state))
    , m_model(builtInModelDimensions())
{
    setObjectName(QStringLiteral("shipDraft3DView"));
    // A QWidget subclass does not paint a style sheet background of its own accord; this attribute
    // makes it do so.
    setAttribute(Qt::WA_StyledBackground);
    style::ensureApplicationStyleSheet();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    QLabel* title = kit::heading(QStringLiteral("VESSEL DRAFT VIEW"), 22, theme::lightBlue, this, true);
    title->setObjectName(QStringLiteral("vesselDraftTitle"));
    layout->addWidget(title);

    // Controls.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    m_initialButton = new QPushButton(QStringLiteral("INITIAL"), this);
    m_finalButton = new QPushButton(QStringLiteral("FINAL"), this);
    auto* toggle = new QButtonGroup(this);
    // With an exclusive group, clicking the checked button leaves it checked, so one of the two
    // surveys stays selected.
    toggle->setExclusive(true);
    for (QPushButton* button : {m_initialButton, m_finalButton}) {
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        toggle->addButton(button);
    }
    m_initialButton->setObjectName(QStringLiteral("initialToggle"));
    m_finalButton->setObjectName(QStringLiteral("finalToggle"));
    // Agrees with the starting value of m_showFinal, and comes before the handlers are connected
    // so that none of them runs during construction.
    m_finalButton->setChecked(true);
    // The checked state decides, however it changed: a click, the keyboard, or an accessibility
    // tool's press or toggle.
    connect(m_initialButton, &QPushButton::toggled, this, [this](bool checked) {
        // One switch toggles both buttons, one on and one off. Acting just on the one that became
        // checked gives a single change of survey.
        if (checked)
            setShowFinal(false);
    });
    connect(m_finalButton, &QPushButton::toggled, this, [this](bool checked) {
        if (checked)
            setShowFinal(true);
    });
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(0);
    toggleRow->addWidget(m_initialButton);
    toggleRow->addWidget(m_finalButton);
    controls->addLayout(toggleRow);

    auto* importButton = new QPushButton(QStringLiteral("Import OBJ"), this);
    importButton->setObjectName(QStringLiteral("importObjButton"));
    importButton->setCursor(Qt::PointingHandCursor);
    connect(importButton, &QPushButton::clicked, this, &ShipDraft3DView::chooseModel);
    controls->addWidget(importButton);

    m_paletteButton = new QToolButton(this);
    m_paletteButton->setObjectName(QStringLiteral("hullColorButton"));
    m_paletteButton->setToolTip(QStringLiteral("Choose hull color"));
    m_paletteButton->setPopupMode(QToolButton::InstantPopup);
    m_paletteButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_paletteButton->setIconSize(QSize(20, 20));
    m_paletteButton->setCursor(Qt::PointingHandCursor);
    // setMenu() does not take ownership, so the menu is given the button as its parent and goes
    // when the button does.
    auto* menu = new QMenu(m_paletteButton);
    for (int index = 0; index < hullPaletteCount; ++index) {
        const HullPalette palette = hullPaletteFromIndex(index);
        QAction* action = menu->addAction(dotIcon(hullPaletteColor(palette)), hullPaletteLabel(palette));
        action->setData(index);
        connect(action, &QAction::triggered, this, [this, palette]() { selectHullPalette(palette); });
    }
    m_paletteButton->setMenu(menu);
    controls->addWidget(m_paletteButton);

    m_sampleButton = new QPushButton(QStringLiteral("Use sample model"), this);
    m_sampleButton->setObjectName(QStringLiteral("useSampleModelButton"));
    m_sampleButton->setFlat(true);
    m_sampleButton->setCursor(Qt::PointingHandCursor);
    connect(m_sampleButton, &QPushButton::clicked, this, &ShipDraft3DView::useBundledModel);
    controls->addWidget(m_sampleButton);

    m_resetButton = new QPushButton(QStringLiteral("Reset view"), this);
    m_resetButton->setObjectName(QStringLiteral("resetViewButton"));
    m_resetButton->setToolTip(QStringLiteral("Back to the first viewpoint (or double-click the picture)"));
    m_resetButton->setCursor(Qt::PointingHandCursor);
    connect(m_resetButton, &QPushButton::clicked, this, &ShipDraft3DView::resetView);
    controls->addWidget(m_resetButton);
    controls->addStretch(1);
    layout->addLayout(controls);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("vesselCaption"));
    m_caption->setFont(theme::font(14));
    kit::setTextColour(m_caption, theme::mutedText);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_caption);

    // The dark card: a progress indicator while loading, else the renderer with the draught cards.
    m_sceneCard = new QWidget(this);
    m_sceneCard->setObjectName(QStringLiteral("sceneCard"));
    m_sceneCard->setAttribute(Qt::WA_StyledBackground);
    // The picture takes the height the window leaves, never less than 390 px.
    m_sceneCard->setMinimumHeight(390);
    m_sceneCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_cardStack = new QStackedLayout(m_sceneCard);
    m_cardStack->setContentsMargins(1, 1, 1, 1);
    auto* progressHolder = new QWidget(m_sceneCard);
    auto* progressLayout = new QVBoxLayout(progressHolder);
    m_progress = new QProgressBar(progressHolder);
    m_progress->setObjectName(QStringLiteral("modelLoadingIndicator"));
    // An equal minimum and maximum make the bar a busy indicator, as no share of the work done is
    // known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(180);
    m_progress->setAccessibleName(QStringLiteral("Loading vessel model"));
    progressLayout->addStretch(1);
    progressLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    progressLayout->addStretch(1);
    // This is page 0 of the stack and the picture, added further down, is page 1. refresh()
    // selects them by these numbers, so the order of the two addWidget calls matters.
    m_cardStack->addWidget(progressHolder);

    // The picture above, the draught cards in a strip along the card's bottom edge: the cards
    // never cover the hull or its waterline, whatever the viewpoint.
    m_sceneHolder = new QWidget(m_sceneCard);
    m_sceneHolder->setObjectName(QStringLiteral("sceneHolder"));
    auto* holderLayout = new QVBoxLayout(m_sceneHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    m_sceneArea = new QWidget(m_sceneHolder);
    m_sceneArea->setObjectName(QStringLiteral("sceneArea"));
    // Stays empty until rebuildSceneView() puts a renderer into its single cell; that method casts
    // this layout back to a QGridLayout.
    auto* grid = new QGridLayout(m_sceneArea);
    grid->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_sceneArea, 1);
    auto* cards = new QWidget(m_sceneHolder);
    cards->setObjectName(QStringLiteral("draftCards"));
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(12, 8, 12, 10);
    cardRow->setSpacing(12);
    // Each call also stores its value label in the member passed, which refresh() fills in later.
    // Equal stretch gives the three cards the same share of the width.
    cardRow->addWidget(draftCard(QStringLiteral("AFT"), theme::green, &m_aftValue), 1);
    cardRow->addWidget(draftCard(QStringLiteral("MID"), theme::amber, &m_midValue), 1);
    cardRow->addWidget(draftCard(QStringLiteral("FWD"), theme::cyan, &m_fwdValue), 1);
    holderLayout->addWidget(cards, 0);
    m_cardStack->addWidget(m_sceneHolder);
    layout->addWidget(m_sceneCard, 1);

    // A model that takes more than half a second to load says so, with a Cancel that stops it.
    m_loadRow = new QWidget(this);
    m_loadRow->setObjectName(QStringLiteral("modelLoadRow"));
    auto* loadLayout = new QHBoxLayout(m_loadRow);
    loadLayout->setContentsMargins(0, 0, 0, 0);
    loadLayout->setSpacing(12);
    auto* loadText = new QLabel(QStringLiteral("Loading the vessel model\u2026"), m_loadRow);
    kit::setTextColour(loadText, theme::mutedText);
    auto* loadBar = new QProgressBar(m_loadRow);
    loadBar->setRange(0, 0);
    loadBar->setTextVisible(false);
    loadBar->setFixedWidth(160);
    loadBar->setAccessibleName(QStringLiteral("Loading the vessel model"));
    m_cancelLoadButton = new QPushButton(QStringLiteral("Cancel"), m_loadRow);
    m_cancelLoadButton->setObjectName(QStringLiteral("cancelModelLoadButton"));
    connect(m_cancelLoadButton, &QPushButton::clicked, this, &ShipDraft3DView::cancelModelLoad);
    loadLayout->addWidget(loadText);
    loadLayout->addWidget(loadBar);
    loadLayout->addWidget(m_cancelLoadButton);
    loadLayout->addStretch(1);
    m_loadRow->hide();
    layout->addWidget(m_loadRow);
    // Started whenever a renderer is made and stopped when its load reports back, so a model that
    // loads within 500 ms never makes the row flash up.
    m_loadProgressTimer.setSingleShot(true);
    m_loadProgressTimer.setInterval(500);
    connect(&m_loadProgressTimer, &QTimer::timeout, this, [this]() {
        // The renderer may have been replaced or removed since the timer was started, so both its
        // existence and its running loads are checked at the time of firing.
        if (m_sceneView && m_sceneView->pendingLoads() > 0)
            m_loadRow->show();
    });

    auto* summary = new QHBoxLayout;
    summary->setSpacing(28);
    m_meanLabel = new QLabel(this);
    m_trimLabel = new QLabel(this);
    m_heelLabel = new QLabel(this);
    m_meanLabel->setObjectName(QStringLiteral("meanDraftLabel"));
    m_trimLabel->setObjectName(QStringLiteral("trimLabel"));
    m_heelLabel->setObjectName(QStringLiteral("heelLabel"));
    for (QLabel* label : {m_meanLabel, m_trimLabel, m_heelLabel}) {
        label->setFont(theme::font(15, true));
        kit::setTextColour(label, theme::text);
    }
    summary->addWidget(m_meanLabel);
    summary->addWidget(m_trimLabel);
    // Before the heel's text, the vessel seen from astern leaning to its deeper side.
    m_heelGauge = new HeelGauge(this);
    auto* heelRow = new QHBoxLayout;
    heelRow->setSpacing(8);
    heelRow->addWidget(m_heelGauge);
    heelRow->addWidget(m_heelLabel);
    summary->addLayout(heelRow);
    summary->addStretch(1);
    layout->addLayout(summary);

    auto* help = new QLabel(QString::fromUtf8(helpText), this);
    help->setObjectName(QStringLiteral("vesselHelpText"));
    help->setWordWrap(true);
    help->setFont(theme::font(13));
    kit::setTextColour(help, theme::mutedText);
    layout->addWidget(help);

    connect(&m_state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        // Takes the inputs afresh from the model; other kinds of change leave the screen as it is.
        if (what & SurveyChange::rebuild)
            setInputs(shipDraft3DInputs(m_state));
    });

    // m_loading is still true here, so this shows the busy page with the built-in defaults until
    // the stored choice has been read.
    refresh();
    loadSavedModel();
}

ShipDraft3DView::~ShipDraft3DView() = default;

// Returns a card without a parent; the caller must put it into a layout, which then adopts it. The
// value label belongs to the card, so the pointer handed back through valueLabel is valid just as
// long as the card is.
QWidget* ShipDraft3DView::draftCard(const QString& label, const QColor& color, QLabel** valueLabel)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("draftCard") + label);
    card->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 8, 14, 8);
    column->setSpacing(2);
    QLabel* name = kit::heading(label, 12, color, card, true);
    auto* value = new QLabel(card);
    value->setObjectName(QStringLiteral("draftValue") + label);
    value->setFont(theme::font(20, true));
    kit::setTextColour(value, theme::text);
    column->addWidget(name);
    column->addWidget(value);
    *valueLabel = value;
    return card;
}

void ShipDraft3DView::setInputs(const ShipDraft3DInputs& inputs)
{
    // Must be compared before m_inputs is overwritten on the next line.
    const bool nameChanged = inputs.vesselName != m_inputs.vesselName;
    m_inputs = inputs;
    syncScene();
    refresh();
    if (nameChanged) {
        // After the current frame, and only while the view exists.
        QPointer<ShipDraft3DView> guard(this);
        // The present scene takes the new figures at once, and the change of model follows from
        // the event loop. The timer also has this view as its context, so it does not fire after
        // the view is destroyed.
        QTimer::singleShot(0, this, [this, guard]() {
            if (guard)
                vesselNameChanged();
        });
    }
}

void ShipDraft3DView::vesselNameChanged()
{
    // Set before rebuildSceneView(), which while loading removes the renderer and makes no new
    // one. refresh() then shows the busy page until loadSavedModel() delivers its result.
    m_loading = true;
    m_modelPath.reset();
    m_model = builtInModelDimensions();
    rebuildSceneView();
    refresh();
    loadSavedModel();
}

// Reads the stored path and colour at once but gets the model's extents through a callback, which
// applies path, extents and colour together. Until then the members keep their former values.
void ShipDraft3DView::loadSavedModel()
{
    const QString vesselName = m_inputs.vesselName;
    const QString modelKey = savedModelKey(vesselName);
    const VesselModelChoice choice = readVesselModelChoice(vesselName);
    // Numbers this request so that a late answer can be recognised. If request 1 is still reading
    // when request 2 starts, the counter is 2 and the answer to 1 is dropped.
    const int generation = ++m_loadGeneration;
    QPointer<ShipDraft3DView> guard(this);
    auto apply = [this, guard, generation, modelKey, vesselName, choice](std::optional<ObjDimensions> extents) {
        // The key is compared as well as the number, because setInputs() changes the vessel name
        // before the deferred reload raises the counter. An answer arriving in between still has
        // the current number but belongs to the former vessel.
        if (!guard || generation != m_loadGeneration || savedModelKey(m_inputs.vesselName) != modelKey)
            return;
        // Path and dimensions change as a pair: without extents both fall back to the built-in
        // model, since the pose scales the model by m_model.
        m_modelPath = extents ? choice.modelPath : std::nullopt;
        m_model = extents ? *extents : builtInModelDimensions();
        m_palette = choice.palette;
        m_loading = false;
        // A stored file whose extents could not be had is forgotten, so the next load of this
        // vessel goes straight to the built-in model.
        if (choice.modelPath && !extents)
            removeVesselModelPath(vesselName);
        // Works only after m_loading has been cleared above. If the screen has not been shown yet
        // it makes nothing, and showEvent() calls it again.
        rebuildSceneView();
        refresh();
        Q_EMIT profileLoaded();
    };
    readStoredExtentsLater(this, choice.modelPath, apply);
}

void ShipDraft3DView::chooseModel()
{
    // Dialogs handed to this screen, else those of the workspace (which tests may replace).
    FileDialogs* dialogs = m_document.fileDialogs();
    if (!dialogs)
        return;
    const std::optional<QString> chosen = dialogs->openFile(
        QStringLiteral("Import OBJ"), QStringLiteral("Wavefront OBJ model"), {QStringLiteral("obj")});
    // Ends quietly when the dialog was cancelled or the name lacks the extension. Case does not
    // matter, so SHIP.OBJ is accepted.
    if (!chosen || !chosen->toLower().endsWith(QLatin1String(".obj")))
        return;
    // The renderer takes an absolute path, and the same text later serves as its key.
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    const QString vesselName = m_inputs.vesselName;
    QPointer<ShipDraft3DView> guard(this);
    readChosenExtentsLater(this, path, [this, guard, path, vesselName](ChosenModelExtents chosen) {
        if (!guard)
            return;
        // On failure only the message is shown; the model on screen and the stored choice stay as
        // they were.
        if (!chosen.extents) {
            m_document.showMessage({objFailureMessage(chosen.reason), MessageKind::failure, {}});
            return;
        }
        storeVesselModelPath(vesselName, path);
        m_modelPath = path;
        m_model = *chosen.extents;
        rebuildSceneView();
        refresh();
    });
}

// Forgets the stored import as well, so the vessel opens with the built-in model next time. A
// renderer that already shows the built-in model is kept, because its key does not change.
void ShipDraft3DView::useBundledModel()
{
    removeVesselModelPath(m_inputs.vesselName);
    m_modelPath.reset();
    m_model = builtInModelDimensions();
    rebuildSceneView();
    refresh();
}

// Recolours the loaded materials in place, without reading the model again. m_palette has to be
// set first, as both refresh() and applyShipColors() read it.
void ShipDraft3DView::selectHullPalette(HullPalette palette)
{
    m_palette = palette;
    refresh();
    // Meshes still loading are not among the children yet; they take the new colour from the
    // object-created callback when they arrive.
    if (m_shipModel) {
        applyShipColors(*m_shipModel);
        if (m_sceneView)
            m_sceneView->update();
    }
    storeVesselPalette(m_inputs.vesselName, palette);
}

void ShipDraft3DView::setShowFinal(bool showFinal)
{
    // Setting the buttons below emits toggled, which calls this method again. By then the member
    // and the button agree, so the nested call ends here. A click gets past this test because
    // m_showFinal still has the old value.
    if (m_showFinal == showFinal && m_finalButton->isChecked() == showFinal)
        return;
    m_showFinal = showFinal;
    // An exclusive group refuses to uncheck its checked button directly. When switching to the
    // initial survey from code, it is therefore the next line that moves the check, by checking
    // the other button.
    m_finalButton->setChecked(showFinal);
    m_initialButton->setChecked(!showFinal);
    refresh();
    syncScene();
}

// Brings the renderer into line with m_loading, m_modelPath and m_everShown. It can be called at
// any change of these: a renderer with the right key is left alone, one with another key is
// replaced, and while loading there is none.
void ShipDraft3DView::rebuildSceneView()
{
    // The word stands for having no imported file; a path from chooseModel() is absolute and so
    // cannot equal it.
    const QString key = m_modelPath.value_or(QStringLiteral("bundled"));
    if (m_sceneView && (m_loading || m_sceneView->key() != key)) {
        // These refer to objects inside the renderer's scene, so they are cleared before it is
        // deleted. syncScene() and selectHullPalette() treat null as having no scene. The QPointer
        // turns null with the deletion, which lets the check below go on to make a new renderer.
        m_shipRoot = nullptr;
        m_shipModel = nullptr;
        m_waterPlane.reset();
        delete m_sceneView.data();
    }
    // The OpenGL view (and with it the window's OpenGL composition) is made only once the screen
    // has been shown.
    if (m_loading || m_sceneView || !m_everShown)
        return;
    // The constructor runs createScene() before it returns, while m_sceneView is still null. This
    // is why createScene() works on the view it is handed, and why syncScene() tests m_sceneView
    // before asking for a repaint.
    auto* view = new SceneView(
        key, true, [this](SceneView& v, Scene& scene) { createScene(v, scene); },
        [this](SceneObject& object) { applyShipColors(object); }, m_sceneHolder);
    view->setAccessibleName(QStringLiteral("3D vessel view"));
    view->setOrbitLimits(vesselViewOrbitLimits(m_inputs.loa));
    // The framing of the window's first size (1280 × 720), kept when the window is taller.
    view->setFramingAspect(framingAspect);
    m_sceneView = view;
    connect(view, &SceneView::objectLoaded, this, [this, key, view](bool ok) {
        // Done for every outcome, as the waiting is over whether the load succeeded, failed or was
        // cancelled.
        m_loadProgressTimer.stop();
        m_loadRow->hide();
        if (!ok && view->loadWasCancelled()) {
            // Stopped by the user: the built-in model, and the next start does not load the
            // stopped model again (a model too slow to load would hold every start up).
            QTimer::singleShot(0, this, [this, key]() {
                // The model may have been changed between the signal and this call. The fallback
                // is made only if the cancelled file is still the chosen one; cancelling the
                // built-in model just shows the message.
                if (m_modelPath && *m_modelPath == key) {
                    removeVesselModelPath(m_inputs.vesselName);
                    m_modelPath.reset();
                    m_model = builtInModelDimensions();
                    rebuildSceneView();
                    refresh();
                }
                m_document.showMessage(
                    {QStringLiteral("Loading the vessel model was cancelled."), MessageKind::confirmation, {}});
            });
            Q_EMIT modelLoaded(false);
            return;
        }
        // Covers imported files only. No modelLoaded is emitted for the failed file; it comes from
        // the built-in model that replaces it. If the built-in model itself fails, control passes
        // on to the emit at the end, so there is no endless retry.
        if (!ok && m_modelPath && *m_modelPath == key) {
            // The file passed the extents check but holds nothing that can be drawn. The renderer
            // is replaced only after its own signal has returned.
            QTimer::singleShot(0, this, [this, key]() {
                if (!m_modelPath || *m_modelPath != key)
                    return;
                // A reason is added only when the load went past a bound; other failures get the
                // general message alone.
                const bool limit = m_sceneView && m_sceneView->lastLoadPassedLimit();
                m_document.showMessage(
                    {objFailureMessage(limit ? m_sceneView->lastLoadError() : QString()), MessageKind::failure, {}});
                // Comes after the message, because it deletes the renderer that holds the error
                // text.
                useBundledModel();
            });
            return;
        }
        Q_EMIT modelLoaded(ok);
    });
    auto* grid = static_cast<QGridLayout*>(m_sceneArea->layout());
    grid->addWidget(view, 0, 0);
    view->show();
    // Restarts the half second for this renderer, even if the timer was still running for the one
    // before.
    m_loadProgressTimer.start();
}

// Only asks the renderer to stop. Going back to the built-in model is left to the objectLoaded
// handler, which sees loadWasCancelled() and acts on it.
void ShipDraft3DView::cancelModelLoad()
{
    if (m_sceneView)
        m_sceneView->cancelLoads();
    m_loadRow->hide();
}

void ShipDraft3DView::resetView()
{
    if (m_sceneView)
        m_sceneView->resetView();
}

void ShipDraft3DView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Whichever comes last, the first showing or the end of reading the stored choice, gets the
    // renderer made. Later showings change nothing.
    if (!m_everShown) {
        m_everShown = true;
        rebuildSceneView();
    }
}

// Called from within the SceneView constructor. It sets the three members that syncScene()
// requires, and the scene owns the objects they point to, except the water mesh, which is shared
// with this class.
void ShipDraft3DView::createScene(SceneView& view, Scene& scene)
{
    // The camera is placed only here, not in syncScene(), so switching between the surveys keeps
    // the viewpoint the user has turned to.
    scene.camera = vesselViewCamera(m_inputs.loa, m_model, mean());
    m_shipRoot = scene.world.addChild(std::make_unique<SceneObject>(QStringLiteral("shipRoot")));
    const QString path = m_modelPath.value_or(assetPath(builtInModelAsset));
    // Returns at once with an object that has no meshes yet; they arrive as its children. The pose
    // can be set before that because it needs just the object and the extents already known.
    m_shipModel = view.addObjObject(*m_shipRoot, QStringLiteral("shipModel"), path);
    m_waterPlane = makeWaterPlane();
    auto water = std::make_unique<SceneObject>(waterPlaneName);
    water->mesh = m_waterPlane;
    // Added beside the ship and not under m_shipRoot, so that the root's transform does not carry
    // the water plane along with the hull.
    scene.world.addChild(std::move(water));
    scene.world.updateTransform();
    syncScene();
}

void ShipDraft3DView::syncScene()
{
    // Inputs may change while no scene exists, for instance during loading. Nothing is lost, since
    // createScene() ends with a call to this method.
    if (!m_shipRoot || !m_shipModel || !m_waterPlane)
        return;
    ShipPoseInputs in;
    in.loa = m_inputs.loa;
    in.lbp = m_inputs.lbp;
    in.breadth = m_inputs.breadth;
    in.forward = forward();
    in.aft = aft();
    in.mean = mean();
    in.heel = heel();
    in.model = m_model;
    // Tells the pose which model m_model measures; it has to agree with the path createScene()
    // loaded.
    in.builtInModel = !m_modelPath.has_value();
    applyShipPose(shipPose(in), *m_shipRoot, *m_shipModel, *m_waterPlane);
    if (m_sceneView)
        m_sceneView->update();
}

// Colours an object and then everything below it. The colour is chosen from the names of the
// object, its mesh and its material, and a part that no colour is found for keeps the material
// from its file.
void ShipDraft3DView::applyShipColors(SceneObject& object)
{
    const QString names = shipColorNames(
        object.name, object.mesh ? object.mesh->name : QString(), object.mesh ? object.mesh->material.name : QString());
    if (object.mesh) {
        // QColor gives these components as fractions from 0 to 1, so a red of 255 becomes 1.0.
        if (const auto color = shipColorFor(names, hullPaletteColor(m_palette), ShipColorOrder::vesselView))
            object.mesh->material.diffuse = QVector3D(color->redF(), color->greenF(), color->blueF());
    }
    for (const auto& child : object.children())
        applyShipColors(*child);
}

// Rewrites every text and control from the members and leaves the 3D scene alone; callers that
// change the pose call syncScene() too.
void ShipDraft3DView::refresh()
{
    // Passed through the pose helpers, so the caption states the length and breadth they yield
    // rather than the raw inputs.
    const double length = poseLength(m_inputs.loa);
    const double breadth = poseBreadth(m_inputs.breadth);
    const QString vessel = m_inputs.vesselName.isEmpty() ? QStringLiteral("Vessel profile") : m_inputs.vesselName;
    QString model = QStringLiteral("Bundled bulk carrier");
    if (m_modelPath) {
        // Takes the part after the last separator of either kind. For /models/ship.obj the last
        // slash is at 7 and the text from 8 on is ship.obj; with no separator both searches give
        // -1 and the whole text is kept.
        const qsizetype cut
            = std::max(m_modelPath->lastIndexOf(QLatin1Char('/')), m_modelPath->lastIndexOf(QLatin1Char('\\')));
        model = m_modelPath->mid(cut + 1);
    }
    const QString dot = QStringLiteral("  \u2022  ");
    m_caption->setText(vessel + dot + model + dot + QStringLiteral("LOA ") + formatFixed(length, 1)
        + QStringLiteral(" m") + dot + QStringLiteral("Breadth ") + formatFixed(breadth, 1) + QStringLiteral(" m"));

    m_paletteButton->setIcon(paletteIcon(hullPaletteColor(m_palette)));
    m_paletteButton->setText(QStringLiteral("Hull color: ") + hullPaletteLabel(m_palette));
    m_paletteButton->setAccessibleName(m_paletteButton->text());
    // Offered only while an imported model is in use, as otherwise there is nothing to go back
    // from.
    m_sampleButton->setVisible(m_modelPath.has_value());

    m_cardStack->setCurrentIndex(m_loading ? 0 : 1);
    m_aftValue->setText(formatFixed(aft(), 3) + QStringLiteral(" m"));
    m_midValue->setText(formatFixed(mid(), 3) + QStringLiteral(" m"));
    m_fwdValue->setText(formatFixed(forward(), 3) + QStringLiteral(" m"));
    m_meanLabel->setText(QStringLiteral("Mean draft: ") + formatFixed(mean(), 3) + QStringLiteral(" m"));
    m_trimLabel->setText(QStringLiteral("Trim: ") + formatFixed(trim(), 3) + QStringLiteral(" m"));
    m_heelLabel->setText(heelText(heel()));
    m_heelGauge->setHeel(heel());
    // Read back from the label, so it must follow the setText above to describe the current heel.
    m_heelGauge->setAccessibleName(m_heelLabel->text());
}

ShipDraft3DScreen::ShipDraft3DScreen(SurveyDocument& document, QWidget* parent)
    : QScrollArea(parent)
    // Made in the viewport it is shown in: moving it there later would style it all again.
    , m_view(new ShipDraft3DView(document, viewport()))
{
    setObjectName(QStringLiteral("shipDraft3DScreen"));
    // Lets the view follow the viewport's size and fill it, down to its own minimum; below that
    // height the area scrolls.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWidget(m_view);
}

} // namespace keltora
