#pragma once

#include "calculation/uncertainty.h"

#include <QWidget>

#include <vector>

namespace keltora {

// The budget as bars, largest first: each input's contribution (t) to the cargo's standard
// uncertainty, with its share of the variance. Its accessible description reads the bars out.
class UncertaintyBudgetChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int shownLines = 8;

    explicit UncertaintyBudgetChart(QWidget* parent = nullptr);

    void setBudget(const std::vector<BudgetLine>& budget);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<BudgetLine> m_lines;
};

} // namespace keltora
