#pragma once

#include "report/report_stages.h"
#include "workspace/stage_uncertainty_worker.h"

#include <QFrame>

class QLabel;
class QTableWidget;
class QVBoxLayout;

namespace keltora {

class SurveyModel;

// The Report tab's stages of a loading in stages: the table (stage, time of reading, cargo on
// board, since previous, total, and their uncertainty once worked out) and each intermediate
// survey's figures under it. Hidden for a
// survey without intermediate surveys. It follows the model's one change signal.
class ReportStagesPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ReportStagesPanel(SurveyModel& model, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

private:
    void refresh();

    SurveyModel& m_model;
    QTableWidget* m_table;
    QWidget* m_details;
    QVBoxLayout* m_detailsLayout;
    ReportStageTable m_shown;
    bool m_refreshDue = false;
    StageUncertaintyWorker m_intervals;
};

} // namespace keltora
