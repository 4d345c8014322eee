#pragma once

#include "calculation/uncertainty.h"

#include <QString>

namespace keltora {

// How the report, on screen and on paper, words the cargo's uncertainty.

// "4,479.6 t ± 21.4 t (95 %)".
QString uncertaintyHeadline(const CargoUncertainty& uncertainty);

// "Initial displacement 22,589.4 t ± 12.0 t · final displacement 25,669.1 t ± 13.1 t (95 %)".
QString displacementsUncertaintyText(const CargoUncertainty& uncertainty);

// Whether the interval's half-width is more than the 0.5 % allowance of the cargo.
bool beyondAllowance(const CargoUncertainty& uncertainty);

// "± 21.4 t is 48 % of the 0.5 % allowance (44.8 t)."
QString allowanceText(const CargoUncertainty& uncertainty);

// How the figure was found: the law of propagation, its coverage factor, the Monte Carlo check.
QString methodStatement(const CargoUncertainty& uncertainty);

// A budget line as the report's table shows it: the input, its standard uncertainty, the
// sensitivity (t per cm, t per 0.001 t/m³, t per t), the contribution and the share.
struct BudgetRowText
{
    QString input;
    QString uncertainty;
    QString sensitivity;
    QString contribution;
    QString share;
};
BudgetRowText budgetRowText(const BudgetLine& line);

// A figure with thousands grouped and one decimal: "4,479.6".
QString groupedTonnes(double value);

} // namespace keltora
