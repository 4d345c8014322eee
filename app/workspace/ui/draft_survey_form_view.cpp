#include "draft_survey_form_view.h"

#include "workspace/ui/cargo_result_strip.h"
#include "workspace/ui/stage_cards.h"
#include "workspace/ui/survey_result_figures.h"

#include "common/ui/floating_label_combo_box.h"
#include "common/ui/floating_label_field.h"
#include "common/ui/responsive_grid_layout.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "tanks/tank_worksheet.h"
#include "tanks/ui/deductibles_worksheet.h"
#include "tanks/ui/tank_lines_model.h"
#include "workspace/job_uncertainty_worker.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_density_warnings.h"
#include "workspace/ui/draft_survey_layouts.h"
#include "workspace/ui/draft_survey_offset_warnings.h"
#include "workspace/ui/draft_survey_reading_warnings.h"
#include "workspace/ui/reading_condition_box.h"
#include "workspace/ui/survey_record_box.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace keltora {

namespace {

// Text drawn on filled accent buttons.
const QColor onAccent {0x08, 0x11, 0x1D};

// The form's buttons: a 20-pixel icon beside the bold 15-pixel text, never a dialog's default.
QPushButton* formButton(QPushButton* button, int height)
{
    button->setIconSize(QSize(20, 20));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMinimumHeight(height);
    button->setFont(theme::font(15, true));
    button->setAccessibleName(button->text());
    return button;
}

QPushButton* filledButton(const QString& text, Icon icon, const QColor& accent, int height, QWidget* parent)
{
    return formButton(kit::filledButton(sharpIcon(icon, onAccent, 20), text, parent, accent), height);
}

QPushButton* outlinedButton(const QString& text, Icon icon, const QColor& accent, int height, QWidget* parent)
{
    return formButton(kit::outlinedButton(sharpIcon(icon, accent, 20), text, parent, accent), height);
}

} // namespace

DraftSurveyFormView::DraftSurveyFormView(SurveyDocument* document, PlanPreviewFactory planPreview, QWidget* parent)
    : QScrollArea(parent)
    , m_document(document)
    , m_state(&document->model())
    , m_planPreview(std::move(planPreview))
    , m_particulars(particularFormFields(*m_state))
    , m_initialSurvey(surveyFormData(*m_state, Survey::initial))
    , m_finalSurvey(surveyFormData(*m_state, Survey::final))
    , m_lbp(m_state->field(Particular::lbp))
{
    setObjectName(QStringLiteral("draftSurveyForm"));
    setAccessibleName(QStringLiteral("Draft Survey"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    style::ensureApplicationStyleSheet();

    // Every widget is made inside its final parent, the scroll area's viewport at the root: moving
    // a built subtree to another parent styles and polishes each of its widgets again.
    auto* host = new QWidget(viewport());
    host->setObjectName(QStringLiteral("draftSurveyHost"));
    auto* centred = new DraftSurveyCentredLayout(maximumContentWidth, host);
    centred->setContentsMargins(24, 20, 24, 32);

    m_content = new QWidget(host);
    m_content->setObjectName(QStringLiteral("draftSurveyContent"));
    centred->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    column->addWidget(buildBanner());

    column->addWidget(panelBox(
        QStringLiteral("Vessel & voyage particulars"), [this](QWidget* panel) { return buildParticulars(panel); }));

    auto* cards = new QWidget(m_content);
    cards->setObjectName(QStringLiteral("surveyCards"));
    m_cardsLayout = new DraftSurveySplitLayout(cardsSideBySideFrom, cardGap, 0, true, cards);
    m_initialCard = surveyCard(m_initialSurvey, m_finalSurvey, surveyTitle(Survey::initial), theme::lightBlue, cards);
    m_finalCard = surveyCard(m_finalSurvey, m_initialSurvey, surveyTitle(Survey::final), theme::cyan, cards);
    m_cardsLayout->addWidget(m_initialCard.card);
    m_cardsLayout->addWidget(m_finalCard.card);
    // The intermediate surveys stand between the two cards, in the order they were read; without
    // any, the button that adds one stands below the two cards side by side.
    m_cardsLayout->addWidget(new StageCards(*m_document, cards));
    m_cardsLayout->setThirdBetween(!m_state->stages().empty());
    connect(m_state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & (SurveyChanges(SurveyChange::stages) | SurveyChange::replaced))
            m_cardsLayout->setThirdBetween(!m_state->stages().empty());
    });
    column->addWidget(cards);
    m_cargoStrip = new CargoResultStrip(m_content);
    column->addWidget(m_cargoStrip);
    column->addWidget(buildDeductibles());

    setWidget(host);

    // Any other edit can change the worksheets: the readings give the trim, the water density
    // the ballast's density, the tables the volumes, and the final survey waits for the initial one.
    m_tankRefresh = new QTimer(this);
    m_tankRefresh->setSingleShot(true);
    m_tankRefresh->setInterval(0);
    connect(m_tankRefresh, &QTimer::timeout, this, &DraftSurveyFormView::refreshTanks);
    // Any edit can make a stored result stale, and typing makes many: one look per moment.
    m_resultsRefresh = new QTimer(this);
    m_resultsRefresh->setSingleShot(true);
    m_resultsRefresh->setInterval(0);
    connect(m_resultsRefresh, &QTimer::timeout, this, &DraftSurveyFormView::showResults);
    connect(m_state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & SurveyChange::rebuild)
            rebuildFormData();
        if (what & (SurveyChanges(SurveyChange::inputs) | SurveyChange::rebuild | SurveyChange::replaced)) {
            showOperation();
            checkImo();
        }
        if (what & (SurveyChange::rebuild | SurveyChange::tanks))
            refreshTanks();
        else if (what & (SurveyChanges(SurveyChange::inputs) | SurveyChange::tables | SurveyChange::trims))
            m_tankRefresh->start();
        // A calculation or an opened survey is shown at once; edits are gathered.
        if (what & (SurveyChanges(SurveyChange::results) | SurveyChange::rebuild | SurveyChange::replaced))
            showResults();
        else
            m_resultsRefresh->start();
    });
    // Each survey's displacement uncertainty comes with the cargo's, worked out off this thread.
    m_uncertainty = new JobUncertaintyWorker(this);
    connect(m_uncertainty, &JobUncertaintyWorker::changed, this, [this]() {
        m_initialCard.results->showUncertainty(m_uncertainty->uncertainty());
        m_finalCard.results->showUncertainty(m_uncertainty->uncertainty());
    });
    setTabChain();
    refreshTanks();
    showResults();
}

void DraftSurveyFormView::showResults()
{
    m_resultsRefresh->stop();
    const SurveySnapshot snapshot = m_state->snapshot();
    m_initialCard.results->showResults(snapshot);
    m_finalCard.results->showResults(snapshot);
    m_cargoStrip->showResults(snapshot);
    m_uncertainty->request(
        snapshot, m_state->uncertaintySettings(), cargoResultState(snapshot) == ResultState::current);
}

SurveyResultFigures* DraftSurveyFormView::resultFigures(Survey survey) const
{
    return survey == Survey::initial ? m_initialCard.results : m_finalCard.results;
}

void DraftSurveyFormView::setTankEditor(TankEditor editor)
{
    m_tankEditor = std::move(editor);
    showTanksBar();
}

// The eleven particulars, then the vessel's IMO number and call sign and the operation; what is
// wrong with the IMO number is said under them.
QWidget* DraftSurveyFormView::buildParticulars(QWidget* panel)
{
    auto* body = new QWidget(panel);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    std::vector<DraftFormField> fields = m_particulars;
    for (Particular particular : {Particular::imoNumber, Particular::callSign}) {
        const InputSpec& input = particularInput(particular);
        fields.push_back({QString::fromUtf8(input.label), m_state->field(particular), false});
    }
    QWidget* box = grid(fields, 190, theme::cyan, QString(), body);
    // Labelled as the fields beside it are, so the entry chosen needs no "Operation" of its own.
    auto* operation = new FloatingLabelComboBox(QStringLiteral("Operation"), box);
    operation->setAccent(theme::cyan);
    m_operation = operation;
    m_operation->setObjectName(QStringLiteral("operationBox"));
    m_operation->setAccessibleName(QStringLiteral("Operation"));
    m_operation->setToolTip(QStringLiteral("Whether the cargo was loaded or discharged between the two surveys"));
    m_operation->addItem(QStringLiteral("Not given"), QString());
    m_operation->addItem(QStringLiteral("Loading"), QStringLiteral("loading"));
    m_operation->addItem(QStringLiteral("Discharging"), QStringLiteral("discharging"));
    box->layout()->addWidget(m_operation);
    connect(m_operation, &QComboBox::activated, this,
        [this](int index) { m_state->field(Particular::operation)->setText(m_operation->itemData(index).toString()); });
    m_tabChain.push_back(m_operation);
    layout->addWidget(box);
    auto* record = new SurveyRecordBox(*m_state, theme::cyan, body);
    m_tabChain.insert(m_tabChain.end(), record->fields().begin(), record->fields().end());
    m_imoMessage = kit::wrappedLabel(QString(), theme::red, 13, body);
    m_imoMessage->setObjectName(QStringLiteral("imoMessage"));
    m_imoMessage->setTextFormat(Qt::PlainText);
    m_imoMessage->hide();
    layout->addWidget(m_imoMessage);
    layout->addWidget(record);
    showOperation();
    return body;
}

void DraftSurveyFormView::showOperation()
{
    const int index = m_operation->findData(m_state->text(Particular::operation).trimmed());
    // A text the box does not offer shows as not given; the text itself is kept as typed.
    m_operation->setCurrentIndex(index < 0 ? 0 : index);
}

void DraftSurveyFormView::checkImo()
{
    const QString text = m_state->text(Particular::imoNumber);
    const QString failure = m_imoCheck && !text.trimmed().isEmpty() ? m_imoCheck(text) : QString();
    m_imoMessage->setText(failure);
    m_imoMessage->setAccessibleName(failure);
    m_imoMessage->setVisible(!failure.isEmpty());
}

void DraftSurveyFormView::setImoCheck(ImoCheck check)
{
    m_imoCheck = std::move(check);
    checkImo();
}

void DraftSurveyFormView::setLibrarySave(std::function<void()> save)
{
    m_librarySave = std::move(save);
    m_saveToLibrary->setVisible(static_cast<bool>(m_librarySave));
}

void DraftSurveyFormView::addToSurveyCard(Survey survey, QWidget* widget)
{
    CardParts& parts = survey == Survey::initial ? m_initialCard : m_finalCard;
    widget->setParent(parts.card);
    // Below the deductions, before the stretch that keeps the calculate buttons level.
    parts.layout->insertWidget(parts.layout->indexOf(parts.calculate) - 2, widget);
}

void DraftSurveyFormView::showTanksBar()
{
    const bool noTanks = m_state->tanks().empty();
    m_noTanks->setVisible(noTanks);
    m_editTanks->setVisible(static_cast<bool>(m_tankEditor));
    m_tanksBar->setVisible(noTanks || m_tankEditor);
}

QWidget* DraftSurveyFormView::buildDeductibles()
{
    QWidget* panel = panelBox(
        QStringLiteral("Deductibles"), [this](QWidget* parent) { return buildDeductiblesBody(parent); }, Icon::box);
    panel->setObjectName(QStringLiteral("draftSurveyPanel"));
    panel->setAccessibleName(QStringLiteral("Deductibles"));
    m_deductibles = panel;
    return panel;
}

QWidget* DraftSurveyFormView::buildDeductiblesBody(QWidget* panel)
{
    auto* body = new QWidget(panel);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* top = new QWidget(body);
    m_tanksBar = top;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(16);
    m_noTanks = kit::wrappedLabel(QStringLiteral("No tanks. Add the vessel's tanks and their calibration tables to "
                                                 "work the deductions out tank by tank."),
        theme::mutedText, 14, top);
    m_noTanks->setObjectName(QStringLiteral("noTanksNote"));
    m_noTanks->setTextFormat(Qt::PlainText);
    m_noTanks->setAccessibleName(m_noTanks->text());
    topRow->addWidget(m_noTanks, 1);
    topRow->addStretch(0);
    m_editTanks = outlinedButton(QStringLiteral("Edit tanks"), Icon::pen, theme::lightBlue, 40, top);
    m_editTanks->setObjectName(QStringLiteral("editTanksButton"));
    m_editTanks->setToolTip(QStringLiteral("Edit the vessel's tanks and their calibration tables"));
    m_editTanks->setVisible(false);
    connect(m_editTanks, &QPushButton::clicked, this, [this]() {
        if (m_tankEditor)
            m_tankEditor(window());
    });
    topRow->addWidget(m_editTanks, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(top);

    m_sheets = new QWidget(body);
    m_sheets->setObjectName(QStringLiteral("deductiblesWorksheets"));
    // The panel's own margins (20 each side) taken off: the worksheets stand side by side exactly
    // when the survey cards above them do.
    m_sheetsLayout = new DraftSurveySplitLayout(cardsSideBySideFrom - 40, cardGap, 0, true, m_sheets);
    layout->addWidget(m_sheets);
    // The worksheets themselves are built once the vessel has tanks or lines (buildWorksheets).
    m_tabChain.push_back(m_editTanks);
    return body;
}

// A survey without tanks and tank lines shows no worksheet and takes no deduction from one, so the
// two worksheets (a seventh of the form's building) wait until there is something to show in them.
void DraftSurveyFormView::buildWorksheets()
{
    if (m_initialSheet)
        return;
    m_initialSheet = new DeductiblesWorksheet(*m_state, Survey::initial, theme::lightBlue, m_sheets);
    m_finalSheet = new DeductiblesWorksheet(*m_state, Survey::final, theme::cyan, m_sheets);
    m_sheetsLayout->addWidget(m_initialSheet);
    m_sheetsLayout->addWidget(m_finalSheet);
    if (m_sheets->isVisible()) {
        m_initialSheet->show();
        m_finalSheet->show();
    }
    // In the tab order right after "Edit tanks".
    const auto editTanks = std::find(m_tabChain.begin(), m_tabChain.end(), m_editTanks);
    m_tabChain.insert(
        editTanks == m_tabChain.end() ? editTanks : editTanks + 1, {m_initialSheet->table(), m_finalSheet->table()});
    setTabChain();
}

DeductiblesWorksheet* DraftSurveyFormView::deductiblesWorksheet(Survey survey) const
{
    // Built on first need; building them changes nothing the form shows.
    const_cast<DraftSurveyFormView*>(this)->buildWorksheets();
    return survey == Survey::initial ? m_initialSheet : m_finalSheet;
}

void DraftSurveyFormView::refreshTanks()
{
    m_tankRefresh->stop();
    showTanksBar();
    const bool hasLines = !m_state->tankLines(Survey::initial).empty() || !m_state->tankLines(Survey::final).empty();
    if (!m_state->tanks().empty() || hasLines)
        buildWorksheets();
    m_sheets->setVisible(!m_state->tanks().empty());
    if (m_initialSheet) {
        m_initialSheet->refresh();
        m_finalSheet->refresh();
    }
    showDeductionsFromTanks();
}

void DraftSurveyFormView::showDeductionsFromTanks()
{
    for (Survey survey : {Survey::initial, Survey::final}) {
        if (!m_initialSheet) {
            // No worksheet yet: no tank lines, so every deduction is typed.
            for (SurveyRole role : deductionRoles)
                deductionField(survey, role)->clearComputed();
            continue;
        }
        const TankWorksheetPreview& preview = deductiblesWorksheet(survey)->model()->preview();
        const QString description = QStringLiteral("Computed from the tank lines of the ") + surveyTitle(survey)
            + QStringLiteral(" deductibles worksheet, not typed. Activate to go to the worksheet.");
        for (SurveyRole role : deductionRoles) {
            FloatingLabelField* field = deductionField(survey, role);
            if (preview.feeds(role))
                field->setComputed(worksheetFigure(preview.deduction(role)), QStringLiteral("from tanks"), description);
            else
                field->clearComputed();
        }
    }
}

void DraftSurveyFormView::goToWorksheet(Survey survey)
{
    DeductiblesWorksheet* sheet = deductiblesWorksheet(survey);
    ensureWidgetVisible(sheet, 0, 24);
    sheet->focusLines();
}

FloatingLabelField* DraftSurveyFormView::deductionField(Survey survey, SurveyRole role) const
{
    const CardParts& parts = survey == Survey::initial ? m_initialCard : m_finalCard;
    for (std::size_t i = 0; i < deductionRoles.size(); ++i) {
        if (deductionRoles[i] == role)
            return parts.deductions[i];
    }
    return nullptr;
}

bool DraftSurveyFormView::worksheetsSideBySide() const
{
    return m_sheetsLayout->isSideBySide();
}

void DraftSurveyFormView::rebuildFormData()
{
    m_initialSurvey = surveyFormData(*m_state, Survey::initial);
    m_finalSurvey = surveyFormData(*m_state, Survey::final);
    Q_EMIT formDataRebuilt();
}

QWidget* DraftSurveyFormView::buildBanner()
{
    auto* banner = new QWidget(m_content);
    banner->setObjectName(QStringLiteral("draftSurveyBanner"));
    m_bannerLayout = new DraftSurveyWrapRowLayout(16, 12, banner);

    auto* title = new QWidget(banner);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(12);
    auto* icon = new QLabel(title);
    icon->setPixmap(iconPixmap(Icon::ship, theme::lightBlue, 32));
    icon->setFixedSize(32, 32);
    titleRow->addWidget(icon);
    auto* name = kit::label(QStringLiteral("Draft Survey"), theme::font(26, true), theme::text, title);
    name->setObjectName(QStringLiteral("draftSurveyTitle"));
    titleRow->addWidget(name);

    auto* buttons = new QWidget(banner);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    m_openButton = outlinedButton(QStringLiteral("Open"), Icon::folder, theme::lightBlue, 42, buttons);
    m_openButton->setObjectName(QStringLiteral("openSurveyButton"));
    m_openButton->setToolTip(QStringLiteral("Open a survey file (Ctrl+O)"));
    m_saveButton = filledButton(QStringLiteral("Save"), Icon::save, theme::lightBlue, 42, buttons);
    m_saveButton->setObjectName(QStringLiteral("saveSurveyButton"));
    m_saveButton->setToolTip(QStringLiteral("Save the survey to a file (Ctrl+S)"));
    m_saveToLibrary = outlinedButton(QStringLiteral("Save to library"), Icon::save, theme::cyan, 42, buttons);
    m_saveToLibrary->setObjectName(QStringLiteral("saveToLibraryButton"));
    m_saveToLibrary->setToolTip(QStringLiteral("Record the vessel and the calculated survey in the vessel library"));
    m_saveToLibrary->setVisible(false);
    connect(m_saveToLibrary, &QPushButton::clicked, this, [this]() {
        if (m_librarySave)
            m_librarySave();
    });
    buttonRow->addWidget(m_openButton);
    buttonRow->addWidget(m_saveButton);
    buttonRow->addWidget(m_saveToLibrary);
    connect(m_openButton, &QPushButton::clicked, this, [this]() { m_document->openSurvey(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this]() { m_document->saveSurvey(); });
    m_tabChain.push_back(m_openButton);
    m_tabChain.push_back(m_saveButton);
    m_tabChain.push_back(m_saveToLibrary);

    m_bannerLayout->addWidget(title);
    m_bannerLayout->addWidget(buttons);
    return banner;
}

QWidget* DraftSurveyFormView::panelBox(
    const QString& title, const std::function<QWidget*(QWidget*)>& buildBody, Icon icon)
{
    auto* panel = new QFrame(m_content);
    panel->setObjectName(QStringLiteral("draftSurveyPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(heading(icon, title, theme::lightBlue, 17, panel));
    layout->addWidget(buildBody(panel));
    return panel;
}

QWidget* DraftSurveyFormView::grid(const std::vector<DraftFormField>& fields, int minimumCellWidth,
    const QColor& accent, const QString& namePrefix, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new ResponsiveGridLayout(minimumCellWidth, box);
    for (const DraftFormField& record : fields)
        layout->addWidget(field(record, accent, namePrefix + record.label, box));
    return box;
}

FloatingLabelField* DraftSurveyFormView::field(
    const DraftFormField& record, const QColor& accent, const QString& accessibleName, QWidget* parent)
{
    auto* input = new FloatingLabelField(record.label, parent);
    input->setAccent(accent);
    input->setNumeric(record.numeric);
    input->setAccessibleName(accessibleName);
    input->bind(record.text);
    m_inputs.push_back(input);
    m_tabChain.push_back(input);
    return input;
}

QWidget* DraftSurveyFormView::heading(
    Icon icon, const QString& title, const QColor& accent, int pixelSize, QWidget* parent)
{
    const int iconSize = pixelSize + 5;
    QLabel* text = nullptr;
    QWidget* row = kit::sectionTitle(
        iconPixmap(icon, accent, iconSize), title, pixelSize, accent, {parent, 10, iconSize}, &text);
    row->setObjectName(QStringLiteral("draftSurveyHeading"));
    row->setAccessibleName(title);
    text->setObjectName(QStringLiteral("draftSurveyHeadingText"));
    return row;
}

DraftSurveyFormView::CardParts DraftSurveyFormView::surveyCard(const SurveyFormData& survey,
    const SurveyFormData& other, const QString& title, const QColor& accent, QWidget* parent)
{
    CardParts parts;
    auto* card = new QFrame(parent);
    card->setObjectName(
        survey.survey == Survey::initial ? QStringLiteral("initialSurveyCard") : QStringLiteral("finalSurveyCard"));
    card->setAccessibleName(title);
    parts.card = card;
    const QString prefix = title + QLatin1Char(' ');

    auto* layout = new QVBoxLayout(card);
    parts.layout = layout;
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(heading(Icon::water, title, accent, 20, card));

    const InputSpec& densitySpec = surveyInput(survey.survey, SurveyRole::density);
    const InputSpec& keelSpec = surveyInput(survey.survey, SurveyRole::keelThickness);
    const std::vector<DraftFormField> water {
        {QString::fromUtf8(densitySpec.label), survey.density, true},
        {QString::fromUtf8(keelSpec.label), survey.keelThickness, true},
    };
    layout->addWidget(grid(water, 145, theme::cyan, prefix, card));
    layout->addWidget(new DraftSurveyDensityWarnings(*m_state, survey.survey, card));

    layout->addSpacing(6);
    layout->addWidget(heading(Icon::ruler, QStringLiteral("Draft readings"), accent, 16, card));
    layout->addWidget(new ReadingConditionBox(*m_state, survey.survey, title, card));
    layout->addWidget(buildReadings(survey, title, parts, card));

    layout->addSpacing(6);
    layout->addWidget(heading(Icon::tuning, QStringLiteral("Draft mark offsets"), accent, 16, card));
    auto* hint = kit::label(
        QStringLiteral("FWD / MID: aft +, forward −. AFT: forward +, aft −."), theme::font(13), theme::mutedText, card);
    hint->setObjectName(QStringLiteral("offsetHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(grid({survey.offsets.begin(), survey.offsets.end()}, 130, accent, prefix, card));
    parts.warnings = offsetWarnings(survey, other, card);
    layout->addWidget(parts.warnings);
    // Beside the offset warnings: readings that are possible but odd (list, trim, hog or sag,
    // a draft above the summer draft).
    parts.readingWarnings = new DraftSurveyReadingWarnings(*m_state, survey.survey, card);
    layout->addWidget(parts.readingWarnings);

    layout->addSpacing(6);
    layout->addWidget(heading(Icon::box, QStringLiteral("Deductions"), accent, 16, card));
    layout->addWidget(grid({survey.deductions.begin(), survey.deductions.end()}, 150, theme::cyan, prefix, card));
    // The five deduction inputs are the last made, in the order of deductionRoles.
    const std::size_t first = m_inputs.size() - parts.deductions.size();
    const Survey which = survey.survey;
    for (std::size_t i = 0; i < parts.deductions.size(); ++i) {
        parts.deductions[i] = m_inputs[first + i];
        connect(parts.deductions[i], &FloatingLabelField::computedActivated, this,
            [this, which]() { goToWorksheet(which); });
    }

    // Side by side the cards share one height; the buttons stay level at their feet.
    layout->addStretch(1);
    layout->addSpacing(8);
    parts.calculate = filledButton(QStringLiteral("Calculate ") + title, Icon::calculator, accent, 48, card);
    parts.calculate->setObjectName(survey.survey == Survey::initial ? QStringLiteral("calculateInitialButton")
                                                                    : QStringLiteral("calculateFinalButton"));
    connect(parts.calculate, &QPushButton::clicked, this,
        [this, which]() { m_document->calculate(surveyData(which).survey); });
    layout->addWidget(parts.calculate);
    m_tabChain.push_back(parts.calculate);
    parts.results = new SurveyResultFigures(which, title, accent, card);
    layout->addWidget(parts.results);
    return parts;
}

QWidget* DraftSurveyFormView::buildReadings(
    const SurveyFormData& survey, const QString& title, CardParts& parts, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("readingsBlock"));
    parts.readings = block;
    parts.readingsLayout = new DraftSurveySplitLayout(previewBesideReadingsFrom, 16, previewColumnWidth, false, block);

    // BOW, the plan preview, STERN.
    auto* previewColumn = new QWidget(block);
    previewColumn->setObjectName(QStringLiteral("previewColumn"));
    auto* previewLayout = new QVBoxLayout(previewColumn);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(6);
    const QFont markFont = theme::font(12, true);
    auto* bow = kit::label(QStringLiteral("BOW"), markFont, theme::mutedText, previewColumn);
    bow->setAlignment(Qt::AlignHCenter);
    previewLayout->addWidget(bow);
    auto* box = new QFrame(previewColumn);
    box->setObjectName(QStringLiteral("planPreviewBox"));
    box->setAccessibleName(title + QStringLiteral(" plan preview"));
    box->setFixedHeight(previewBoxHeight);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    if (m_planPreview)
        boxLayout->addWidget(m_planPreview(*m_state, survey.survey, box));
    previewLayout->addWidget(box);
    parts.previewBox = box;
    auto* stern = kit::label(QStringLiteral("STERN"), markFont, theme::mutedText, previewColumn);
    stern->setAlignment(Qt::AlignHCenter);
    previewLayout->addWidget(stern);

    // PORT / STBD with the FWD, MID and AFT rows; port before starboard, row by row.
    auto* readings = new QWidget(block);
    readings->setObjectName(QStringLiteral("readingsGrid"));
    auto* gridLayout = new QGridLayout(readings);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(10);
    gridLayout->setVerticalSpacing(10);
    gridLayout->setColumnMinimumWidth(0, 40);
    gridLayout->setColumnStretch(1, 1);
    gridLayout->setColumnStretch(2, 1);
    auto* port = kit::label(QStringLiteral("PORT"), markFont, theme::red, readings);
    port->setAlignment(Qt::AlignHCenter);
    auto* starboard = kit::label(QStringLiteral("STBD"), markFont, theme::green, readings);
    starboard->setAlignment(Qt::AlignHCenter);
    gridLayout->addWidget(port, 0, 1);
    gridLayout->addWidget(starboard, 0, 2);
    const std::array<QString, 3> rows {QStringLiteral("FWD"), QStringLiteral("MID"), QStringLiteral("AFT")};
    const QString prefix = title + QLatin1Char(' ');
    for (int row = 0; row < 3; ++row) {
        const auto index = static_cast<std::size_t>(row);
        auto* rowLabel = kit::label(rows[index], markFont, theme::text, readings);
        rowLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        gridLayout->addWidget(rowLabel, row + 1, 0);
        const QString portLabel = QStringLiteral("Port (m)");
        const QString starboardLabel = QStringLiteral("Stbd (m)");
        gridLayout->addWidget(field({portLabel, survey.portReadings[index], true}, theme::red,
                                  prefix + rows[index] + QLatin1Char(' ') + portLabel, readings),
            row + 1, 1);
        gridLayout->addWidget(field({starboardLabel, survey.starboardReadings[index], true}, theme::green,
                                  prefix + rows[index] + QLatin1Char(' ') + starboardLabel, readings),
            row + 1, 2);
    }

    parts.readingsLayout->addWidget(previewColumn);
    parts.readingsLayout->addWidget(readings);
    return block;
}

DraftSurveyOffsetWarnings* DraftSurveyFormView::offsetWarnings(
    const SurveyFormData& survey, const SurveyFormData& other, QWidget* parent)
{
    auto offsetFields = [](const SurveyFormData& data) {
        return std::array<TextField*, 3> {data.offsets[0].text, data.offsets[1].text, data.offsets[2].text};
    };
    return new DraftSurveyOffsetWarnings(m_lbp, offsetFields(survey), offsetFields(other), parent);
}

void DraftSurveyFormView::setTabChain()
{
    for (std::size_t i = 1; i < m_tabChain.size(); ++i)
        QWidget::setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
}

QWidget* DraftSurveyFormView::planPreviewBox(Survey survey) const
{
    return survey == Survey::initial ? m_initialCard.previewBox : m_finalCard.previewBox;
}

QWidget* DraftSurveyFormView::surveyCardWidget(Survey survey) const
{
    return survey == Survey::initial ? m_initialCard.card : m_finalCard.card;
}

QWidget* DraftSurveyFormView::readingsBlock(Survey survey) const
{
    return survey == Survey::initial ? m_initialCard.readings : m_finalCard.readings;
}

DraftSurveyOffsetWarnings* DraftSurveyFormView::offsetWarningsBox(Survey survey) const
{
    return survey == Survey::initial ? m_initialCard.warnings : m_finalCard.warnings;
}

DraftSurveyReadingWarnings* DraftSurveyFormView::readingWarningsBox(Survey survey) const
{
    return survey == Survey::initial ? m_initialCard.readingWarnings : m_finalCard.readingWarnings;
}

QPushButton* DraftSurveyFormView::calculateButton(Survey survey) const
{
    return survey == Survey::initial ? m_initialCard.calculate : m_finalCard.calculate;
}

bool DraftSurveyFormView::cardsSideBySide() const
{
    return m_cardsLayout->isSideBySide();
}

bool DraftSurveyFormView::previewBesideReadings(Survey survey) const
{
    const CardParts& parts = survey == Survey::initial ? m_initialCard : m_finalCard;
    return parts.readingsLayout->isSideBySide();
}

bool DraftSurveyFormView::bannerWrapped() const
{
    return m_bannerLayout->isWrapped();
}

} // namespace keltora
