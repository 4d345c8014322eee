#include "cargo_uncertainty_section.h"

#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "report/cargo_uncertainty_text.h"
#include "report/report_layout.h"
#include "report/ui/uncertainty_budget_chart.h"
#include "workspace/job_uncertainty_worker.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>

namespace keltora {

namespace {

// The report's own colours: teal within the allowance, amber beyond it.
using reportColours::cardBorder;
using reportColours::darkBlue;
using reportColours::grey;
const QColor& withinTeal = reportColours::finalTeal;
const QColor& beyondAmber = reportColours::staleAmber;

QLabel* textLabel(int pixelSize, bool bold, const QColor& colour, const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setFont(theme::font(pixelSize, bold));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    kit::setTextColour(label, colour);
    return label;
}

} // namespace

CargoUncertaintySection::CargoUncertaintySection(SurveyModel&, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("cargoUncertaintyPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(10);

    QLabel* title = textLabel(17, true, darkBlue, QStringLiteral("sectionTitle"));
    title->setText(QStringLiteral("Cargo uncertainty"));
    layout->addWidget(title);
    m_headline = textLabel(24, true, withinTeal, QStringLiteral("uncertaintyHeadline"));
    m_headline->setAccessibleName(QStringLiteral("Cargo weight with its uncertainty"));
    layout->addWidget(m_headline);
    m_allowance = textLabel(14, true, withinTeal, QStringLiteral("uncertaintyAllowance"));
    m_allowance->setAccessibleName(QStringLiteral("Share of the 0.5 % allowance"));
    layout->addWidget(m_allowance);
    m_displacements = textLabel(13, false, darkBlue, QStringLiteral("uncertaintyDisplacements"));
    m_displacements->setAccessibleName(QStringLiteral("Each survey’s displacement with its uncertainty"));
    layout->addWidget(m_displacements);
    m_advice = textLabel(14, false, darkBlue, QStringLiteral("uncertaintyAdvice"));
    m_advice->setAccessibleName(QStringLiteral("Which reading to take again"));
    layout->addWidget(m_advice);
    m_failure = textLabel(14, false, grey, QStringLiteral("uncertaintyFailure"));
    layout->addWidget(m_failure);

    m_chart = new UncertaintyBudgetChart;
    layout->addWidget(m_chart);

    m_table = new QTableWidget(0, 5);
    m_table->setObjectName(QStringLiteral("uncertaintyBudgetTable"));
    m_table->setAccessibleName(QStringLiteral("Uncertainty budget"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Input"), QStringLiteral("Standard uncertainty"),
        QStringLiteral("Sensitivity"), QStringLiteral("Contribution"), QStringLiteral("Share")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column)
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFont(theme::font(12));
    // The page decides the width; the input column gives way first.
    m_table->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QPalette palette = m_table->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, darkBlue);
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, darkBlue);
    palette.setColor(QPalette::Button, QColor(0xF2, 0xF6, 0xF9));
    palette.setColor(QPalette::ButtonText, darkBlue);
    m_table->setPalette(palette);
    m_table->horizontalHeader()->setPalette(palette);
    layout->addWidget(m_table);

    m_method = textLabel(12, false, grey, QStringLiteral("uncertaintyMethod"));
    layout->addWidget(m_method);
    QLabel* settingsWhere = textLabel(12, false, grey, QStringLiteral("uncertaintySettingsWhere"));
    settingsWhere->setText(QStringLiteral("The inputs’ standard uncertainties are set on the Information tab; the "
                                          "readings follow each survey’s reading condition on the Draft Survey tab."));
    layout->addWidget(settingsWhere);
    m_worker = new JobUncertaintyWorker(this);
    connect(m_worker, &JobUncertaintyWorker::changed, this, [this]() { showUncertainty(m_worker->uncertainty()); });
    hide();
}

void CargoUncertaintySection::showJob(
    const SurveySnapshot& snapshot, const UncertaintySettings& settings, bool bothCurrent)
{
    m_worker->request(snapshot, settings, bothCurrent);
}

void CargoUncertaintySection::showUncertainty(const std::optional<CargoUncertainty>& uncertainty)
{
    setVisible(uncertainty.has_value());
    if (!uncertainty)
        return;
    const bool ok = uncertainty->succeeded();
    m_headline->setVisible(ok);
    m_allowance->setVisible(ok);
    m_displacements->setVisible(ok);
    m_advice->setVisible(ok && !uncertainty->advice.isEmpty());
    m_chart->setVisible(ok);
    m_table->setVisible(ok);
    m_method->setVisible(ok);
    m_failure->setVisible(!ok);
    if (!ok) {
        m_failure->setText(QStringLiteral("The uncertainty cannot be worked out: ") + uncertainty->failure);
        return;
    }
    m_headline->setText(uncertaintyHeadline(*uncertainty));
    const QColor colour = beyondAllowance(*uncertainty) ? beyondAmber : withinTeal;
    // A rule of the label's own: in the application the palette change alone left the first colour.
    m_allowance->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    m_allowance->setText(allowanceText(*uncertainty));
    m_displacements->setText(displacementsUncertaintyText(*uncertainty));
    m_advice->setText(uncertainty->advice);
    m_method->setText(methodStatement(*uncertainty));
    m_chart->setBudget(uncertainty->budget);

    m_table->setRowCount(int(uncertainty->budget.size()));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const BudgetRowText text = budgetRowText(uncertainty->budget[std::size_t(row)]);
        const QString cells[] = {text.input, text.uncertainty, text.sensitivity, text.contribution, text.share};
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeRowsToContents();
    int height = m_table->horizontalHeader()->height() + 2 * m_table->frameWidth();
    for (int row = 0; row < m_table->rowCount(); ++row)
        height += m_table->rowHeight(row);
    m_table->setFixedHeight(height);
}

void CargoUncertaintySection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cardBorder, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace keltora
