/*
 * Shows the vessel library as a searchable list beside the details of one chosen vessel. Data
 * arrives in two steps: reload reads the summaries into the list model and calls chooseRow, which
 * calls showVessel to read that vessel's record and surveys and fill the right-hand side. m_chosen
 * holds the id of the chosen vessel; it carries the choice over model resets and tells a late
 * answer from a current one. Signals of the library connection start the reading again, and the
 * buttons hand their work to the desk with the ids kept here.
 */
#include "vessels_page.h"

#include "common/errors.h"
#include "common/file_dialogs.h"
#include "common/number_format.h"
#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "library/constant_check.h"
#include "library/library_desk.h"
#include "library/ui/constant_plot.h"
#include "library/ui/library_settings_dialog.h"
#include "library/ui/vessel_list_model.h"
#include "workspace/survey_document.h"
#include "workspace/survey_inputs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cmath>

namespace keltora {

namespace {

QPushButton* pageButton(const QString& text, Icon icon, bool filled, QWidget* parent)
{
    // A dark icon for the filled button, whose light blue ground would swallow the light blue icon
    // of the outlined one.
    const QColor onAccent {0x08, 0x11, 0x1D};
    QPushButton* button = filled
        ? kit::filledButton(sharpIcon(icon, onAccent, 18), text, parent, theme::lightBlue)
        : kit::outlinedButton(sharpIcon(icon, theme::lightBlue, 18), text, parent, theme::lightBlue);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    button->setMinimumHeight(38);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// What the vessel's members hold, in a few lines: the particulars the form names, the table's
// rows, the trims of a set, the tanks and the 3D model.
QString particularsText(const LibraryVessel& vessel)
{
    using Json = nlohmann::ordered_json;
    Json members = Json::object();
    try {
        // The members are kept as JSON text; if it cannot be parsed, one sentence takes the place
        // of the whole summary.
        members = Json::parse(vessel.members.toStdString());
    } catch (const Json::exception&) {
        return QStringLiteral("The vessel's particulars cannot be read.");
    }
    QStringList parts;
    // The order here is the order on the page. A particular that is missing, empty or not a string
    // is left out without a gap.
    for (Particular particular :
        {Particular::loa, Particular::lbp, Particular::breadth, Particular::summerDraft, Particular::lightship}) {
        const InputSpec& input = particularInput(particular);
        const auto member = members.find(input.key);
        // The type is tested before get, which throws when the value is not a string.
        if (member != members.end() && member->is_string() && !member->get<std::string>().empty())
            parts << QString::fromUtf8(input.label) + u' ' + QString::fromStdString(member->get<std::string>());
    }
    QStringList lines;
    if (!vessel.callSign.isEmpty())
        lines << QStringLiteral("Call sign ") + vessel.callSign;
    lines << (parts.isEmpty() ? QStringLiteral("No particulars recorded.") : parts.join(QStringLiteral(" · ")));
    // Counts the filled draft cells, not the length of the array: "5.00", "", "5.10" make 2 rows.
    int rows = 0;
    if (const auto drafts = members.find("drafts"); drafts != members.end() && drafts->is_array()) {
        for (const Json& cell : *drafts)
            rows += cell.is_string() && !cell.get<std::string>().empty() ? 1 : 0;
    }
    QString tables = QStringLiteral("Hydrostatic table: %1 rows").arg(rows);
    if (const auto set = members.find("trimmedHydrostatics"); set != members.end() && set->is_array() && !set->empty())
        tables += QStringLiteral(", tables at %1 trims").arg(set->size());
    int tanks = 0;
    // A missing list counts as none, and the line then says "0 tanks".
    if (const auto list = members.find("tanks"); list != members.end() && list->is_array())
        tanks = int(list->size());
    tables += tanks == 1 ? QStringLiteral(" · 1 tank") : QStringLiteral(" · %1 tanks").arg(tanks);
    if (!vessel.modelFileName.isEmpty())
        tables += QStringLiteral(" · 3D model ") + vessel.modelFileName;
    lines << tables;
    // Converted to UTC first, because the "UTC" in the pattern is quoted text and does no
    // conversion itself.
    lines << QStringLiteral("Last saved by %1 on %2")
                 .arg(vessel.editedBy, vessel.editedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")));
    return lines.join(u'\n');
}

// A missing, infinite or NaN value becomes a dash, so 212.34 gives "212.3 t" and NaN gives "—".
QString tonnes(const std::optional<double>& value)
{
    return value && std::isfinite(*value) ? formatFixed(*value, 1) + QStringLiteral(" t") : QStringLiteral("—");
}

// What one library job brings back for the right-hand side, so that the record, the surveys and
// the lightship are shown together. The lightship stays empty when the vessel has none that reads
// as a number.
struct VesselDetails
{
    LibraryVessel vessel;
    std::vector<LibrarySurvey> surveys;
    std::optional<double> lightship;
};

} // namespace

// Builds the widgets, then the connections, and starts the first read last, when all that its
// answer touches is in place.
VesselsPage::VesselsPage(LibraryDesk& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_search(new QLineEdit(this))
    , m_list(new QTableView(this))
    , m_model(new VesselListModel(this))
    , m_status(kit::wrappedLabel(QString(), theme::mutedText, 14, this))
    , m_title(kit::label(QString(), theme::font(20, true), theme::text, this))
    , m_particulars(kit::wrappedLabel(QString(), theme::text, 14, this))
    , m_surveys(new QTableWidget(0, 4, this))
    , m_plot(new ConstantPlot(this))
    , m_newSurvey(pageButton(QStringLiteral("New survey"), Icon::ship, true, this))
    , m_openSurvey(pageButton(QStringLiteral("Open"), Icon::folder, false, this))
    , m_export(pageButton(QStringLiteral("Export vessel…"), Icon::save, false, this))
    , m_import(pageButton(QStringLiteral("Import vessel…"), Icon::folder, false, this))
{
    setObjectName(QStringLiteral("vesselsPage"));
    setAccessibleName(QStringLiteral("Vessels"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* heading = kit::label(QStringLiteral("Vessels"), theme::font(26, true), theme::text, this);
    top->addWidget(heading);
    top->addSpacing(12);
    m_search->setObjectName(QStringLiteral("vesselSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search by name or IMO number"));
    m_search->setAccessibleName(QStringLiteral("Search vessels"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(38);
    top->addWidget(m_search, 1);
    top->addWidget(m_import);
    auto* settings = pageButton(QStringLiteral("Library settings…"), Icon::tuning, false, this);
    settings->setObjectName(QStringLiteral("librarySettingsButton"));
    settings->setToolTip(QStringLiteral("Use your own library file or a team’s server"));
    connect(settings, &QPushButton::clicked, this, [this]() {
        LibrarySettingsDialog dialog(window());
        dialog.exec();
    });
    top->addWidget(settings);
    layout->addLayout(top);

    m_status->setObjectName(QStringLiteral("vesselsStatus"));
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);

    auto* body = new QHBoxLayout;
    body->setSpacing(20);
    m_list->setObjectName(QStringLiteral("vesselList"));
    m_list->setAccessibleName(QStringLiteral("Vessels in the library"));
    // The model has to be set before the header's resize modes, which need the columns to exist,
    // and before the connection to selectionModel() further down, since setModel gives the view a
    // new selection model.
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(VesselListModel::name, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(VesselListModel::imo, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(VesselListModel::surveys, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(VesselListModel::lastConstant, QHeaderView::ResizeToContents);
    m_list->verticalHeader()->setDefaultSectionSize(30);
    body->addWidget(m_list, 5);

    auto* details = new QWidget(this);
    details->setObjectName(QStringLiteral("vesselDetails"));
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(10);
    m_title->setObjectName(QStringLiteral("vesselTitle"));
    m_title->setAccessibleName(QStringLiteral("Vessel"));
    detailLayout->addWidget(m_title);
    m_particulars->setObjectName(QStringLiteral("vesselParticulars"));
    m_particulars->setTextFormat(Qt::PlainText);
    detailLayout->addWidget(m_particulars);
    m_surveys->setObjectName(QStringLiteral("vesselSurveys"));
    m_surveys->setAccessibleName(QStringLiteral("Surveys of the vessel"));
    // These four headings match the column count given in the initialiser and the order of the
    // cells that showVessel builds; change the three together.
    m_surveys->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Port"), QStringLiteral("Cargo"), QStringLiteral("Constant")});
    m_surveys->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_surveys->setSelectionMode(QAbstractItemView::SingleSelection);
    m_surveys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_surveys->verticalHeader()->hide();
    m_surveys->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    detailLayout->addWidget(m_surveys, 1);
    auto* plotTitle
        = kit::label(QStringLiteral("Constant over time"), theme::font(14, true), theme::mutedText, details);
    detailLayout->addWidget(plotTitle);
    m_plot->setMinimumHeight(150);
    detailLayout->addWidget(m_plot);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newSurvey);
    buttons->addWidget(m_openSurvey);
    buttons->addStretch(1);
    buttons->addWidget(m_export);
    detailLayout->addLayout(buttons);
    body->addWidget(details, 6);
    layout->addLayout(body, 1);

    m_newSurvey->setObjectName(QStringLiteral("newSurveyButton"));
    m_newSurvey->setToolTip(QStringLiteral("A survey of this vessel: its particulars, tables and tanks filled in"));
    m_openSurvey->setObjectName(QStringLiteral("openRecordedSurveyButton"));
    m_openSurvey->setToolTip(QStringLiteral("Open the chosen survey of this vessel"));
    m_export->setObjectName(QStringLiteral("exportVesselButton"));
    m_export->setToolTip(
        QStringLiteral("Write the vessel to a file to send to a colleague (it opens as a survey too)"));
    m_import->setObjectName(QStringLiteral("importVesselButton"));
    m_import->setToolTip(QStringLiteral("Take a vessel from a file into the library"));

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Narrowing comes first, as rowOf answers for the rows now shown. If nothing matches,
        // chooseRow clears m_chosen, so emptying the search field afterwards selects the first
        // vessel and not the earlier one.
        m_model->setSearch(text);
        // The chosen vessel stays chosen while the search still shows it; else the first one is.
        const int row = m_chosen ? m_model->rowOf(*m_chosen) : -1;
        chooseRow(row >= 0 ? row : 0);
    });
    // Serves the user's own moves in the list. chooseRow silences this signal and calls showVessel
    // itself.
    connect(
        m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            if (const VesselSummary* vessel = m_model->vesselAt(current.row()))
                showVessel(vessel->id);
            else
                clearVessel();
        });
    // Opening needs both a vessel and a marked survey row, so the button follows the selection.
    connect(m_surveys, &QTableWidget::itemSelectionChanged, this,
        [this]() { m_openSurvey->setEnabled(m_chosen && !m_surveys->selectedItems().isEmpty()); });
    // The clicked cell is ignored: openSurvey goes by the selected row, which the first press of
    // the double click has already set.
    connect(m_surveys, &QTableWidget::cellDoubleClicked, this, [this]() { openSurvey(); });
    connect(m_newSurvey, &QPushButton::clicked, this, &VesselsPage::newSurvey);
    connect(m_openSurvey, &QPushButton::clicked, this, &VesselsPage::openSurvey);
    connect(m_export, &QPushButton::clicked, this, &VesselsPage::exportVessel);
    connect(m_import, &QPushButton::clicked, this, &VesselsPage::importVessel);

    LibraryConnection& connection = m_desk.connection();
    // All three lead to reload, which looks at the connection's state itself and so needs no word
    // of which signal came.
    connect(&connection, &LibraryConnection::changed, this, &VesselsPage::reload);
    connect(&connection, &LibraryConnection::opened, this, &VesselsPage::reload);
    connect(&connection, &LibraryConnection::unavailable, this, &VesselsPage::reload);
    // Puts the details and their buttons into the empty state, which lasts until the first vessel
    // has been read.
    clearVessel();
    reload();
}

// Reads the summaries again and restores the choice by id. While the library is not open it sets
// the status line, turns import off and returns without emitting vesselsShown; the list and
// details stay as they are.
void VesselsPage::reload()
{
    LibraryConnection& connection = m_desk.connection();
    if (!connection.isOpen()) {
        // No reason given is taken to mean that the library is still being opened.
        m_status->setText(connection.unavailableReason().isEmpty()
                ? QStringLiteral("Opening the vessel library…")
                : QStringLiteral("The vessel library is not available: ") + connection.unavailableReason());
        m_status->setAccessibleName(m_status->text());
        m_import->setEnabled(false);
        return;
    }
    // Importing writes to the library, so a read-only one does not offer it.
    m_import->setEnabled(!connection.isReadOnly());
    connection.run<std::vector<VesselSummary>>(
        this, [](VesselLibrary& library) { return library.vessels(); },
        [this](LibraryOutcome<std::vector<VesselSummary>> outcome) {
            // On failure the model is left alone and the list keeps the vessels read before, with
            // the reason in the status line.
            if (!outcome.succeeded()) {
                m_status->setText(outcome.failure);
            } else {
                // Counted before the vector is moved into the model, after which its size says
                // nothing.
                const std::size_t count = outcome.value->size();
                m_model->setVessels(std::move(*outcome.value));
                m_status->setText(count == 0
                        ? QStringLiteral("The library holds no vessel yet. \u201cSave to library\u201d on the Draft "
                                         "Survey tab records the vessel and its survey.")
                        : QStringLiteral("%1 in %2%3")
                              .arg(count == 1 ? QStringLiteral("1 vessel") : QStringLiteral("%1 vessels").arg(count),
                                  m_desk.connection().address().shown(),
                                  m_desk.connection().isReadOnly() ? QStringLiteral(" (read-only)") : QString()));
                // setVessels has reset the rows, so the chosen vessel is found by its id; if it
                // was removed or the search hides it, the first row takes its place.
                const int row = m_chosen ? m_model->rowOf(*m_chosen) : -1;
                chooseRow(row >= 0 ? row : 0);
            }
            m_status->setAccessibleName(m_status->text());
            // Emitted after a failed read too. The details asked for by chooseRow are a separate
            // read that ends with vesselShown.
            Q_EMIT vesselsShown();
        });
}

// Makes a row current and loads its vessel, or clears the details when there is no such row. An
// empty list needs no test by the callers: they pass row 0, for which vesselAt gives null.
void VesselsPage::chooseRow(int row)
{
    if (!m_model->vesselAt(row)) {
        m_list->selectionModel()->clear();
        // Called directly because clearing the selection model gives no signal when nothing was
        // current, as after a model reset.
        clearVessel();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    {
        // Without the blocker currentRowChanged would call showVessel as well, and the vessel
        // would be read twice.
        const QSignalBlocker quiet(m_list->selectionModel());
        m_list->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The blocker also keeps the selection change from the view, so it has to be told to repaint
    // the highlighted row.
    m_list->viewport()->update();
    // Read again even when it is the vessel shown: the library may have changed under it.
    showVessel(m_model->vesselAt(row)->id);
}

// Empties the right-hand side. Resetting m_chosen also cancels a read under way, since its answer
// no longer finds its id there.
void VesselsPage::clearVessel()
{
    m_chosen.reset();
    m_shownSurveys.clear();
    m_title->setText(QStringLiteral("No vessel chosen"));
    m_particulars->setText(QString());
    m_surveys->setRowCount(0);
    m_plot->setHistory({}, std::nullopt);
    m_newSurvey->setEnabled(false);
    m_openSurvey->setEnabled(false);
    m_export->setEnabled(false);
}

// Reads one vessel in a library job and fills in the details when the answer comes. Until then the
// page keeps the previous texts, although m_chosen already names the new vessel.
void VesselsPage::showVessel(qint64 id)
{
    // Set before the job starts, because the callback compares it with the id it was started for.
    m_chosen = id;
    m_desk.connection().run<VesselDetails>(
        this,
        [id](VesselLibrary& library) {
            VesselDetails details;
            const std::optional<LibraryVessel> vessel = library.vessel(id);
            // The list may be older than the library, so a vessel shown in it can already be gone.
            if (!vessel)
                throw OperationError(QStringLiteral("The vessel is no longer in the library."));
            details.vessel = *vessel;
            details.surveys = library.surveys(id);
            const auto members = nlohmann::ordered_json::parse(vessel->members.toStdString());
            if (const auto lightship = members.find("lightshipController");
                lightship != members.end() && lightship->is_string()) {
                bool ok = false;
                const double value = QString::fromStdString(lightship->get<std::string>()).toDouble(&ok);
                if (ok)
                    details.lightship = value;
            }
            return details;
        },
        [this, id](LibraryOutcome<VesselDetails> outcome) {
            // Also true when no vessel is chosen any more, since an empty optional differs from
            // any id.
            if (m_chosen != id)
                return; // another vessel was chosen meanwhile
            if (!outcome.succeeded()) {
                // Clearing comes first, because it blanks m_particulars, where the failure is then
                // shown.
                clearVessel();
                m_particulars->setText(outcome.failure);
                return;
            }
            const VesselDetails& details = *outcome.value;
            const LibraryVessel& vessel = details.vessel;
            m_title->setText(vessel.imoNumber.isEmpty()
                    ? vessel.name
                    : QStringLiteral("%1 · IMO %2").arg(vessel.name, vessel.imoNumber));
            m_title->setAccessibleName(m_title->text());
            m_particulars->setText(particularsText(vessel));
            m_particulars->setAccessibleName(m_particulars->text());
            // Kept in the library's order, which is the reverse of the table: an index into
            // m_shownSurveys is not a table row.
            m_shownSurveys = details.surveys;
            // Newest first, as a surveyor looks for the last voyage.
            m_surveys->setRowCount(int(m_shownSurveys.size()));
            std::vector<ConstantPlot::Point> points;
            std::vector<double> constants;
            for (std::size_t i = 0; i < m_shownSurveys.size(); ++i) {
                const LibrarySurvey& survey = m_shownSurveys[i];
                // Turns the order round: of three surveys, index 0 goes to row 2 and index 2 to
                // row 0.
                const int row = int(m_shownSurveys.size() - 1 - i);
                // The sign of the cargo is dropped and the operation told in words, so -1500 on a
                // discharge reads as a positive amount "discharged".
                const QStringList cells {
                    survey.date.isValid() ? survey.date.toString(Qt::ISODate) : QStringLiteral("—"),
                    survey.port.isEmpty() ? QStringLiteral("—") : survey.port,
                    formatFixed(std::abs(survey.cargo), 3) + QStringLiteral(" t ")
                        + (survey.operation == SurveyOperation::loading ? QStringLiteral("loaded")
                                                                        : QStringLiteral("discharged")),
                    tonnes(survey.constant)};
                for (int column = 0; column < cells.size(); ++column) {
                    auto* item = new QTableWidgetItem(cells[column]);
                    // Each cell carries the survey's id, so openSurvey can take it from whichever
                    // selected cell comes first and need not work back from the row.
                    item->setData(Qt::UserRole, survey.id);
                    // Cargo and constant are figures and are set to the right; date and port keep
                    // the default.
                    if (column >= 2)
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    m_surveys->setItem(row, column, item);
                }
                // The plot and the spread need a finite constant and a valid date. A survey
                // without them still has its row in the table, with a dash for what is missing.
                if (survey.constant && std::isfinite(*survey.constant) && survey.date.isValid()) {
                    points.push_back({survey.date, *survey.constant});
                    constants.push_back(*survey.constant);
                }
            }
            m_surveys->resizeColumnToContents(0);
            m_surveys->resizeColumnToContents(2);
            m_surveys->resizeColumnToContents(3);
            std::optional<std::pair<double, double>> range;
            // A lightship that is not known is passed as NaN. When no spread comes back, range
            // stays empty and the plot gets the points alone.
            if (const auto spread = constantSpread(constants, details.lightship.value_or(NAN)))
                range = std::pair(spread->low(), spread->high());
            // The points are given away here, while the spread was worked out from the separate
            // list of constants.
            m_plot->setHistory(std::move(points), range);
            m_newSurvey->setEnabled(true);
            m_export->setEnabled(true);
            m_openSurvey->setEnabled(false);
            if (m_surveys->rowCount() > 0)
                m_surveys->selectRow(0);
            Q_EMIT vesselShown();
        });
}

void VesselsPage::newSurvey()
{
    if (m_chosen)
        m_desk.startSurveyFrom(*m_chosen);
}

// Reached from the button and from a double click, so it tests the choice itself and does not rely
// on the button's state.
void VesselsPage::openSurvey()
{
    const QList<QTableWidgetItem*> selected = m_surveys->selectedItems();
    if (!m_chosen || selected.isEmpty())
        return;
    // One row at most can be selected, so the first item belongs to the survey wanted.
    m_desk.openRecordedSurvey(*m_chosen, selected.first()->data(Qt::UserRole).toLongLong());
}

// Suggests a file name and passes the chosen id on to the desk. The summary in the list is needed
// just for the name.
void VesselsPage::exportVessel()
{
    FileDialogs* dialogs = m_desk.document().fileDialogs();
    const VesselSummary* vessel = m_model->vesselAt(m_list->currentIndex().row());
    if (!dialogs || !m_chosen || !vessel)
        return;
    QString name = vessel->name.simplified();
    // Leaves ASCII letters, digits, spaces, dots, underscores and hyphens, so that a name with a
    // slash does not turn into a folder: "M/V Star" becomes "M_V Star".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 ._-]")), QStringLiteral("_"));
    const std::optional<QString> path
        = dialogs->saveFile(QStringLiteral("Export vessel"), name + QStringLiteral(".klt"));
    // No path means that no file was chosen, and nothing is written.
    if (path)
        m_desk.exportVessel(*m_chosen, *path);
}

void VesselsPage::importVessel()
{
    FileDialogs* dialogs = m_desk.document().fileDialogs();
    if (!dialogs)
        return;
    const std::optional<QString> path
        = dialogs->openFile(QStringLiteral("Import vessel"), QStringLiteral("Keltora Survey"), {QStringLiteral("klt")});
    // The list is not touched here; it is read again when the connection reports a change.
    if (path)
        m_desk.importVessel(*path);
}

} // namespace keltora
