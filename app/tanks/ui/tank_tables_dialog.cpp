#include "tank_tables_dialog.h"

#include "calculation/survey_snapshot.h"
#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/file_dialogs.h"
#include "common/number_format.h"
#include "common/read_pool.h"
#include "common/ui/icon_painter.h"
#include "common/ui/style_sheet.h"
#include "common/ui/table_cell_editing.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "tanks/ui/tank_calibration_model.h"
#include "tanks/ui/tank_cell_delegate.h"
#include "tanks/ui/tank_tables_style.h"
#include "tanks/ui/tank_workbook_file.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace keltora {

namespace {

const QColor accent = theme::aqua;

QPushButton* makeButton(
    const QString& text, const QString& name, QWidget* parent, Icon icon = Icon::plus, bool withIcon = false)
{
    QPushButton* button = kit::outlinedButton(withIcon ? scaledIcon(icon, accent) : QIcon(), text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setFont(theme::font(13, true));
    return button;
}

QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    QLabel* label = kit::label(text, theme::font(13, true), theme::mutedText, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

// "Tank 1", "Tank 2", ...: the first such name not in the list.
QString freshTankName(const std::vector<Tank>& tanks)
{
    for (int n = static_cast<int>(tanks.size()) + 1;; ++n) {
        const QString name = QStringLiteral("Tank %1").arg(n);
        if (!findTank(tanks, name))
            return name;
    }
}

} // namespace

TankTablesDialog::TankTablesDialog(SurveyDocument& document, QWidget* parent, TankTableReader reader)
    : QDialog(parent)
    , m_document(document)
    , m_state(document.model())
    , m_reader(std::move(reader))
    , m_tanks(m_state.tanks())
    , m_model(new TankCalibrationModel(this))
{
    for (const Tank& tank : m_tanks)
        m_origins.push_back(tank.name);
    setObjectName(QStringLiteral("tankTablesDialog"));
    setWindowTitle(QStringLiteral("Vessel tanks"));
    setAccessibleName(windowTitle());
    style::ensureApplicationStyleSheet();
    setStyleSheet(tankTablesStyleSheet());
    setFont(theme::font(14));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(scaledIcon(Icon::table, accent).pixmap(26, 26));
    auto* title = kit::label(QStringLiteral("Vessel tanks"), theme::font(20, true), theme::text, this);
    header->addWidget(icon);
    header->addWidget(title);
    header->addStretch(1);
    m_import = makeButton(
        QStringLiteral("Import from Excel\u2026"), QStringLiteral("importTankTables"), this, Icon::spreadsheet, true);
    header->addWidget(m_import);
    layout->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(buildListSide(), 0);
    body->addWidget(buildTankSide(), 1);
    layout->addLayout(body, 1);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("tankMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setMargin(8);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setFont(theme::font(13));
    m_message->setVisible(false);
    layout->addWidget(m_message);
    m_warnings = new QPlainTextEdit(this);
    m_warnings->setObjectName(QStringLiteral("tankImportWarnings"));
    m_warnings->setAccessibleName(QStringLiteral("Import warnings"));
    m_warnings->setReadOnly(true);
    m_warnings->setTabChangesFocus(true);
    m_warnings->setFont(theme::font(12));
    m_warnings->setFixedHeight(80);
    m_warnings->setVisible(false);
    layout->addWidget(m_warnings);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setAccessibleName(button->text());
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(96);
    }
    m_ok->setObjectName(QStringLiteral("tanksOk"));
    m_cancel->setObjectName(QStringLiteral("tanksCancel"));
    kit::setStyleProperty(m_ok, "kind", QStringLiteral("filled"));
    m_ok->setDefault(false);
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TankTablesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TankTablesDialog::reject);
    layout->addWidget(buttons);

    connect(m_import, &QPushButton::clicked, this, &TankTablesDialog::importWorkbook);
    connect(m_model, &TankCalibrationModel::entryRefused, this, &TankTablesDialog::showFailure);
    connect(m_model, &TankCalibrationModel::edited, this, [this]() {
        clearMessage();
        refreshButtons();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TankTablesDialog::refreshButtons);

    resize(1040, 640);
    rebuildList();
    chooseTank(m_tanks.empty() ? -1 : 0);
}

TankTableImport readTankTables(const QByteArray& xlsxBytes, HydroReadControl& control, const TankSectionLimit& limit)
{
    return importTankTables(xlsxBytes, &control, limit);
}

TankSectionLimit surveyTankSectionLimit(const SurveyModel& model)
{
    const auto number
        = [&model](Particular particular) { return parseDecimal(model.text(particular).trimmed()).value_or(0.0); };
    return tankSectionLimit(number(Particular::lbp), number(Particular::breadth));
}

TankTablesDialog::~TankTablesDialog()
{
    if (m_importControl)
        m_importControl->cancel();
    // The grid still paints while the dialog closes, after the list it shows is gone.
    m_model->setTank(nullptr);
}

QWidget* TankTablesDialog::buildListSide()
{
    auto* side = new QWidget(this);
    side->setFixedWidth(300);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(kit::label(QStringLiteral("Tanks"), theme::font(16, true), theme::text, side));
    m_list = new QTableWidget(0, 2, side);
    m_list->setObjectName(QStringLiteral("tankList"));
    m_list->setAccessibleName(QStringLiteral("Tanks"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Tank"), QStringLiteral("Kind")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->setVisible(false);
    m_list->verticalHeader()->setDefaultSectionSize(32);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->setColumnWidth(0, 150);
    m_list->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_addTank = makeButton(QStringLiteral("Add tank"), QStringLiteral("addTank"), side, Icon::plus, true);
    m_removeTank = makeButton(QStringLiteral("Remove tank"), QStringLiteral("removeTank"), side);
    buttons->addWidget(m_addTank);
    buttons->addWidget(m_removeTank);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row != m_current)
            chooseTank(row);
    });
    connect(m_addTank, &QPushButton::clicked, this, &TankTablesDialog::addTank);
    connect(m_removeTank, &QPushButton::clicked, this, &TankTablesDialog::removeTank);
    return side;
}

QWidget* TankTablesDialog::buildTankSide()
{
    m_tankSide = new QWidget(this);
    auto* column = new QVBoxLayout(m_tankSide);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    m_name = new QLineEdit(m_tankSide);
    m_name->setObjectName(QStringLiteral("tankName"));
    kit::setStyleProperty(m_name, "role", QStringLiteral("field"));
    m_kind = new QComboBox(m_tankSide);
    m_kind->setObjectName(QStringLiteral("tankKind"));
    kit::setStyleProperty(m_kind, "role", QStringLiteral("dropDown"));
    for (TankKind kind : allTankKinds)
        m_kind->addItem(tankKindName(kind), static_cast<int>(kind));
    m_readingType = new QComboBox(m_tankSide);
    m_readingType->setObjectName(QStringLiteral("tankReadingType"));
    kit::setStyleProperty(m_readingType, "role", QStringLiteral("dropDown"));
    m_readingType->addItem(QStringLiteral("Sounding"), static_cast<int>(TankReadingType::sounding));
    m_readingType->addItem(QStringLiteral("Ullage"), static_cast<int>(TankReadingType::ullage));
    form->addWidget(fieldLabel(QStringLiteral("Tank name"), m_name, m_tankSide), 0, 0);
    form->addWidget(m_name, 1, 0);
    form->addWidget(fieldLabel(QStringLiteral("Kind"), m_kind, m_tankSide), 0, 1);
    form->addWidget(m_kind, 1, 1);
    form->addWidget(fieldLabel(QStringLiteral("Reading type"), m_readingType, m_tankSide), 0, 2);
    form->addWidget(m_readingType, 1, 2);
    m_ullageRow = new QWidget(m_tankSide);
    m_ullageRow->setObjectName(QStringLiteral("ullageRow"));
    auto* ullage = new QVBoxLayout(m_ullageRow);
    ullage->setContentsMargins(0, 0, 0, 0);
    ullage->setSpacing(8);
    m_ullage = new QLineEdit(m_ullageRow);
    m_ullage->setObjectName(QStringLiteral("ullageReference"));
    m_ullage->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_ullage->setToolTip(QStringLiteral("The sounding at an ullage of 0: the height of the reference point (the top "
                                        "of the sounding pipe) above the tank's bottom."));
    kit::setStyleProperty(m_ullage, "role", QStringLiteral("field"));
    ullage->addWidget(fieldLabel(QStringLiteral("Ullage reference height (m)"), m_ullage, m_ullageRow));
    ullage->addWidget(m_ullage);
    form->addWidget(m_ullageRow, 0, 3, 2, 1);
    form->setColumnStretch(0, 3);
    form->setColumnStretch(1, 2);
    form->setColumnStretch(2, 2);
    form->setColumnStretch(3, 2);
    column->addLayout(form);

    auto* tableLine = new QHBoxLayout;
    tableLine->setSpacing(8);
    tableLine->addWidget(
        kit::label(QStringLiteral("Calibration table"), theme::font(16, true), theme::text, m_tankSide));
    tableLine->addStretch(1);
    m_addRow = makeButton(QStringLiteral("Add row"), QStringLiteral("addTankRow"), m_tankSide, Icon::plus, true);
    m_removeRow = makeButton(QStringLiteral("Remove row"), QStringLiteral("removeTankRow"), m_tankSide);
    tableLine->addWidget(m_addRow);
    tableLine->addWidget(m_removeRow);
    column->addLayout(tableLine);

    auto* trimLine = new QHBoxLayout;
    trimLine->setSpacing(8);
    m_trim = new QLineEdit(m_tankSide);
    m_trim->setObjectName(QStringLiteral("tankTrim"));
    m_trim->setPlaceholderText(QStringLiteral("e.g. 1.0"));
    m_trim->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_trim->setMaximumWidth(90);
    kit::setStyleProperty(m_trim, "role", QStringLiteral("field"));
    QLabel* trimLabel = fieldLabel(QStringLiteral("Trim (m, + by the stern)"), m_trim, m_tankSide);
    m_addTrim = makeButton(QStringLiteral("Add trim column"), QStringLiteral("addTrimColumn"), m_tankSide);
    m_setTrim = makeButton(QStringLiteral("Set column trim"), QStringLiteral("setColumnTrim"), m_tankSide);
    m_removeTrim = makeButton(QStringLiteral("Remove trim column"), QStringLiteral("removeTrimColumn"), m_tankSide);
    m_setTrim->setToolTip(QStringLiteral("Gives the column of the chosen cell the trim typed beside."));
    m_removeTrim->setToolTip(QStringLiteral("Removes the volume column of the chosen cell."));
    trimLine->addWidget(trimLabel);
    trimLine->addWidget(m_trim);
    trimLine->addWidget(m_addTrim);
    trimLine->addWidget(m_setTrim);
    trimLine->addWidget(m_removeTrim);
    trimLine->addStretch(1);
    column->addLayout(trimLine);

    m_grid = new QTableView(m_tankSide);
    m_grid->setObjectName(QStringLiteral("tankCalibrationGrid"));
    m_grid->setAccessibleName(QStringLiteral("Calibration table"));
    m_grid->setModel(m_model);
    auto* delegate = new TankCellDelegate(m_grid);
    delegate->setBlockPaste([this](const QString& text) { pasteIntoGrid(text); });
    m_grid->setItemDelegate(delegate);
    m_grid->installEventFilter(this);
    // Tab goes from cell to cell and on out of the table; Ctrl+Tab leaves it at once.
    tabLeavesTheTable(*m_grid);
    m_grid->setAlternatingRowColors(true);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(30);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setFixedHeight(44);
    m_grid->horizontalHeader()->setDefaultSectionSize(120);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_grid, 1);
    auto* note = kit::wrappedLabel(
        QStringLiteral("Soundings in m from the tank's bottom, rising; volumes in m\u00B3. "
                       "Numbers take a decimal point (1.25); Ctrl+V pastes cells copied from a spreadsheet."),
        theme::mutedText, 12, m_tankSide);
    kit::setStyleProperty(note, "tone", QStringLiteral("muted"));
    column->addWidget(note);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_current < 0)
            return;
        m_tanks[static_cast<std::size_t>(m_current)].name = text;
        refreshListRow(m_current);
        clearMessage();
    });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_current < 0)
            return;
        m_tanks[static_cast<std::size_t>(m_current)].kind = static_cast<TankKind>(m_kind->itemData(index).toInt());
        refreshListRow(m_current);
    });
    connect(m_readingType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_current < 0 || index < 0)
            return;
        Tank& tank = m_tanks[static_cast<std::size_t>(m_current)];
        tank.readingType = static_cast<TankReadingType>(m_readingType->itemData(index).toInt());
        m_ullageRow->setVisible(tank.readingType == TankReadingType::ullage);
    });
    connect(m_ullage, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_current < 0)
            return;
        // A reference not (yet) a number keeps the tank from being kept: it is never taken as 0.
        const std::optional<double> value = parseTankNumber(text);
        m_tanks[static_cast<std::size_t>(m_current)].ullageReference
            = value ? *value : std::numeric_limits<double>::quiet_NaN();
    });
    connect(m_ullage, &QLineEdit::editingFinished, this, [this]() {
        QString reason;
        if (!m_ullage->text().trimmed().isEmpty() && !parseTankNumber(m_ullage->text(), &reason))
            showFailure(QStringLiteral("Ullage reference height: ") + reason);
    });
    connect(m_addRow, &QPushButton::clicked, this, [this]() {
        const QModelIndex current = m_grid->currentIndex();
        const int row = m_model->addRow(current.isValid() ? current.row() : -1);
        if (row < 0)
            return;
        const QModelIndex cell = m_model->index(row, TankCalibrationModel::soundingColumn);
        m_grid->setCurrentIndex(cell);
        m_grid->setFocus();
        if (!m_grid->indexWidget(cell))
            m_grid->edit(cell);
    });
    connect(m_removeRow, &QPushButton::clicked, this, [this]() {
        const QModelIndex current = m_grid->currentIndex();
        m_model->removeTableRow(current.isValid() ? current.row() : m_model->rowCount() - 1);
    });
    connect(m_addTrim, &QPushButton::clicked, this, [this]() {
        if (const std::optional<double> trim = typedTrim()) {
            if (const QString failure = m_model->addTrimColumn(*trim); !failure.isEmpty())
                showFailure(failure);
            else
                m_trim->clear();
        }
    });
    connect(m_setTrim, &QPushButton::clicked, this, [this]() {
        const int column = currentVolumeColumn();
        if (column < 1) {
            showFailure(QStringLiteral("Choose a cell of the volume column whose trim to set."));
            return;
        }
        if (const std::optional<double> trim = typedTrim()) {
            if (const QString failure = m_model->setColumnTrim(column, *trim); !failure.isEmpty())
                showFailure(failure);
            else
                m_trim->clear();
        }
    });
    connect(m_removeTrim, &QPushButton::clicked, this, [this]() {
        const int column = currentVolumeColumn();
        if (column < 1) {
            showFailure(QStringLiteral("Choose a cell of the volume column to remove."));
            return;
        }
        if (const QString failure = m_model->removeVolumeColumn(column); !failure.isEmpty())
            showFailure(failure);
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TankTablesDialog::refreshButtons);
    return m_tankSide;
}

bool TankTablesDialog::changed() const
{
    // A blank cell (NaN) never equals anything: a table with one is a change.
    return !(m_tanks == m_state.tanks());
}

void TankTablesDialog::rebuildList()
{
    const QSignalBlocker blocker(m_list);
    m_list->setRowCount(static_cast<int>(m_tanks.size()));
    for (int row = 0; row < static_cast<int>(m_tanks.size()); ++row) {
        for (int column = 0; column < 2; ++column) {
            if (!m_list->item(row, column))
                m_list->setItem(row, column, new QTableWidgetItem);
        }
        refreshListRow(row);
    }
}

void TankTablesDialog::refreshListRow(int index)
{
    if (index < 0 || index >= m_list->rowCount())
        return;
    const Tank& tank = m_tanks[static_cast<std::size_t>(index)];
    m_list->item(index, 0)->setText(tank.name);
    m_list->item(index, 1)->setText(tankKindName(tank.kind));
}

void TankTablesDialog::chooseTank(int index)
{
    if (index >= static_cast<int>(m_tanks.size()))
        index = static_cast<int>(m_tanks.size()) - 1;
    m_current = index;
    {
        const QSignalBlocker blocker(m_list);
        if (index >= 0)
            m_list->setCurrentCell(index, 0);
        else
            m_list->setCurrentCell(-1, -1);
    }
    m_model->setTank(index >= 0 ? &m_tanks[static_cast<std::size_t>(index)] : nullptr);
    refreshTankFields();
    refreshButtons();
}

void TankTablesDialog::refreshTankFields()
{
    const bool chosen = m_current >= 0;
    m_tankSide->setEnabled(chosen);
    const QSignalBlocker nameBlocker(m_name);
    const QSignalBlocker kindBlocker(m_kind);
    const QSignalBlocker readingBlocker(m_readingType);
    const QSignalBlocker ullageBlocker(m_ullage);
    if (!chosen) {
        m_name->clear();
        m_ullage->clear();
        m_ullageRow->setVisible(false);
        m_grid->setAccessibleName(QStringLiteral("Calibration table"));
        return;
    }
    const Tank& tank = m_tanks[static_cast<std::size_t>(m_current)];
    m_name->setText(tank.name);
    m_kind->setCurrentIndex(m_kind->findData(static_cast<int>(tank.kind)));
    m_readingType->setCurrentIndex(m_readingType->findData(static_cast<int>(tank.readingType)));
    const bool ullage = tank.readingType == TankReadingType::ullage;
    const bool shown = std::isfinite(tank.ullageReference) && (ullage || tank.ullageReference != 0.0);
    m_ullage->setText(shown ? shortestDecimal(tank.ullageReference) : QString());
    m_ullageRow->setVisible(ullage);
    m_grid->setAccessibleName(QStringLiteral("Calibration table"));
}

void TankTablesDialog::refreshButtons()
{
    const bool chosen = m_current >= 0;
    m_removeTank->setEnabled(chosen);
    m_addRow->setEnabled(chosen);
    m_removeRow->setEnabled(chosen && m_model->rowCount() > 0);
    const bool trimmed = chosen && !m_tanks[static_cast<std::size_t>(m_current)].trims.empty();
    m_addTrim->setEnabled(chosen);
    m_setTrim->setEnabled(chosen);
    m_removeTrim->setEnabled(trimmed && m_model->columnCount() > 2);
}

void TankTablesDialog::addTank()
{
    Tank tank;
    tank.name = freshTankName(m_tanks);
    tank.kind = TankKind::ballast;
    m_tanks.push_back(tank);
    m_origins.emplace_back();
    rebuildList();
    chooseTank(static_cast<int>(m_tanks.size()) - 1);
    clearMessage();
    m_name->setFocus();
    m_name->selectAll();
}

void TankTablesDialog::removeTank()
{
    if (m_current < 0)
        return;
    const int removed = m_current;
    m_model->setTank(nullptr);
    m_tanks.erase(m_tanks.begin() + removed);
    m_origins.erase(m_origins.begin() + removed);
    rebuildList();
    chooseTank(std::min(removed, static_cast<int>(m_tanks.size()) - 1));
    clearMessage();
}

namespace {

// What the reading of a workbook gave: the tables, or the failure to show.
struct WorkbookReading
{
    TankTableImport imported;
    QString failure;
    bool cancelled = false;
};

// Reads the file and its tables; runs off the user-interface thread.
WorkbookReading readWorkbook(const QString& path, const TankTableReader& reader,
    std::shared_ptr<HydroReadControl> control, const TankSectionLimit& limit)
{
    const QString failurePrefix = QStringLiteral("The tank tables could not be imported: ");
    WorkbookReading reading;
    try {
        QString unreadable;
        const std::optional<QByteArray> bytes = readWorkbookBytes(path, unreadable);
        if (!bytes) {
            reading.failure = unreadable;
            return reading;
        }
        if (control->cancelled())
            throw HydroReadCancelled {};
        reading.imported = reader(*bytes, *control, limit);
        if (control->cancelled())
            throw HydroReadCancelled {};
    } catch (const HydroReadCancelled&) {
        reading.imported = {};
        reading.cancelled = true;
        return reading;
    } catch (const FormatError& error) {
        reading.failure = failurePrefix + error.message();
    } catch (const std::bad_alloc&) {
        reading.failure = failurePrefix + QStringLiteral("the file is too large to read.");
    } catch (const std::exception& error) {
        reading.failure = failurePrefix + errorDescription(error);
    }
    if (reading.failure.isEmpty() && reading.imported.tanks.empty())
        reading.failure = failurePrefix + QStringLiteral("the workbook holds no tank table.");
    return reading;
}

} // namespace

void TankTablesDialog::importWorkbook()
{
    FileDialogs* dialogs = m_document.fileDialogs();
    if (!dialogs || m_importing)
        return;
    const std::optional<QString> path = dialogs->openFile(
        QStringLiteral("Import tank tables"), QStringLiteral("Excel Workbook"), {QStringLiteral("xlsx")});
    if (!path)
        return;
    // Read off the user-interface thread, so the dialog stays live however long the file takes;
    // a reading still running when the dialog goes is dropped with it.
    m_importing = true;
    m_import->setEnabled(false);
    m_ok->setEnabled(false);
    showNote(QStringLiteral("Reading %1\u2026").arg(QFileInfo(*path).fileName()));
    m_importControl = std::make_shared<HydroReadControl>();
    auto* watcher = new QFutureWatcher<WorkbookReading>(this);
    connect(watcher, &QFutureWatcher<WorkbookReading>::finished, this, [this, watcher, file = *path]() {
        watcher->deleteLater();
        m_importing = false;
        m_importControl.reset();
        m_import->setEnabled(true);
        m_ok->setEnabled(true);
        WorkbookReading reading = watcher->result();
        if (reading.cancelled)
            showNote(QStringLiteral("Import cancelled."));
        else if (!reading.failure.isEmpty())
            showFailure(reading.failure);
        else
            applyImport(file, std::move(reading.imported));
        Q_EMIT importFinished();
    });
    watcher->setFuture(QtConcurrent::run(
        readPool(), readWorkbook, *path, m_reader, m_importControl, surveyTankSectionLimit(m_document.model())));
}

void TankTablesDialog::applyImport(const QString& path, TankTableImport imported)
{
    // A tank already listed takes the workbook's table and keeps how it is read; the others join.
    const QString shownName = m_current >= 0 ? m_tanks[static_cast<std::size_t>(m_current)].name : QString();
    m_model->setTank(nullptr);
    const auto tables = static_cast<int>(imported.tanks.size());
    const TankMergeCount count = mergeImportedTanks(m_tanks, std::move(imported.tanks));
    m_origins.resize(m_tanks.size()); // the tanks added have no name in the state's list
    rebuildList();
    int chosen = 0;
    for (int i = 0; i < static_cast<int>(m_tanks.size()); ++i) {
        if (m_tanks[static_cast<std::size_t>(i)].name == shownName)
            chosen = i;
    }
    chooseTank(m_tanks.empty() ? -1 : chosen);

    QString note
        = QStringLiteral("Imported %1 %2 from %3: %4 added, %5 replaced.")
              .arg(tables)
              .arg(tables == 1 ? QStringLiteral("table") : QStringLiteral("tables"), QFileInfo(path).fileName())
              .arg(count.added)
              .arg(count.replaced);
    if (count.replaced > 0)
        note += QStringLiteral(" A replaced tank keeps its kind and how it is read.");
    if (count.added > 0)
        note += QStringLiteral(" Check the kind of each new tank.");
    if (!imported.warnings.isEmpty()) {
        note += imported.warnings.size() == 1 ? QStringLiteral(" 1 warning below.")
                                              : QStringLiteral(" %1 warnings below.").arg(imported.warnings.size());
    }
    note += QStringLiteral(" Nothing is kept until OK.");
    showNote(note);
    m_warnings->setPlainText(imported.warnings.join(QLatin1Char('\n')));
    m_warnings->setVisible(!imported.warnings.isEmpty());
}

void TankTablesDialog::pasteIntoGrid(const QString& text)
{
    if (m_current < 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.isValid() ? current.row() : m_model->rowCount();
    const int column = current.isValid() ? current.column() : TankCalibrationModel::soundingColumn;
    if (const QString failure = m_model->paste(row, column, text); !failure.isEmpty())
        showFailure(failure);
}

bool TankTablesDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The grid itself has the keys when no cell editor is open.
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        pasteIntoGrid(QGuiApplication::clipboard()->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<double> TankTablesDialog::typedTrim()
{
    QString reason;
    const std::optional<double> trim = parseTankNumber(m_trim->text(), &reason);
    if (!trim) {
        showFailure(m_trim->text().trimmed().isEmpty()
                ? QStringLiteral("Type the trim of the column in metres, positive by the stern.")
                : QStringLiteral("Trim: ") + reason);
    }
    return trim;
}

int TankTablesDialog::currentVolumeColumn() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void TankTablesDialog::showFailure(const QString& text)
{
    m_message->setText(text);
    m_message->setAccessibleName(text);
    kit::setStyleProperty(m_message, "messageKind", QStringLiteral("failure"));
    m_message->setVisible(true);
}

void TankTablesDialog::showNote(const QString& text)
{
    m_message->setText(text);
    m_message->setAccessibleName(text);
    kit::setStyleProperty(m_message, "messageKind", QStringLiteral("note"));
    m_message->setVisible(true);
}

void TankTablesDialog::clearMessage()
{
    if (m_message->property("messageKind").toString() != QLatin1String("failure"))
        return;
    m_message->clear();
    m_message->setAccessibleName(QString());
    m_message->setVisible(false);
}

void TankTablesDialog::accept()
{
    std::vector<Tank> tanks = m_tanks;
    for (std::size_t i = 0; i < tanks.size(); ++i) {
        if (const QString failure = blankCellFailure(tanks[i]); !failure.isEmpty()) {
            chooseTank(static_cast<int>(i));
            showFailure(failure);
            return;
        }
        // Only a tank read by ullage has a reference; a half-typed one of a sounded tank is dropped.
        if (tanks[i].readingType == TankReadingType::sounding && !std::isfinite(tanks[i].ullageReference))
            tanks[i].ullageReference = 0.0;
    }
    // The lines of a renamed tank follow it; setTanks alone would drop them with its old name.
    std::array<std::vector<TankLine>, 2> lines;
    QStringList dropped; // the tanks removed that have readings on a worksheet
    const Survey surveys[] = {Survey::initial, Survey::final};
    for (Survey survey : surveys) {
        for (TankLine line : m_state.tankLines(survey)) {
            const QString name = line.tank.trimmed();
            std::optional<std::size_t> reader;
            for (std::size_t i = 0; i < tanks.size() && !reader; ++i) {
                if (!m_origins[i].isEmpty() && m_origins[i].trimmed() == name)
                    reader = i;
            }
            // A tank added here under the name of one removed reads that tank's lines.
            for (std::size_t i = 0; i < tanks.size() && !reader; ++i) {
                if (m_origins[i].isEmpty() && tanks[i].name.trimmed() == name)
                    reader = i;
            }
            if (!reader) {
                if (!dropped.contains(name))
                    dropped << name;
                continue;
            }
            line.tank = tanks[*reader].name;
            lines[static_cast<std::size_t>(survey)].push_back(line);
        }
    }
    if (!dropped.isEmpty() && tankListFailure(tanks).isEmpty()) {
        const QString question = dropped.size() == 1
            ? QStringLiteral("Tank %1 has readings on the worksheet; removing it drops them. Keep the tanks without "
                             "them?")
                  .arg(dropped.front())
            : QStringLiteral("Tanks %1 have readings on the worksheet; removing them drops the readings. Keep the "
                             "tanks without them?")
                  .arg(dropped.join(QStringLiteral(", ")));
        if (!ask(question, QStringLiteral("Keep the tanks")))
            return;
    }
    if (const QString failure = m_state.setTanks(tanks); !failure.isEmpty()) {
        for (std::size_t i = 0; i < tanks.size(); ++i) {
            if (!tankFailure(tanks[i]).isEmpty()) {
                chooseTank(static_cast<int>(i));
                break;
            }
        }
        showFailure(failure);
        return;
    }
    for (Survey survey : surveys) {
        if (m_state.tankLines(survey) != lines[static_cast<std::size_t>(survey)])
            m_state.setTankLines(survey, lines[static_cast<std::size_t>(survey)]);
    }
    QDialog::accept();
}

void TankTablesDialog::reject()
{
    if (changed() && !ask(QStringLiteral("Discard the changes to the tanks?"), QStringLiteral("Discard")))
        return;
    // The workbook being read is dropped; the dialog goes with its note, so the window says it.
    if (m_importControl) {
        m_importControl->cancel();
        m_document.showMessage({QStringLiteral("Import cancelled."), MessageKind::confirmation, {}});
    }
    QDialog::reject();
}

bool TankTablesDialog::ask(const QString& question, const QString& goOn)
{
    if (m_answerer)
        return m_answerer(question);
    QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::NoButton, this);
    box.setAccessibleName(windowTitle());
    QPushButton* go = box.addButton(goOn, QMessageBox::AcceptRole);
    go->setAccessibleName(goOn);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setAccessibleName(cancel->text());
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == go;
}

void showTankTablesDialog(SurveyDocument& document, QWidget* parent)
{
    auto* dialog = new TankTablesDialog(document, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

} // namespace keltora
