#include "hydrostatic_data_view.h"

#include "common/ui/icon_painter.h"
#include "common/ui/style_sheet.h"
#include "common/ui/table_cell_editing.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "hydro/hydro_import.h"
#include "hydro/hydro_table_checks.h"
#include "hydro/ui/hydro_curves_view.h"
#include "hydro/ui/hydro_information_button.h"
#include "hydro/ui/hydro_table_history.h"
#include "hydro/ui/hydro_table_model.h"
#include "hydro/ui/hydro_trim_bar.h"
#include "tanks/ui/tank_tables_dialog.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace keltora {

namespace {

// The screen's own accent, a light cyan, and the shades derived from it.
const QColor accent = theme::aqua;

constexpr int naturalWidths[8] = {54, 102, 150, 105, 112, 120, 115, 120};
constexpr int naturalWidth = 878;
constexpr int curvesMinimumWidth = 300;
constexpr int curvesMaximumWidth = 560;
// Rows low enough that more than seven show in a 1280 × 720 window.
constexpr int rowHeight = 34;

// Single-line cell editors that write the table at every keystroke; Enter commits the cell and
// moves down one row, as in a spreadsheet, so a column typed from a printed table keeps every value.
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(QTableView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto& press = *static_cast<QKeyEvent*>(event);
            if (keepCellAndEditBelow(*this, editor, press, *m_view))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QLineEdit* editor = numberCellEditor(parent, index);
        QPersistentModelIndex persistent(index);
        auto* model = const_cast<QAbstractItemModel*>(index.model());
        connect(editor, &QLineEdit::textEdited, editor, [model, persistent](const QString& text) {
            if (persistent.isValid())
                model->setData(persistent, text, Qt::EditRole);
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (line->text() != text)
            line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (index.data(Qt::EditRole).toString() != text)
            model->setData(index, text, Qt::EditRole);
    }

private:
    QTableView* m_view;
};

QPushButton* makeButton(const QString& text, Icon icon, const QString& name, bool filled, QWidget* parent)
{
    const QIcon picture = scaledIcon(icon, filled ? theme::background : accent);
    QPushButton* button
        = filled ? kit::filledButton(picture, text, parent) : kit::outlinedButton(picture, text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    button->setMinimumHeight(36);
    button->setFont(theme::font(14, true));
    return button;
}

} // namespace

HydrostaticDataView::HydrostaticDataView(SurveyDocument* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_state(&document->model())
    , m_importer(new HydroImporter(*document, this))
    , m_history(new HydroTableHistory(*document, this))
    , m_model(new HydroTableModel(m_state->table(), this))
    , m_checks(new HydroTableChecks(m_state->table(), m_state->field(Particular::lbp), this))
{
    m_model->setChecks(m_checks);
    setObjectName(QStringLiteral("hydrostaticDataView"));
    setAttribute(Qt::WA_StyledBackground);

    style::ensureApplicationStyleSheet();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());
    layout->addWidget(buildChips());
    layout->addWidget(buildSectionLine());
    layout->addWidget(m_trimBar);
    connect(m_trimBar, &HydroTrimBar::tableChosen, this, [this](HydroTable* table) {
        m_model->setTable(table);
        m_checks->setTable(table);
    });
    auto* note = new QLabel(QStringLiteral("Draft rows must increase. LCF is signed from midships (+ aft). LCA / LCB "
                                           "are measured forward from AP."),
        this);
    note->setObjectName(QStringLiteral("hydroNote"));
    note->setWordWrap(true);
    note->setFont(theme::font(13));
    kit::setTextColour(note, theme::mutedText);
    layout->addWidget(note);
    buildGrid();
    // The table and, beside it, the curves of form over the findings as text.
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(m_grid, 1);
    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    m_curves = new HydroCurvesView(m_checks, this);
    m_curves->setMinimumWidth(curvesMinimumWidth);
    m_findings = new QPlainTextEdit(this);
    m_findings->setObjectName(QStringLiteral("hydroFindings"));
    m_findings->setAccessibleName(QStringLiteral("Table checks"));
    m_findings->setReadOnly(true);
    m_findings->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_findings->setTabChangesFocus(true);
    m_findings->setFont(theme::font(12));
    m_findings->setFixedHeight(96);
    side->addWidget(m_curves, 1);
    side->addWidget(m_findings);
    body->addLayout(side, 0);
    layout->addLayout(body, 1);
    layout->addWidget(buildProgressFoot());
    connect(m_checks, &HydroTableChecks::checksChanged, this, &HydrostaticDataView::refreshFindings);
    refreshFindings();

    connect(m_model, &HydroTableModel::summaryChanged, this, &HydrostaticDataView::refreshSummary);
    connect(m_importExcel, &QPushButton::clicked, this, [this]() {
        if (m_history->prepareImport())
            m_importer->importHydrostaticExcel();
    });
    connect(m_importPdf, &QPushButton::clicked, this, [this]() {
        if (m_history->prepareImport())
            m_importer->importHydrostaticPdf();
    });
    connect(m_importer, &HydroImporter::importFinished, m_history, &HydroTableHistory::importEnded);
    connect(m_fillLcf, &QPushButton::clicked, this,
        [this]() { fillLcfFromHydrostaticView(*m_document, m_trimBar->shownTable()); });
    connect(m_addRows, &QPushButton::clicked, m_model, &HydroTableModel::addRows);
    connect(m_importer, &HydroImporter::longReadChanged, this, &HydrostaticDataView::showLongRead);
    connect(m_cancelImport, &QPushButton::clicked, this, [this]() {
        m_cancelImport->setEnabled(false);
        m_importer->cancel();
    });
    connect(m_progressTimer, &QTimer::timeout, this, &HydrostaticDataView::refreshProgress);
    refreshSummary();
}

QWidget* HydrostaticDataView::buildHeader()
{
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("hydroHeader"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new QLabel(band);
    icon->setPixmap(scaledIcon(Icon::table, accent).pixmap(28, 28));
    auto* title = new QLabel(QStringLiteral("Hydrostatic Data"), band);
    title->setObjectName(QStringLiteral("hydroTitle"));
    title->setFont(theme::font(22, true));
    m_information = new HydroInformationButton(band);
    m_importExcel
        = makeButton(QStringLiteral("Import Excel"), Icon::spreadsheet, QStringLiteral("importExcel"), false, band);
    m_importPdf = makeButton(QStringLiteral("Import PDF"), Icon::pdf, QStringLiteral("importPdf"), true, band);
    m_tanks = makeButton(QStringLiteral("Tanks"), Icon::drop, QStringLiteral("vesselTanks"), false, band);
    m_tanks->setAccessibleName(QStringLiteral("Tanks"));
    m_tanks->setToolTip(QStringLiteral("The vessel's tanks and their calibration tables"));
    connect(m_tanks, &QPushButton::clicked, this, [this]() { showTankTablesDialog(*m_document, this); });
    row->addWidget(icon);
    row->addWidget(title);
    row->addWidget(m_information);
    row->addStretch(1);
    row->addWidget(m_tanks);
    row->addWidget(m_importExcel);
    row->addWidget(m_importPdf);
    return band;
}

QWidget* HydrostaticDataView::buildProgressFoot()
{
    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("hydroImportProgress"));
    m_busy->setAccessibleName(QStringLiteral("Import in progress"));
    auto* row = new QHBoxLayout(m_busy);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* text = new QLabel(QStringLiteral("Importing\u2026"), m_busy);
    kit::setTextColour(text, accent);
    m_progress = new QProgressBar(m_busy);
    m_progress->setObjectName(QStringLiteral("hydroImportProgressBar"));
    m_progress->setAccessibleName(QStringLiteral("Import progress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_cancelImport = new QPushButton(QStringLiteral("Cancel"), m_busy);
    m_cancelImport->setObjectName(QStringLiteral("cancelImport"));
    m_cancelImport->setAccessibleName(QStringLiteral("Cancel import"));
    m_cancelImport->setCursor(Qt::PointingHandCursor);
    row->addWidget(text);
    row->addWidget(m_progress, 1);
    row->addWidget(m_cancelImport);
    m_busy->setVisible(false);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    return m_busy;
}

void HydrostaticDataView::showLongRead(bool longRead)
{
    m_busy->setVisible(longRead);
    if (longRead) {
        m_cancelImport->setEnabled(true);
        refreshProgress();
        m_progressTimer->start();
    } else {
        m_progressTimer->stop();
        m_progress->setRange(0, 0);
    }
}

void HydrostaticDataView::refreshProgress()
{
    const int perMille = m_importer->progress();
    if (perMille < 0) {
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, 1000);
        m_progress->setValue(perMille);
    }
}

QWidget* HydrostaticDataView::buildChips()
{
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto chip = [strip](const QString& name) {
        auto* label = new QLabel(strip);
        label->setObjectName(name);
        label->setFont(theme::font(13, true));
        return label;
    };
    m_entered = chip(QStringLiteral("chipEntered"));
    m_incomplete = chip(QStringLiteral("chipIncomplete"));
    m_lcfBlank = chip(QStringLiteral("chipLcfBlank"));
    row->addWidget(m_entered);
    row->addWidget(m_incomplete);
    row->addWidget(m_lcfBlank);
    row->addStretch(1);
    return strip;
}

QWidget* HydrostaticDataView::buildSectionLine()
{
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Hydrostatic table"), line);
    title->setObjectName(QStringLiteral("hydroSectionTitle"));
    title->setFont(theme::font(16, true));
    m_fillLcf
        = makeButton(QStringLiteral("Fill missing LCF"), Icon::calculator, QStringLiteral("fillLcf"), false, line);
    m_fillLcf->setFlat(true);
    m_addRows = makeButton(QStringLiteral("Add 5 rows"), Icon::plus, QStringLiteral("addRows"), false, line);
    // The trims of the table: a line of their own under this one.
    m_trimBar = new HydroTrimBar(*m_document, *m_history, this);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(m_fillLcf);
    row->addWidget(m_addRows);
    return line;
}

void HydrostaticDataView::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("hydroGrid"));
    m_grid->setAccessibleName(QStringLiteral("Hydrostatic table"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new CellDelegate(m_grid));
    // Tab goes on to the next cell and out of the grid after the last; Ctrl+Tab leaves it at once.
    tabLeavesTheTable(*m_grid);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setFixedHeight(44);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setFont(theme::font(14));
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->viewport()->installEventFilter(this);
    applyScale();
}

void HydrostaticDataView::refreshSummary()
{
    const int entered = m_model->rowsEntered();
    const int incomplete = m_model->incompleteRows();
    const int lcfBlank = m_model->lcfBlankRows();
    auto style = [](QLabel* chip, const QColor& colour) {
        kit::setStyleProperty(chip, "role", QStringLiteral("chip"));
        kit::setTextColour(chip, colour);
        chip->setProperty("chipColour", colour);
    };
    m_entered->setText(QString::number(entered) + (entered == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"))
        + QStringLiteral(" entered"));
    style(m_entered, accent);
    m_incomplete->setText(QString::number(incomplete) + QStringLiteral(" incomplete"));
    style(m_incomplete, incomplete >= 1 ? theme::orange : theme::mutedText);
    m_lcfBlank->setText(QString::number(lcfBlank) + QStringLiteral(" LCF blank"));
    style(m_lcfBlank, lcfBlank >= 1 ? theme::orange : theme::mutedText);
    m_addRows->setEnabled(m_model->canAddRows());
}

void HydrostaticDataView::refreshFindings()
{
    const QStringList findings = m_checks->summary();
    const QString text = findings.isEmpty()
        ? QStringLiteral("Checks: no finding. Draughts rise, displacement agrees with TPC, MTC is smooth%1.")
              .arg(m_checks->lbp() > 0 ? QStringLiteral(" and LCF, LCB and LCA lie inside the hull")
                                       : QStringLiteral("; enter the LBP to check LCF, LCB and LCA against the hull"))
        : QStringLiteral("Checks: ") + findings.join(QStringLiteral("\n"));
    if (m_findings->toPlainText() != text)
        m_findings->setPlainText(text);
    kit::repolish(m_findings);
}

void HydrostaticDataView::applyScale()
{
    const int available = m_grid->viewport()->width();
    m_scale = std::max(1.0, static_cast<double>(available) / naturalWidth);
    int used = 0;
    for (int c = 0; c < 8; ++c) {
        // The last column takes the rounding remainder so the grid fills the width exactly.
        const int width = c < 7
            ? static_cast<int>(std::floor(naturalWidths[c] * m_scale))
            : std::max(naturalWidths[c], static_cast<int>(std::floor(naturalWidth * m_scale)) - used);
        m_grid->setColumnWidth(c, width);
        used += width;
    }
}

void HydrostaticDataView::resizeEvent(QResizeEvent* event)
{
    // The grid keeps its natural width where it can; the curves take what is left, within bounds.
    const int spare = width() - 40 - 12 - (naturalWidth + 24);
    const int curves = std::clamp(spare, curvesMinimumWidth, curvesMaximumWidth);
    m_curves->setFixedWidth(curves);
    m_findings->setFixedWidth(curves);
    QWidget::resizeEvent(event);
    applyScale();
}

bool HydrostaticDataView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::Resize)
        applyScale();
    return QWidget::eventFilter(watched, event);
}

} // namespace keltora
