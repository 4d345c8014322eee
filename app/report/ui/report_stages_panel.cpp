#include "report_stages_panel.h"

#include "common/ui/widget_kit.h"
#include "report/report_layout.h"
#include "workspace/survey_model.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace keltora {

namespace {

constexpr int stageColumns = 6;

QLabel* text(const QString& content, int size, bool bold, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setBold(bold);
    label->setFont(font);
    // Dark on the panel's white, as the report's other panels write.
    kit::setTextColour(label, reportColours::darkBlue);
    return label;
}

} // namespace

ReportStagesPanel::ReportStagesPanel(SurveyModel& model, QWidget* parent)
    : QFrame(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("stagesPanel"));
    setAccessibleName(QStringLiteral("Stages"));
    connect(&m_intervals, &StageUncertaintyWorker::finished, this, &ReportStagesPanel::refresh);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(
        QStringLiteral("#stagesPanel { background: white; border: 1px solid #d6dee8; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(10);
    layout->addWidget(text(QStringLiteral("Stages"), 17, true, this));

    m_table = new QTableWidget(0, stageColumns, this);
    m_table->setObjectName(QStringLiteral("stagesTable"));
    m_table->setAccessibleName(QStringLiteral("Stages table"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Stage"), QStringLiteral("Time"),
        QStringLiteral("Cargo on board"), QStringLiteral("Since previous"), QStringLiteral("Total"),
        QStringLiteral("± since previous · total (95 %)")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < stageColumns; ++column)
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_table);

    m_details = new QWidget(this);
    m_detailsLayout = new QVBoxLayout(m_details);
    m_detailsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_details);

    // Edits are gathered into one refresh; a calculation is shown at once.
    connect(&m_model, &SurveyModel::changed, this, [this](SurveyChanges) {
        if (m_refreshDue)
            return;
        m_refreshDue = true;
        QTimer::singleShot(0, this, [this]() {
            m_refreshDue = false;
            refresh();
        });
    });
    refresh();
}

void ReportStagesPanel::refresh()
{
    const SurveySnapshot snapshot = m_model.snapshot();
    m_intervals.request(snapshot, m_model.uncertaintySettings());
    ReportStageTable shown = reportStageTable(snapshot, false);
    setStageUncertainty(shown, m_intervals.intervals());
    setVisible(!shown.empty());
    if (shown == m_shown && m_table->rowCount() > 0)
        return;
    m_shown = std::move(shown);
    m_table->setRowCount(static_cast<int>(m_shown.rows.size()));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const ReportStageRow& line = m_shown.rows[static_cast<std::size_t>(row)];
        const QString cells[stageColumns]
            = {line.stage, line.time, line.cargoOnBoard, line.sincePrevious, line.total, line.uncertainty};
        for (int column = 0; column < stageColumns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment((column < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            if (!line.current)
                item->setForeground(reportColours::grey);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeRowsToContents();
    int height = m_table->horizontalHeader()->height() + 2 * m_table->frameWidth();
    for (int row = 0; row < m_table->rowCount(); ++row)
        height += m_table->rowHeight(row);
    m_table->setFixedHeight(height);

    while (QLayoutItem* item = m_detailsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ReportStageDetails& stage : m_shown.details) {
        auto* box = new QWidget(m_details);
        box->setAccessibleName(stage.title + QStringLiteral(" details"));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 8, 0, 0);
        QString title = stage.title;
        if (!stage.time.isEmpty())
            title += QStringLiteral(" · ") + stage.time;
        if (!stage.current)
            title += notCurrentMark();
        grid->addWidget(text(title, 14, true, box), 0, 0, 1, 4);
        int at = 0;
        for (const auto& [label, value] : stage.figures) {
            const int row = 1 + at / 2;
            const int column = 2 * (at % 2);
            grid->addWidget(text(label, 12, false, box), row, column);
            QLabel* figure = text(value, 12, true, box);
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figure->setAccessibleName(stage.title + u' ' + label);
            grid->addWidget(figure, row, column + 1);
            ++at;
        }
        m_detailsLayout->addWidget(box);
    }
}

} // namespace keltora
