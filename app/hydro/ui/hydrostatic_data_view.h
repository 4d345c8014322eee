#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace keltora {

class FileDialogs;
class HydroCurvesView;
class HydroImporter;
class HydroTableHistory;
class HydroTableChecks;
class HydroInformationButton;
class HydroTableModel;
class HydroTrimBar;
class SurveyDocument;
class SurveyModel;

// The hydrostatic tab: the header band with the imports and the help, the three summary chips,
// "Fill missing LCF", "Add 5 rows", the note and the editable grid over the workspace's table.
class HydrostaticDataView : public QWidget
{
    Q_OBJECT
public:
    explicit HydrostaticDataView(SurveyDocument* document, QWidget* parent = nullptr);

    HydroTableModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    HydroImporter* importer() const { return m_importer; }
    // Removing a trim table and replacing the tables by an import, asked first and undoable.
    HydroTableHistory* history() const { return m_history; }
    QPushButton* addRowsButton() const { return m_addRows; }
    QPushButton* fillLcfButton() const { return m_fillLcf; }
    QPushButton* importExcelButton() const { return m_importExcel; }
    QPushButton* importPdfButton() const { return m_importPdf; }
    // Opens "Vessel tanks".
    QPushButton* tanksButton() const { return m_tanks; }
    HydroInformationButton* informationButton() const { return m_information; }
    QLabel* enteredChip() const { return m_entered; }
    QLabel* incompleteChip() const { return m_incomplete; }
    QLabel* lcfBlankChip() const { return m_lcfBlank; }
    // The foot shown while an import runs longer than half a second: progress and its Cancel.
    QWidget* busyIndicator() const { return m_busy; }
    QProgressBar* importProgress() const { return m_progress; }
    QPushButton* cancelImportButton() const { return m_cancelImport; }
    HydroTableChecks* checks() const { return m_checks; }
    HydroCurvesView* curves() const { return m_curves; }
    HydroTrimBar* trimBar() const { return m_trimBar; }
    // The findings as text, for keyboard and screen-reader users.
    QPlainTextEdit* findingsText() const { return m_findings; }

    // The factor the grid's columns are stretched by: max(1, available width / 878).
    double columnScale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildChips();
    QWidget* buildSectionLine();
    QWidget* buildProgressFoot();
    void showLongRead(bool longRead);
    void refreshProgress();
    void buildGrid();
    void refreshSummary();
    void refreshFindings();
    void applyScale();

    SurveyDocument* m_document;
    SurveyModel* m_state;
    HydroImporter* m_importer;
    HydroTableHistory* m_history;
    HydroTableModel* m_model;
    HydroTableChecks* m_checks;
    HydroCurvesView* m_curves = nullptr;
    HydroTrimBar* m_trimBar = nullptr;
    QPlainTextEdit* m_findings = nullptr;
    QTableView* m_grid = nullptr;
    HydroInformationButton* m_information = nullptr;
    QPushButton* m_importExcel = nullptr;
    QPushButton* m_importPdf = nullptr;
    QPushButton* m_tanks = nullptr;
    QPushButton* m_fillLcf = nullptr;
    QPushButton* m_addRows = nullptr;
    QLabel* m_entered = nullptr;
    QLabel* m_incomplete = nullptr;
    QLabel* m_lcfBlank = nullptr;
    QWidget* m_busy = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelImport = nullptr;
    QTimer* m_progressTimer = nullptr;
    double m_scale = 1.0;
};

} // namespace keltora
