#pragma once

#include "common/hydro_table.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QUndoStack;
class QWidget;

namespace keltora {

class SurveyDocument;
class SurveyModel;

// Every text of the hydrostatic tables: the vessel's table and, for a book that tabulates
// several trims, each trim's table in rising trim (empty without a set).
struct HydroTablesContent
{
    HydroTable::Cells table;
    std::vector<std::pair<double, HydroTable::Cells>> trims;

    bool operator==(const HydroTablesContent&) const = default;
};

HydroTablesContent hydroTablesContent(const SurveyModel& state);
// Puts the tables back as they were, as one state update.
void restoreHydroTables(SurveyModel& state, const HydroTablesContent& content);
// Whether any cell of any table holds a text.
bool holdsData(const HydroTablesContent& content);

// What the hydrostatic screen can take back: removing a trim table and an import over tables that
// held data are asked about first and can be undone (Ctrl+Z) and redone (Ctrl+Shift+Z) within the
// screen until the survey is next saved or another survey is opened. Cell edits are the grid's own.
class HydroTableHistory : public QObject
{
    Q_OBJECT
public:
    // The shortcuts work while the focus is anywhere inside `screen`.
    HydroTableHistory(SurveyDocument& document, QWidget* screen);

    // Asks whether to remove the table for this trim; on yes removes it as one undoable step.
    // Returns whether it was removed.
    bool removeTrimTable(double trim);

    // Before an import: asks whether to replace tables that hold data (true at once when they hold
    // none) and keeps them as they are, so that the import's change can be undone once it ends.
    bool prepareImport();
    // After an import, whatever its outcome: a change to the tables becomes one undoable step.
    void importEnded();

    void undo();
    void redo();
    bool canUndo() const;

    // The question asked before a removal or a replacing import: title, text and the button that
    // goes ahead; true to go ahead. A message box over the screen unless replaced.
    using Confirm = std::function<bool(const QString& title, const QString& text, const QString& proceed)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

private:
    bool confirm(const QString& title, const QString& text, const QString& proceed);

    SurveyDocument& m_document;
    QPointer<QWidget> m_screen;
    QUndoStack* m_stack;
    Confirm m_confirm;
    std::optional<HydroTablesContent> m_beforeImport;
};

// "1.50 m by the stern", "0.50 m by the head": how the questions and messages name a trim.
QString trimTableName(double trim);

} // namespace keltora
