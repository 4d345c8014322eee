#include "hydro_table_history.h"

#include "calculation/trimmed_hydrostatics.h"
#include "common/number_format.h"
#include "common/ui/theme.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace keltora {

namespace {

bool anyText(const HydroTable::Cells& cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const auto& column) {
        return std::any_of(column.begin(), column.end(), [](const QString& text) { return !text.trimmed().isEmpty(); });
    });
}

// One trim table taken out of the set; undone, it goes back with every text it held.
class RemoveTrimTable : public QUndoCommand
{
public:
    RemoveTrimTable(SurveyDocument& document, double trim, HydroTable::Cells cells)
        : QUndoCommand(QStringLiteral("Remove the table for trim ") + trimTableName(trim))
        , m_document(&document)
        , m_trim(trim)
        , m_cells(std::move(cells))
    {
    }

    void redo() override
    {
        if (m_document)
            m_document->model().removeTrimTable(m_trim);
    }

    void undo() override
    {
        if (!m_document)
            return;
        SurveyModel& state = m_document->model();
        if (!state.addTrimTable(m_trim))
            return;
        for (const SurveyModel::TrimTable& entry : state.trimTables()) {
            if (entry.trim == m_trim)
                entry.table->setCells(m_cells);
        }
        state.notifyStateUpdated();
        m_document->showMessage({QStringLiteral("The table for trim %1 is back.").arg(trimTableName(m_trim)),
            MessageKind::confirmation, {}});
    }

private:
    QPointer<SurveyDocument> m_document;
    double m_trim;
    HydroTable::Cells m_cells;
};

// An import's change to the tables, from what they held before to what it left.
class ReplaceTables : public QUndoCommand
{
public:
    ReplaceTables(SurveyDocument& document, HydroTablesContent before, HydroTablesContent after)
        : QUndoCommand(QStringLiteral("Import the hydrostatic table"))
        , m_document(&document)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    // Pushed once the import has changed the tables: the first redo has nothing to do.
    void redo() override
    {
        if (m_applied && m_document)
            restoreHydroTables(m_document->model(), m_after);
        m_applied = true;
    }

    void undo() override
    {
        if (!m_document)
            return;
        restoreHydroTables(m_document->model(), m_before);
        m_document->showMessage({QStringLiteral("The hydrostatic tables are back as they were before the import."),
            MessageKind::confirmation, {}});
    }

private:
    QPointer<SurveyDocument> m_document;
    HydroTablesContent m_before;
    HydroTablesContent m_after;
    bool m_applied = false;
};

} // namespace

QString trimTableName(double trim)
{
    const QString magnitude = formatFixed(std::fabs(trim), 2) + QStringLiteral(" m");
    if (trim == 0.0)
        return magnitude + QStringLiteral(" (even keel)");
    return magnitude + (trim < 0.0 ? QStringLiteral(" by the head") : QStringLiteral(" by the stern"));
}

HydroTablesContent hydroTablesContent(const SurveyModel& state)
{
    HydroTablesContent content;
    content.table = state.table()->cells();
    for (const SurveyModel::TrimTable& entry : state.trimTables())
        content.trims.emplace_back(entry.trim, entry.table->cells());
    return content;
}

void restoreHydroTables(SurveyModel& state, const HydroTablesContent& content)
{
    // The vessel's table first; a set then writes its trim-0 texts over it, which are the same.
    state.table()->setCells(content.table);
    if (content.trims.empty()) {
        state.setTrimmedTables(nullptr);
    } else {
        std::vector<TrimmedHydroTable> tables;
        for (const auto& [trim, cells] : content.trims)
            tables.push_back({trim, cells, {}});
        state.setTrimmedTables(makeTrimmedTables(std::move(tables)));
    }
    state.notifyStateUpdated();
}

bool holdsData(const HydroTablesContent& content)
{
    return anyText(content.table) || std::any_of(content.trims.begin(), content.trims.end(), [](const auto& entry) {
        return anyText(entry.second);
    });
}

HydroTableHistory::HydroTableHistory(SurveyDocument& document, QWidget* screen)
    : QObject(screen)
    , m_document(document)
    , m_screen(screen)
    , m_stack(new QUndoStack(this))
{
    auto* undo = new QShortcut(QKeySequence::Undo, screen);
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, &HydroTableHistory::undo);
    auto* redo = new QShortcut(QKeySequence::Redo, screen);
    redo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(redo, &QShortcut::activated, this, &HydroTableHistory::redo);
    // A save is the point of no return; another survey has other tables.
    connect(&document, &SurveyDocument::surveySaved, m_stack, &QUndoStack::clear);
    connect(&document, &SurveyDocument::surveyOpened, m_stack, &QUndoStack::clear);
}

bool HydroTableHistory::confirm(const QString& title, const QString& text, const QString& proceed)
{
    if (m_confirm)
        return m_confirm(title, text, proceed);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, m_screen);
    box.setObjectName(QStringLiteral("hydroTablesQuestion"));
    // Inside the screen its labels take the screen's light text: the box takes the screen's dark
    // ground with them, so the question stays readable.
    box.setStyleSheet(QStringLiteral("QMessageBox#hydroTablesQuestion { background: %1; }"
                                     "QMessageBox#hydroTablesQuestion QLabel { color: %2; }")
                          .arg(theme::css(theme::surface), theme::css(theme::text)));
    QPushButton* yes = box.addButton(proceed, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == yes;
}

bool HydroTableHistory::removeTrimTable(double trim)
{
    SurveyModel& state = m_document.model();
    const auto& tables = state.trimTables();
    const auto found = std::find_if(
        tables.begin(), tables.end(), [trim](const SurveyModel::TrimTable& entry) { return entry.trim == trim; });
    if (found == tables.end() || trim == 0.0)
        return false;
    const HydroTable::Cells cells = found->table->cells();
    const QString name = trimTableName(trim);
    if (!confirm(QStringLiteral("Remove trim table"),
            QStringLiteral("Remove the table for trim %1%2? Ctrl+Z puts it back until the survey is saved.")
                .arg(name, anyText(cells) ? QString() : QStringLiteral(" (it is empty)")),
            QStringLiteral("Remove")))
        return false;
    m_stack->push(new RemoveTrimTable(m_document, trim, cells));
    m_document.showMessage({QStringLiteral("Removed the table for trim %1. Ctrl+Z puts it back.").arg(name),
        MessageKind::confirmation, {}});
    return true;
}

bool HydroTableHistory::prepareImport()
{
    HydroTablesContent before = hydroTablesContent(m_document.model());
    if (holdsData(before)
        && !confirm(QStringLiteral("Replace hydrostatic tables"),
            before.trims.empty()
                ? QStringLiteral("The hydrostatic table holds data. Replace it with the imported table? Ctrl+Z "
                                 "brings it back until the survey is saved.")
                : QStringLiteral("The %1 trim tables hold data. Replace them with the imported table? Ctrl+Z brings "
                                 "them back until the survey is saved.")
                      .arg(before.trims.size()),
            QStringLiteral("Replace")))
        return false;
    m_beforeImport = std::move(before);
    return true;
}

void HydroTableHistory::importEnded()
{
    if (!m_beforeImport)
        return;
    HydroTablesContent before = std::move(*m_beforeImport);
    m_beforeImport.reset();
    HydroTablesContent after = hydroTablesContent(m_document.model());
    if (after != before)
        m_stack->push(new ReplaceTables(m_document, std::move(before), std::move(after)));
}

void HydroTableHistory::undo()
{
    m_stack->undo();
}

void HydroTableHistory::redo()
{
    m_stack->redo();
}

bool HydroTableHistory::canUndo() const
{
    return m_stack->canUndo();
}

} // namespace keltora
