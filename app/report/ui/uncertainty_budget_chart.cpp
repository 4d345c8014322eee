/*
 * Draws the leading lines of an uncertainty budget as horizontal bars, one row each, with label,
 * bar and figures side by side. setBudget keeps its own copy of the lines, so the caller's vector
 * is not needed afterwards; the size hints and paintEvent work from that copy. The figures painted
 * and the accessible description both come from budgetRowText, which keeps them in agreement.
 */
#include "uncertainty_budget_chart.h"

#include "common/number_format.h"
#include "common/ui/theme.h"
#include "report/cargo_uncertainty_text.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace keltora {

namespace {

constexpr int rowHeight = 24;
constexpr int widestLabel = 260;
constexpr int valueWidth = 110;
const QColor barColour {0x17, 0x64, 0x9B};
const QColor textColour {0x0F, 0x2D, 0x4F};
const QColor trackColour {0xF2, 0xF6, 0xF9};

} // namespace

UncertaintyBudgetChart::UncertaintyBudgetChart(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("uncertaintyBudgetChart"));
    setAccessibleName(QStringLiteral("Uncertainty budget chart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UncertaintyBudgetChart::setBudget(const std::vector<BudgetLine>& budget)
{
    // Takes the front of the vector as it is ordered; nothing here sorts it. The smaller of the
    // two counts keeps the end within a short or empty budget.
    m_lines.assign(budget.begin(), budget.begin() + std::min<std::ptrdiff_t>(shownLines, budget.size()));
    QStringList description;
    for (const BudgetLine& line : m_lines) {
        const BudgetRowText row = budgetRowText(line);
        description << row.input + QStringLiteral(": ") + row.contribution + QStringLiteral(", ") + row.share;
    }
    setAccessibleDescription(description.join(QStringLiteral("; ")));
    updateGeometry();
    update();
}

QSize UncertaintyBudgetChart::sizeHint() const
{
    // An empty budget still gets the height of one row, 24 + 4 = 28 pixels; three lines need 3 *
    // 24 + 4 = 76.
    return {widestLabel + valueWidth + 300, rowHeight * std::max<int>(1, int(m_lines.size())) + 4};
}

QSize UncertaintyBudgetChart::minimumSizeHint() const
{
    return {300, sizeHint().height()};
}

void UncertaintyBudgetChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(theme::font(12));
    double largest = 0.0;
    for (const BudgetLine& line : m_lines)
        largest = std::max(largest, line.contribution);
    // The labels take up to a third of a narrow chart, elided beyond it.
    const int labelWidth = std::min(widestLabel, width() / 3);
    // At a width of 900 the labels take 260 and the bars 900 - 260 - 110 = 530. At 300 they take
    // 100 and 90.
    const int barSpace = std::max(20, width() - labelWidth - valueWidth);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const BudgetLine& line = m_lines[i];
        const BudgetRowText row = budgetRowText(line);
        const int top = int(i) * rowHeight + 2;
        const QRect labelRect(0, top, labelWidth - 10, rowHeight - 4);
        p.setPen(textColour);
        p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignRight,
            p.fontMetrics().elidedText(row.input, Qt::ElideRight, labelRect.width()));
        const QRectF track(labelWidth, top + 4, barSpace, rowHeight - 12);
        p.setPen(Qt::NoPen);
        p.setBrush(trackColour);
        p.drawRoundedRect(track, 3, 3);
        // Bars are relative to the largest contribution, not to the total. If all are zero the
        // division is skipped, and the bar keeps its least width of 2 pixels.
        const double fraction = largest > 0.0 ? line.contribution / largest : 0.0;
        p.setBrush(barColour);
        p.drawRoundedRect(
            QRectF(track.left(), track.top(), std::max(2.0, track.width() * fraction), track.height()), 3, 3);
        p.setPen(textColour);
        p.drawText(QRect(labelWidth + barSpace + 8, top, valueWidth - 8, rowHeight - 4),
            Qt::AlignVCenter | Qt::AlignLeft, row.contribution + QStringLiteral(" · ") + row.share);
    }
}

} // namespace keltora
