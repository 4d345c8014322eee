#include "stage_cards.h"

#include "calculation/survey_stages.h"
#include "common/number_format.h"
#include "common/ui/floating_label_field.h"
#include "common/ui/responsive_grid_layout.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "tanks/tank_worksheet.h"
#include "tanks/ui/tank_lines_model.h"
#include "tanks/ui/tank_worksheet_preview.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace keltora {

namespace {

struct StageField
{
    SurveyRole role;
    const char* label;
};

// The stage's inputs in the order of the survey cards: readings, offsets, keel, density, deductibles.
constexpr StageField stageFields[] = {
    {SurveyRole::fpPort, "FWD Port (m)"},
    {SurveyRole::fpStbd, "FWD Stbd (m)"},
    {SurveyRole::midPort, "MID Port (m)"},
    {SurveyRole::midStbd, "MID Stbd (m)"},
    {SurveyRole::aftPort, "AFT Port (m)"},
    {SurveyRole::aftStbd, "AFT Stbd (m)"},
    {SurveyRole::fpDistance, "FWD from FP (m)"},
    {SurveyRole::midDistance, "MID from midships (m)"},
    {SurveyRole::aftDistance, "AFT from AP (m)"},
    {SurveyRole::keelThickness, "Keel thickness (m)"},
    {SurveyRole::density, "Water density (t/m³)"},
    {SurveyRole::fuelOil, "Fuel oil (t)"},
    {SurveyRole::dieselOil, "Diesel oil (t)"},
    {SurveyRole::freshWater, "Fresh water (t)"},
    {SurveyRole::ballastWater, "Ballast water (t)"},
    {SurveyRole::others, "Others (t)"},
};

// The cells of the stage's inputs: six to a row on a wide card, fewer as it narrows.
constexpr int minimumFieldWidth = 165;

FloatingLabelField* stageField(const QString& label, bool numeric, QWidget* parent)
{
    auto* field = new FloatingLabelField(label, parent);
    field->setAccent(theme::aqua);
    field->setNumeric(numeric);
    return field;
}

// "Uncertainty (95 %): ± 38.8 t since the survey before · ± 46.3 t on board since the initial survey".
QString intervalText(const StageUncertainty& interval)
{
    QString text = QStringLiteral("Uncertainty (95 %): ");
    if (interval.sincePrevious)
        text += QStringLiteral("± %1 t since the survey before · ")
                    .arg(formatFixed(interval.sincePrevious->expanded, 1));
    text += QStringLiteral("± %1 t on board since the initial survey").arg(formatFixed(interval.total->expanded, 1));
    return text;
}

bool askBeforeRemoving(QWidget* parent, const QString& stageName)
{
    return QMessageBox::question(parent, QStringLiteral("Remove intermediate survey"),
               QStringLiteral("%1 holds draught readings. Remove it?").arg(stageName),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// The card's buttons in the form's outlined look, in the stages' aqua.
QPushButton* smallButton(const QString& text, const QString& accessible, QWidget* parent)
{
    QPushButton* button = kit::outlinedButton(QIcon(), text, parent, theme::aqua);
    button->setAccessibleName(accessible);
    button->setAutoDefault(false);
    return button;
}

} // namespace

StageCards::StageCards(SurveyDocument& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_model(document.model())
    , m_removeQuestion(askBeforeRemoving)
{
    setObjectName(QStringLiteral("stageCards"));
    setAccessibleName(QStringLiteral("Intermediate surveys"));
    connect(&m_intervals, &StageUncertaintyWorker::finished, this, &StageCards::sync);
    // The survey cards' colours: light text on the dark card, fields on the darker fill.
    setStyleSheet(QStringLiteral("#stageCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "#stageCard QLabel { color: %3; font-size: 12px; }"
                                 "#stageCard QLabel#stageStatus, #stageCard QLabel#stageInterval { color: %4; }"
                                 "#stageCard QToolButton { color: %4; border: none; font-size: 14px; }"
                                 "#stagesHeading { color: %4; font-size: 17px; font-weight: bold; }")
                      .arg(theme::css(theme::card), theme::css(theme::border), theme::css(theme::mutedText),
                          theme::css(theme::aqua)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Intermediate surveys"), this);
    heading->setObjectName(QStringLiteral("stagesHeading"));
    layout->addWidget(heading);
    auto* cards = new QWidget(this);
    m_cardsLayout = new QVBoxLayout(cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    layout->addWidget(cards);
    m_add = smallButton(QStringLiteral("Add intermediate survey"), QStringLiteral("Add intermediate survey"), this);
    m_add->setObjectName(QStringLiteral("addStageButton"));
    m_add->setToolTip(
        QStringLiteral("A survey read between the initial and the final one (up to %1).").arg(maxIntermediateSurveys));
    layout->addWidget(m_add, 0, Qt::AlignLeft);
    connect(m_add, &QPushButton::clicked, this, [this]() {
        const int stage = m_model.addStage(QString());
        if (stage >= 0 && stage < static_cast<int>(m_cards.size()))
            m_cards[static_cast<std::size_t>(stage)].name->setFocus(Qt::OtherFocusReason);
    });
    connect(&m_model, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what
            & (SurveyChanges(SurveyChange::stages) | SurveyChange::rebuild | SurveyChange::results
                | SurveyChange::inputs | SurveyChange::tables | SurveyChange::tanks | SurveyChange::uncertainty))
            sync();
    });
    sync();
}

QWidget* StageCards::card(int stage) const
{
    return stage >= 0 && stage < static_cast<int>(m_cards.size()) ? m_cards[static_cast<std::size_t>(stage)].frame
                                                                  : nullptr;
}

int StageCards::indexOf(int id) const
{
    return m_model.stageIndex(id);
}

void StageCards::sync()
{
    const auto& stages = m_model.stages();
    bool same = stages.size() == m_cards.size();
    for (std::size_t i = 0; same && i < m_cards.size(); ++i)
        same = m_cards[i].id == m_model.stageId(static_cast<int>(i));
    if (!same) {
        rebuild();
        return;
    }
    const SurveySnapshot snapshot = m_model.snapshot();
    m_intervals.request(snapshot, m_model.uncertaintySettings());
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        refreshCard(m_cards[i], static_cast<int>(i), snapshot);
    m_add->setEnabled(stages.size() < static_cast<std::size_t>(maxIntermediateSurveys));
}

void StageCards::rebuild()
{
    QWidget* focused = focusWidget();
    int focusedId = 0;
    for (const Card& card : m_cards) {
        if (focused && card.frame->isAncestorOf(focused))
            focusedId = card.id;
        card.frame->deleteLater();
        card.frame->hide();
    }
    m_cards.clear();
    const int count = static_cast<int>(m_model.stages().size());
    const SurveySnapshot snapshot = m_model.snapshot();
    m_intervals.request(snapshot, m_model.uncertaintySettings());
    for (int i = 0; i < count; ++i) {
        m_cards.push_back(buildCard(i));
        m_cardsLayout->addWidget(m_cards.back().frame);
        refreshCard(m_cards.back(), i, snapshot);
    }
    m_add->setEnabled(count < maxIntermediateSurveys);
    for (const Card& card : m_cards) {
        if (card.id == focusedId)
            card.name->setFocus(Qt::OtherFocusReason);
    }
}

StageCards::Card StageCards::buildCard(int stage)
{
    Card card;
    card.id = m_model.stageId(stage);
    const int id = card.id;
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("stageCard"));
    frame->setFrameShape(QFrame::StyledPanel);
    card.frame = frame;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 14);

    auto* header = new QHBoxLayout;
    card.collapse = new QToolButton(frame);
    card.collapse->setCheckable(true);
    card.collapse->setAutoRaise(true);
    header->addWidget(card.collapse);
    card.name = stageField(QStringLiteral("Stage name"), false, frame);
    card.name->setObjectName(QStringLiteral("stageName"));
    header->addWidget(card.name, 2);
    card.time = stageField(QStringLiteral("Time of reading"), false, frame);
    card.time->setObjectName(QStringLiteral("stageTime"));
    header->addWidget(card.time, 1);
    auto* calculate = smallButton(QStringLiteral("Calculate"), QString(), frame);
    card.up = smallButton(QStringLiteral("▲"), QString(), frame);
    card.down = smallButton(QStringLiteral("▼"), QString(), frame);
    auto* remove = smallButton(QStringLiteral("Remove"), QString(), frame);
    for (QPushButton* button : {calculate, card.up, card.down, remove})
        header->addWidget(button);
    layout->addLayout(header);
    card.status = new QLabel(frame);
    card.status->setObjectName(QStringLiteral("stageStatus"));
    card.status->setWordWrap(true);
    layout->addWidget(card.status);
    card.interval = new QLabel(frame);
    card.interval->setObjectName(QStringLiteral("stageInterval"));
    card.interval->setWordWrap(true);
    layout->addWidget(card.interval);

    card.body = new QWidget(frame);
    auto* bodyLayout = new QVBoxLayout(card.body);
    bodyLayout->setContentsMargins(0, 4, 0, 0);
    bodyLayout->setSpacing(8);
    auto* conditionRow = new QHBoxLayout;
    auto* caption = kit::label(QStringLiteral("Reading condition"), theme::font(13, true), theme::mutedText, card.body);
    conditionRow->addWidget(caption);
    card.condition = new QComboBox(card.body);
    card.condition->setObjectName(QStringLiteral("stageReadingCondition"));
    kit::setStyleProperty(card.condition, "role", QStringLiteral("dropDown"));
    for (ReadingCondition condition : allReadingConditions)
        card.condition->addItem(readingConditionName(condition), static_cast<int>(condition));
    caption->setBuddy(card.condition);
    conditionRow->addWidget(card.condition, 1);
    bodyLayout->addLayout(conditionRow);
    card.named.push_back(card.condition);
    card.baseNames.push_back(QStringLiteral("reading condition"));
    connect(card.condition, &QComboBox::activated, this, [this, id, box = card.condition](int index) {
        if (const int at = indexOf(id); at >= 0)
            m_model.setStageReadingCondition(at, static_cast<ReadingCondition>(box->itemData(index).toInt()));
    });

    auto* fields = new QWidget(card.body);
    auto* grid = new ResponsiveGridLayout(minimumFieldWidth, fields);
    bodyLayout->addWidget(fields);
    for (const StageField& field : stageFields) {
        FloatingLabelField* edit = stageField(QString::fromUtf8(field.label), true, fields);
        grid->addWidget(edit);
        card.inputs.emplace_back(field.role, edit);
        card.named.push_back(edit);
        card.baseNames.push_back(QString::fromUtf8(field.label));
        connect(edit, &QLineEdit::textEdited, this, [this, id, role = field.role](const QString& text) {
            if (const int at = indexOf(id); at >= 0)
                m_model.setStageInput(at, role, text);
        });
    }
    layout->addWidget(card.body);
    const std::pair<QWidget*, const char*> named[]
        = {{card.collapse, "Collapse"}, {card.name, "name"}, {card.time, "time of reading"}, {calculate, "Calculate"},
            {card.up, "Move up"}, {card.down, "Move down"}, {remove, "Remove"}};
    for (const auto& [widget, base] : named) {
        card.named.push_back(widget);
        card.baseNames.push_back(QString::fromUtf8(base));
    }

    connect(card.name, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        if (const int at = indexOf(id); at >= 0)
            m_model.setStageName(at, text);
    });
    connect(card.time, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        if (const int at = indexOf(id); at >= 0)
            m_model.setStageTime(at, text);
    });
    connect(card.collapse, &QToolButton::toggled, this, [this, id](bool collapsed) {
        if (collapsed)
            m_collapsed.push_back(id);
        else
            std::erase(m_collapsed, id);
        if (const int at = indexOf(id); at >= 0)
            refreshCard(m_cards[static_cast<std::size_t>(at)], at, m_model.snapshot());
    });
    connect(calculate, &QPushButton::clicked, this, [this, id]() { calculateStage(id, TrimBeyondTables::refuse); });
    connect(card.up, &QPushButton::clicked, this, [this, id]() {
        if (const int at = indexOf(id); at > 0)
            m_model.moveStage(at, at - 1);
    });
    connect(card.down, &QPushButton::clicked, this, [this, id]() {
        if (const int at = indexOf(id); at >= 0)
            m_model.moveStage(at, at + 1);
    });
    connect(remove, &QPushButton::clicked, this, [this, id]() { removeStage(id); });
    return card;
}

void StageCards::refreshCard(Card& card, int stage, const SurveySnapshot& snapshot)
{
    const SurveyStage& given = m_model.stages().at(static_cast<std::size_t>(stage));
    const QString title = stageTitle(given.inputs, std::size_t(stage));
    if (card.name->text() != given.inputs.name)
        card.name->setText(given.inputs.name);
    if (card.time->text() != given.inputs.time)
        card.time->setText(given.inputs.time);
    for (auto& [role, edit] : card.inputs) {
        if (edit->text() != given.inputs.input(role))
            edit->setText(given.inputs.input(role));
    }
    if (const int index = card.condition->findData(static_cast<int>(given.inputs.readingCondition));
        index != card.condition->currentIndex())
        card.condition->setCurrentIndex(index);
    // The deductible weights its tank lines give, worked out as the final survey's are.
    const TankWorksheetPreview tanks = given.inputs.tankLines.empty()
        ? TankWorksheetPreview()
        : previewTankWorksheet(stageSnapshot(snapshot, static_cast<std::size_t>(stage)), Survey::final);
    for (auto& [role, edit] : card.inputs) {
        if (std::find(deductionRoles.begin(), deductionRoles.end(), role) == deductionRoles.end())
            continue;
        if (tanks.feeds(role))
            edit->setComputed(worksheetFigure(tanks.deduction(role)), QStringLiteral("from tanks"),
                QStringLiteral("Computed from the tank lines of ") + title + QStringLiteral(", not typed."));
        else
            edit->clearComputed();
    }
    for (std::size_t i = 0; i < card.named.size(); ++i)
        card.named[i]->setAccessibleName(title + u' ' + card.baseNames[i]);
    card.frame->setAccessibleName(title);
    const bool collapsed = std::find(m_collapsed.begin(), m_collapsed.end(), card.id) != m_collapsed.end();
    card.collapse->setChecked(collapsed);
    card.collapse->setText(collapsed ? QStringLiteral("▸") : QStringLiteral("▾"));
    card.collapse->setAccessibleName(title + (collapsed ? QStringLiteral(" Expand") : QStringLiteral(" Collapse")));
    card.body->setVisible(!collapsed);
    card.up->setEnabled(stage > 0);
    card.down->setEnabled(stage + 1 < static_cast<int>(m_model.stages().size()));

    QString status;
    if (m_model.isStageCurrent(stage)) {
        const double cargo = given.stored.results.cargoOnBoard;
        status = QStringLiteral("Cargo on board %1 t · since the initial survey %2 t")
                     .arg(formatFixed(cargo, 3), formatFixed(cargo - m_model.results(Survey::initial).cargoOnBoard, 3));
        // Figures read by another method than the trimmed tables say so where they stand.
        if (given.stored.results.method == SurveyResults::Method::evenKeelBeyondTrims)
            status += QStringLiteral(" · even-keel table, with the trim corrections");
    } else if (given.stored.calculated) {
        status = QStringLiteral("Not current: its inputs or the initial survey changed since it was calculated.");
    } else {
        status = QStringLiteral("Not calculated.");
    }
    card.status->setText(QStringLiteral("%1 of %2 · %3").arg(stage + 1).arg(m_model.stages().size()).arg(status));
    card.status->setAccessibleName(title + QStringLiteral(" status"));
    const auto line = static_cast<std::size_t>(stage) + 1; // the initial survey is line 0
    QString interval;
    if (m_model.isStageCurrent(stage)) {
        if (line < m_intervals.intervals().size() && m_intervals.intervals()[line].total)
            interval = intervalText(m_intervals.intervals()[line]);
        else if (line < m_intervals.intervals().size() && !m_intervals.intervals()[line].failure.isEmpty())
            interval = QStringLiteral("The uncertainty cannot be worked out: ") + m_intervals.intervals()[line].failure;
        else
            interval = QStringLiteral("Uncertainty (95 %): being worked out…");
    }
    card.interval->setVisible(!interval.isEmpty());
    card.interval->setText(interval);
    card.interval->setAccessibleName(title + QStringLiteral(" uncertainty"));
}

void StageCards::calculateStage(int id, TrimBeyondTables beyondTrims)
{
    const int at = indexOf(id);
    if (at < 0)
        return;
    const QString title = stageTitle(m_model.stages()[static_cast<std::size_t>(at)].inputs, std::size_t(at));
    const SurveyCalculation outcome = m_model.calculateStage(at, beyondTrims);
    UserMessage message;
    if (outcome.succeeded()) {
        message = {title + QStringLiteral(" calculated."), MessageKind::confirmation, {}};
        if (outcome.results.method == SurveyResults::Method::evenKeelBeyondTrims)
            message.text += QStringLiteral(" The trim is outside the trimmed tables: the even-keel table was read, "
                                           "with the trim corrections.");
    } else {
        message = {title + QStringLiteral(" calculation failed: ") + outcome.failure, MessageKind::failure, {}};
    }
    // The survey cards' offer: the choice holds for this one calculation of this stage.
    if (outcome.evenKeelOffered) {
        message.text += QStringLiteral(" Use even keel to read the trim-0 table with the trim corrections instead.");
        message.actionText = QStringLiteral("Use even keel");
        message.action = [cards = QPointer<StageCards>(this), id]() {
            if (cards)
                cards->calculateStage(id, TrimBeyondTables::useEvenKeel);
        };
    }
    m_document.showMessage(message);
}

void StageCards::removeStage(int id)
{
    const int at = indexOf(id);
    if (at < 0)
        return;
    const QString title = stageTitle(m_model.stages()[static_cast<std::size_t>(at)].inputs, std::size_t(at));
    if (m_model.stageHasReadings(at) && !m_removeQuestion(this, title))
        return;
    // The question may have run other events: find the stage again.
    if (const int now = indexOf(id); now >= 0)
        m_model.removeStage(now);
}

} // namespace keltora
