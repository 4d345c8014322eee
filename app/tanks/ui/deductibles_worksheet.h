#pragma once

#include "tanks/tank_table.h"
#include "workspace/survey_inputs.h"

#include <QColor>
#include <QFrame>

#include <array>

class QLabel;
class QTableView;

namespace keltora {

class SurveyModel;
class TankLinesModel;

// One survey's deductibles worksheet: a table of every tank of the vessel (reading and density
// typed, volume and weight worked out as they are typed), the failure of a line that cannot be
// worked out, a note while tanks with trim columns wait for the survey's trim, and the weight of
// each kind with lines and of all tanks.
class DeductiblesWorksheet : public QFrame
{
    Q_OBJECT
public:
    DeductiblesWorksheet(SurveyModel& state, Survey survey, const QColor& accent, QWidget* parent = nullptr);

    Survey survey() const;
    QTableView* table() const { return m_table; }
    TankLinesModel* model() const { return m_model; }
    QLabel* failureLabel() const { return m_failure; }
    QLabel* pendingLabel() const { return m_pending; }
    // The subtotal line of a kind ("Ballast water  1015.000 t"), hidden while the kind has no lines.
    QLabel* subtotalLabel(TankKind kind) const { return m_subtotals[static_cast<std::size_t>(kind)]; }
    QLabel* totalLabel() const { return m_total; }

    // Works the lines out again from the state.
    void refresh();
    // Puts the keyboard in the table, on the reading of the current row (the first when none).
    void focusLines();

private:
    void showFigures();
    void fitTableHeight();

    TankLinesModel* m_model;
    QTableView* m_table;
    QLabel* m_failure;
    QLabel* m_pending;
    std::array<QLabel*, tankKindCount> m_subtotals {};
    QLabel* m_total;
};

} // namespace keltora
