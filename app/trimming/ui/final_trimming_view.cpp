#include "final_trimming_view.h"

#include "common/errors.h"
#include "common/number_format.h"
#include "common/text_field.h"
#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "trimming/trimming_baseline.h"
#include "trimming/trimming_planner.h"
#include "trimming/ui/hold_scene_widget.h"
#include "trimming/ui/trimming_information_button.h"
#include "trimming/ui/trimming_manual_button.h"
#include "workspace/survey_document.h"
#include "workspace/survey_inputs.h"
#include "workspace/survey_model.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace keltora {

namespace {

constexpr int fieldGap = 8;

QString signedChange(double value)
{
    return value >= 0.0 ? QStringLiteral("+") + formatFixed(value, 3) : formatFixed(value, 3);
}

// Deletes a hold block without its fields reporting the focus loss of their own deletion.
void discardBlock(HoldBlock* block)
{
    for (TrimmingField* field : block->fields())
        field->blockSignals(true);
    delete block;
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace {

// The drop-downs look like the text fields beside them: the same fill, frame, corners, type and
// height, the focus frame in cyan, and a list in the same colours.
void styleDropDown(QComboBox* box)
{
    box->setFont(theme::font(14));
    box->setMinimumHeight(34);
    kit::setStyleProperty(box, "role", QStringLiteral("dropDown"));
}

} // namespace

TrimmingField::TrimmingField(const QString& label, bool numeric, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_edit(new QLineEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    m_label->setFont(theme::font(12));
    kit::setTextColour(m_label, theme::mutedText);
    m_edit->setFont(theme::font(14));
    m_edit->setMinimumHeight(34);
    m_edit->setAccessibleName(label);
    kit::setStyleProperty(m_edit, "role", QStringLiteral("field"));
    if (numeric)
        m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhPreferNumbers);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_text)
            m_text->setText(text);
        Q_EMIT edited();
    });
}

void TrimmingField::bind(TextField* text)
{
    disconnect(m_binding);
    m_text = text;
    m_edit->setText(text ? text->text() : QString());
    if (text) {
        m_binding = connect(text, &TextField::changed, this, [this](const QString& value) {
            if (m_edit->text() != value)
                m_edit->setText(value);
        });
    }
}

bool TrimmingField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        Q_EMIT focusLost();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

HoldBlock::HoldBlock(TrimmingHold* hold, QWidget* parent)
    : QWidget(parent)
    , m_hold(hold)
{
    setObjectName(QStringLiteral("holdBlock"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_fields = {new TrimmingField(QStringLiteral("Hold name"), false, this),
        new TrimmingField(QStringLiteral("LCG (m)"), true, this),
        new TrimmingField(QStringLiteral("Load to add (t)"), true, this),
        new TrimmingField(QStringLiteral("Available capacity (t)"), true, this)};
    m_fields[0]->bind(hold->name());
    m_fields[1]->bind(hold->lcg());
    m_fields[2]->bind(hold->weight());
    m_fields[3]->bind(hold->capacity());
}

void HoldBlock::setPosition(int position)
{
    const QString prefix = QStringLiteral("Hold ") + QString::number(position) + QLatin1Char(' ');
    for (TrimmingField* field : m_fields)
        field->lineEdit()->setAccessibleName(prefix + field->label()->text());
}

int HoldBlock::heightForWidth(int width) const
{
    const int fieldHeight = m_fields.front()->sizeHint().height();
    return width >= 650 ? fieldHeight : fieldHeight * 2 + fieldGap;
}

QSize HoldBlock::sizeHint() const
{
    return QSize(650, heightForWidth(650));
}

QSize HoldBlock::minimumSizeHint() const
{
    return QSize(200, heightForWidth(200));
}

void HoldBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int fieldHeight = m_fields.front()->sizeHint().height();
    if (w >= 650) {
        const double each = (w - 3.0 * fieldGap) / 4.0;
        for (int i = 0; i < 4; ++i)
            m_fields[i]->setGeometry(static_cast<int>(i * (each + fieldGap)), 0, static_cast<int>(each), fieldHeight);
    } else {
        const double each = (w - fieldGap) / 2.0;
        for (int i = 0; i < 4; ++i) {
            const int column = i % 2;
            const int row = i / 2;
            m_fields[i]->setGeometry(static_cast<int>(column * (each + fieldGap)), row * (fieldHeight + fieldGap),
                static_cast<int>(each), fieldHeight);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TrimmingFlow::TrimmingFlow(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TrimmingFlow::setTexts(const QStringList& texts)
{
    while (m_labels.size() > static_cast<std::size_t>(texts.size())) {
        delete m_labels.back();
        m_labels.pop_back();
    }
    while (m_labels.size() < static_cast<std::size_t>(texts.size())) {
        QLabel* label = kit::wrappedLabel(QString(), theme::text, 14, this);
        label->setWordWrap(false);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->show();
        m_labels.push_back(label);
    }
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(texts[static_cast<qsizetype>(i)]);
    arrange(width(), true);
    updateGeometry();
}

QStringList TrimmingFlow::texts() const
{
    QStringList out;
    for (const QLabel* label : m_labels)
        out << label->text();
    return out;
}

int TrimmingFlow::arrange(int width, bool apply) const
{
    const int gapX = 28;
    const int gapY = 6;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QLabel* label : m_labels) {
        const QSize hint = label->sizeHint();
        if (x > 0 && x + hint.width() > width) {
            x = 0;
            y += lineHeight + gapY;
            lineHeight = 0;
        }
        if (apply)
            label->setGeometry(x, y, hint.width(), hint.height());
        x += hint.width() + gapX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight;
}

int TrimmingFlow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize TrimmingFlow::sizeHint() const
{
    return QSize(600, heightForWidth(600));
}

void TrimmingFlow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

// ---------------------------------------------------------------------------------------------

FinalTrimmingView::FinalTrimmingView(SurveyDocument* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_state(&document->model())
{
    setObjectName(QStringLiteral("finalTrimmingView"));
    buildScreen();
    createPlanner();

    // Hidden, the screen waits: showing it refreshes it (showEvent).
    // The baseline follows the live inputs and tables: an edited survey hides the prediction at once.
    connect(m_state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & SurveyChange::rebuild) {
            if (isVisible())
                refresh();
        } else if (what & (SurveyChanges(SurveyChange::inputs) | SurveyChange::tables | SurveyChange::trims)) {
            scheduleRefresh();
        }
    });
    refresh();
}

FinalTrimmingView::~FinalTrimmingView()
{
    // The blocks refer to the holds' texts; they go first.
    if (m_planner)
        disconnect(m_planner, nullptr, this, nullptr);
    const std::vector<HoldBlock*> blocks = std::exchange(m_blocks, {});
    for (HoldBlock* block : blocks)
        discardBlock(block);
}

QWidget* FinalTrimmingView::card(const QString& objectName, const QString& title, QVBoxLayout** content)
{
    QFrame* frame = kit::card(objectName);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(kit::wrappedLabel(title, theme::text, 16, frame, true));
    *content = layout;
    return frame;
}

void FinalTrimmingView::buildScreen()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("finalTrimmingScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Final trimming page"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("finalTrimmingContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(14);

    // Title row.
    auto* titleRow = new QHBoxLayout;
    QLabel* title
        = kit::wrappedLabel(QStringLiteral("FINAL TRIMMING CALCULATION"), theme::lightBlue, 20, content, true);
    title->setWordWrap(false);
    titleRow->addWidget(title);
    titleRow->addSpacing(6);
    titleRow->addWidget(new TrimmingInformationButton(m_document, content));
    titleRow->addWidget(new TrimmingManualButton(content));
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    m_baselineWarning = kit::wrappedLabel(QString(), theme::orange, 14, content, true);
    m_baselineWarning->setObjectName(QStringLiteral("baselineWarning"));
    column->addWidget(m_baselineWarning);
    m_baselineLine = kit::wrappedLabel(QString(), theme::text, 14, content);
    m_baselineLine->setObjectName(QStringLiteral("baselineLine"));
    column->addWidget(m_baselineLine);

    // Vessel & hold arrangement.
    QVBoxLayout* arrangement = nullptr;
    column->addWidget(
        card(QStringLiteral("arrangementCard"), QStringLiteral("Vessel & hold arrangement"), &arrangement));
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(kit::wrappedLabel(QStringLiteral("Number of holds"), theme::text, 14, content));
    m_removeButton = new QToolButton(content);
    m_removeButton->setObjectName(QStringLiteral("removeHoldButton"));
    m_removeButton->setIcon(scaledIcon(Icon::minusCircle, theme::lightBlue, true));
    m_removeButton->setIconSize(QSize(24, 24));
    m_removeButton->setAutoRaise(true);
    m_removeButton->setToolTip(QStringLiteral("Remove hold"));
    m_removeButton->setAccessibleName(m_removeButton->toolTip());
    m_countLabel = kit::wrappedLabel(QString(), theme::text, 16, content, true);
    m_countLabel->setObjectName(QStringLiteral("holdCount"));
    m_countLabel->setWordWrap(false);
    m_countLabel->setAlignment(Qt::AlignCenter);
    m_countLabel->setMinimumWidth(28);
    m_addButton = new QToolButton(content);
    m_addButton->setObjectName(QStringLiteral("addHoldButton"));
    m_addButton->setIcon(scaledIcon(Icon::plusCircle, theme::lightBlue, true));
    m_addButton->setIconSize(QSize(24, 24));
    m_addButton->setAutoRaise(true);
    m_addButton->setToolTip(QStringLiteral("Add hold"));
    m_addButton->setAccessibleName(m_addButton->toolTip());
    m_datum = new QComboBox(content);
    m_datum->setObjectName(QStringLiteral("datumChooser"));
    m_datum->addItem(QStringLiteral("LCG from AP, + forward"));
    m_datum->addItem(QStringLiteral("LCG from midships, + forward"));
    m_datum->setAccessibleName(QStringLiteral("LCG datum"));
    styleDropDown(m_datum);
    countRow->addWidget(m_removeButton);
    countRow->addWidget(m_countLabel);
    countRow->addWidget(m_addButton);
    countRow->addSpacing(16);
    countRow->addWidget(m_datum);
    countRow->addStretch(1);
    arrangement->addLayout(countRow);
    arrangement->addWidget(
        kit::wrappedLabel(QStringLiteral("Hold 1 is nearest the bow. Numbers increase towards the stern. "
                                         "Enter actual LCGs to order the holds. Changing the datum "
                                         "reinterprets the entered values."),
            theme::mutedText, 13, content));
    m_orderButton = new QPushButton(
        scaledIcon(Icon::sort, theme::lightBlue, true), QStringLiteral("Order FWD → AFT by LCG"), content);
    m_orderButton->setObjectName(QStringLiteral("orderButton"));
    m_orderButton->setFlat(true);
    m_orderButton->setCursor(Qt::PointingHandCursor);
    arrangement->addWidget(m_orderButton, 0, Qt::AlignLeft);
    m_holdsBox = new QWidget(content);
    m_holdsLayout = new QVBoxLayout(m_holdsBox);
    m_holdsLayout->setContentsMargins(0, 0, 0, 0);
    m_holdsLayout->setSpacing(14);
    arrangement->addWidget(m_holdsBox);
    m_calculateButton = kit::filledButton(
        scaledIcon(Icon::calculator, Qt::white, true), QStringLiteral("Calculate draft changes"), content);
    m_calculateButton->setObjectName(QStringLiteral("calculateButton"));
    m_calculateButton->setCursor(Qt::PointingHandCursor);
    arrangement->addWidget(m_calculateButton, 0, Qt::AlignLeft);

    // Target trim — single hold.
    QVBoxLayout* target = nullptr;
    column->addWidget(card(QStringLiteral("targetCard"), QStringLiteral("Target trim — single hold"), &target));
    auto* targetRow = new QHBoxLayout;
    targetRow->setSpacing(12);
    m_holdChooser = new QComboBox(content);
    m_holdChooser->setObjectName(QStringLiteral("holdChooser"));
    m_holdChooser->setAccessibleName(QStringLiteral("Hold for the single-hold plan"));
    m_holdChooser->setMinimumWidth(160);
    styleDropDown(m_holdChooser);
    m_targetField = new TrimmingField(QStringLiteral("Target trim (m)"), true, content);
    m_targetField->setObjectName(QStringLiteral("targetField"));
    m_targetField->setFixedWidth(180);
    m_solveButton = kit::filledButton(QIcon(), QStringLiteral("Set single-hold plan"), content);
    m_solveButton->setObjectName(QStringLiteral("solveButton"));
    m_solveButton->setCursor(Qt::PointingHandCursor);
    targetRow->addWidget(m_holdChooser, 0, Qt::AlignBottom);
    targetRow->addWidget(m_targetField, 0, Qt::AlignBottom);
    targetRow->addWidget(m_solveButton, 0, Qt::AlignBottom);
    targetRow->addStretch(1);
    target->addLayout(targetRow);
    target->addWidget(kit::wrappedLabel(
        QStringLiteral("AFT − FWD; positive by stern. Replaces all entered loads."), theme::mutedText, 13, content));

    m_errorLabel = kit::wrappedLabel(QString(), theme::orange, 14, content, true);
    m_errorLabel->setObjectName(QStringLiteral("trimmingError"));
    column->addWidget(m_errorLabel);

    QVBoxLayout* predicted = nullptr;
    m_predictedCard = card(QStringLiteral("predictedCard"), QStringLiteral("Predicted drafts"), &predicted);
    m_predicted = new TrimmingFlow(m_predictedCard);
    m_predicted->setObjectName(QStringLiteral("predictedLines"));
    predicted->addWidget(m_predicted);
    column->addWidget(m_predictedCard);

    m_effectsCard = card(QStringLiteral("effectsCard"), QStringLiteral("Individual hold effects"), &m_effectsLayout);
    column->addWidget(m_effectsCard);

    QVBoxLayout* scene = nullptr;
    m_sceneCard = card(QStringLiteral("sceneCard"), QStringLiteral("Interactive 3D hold plan"), &scene);
    m_scene = new HoldSceneWidget(m_sceneCard);
    scene->addWidget(m_scene);
    scene->addWidget(
        kit::wrappedLabel(QStringLiteral("Drag to rotate. Hold positions follow LCG; shapes are schematic."),
            theme::mutedText, 13, m_sceneCard));
    column->addWidget(m_sceneCard);

    QLabel* disclaimer = kit::wrappedLabel(
        QStringLiteral("Planning estimate only. Uses interpolated TPC, MTC and LCF, scaled from 1.025 t/m³ to observed "
                       "density. Assumes fixed LCG, small trim angles and unchanged hull deflection. No strength, "
                       "stability, load line, hold loading or loading-sequence checks. Confirm with the approved "
                       "loading computer and ship’s loading manual before loading."),
        theme::mutedText, 12, content);
    disclaimer->setObjectName(QStringLiteral("disclaimer"));
    column->addWidget(disclaimer);
    column->addStretch(1);
    m_scroll->setWidget(content);

    connect(m_removeButton, &QToolButton::clicked, this, [this]() { m_planner->removeHold(); });
    connect(m_addButton, &QToolButton::clicked, this, [this]() { m_planner->addHold(); });
    connect(m_datum, &QComboBox::activated, this, [this](int index) { m_planner->setMidships(index == 1); });
    connect(m_orderButton, &QPushButton::clicked, this, [this]() { m_planner->sortAndRefresh(); });
    connect(m_calculateButton, &QPushButton::clicked, this, [this]() { m_planner->calculate(); });
    connect(m_holdChooser, &QComboBox::activated, this, [this](int index) { m_planner->setSelectedHold(index); });
    connect(m_targetField, &TrimmingField::edited, this, [this]() { m_planner->changed(); });
    connect(m_solveButton, &QPushButton::clicked, this, [this]() { m_planner->solve(); });
}

void FinalTrimmingView::createPlanner()
{
    if (m_planner)
        disconnect(m_planner, nullptr, this, nullptr);
    const std::vector<HoldBlock*> blocks = std::exchange(m_blocks, {});
    for (HoldBlock* block : blocks)
        discardBlock(block);
    delete m_planner;
    m_generation = m_state->trimmingViewGeneration;
    QPointer<SurveyModel> state(m_state);
    m_planner = new TrimmingPlanner(
        [state]() -> std::optional<TrimBaseline> {
            if (!state)
                return std::nullopt;
            return trimmingBaseline(*state);
        },
        m_state->finalTrimming(),
        [state](const nlohmann::ordered_json& settings) {
            if (state)
                state->setFinalTrimming(settings);
        },
        this);
    m_targetField->bind(m_planner->target());
    connect(m_planner, &TrimmingPlanner::updated, this, &FinalTrimmingView::refresh);
    m_sceneShown = false;
}

void FinalTrimmingView::scheduleRefresh()
{
    if (m_refreshPending || !isVisible())
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, &FinalTrimmingView::refresh);
}

void FinalTrimmingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void FinalTrimmingView::syncHoldBlocks()
{
    const std::vector<TrimmingHold*>& holds = m_planner->holds();
    // Blocks whose hold has gone (its pointer is cleared) are removed first.
    std::vector<HoldBlock*> kept;
    std::vector<HoldBlock*> gone;
    for (HoldBlock* block : m_blocks) {
        if (block->hold() && std::find(holds.begin(), holds.end(), block->hold()) != holds.end())
            kept.push_back(block);
        else
            gone.push_back(block);
    }
    std::vector<HoldBlock*> ordered;
    for (TrimmingHold* hold : holds) {
        auto it = std::find_if(kept.begin(), kept.end(), [hold](HoldBlock* b) { return b->hold() == hold; });
        HoldBlock* block = nullptr;
        if (it != kept.end()) {
            block = *it;
        } else {
            block = new HoldBlock(hold, m_holdsBox);
            for (TrimmingField* field : block->fields())
                connect(field, &TrimmingField::edited, this, [this]() { m_planner->changed(); });
            connect(block->lcgField(), &TrimmingField::focusLost, this, [this]() { m_planner->sortAndRefresh(); });
        }
        ordered.push_back(block);
    }
    const bool sameOrder = ordered == m_blocks;
    m_blocks = ordered;
    for (HoldBlock* block : gone)
        discardBlock(block);
    if (!sameOrder) {
        for (HoldBlock* block : m_blocks)
            m_holdsLayout->removeWidget(block);
        for (HoldBlock* block : m_blocks) {
            m_holdsLayout->addWidget(block);
            block->show();
        }
    }
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        m_blocks[i]->setPosition(static_cast<int>(i) + 1);
}

void FinalTrimmingView::refresh()
{
    m_refreshPending = false;
    if (m_state->trimmingViewGeneration != m_generation)
        createPlanner();

    std::optional<TrimBaseline> baseline;
    QString baselineFailure;
    try {
        baseline = m_planner->baseline();
    } catch (const FormatError& failure) {
        baselineFailure = failure.message();
    } catch (const std::exception& failure) {
        baselineFailure = errorDescription(failure);
    }

    m_baselineWarning->setVisible(!baseline);
    m_baselineWarning->setText(baselineFailure);
    m_baselineLine->setVisible(baseline.has_value());
    if (baseline) {
        m_baselineLine->setText(QStringLiteral("Final survey baseline  •  FWD ") + formatFixed(baseline->fwd, 3)
            + QStringLiteral(" m  •  MID ") + formatFixed(baseline->mid, 3) + QStringLiteral(" m  •  AFT ")
            + formatFixed(baseline->aft, 3) + QStringLiteral(" m"));
    }

    const int count = static_cast<int>(m_planner->holds().size());
    m_countLabel->setText(QString::number(count));
    m_removeButton->setEnabled(count >= 2);
    m_addButton->setEnabled(count < TrimmingPlanner::maximumHolds);
    m_datum->setCurrentIndex(m_planner->midships() ? 1 : 0);
    syncHoldBlocks();

    {
        const QSignalBlocker blocker(m_holdChooser);
        m_holdChooser->clear();
        for (int i = 0; i < count; ++i) {
            const QString name = m_planner->holds()[static_cast<std::size_t>(i)]->name()->text();
            m_holdChooser->addItem(name.isEmpty() ? QStringLiteral("Hold ") + QString::number(i + 1) : name);
        }
        m_holdChooser->setCurrentIndex(m_planner->selectedHold());
    }

    m_errorLabel->setVisible(m_planner->error().has_value());
    m_errorLabel->setText(m_planner->error().value_or(QString()));

    const bool shown = m_planner->resultShown(baseline);
    m_predictedCard->setVisible(shown);
    m_effectsCard->setVisible(shown);
    while (m_effectsLayout->count() > 1) {
        QLayoutItem* item = m_effectsLayout->takeAt(1);
        delete item->widget();
        delete item;
    }
    if (shown) {
        const TrimEstimate& r = *m_planner->result();
        const auto line = [](const QString& label, double value, double base) -> QString {
            return label + QStringLiteral("  ") + formatFixed(value, 3) + QStringLiteral(" m  (")
                + signedChange(value - base) + QStringLiteral(" m)");
        };
        m_predicted->setTexts({line(QStringLiteral("AFT"), r.aft, baseline->aft),
            line(QStringLiteral("MID"), r.mid, baseline->mid), line(QStringLiteral("FWD"), r.fwd, baseline->fwd),
            QStringLiteral("Added: ") + formatFixed(r.added, 2) + QStringLiteral(" t"),
            QStringLiteral("Trim: ") + formatFixed(r.aft - r.fwd, 3) + QStringLiteral(" m"),
            QStringLiteral("Parallel sinkage: ") + formatFixed(r.parallelSinkage, 3) + QStringLiteral(" m"),
            QStringLiteral("Trim change: ") + formatFixed(r.trimChange, 3) + QStringLiteral(" m")});
        m_effectsLayout->addWidget(
            kit::wrappedLabel(QStringLiteral("Each hold is evaluated alone from the survey baseline."),
                theme::mutedText, 13, m_effectsCard));
        const QStringList effects = m_planner->holdEffects(*baseline);
        if (effects.isEmpty())
            m_effectsLayout->addWidget(
                kit::wrappedLabel(QStringLiteral("No loads entered."), theme::text, 14, m_effectsCard));
        for (const QString& effect : effects) {
            QLabel* label = kit::wrappedLabel(effect, theme::text, 14, m_effectsCard);
            label->setObjectName(QStringLiteral("holdEffect"));
            m_effectsLayout->addWidget(label);
        }
    }

    m_sceneCard->setVisible(baseline.has_value());
    if (baseline) {
        if (!m_sceneShown)
            m_scene->resetView();
        m_sceneShown = true;
        QStringList names;
        for (const TrimmingHold* hold : m_planner->holds())
            names << hold->name()->text();
        m_scene->setScene(m_planner->holdScene(*baseline), names);
    } else {
        m_sceneShown = false;
    }
}

} // namespace keltora
