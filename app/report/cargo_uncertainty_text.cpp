/*
 * Turns the computed uncertainty of a cargo figure into the sentences and table cells shown to a
 * reader. Nothing is calculated anew except the allowance in tonnes and the change of units; the
 * functions share a few helpers that fix rounding, digit grouping and units. None of them keeps
 * state between calls, so they can be called in any order.
 */
#include "cargo_uncertainty_text.h"

#include "common/number_format.h"

#include <QLocale>

#include <cmath>

namespace keltora {

namespace {

QString grouped(double value, int decimals)
{
    // A fixed locale keeps the text the same on every machine: 12345.67 with one decimal gives
    // "12,345.7" whatever the system's settings.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(value, 'f', decimals);
}

// Takes a fraction and rounds to whole percent: 0.423 gives "42 %".
QString percent(double fraction)
{
    return QString::number(qRound(fraction * 100.0)) + QStringLiteral(" %");
}

// The unit a sensitivity is given per, and its size in the input's own unit: lengths per
// centimetre, densities per 0.001 t/m³, the rest per unit.
struct DisplayUnit
{
    QString per;
    double size;
};

DisplayUnit displayUnit(const QString& unit)
{
    if (unit == QStringLiteral("m"))
        return {QStringLiteral("cm"), 0.01};
    if (unit == QStringLiteral("t/m³"))
        return {QStringLiteral("0.001 t/m³"), 0.001};
    return {unit, 1.0};
}

// Keeps about three significant digits, with at most 6 decimals: 0.0123 has a logarithm of about
// -1.9, floored to -2, so 4 decimals; 12.3 gets 1; 1234 gets none and keeps all its digits. Zero
// is handled first because its logarithm is not finite.
QString significant(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    const int decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(std::fabs(value)))), 0, 6);
    return formatFixed(value, decimals);
}

} // namespace

QString groupedTonnes(double value)
{
    return grouped(value, 1);
}

QString displacementsUncertaintyText(const CargoUncertainty& uncertainty)
{
    const FigureUncertainty& initial = uncertainty.displacements[0];
    const FigureUncertainty& final = uncertainty.displacements[1];
    return QStringLiteral("Initial displacement %1 t ± %2 t · final displacement %3 t ± %4 t (95 %)")
        .arg(groupedTonnes(initial.value), groupedTonnes(initial.expanded), groupedTonnes(final.value),
            groupedTonnes(final.expanded));
}

// The sign of the cargo is dropped, so only its size is shown.
QString uncertaintyHeadline(const CargoUncertainty& uncertainty)
{
    return groupedTonnes(std::fabs(uncertainty.cargo.value)) + QStringLiteral(" t ± ")
        + groupedTonnes(uncertainty.cargo.expanded) + QStringLiteral(" t (95 %)");
}

// Compares the unrounded share, so 1.004 is beyond the allowance although percent shows it as "100
// %".
bool beyondAllowance(const CargoUncertainty& uncertainty)
{
    return uncertainty.allowanceShare > 1.0;
}

QString allowanceText(const CargoUncertainty& uncertainty)
{
    const double allowance = cargoAllowance * std::fabs(uncertainty.cargo.value);
    return QStringLiteral("± %1 t is %2 of the 0.5 % allowance (%3 t).")
        .arg(groupedTonnes(uncertainty.cargo.expanded), percent(uncertainty.allowanceShare), groupedTonnes(allowance));
}

QString methodStatement(const CargoUncertainty& uncertainty)
{
    QString text = QStringLiteral(
        "Uncertainty by the GUM (JCGM 100:2008): the sensitivity to each input by central differences of the "
        "calculation, combined by the law of propagation, with what both surveys share entered once; standard "
        "uncertainty %1 t, expanded with k = 2.")
                       .arg(groupedTonnes(uncertainty.gum.standard));
    // The Monte Carlo sentences appear only when that check was run. Which of the two endings
    // follows depends on the method already chosen in the result; the 10 % is not tested here.
    if (const auto& check = uncertainty.monteCarlo) {
        text
            += QStringLiteral(" Checked by %1 Monte Carlo trials (JCGM 101:2008): shortest 95 % interval %2 t to %3 t.")
                   .arg(grouped(check->trials, 0), groupedTonnes(std::fabs(check->low)),
                       groupedTonnes(std::fabs(check->high)));
        text += uncertainty.method == CargoUncertainty::Method::monteCarlo
            ? QStringLiteral(" The two differ by more than 10 %: the Monte Carlo interval is shown.")
            : QStringLiteral(" The two agree within 10 %.");
    }
    return text;
}

BudgetRowText budgetRowText(const BudgetLine& line)
{
    const DisplayUnit unit = displayUnit(line.unit);
    BudgetRowText row;
    QString label = line.label;
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    row.input = label;
    // Converts to the shown unit: 0.005 m divided by 0.01 gives 0.5, shown in cm. Densities are
    // the exception: their uncertainty stays in t/m³, and only the sensitivity is given per 0.001
    // t/m³.
    const double shownUncertainty = line.standardUncertainty / (unit.size == 0.001 ? 1.0 : unit.size);
    row.uncertainty = unit.size == 0.001 ? QString(significant(line.standardUncertainty) + QStringLiteral(" t/m³"))
                                         : QString(significant(shownUncertainty) + u' ' + unit.per);
    // A sensitivity is multiplied by the unit's size where an uncertainty is divided by it: 2500 t
    // per m times 0.01 becomes "25.0 t per cm".
    row.sensitivity = significant(line.sensitivity * unit.size) + QStringLiteral(" t per ") + unit.per;
    row.contribution = formatFixed(line.contribution, 1) + QStringLiteral(" t");
    row.share = percent(line.share);
    return row;
}

} // namespace keltora
