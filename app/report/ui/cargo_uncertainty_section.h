#pragma once

#include "calculation/uncertainty.h"

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QTableWidget;

namespace keltora {

class JobUncertaintyWorker;
class SurveyModel;
class UncertaintyBudgetChart;

// The Report tab's "Cargo uncertainty" card: the cargo with its 95 % interval, the share of the
// 0.5 % allowance it takes (amber beyond it), the line that says which reading to take again,
// the budget as a table and as bars, and how the figure was found. Hidden without a cargo.
class CargoUncertaintySection : public QFrame
{
    Q_OBJECT
public:
    explicit CargoUncertaintySection(SurveyModel& model, QWidget* parent = nullptr);

    // Shows the uncertainty of the job's cargo when both surveys are current, else hides the
    // card. The figure is worked out again only when the surveys or the settings have changed.
    void showJob(const SurveySnapshot& snapshot, const UncertaintySettings& settings, bool bothCurrent);
    void showUncertainty(const std::optional<CargoUncertainty>& uncertainty);

    QLabel* headline() const { return m_headline; }
    QLabel* allowance() const { return m_allowance; }
    QLabel* displacements() const { return m_displacements; }
    QLabel* advice() const { return m_advice; }
    QTableWidget* budgetTable() const { return m_table; }
    UncertaintyBudgetChart* chart() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_headline = nullptr;
    QLabel* m_allowance = nullptr;
    QLabel* m_displacements = nullptr;
    QLabel* m_advice = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_method = nullptr;
    QTableWidget* m_table = nullptr;
    UncertaintyBudgetChart* m_chart = nullptr;
    JobUncertaintyWorker* m_worker = nullptr;
};

} // namespace keltora
