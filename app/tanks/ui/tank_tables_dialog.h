#pragma once

#include "tanks/tank_table_import.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QWidget;

namespace keltora {

class SurveyDocument;
class SurveyModel;
class TankCalibrationModel;

// importTankTables with the control and the limit: the dialog's own reader.
TankTableImport readTankTables(const QByteArray& xlsxBytes, HydroReadControl& control, const TankSectionLimit& limit);

// Reads the tank tables of a workbook's bytes (importTankTables, or what a test hands in),
// looking at the control's cancel as it goes, with the largest section the survey's vessel allows.
using TankTableReader = std::function<TankTableImport(
    const QByteArray& xlsxBytes, HydroReadControl& control, const TankSectionLimit& limit)>;

// The largest tank section of the survey's vessel: L × B from the LBP and breadth typed in the
// form, else the fixed bound.
TankSectionLimit surveyTankSectionLimit(const SurveyModel& model);

// "Vessel tanks": the vessel's tanks and their calibration tables, edited as a working copy of the
// state's list. The list of tanks (name and kind) with adding and removing; for the chosen tank
// its name, kind, reading type and, for a tank read by ullage, the reference height; its table as
// an editable grid with rows and trim columns to add and remove; an import of tables from a
// workbook that replaces the tables of tanks already listed (keeping how they are read) and adds
// the others. OK keeps the list in the state or, when the state refuses it, says why and stays
// open; Cancel drops the changes after asking.
class TankTablesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TankTablesDialog(
        SurveyDocument& document, QWidget* parent = nullptr, TankTableReader reader = readTankTables);
    ~TankTablesDialog() override;

    // The list being edited.
    const std::vector<Tank>& workingTanks() const { return m_tanks; }
    bool changed() const;
    int currentTank() const { return m_current; }
    void chooseTank(int index);

    // Answers the dialog's questions ("Discard the changes to the tanks?" before Cancel drops
    // changes, and before OK drops the worksheet readings of removed tanks); true goes on. A
    // message box asks unless a test answers.
    using Answerer = std::function<bool(const QString& question)>;
    void setAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }

    QTableWidget* tankList() const { return m_list; }
    QPushButton* addTankButton() const { return m_addTank; }
    QPushButton* removeTankButton() const { return m_removeTank; }
    QPushButton* importButton() const { return m_import; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* kindChooser() const { return m_kind; }
    QComboBox* readingTypeChooser() const { return m_readingType; }
    QWidget* ullageRow() const { return m_ullageRow; }
    QLineEdit* ullageField() const { return m_ullage; }
    QTableView* grid() const { return m_grid; }
    TankCalibrationModel* model() const { return m_model; }
    QPushButton* addRowButton() const { return m_addRow; }
    QPushButton* removeRowButton() const { return m_removeRow; }
    QLineEdit* trimField() const { return m_trim; }
    QPushButton* addTrimButton() const { return m_addTrim; }
    QPushButton* setTrimButton() const { return m_setTrim; }
    QPushButton* removeTrimButton() const { return m_removeTrim; }
    QLabel* messageLabel() const { return m_message; }
    QPlainTextEdit* warningsText() const { return m_warnings; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Pastes cells copied from a spreadsheet or a PDF at the grid's current cell (Ctrl+V).
    void pasteIntoGrid(const QString& text);

    // Whether a workbook is being read (off the user-interface thread; Import and OK wait for it).
    bool importing() const { return m_importing; }

    void accept() override;
    void reject() override;

Q_SIGNALS:
    // A workbook's reading has ended and its outcome is shown (tables merged, or why not).
    void importFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildListSide();
    QWidget* buildTankSide();
    void rebuildList();
    void refreshListRow(int index);
    void refreshTankFields();
    void refreshButtons();
    void addTank();
    void removeTank();
    void importWorkbook();
    void applyImport(const QString& path, TankTableImport imported);
    void showFailure(const QString& text);
    void showNote(const QString& text);
    void clearMessage();
    std::optional<double> typedTrim();
    int currentVolumeColumn() const;

    SurveyDocument& m_document;
    SurveyModel& m_state;
    TankTableReader m_reader;
    bool ask(const QString& question, const QString& goOn);

    Answerer m_answerer;
    std::vector<Tank> m_tanks;
    // Per working tank, the name it has in the state's list (empty for a tank added here): a
    // renamed tank keeps the survey lines that read it.
    std::vector<QString> m_origins;
    int m_current = -1;
    bool m_importing = false;
    // The running import's; cancelled when the dialog is closed or goes.
    std::shared_ptr<HydroReadControl> m_importControl;

    QTableWidget* m_list = nullptr;
    QPushButton* m_addTank = nullptr;
    QPushButton* m_removeTank = nullptr;
    QPushButton* m_import = nullptr;
    QWidget* m_tankSide = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_readingType = nullptr;
    QWidget* m_ullageRow = nullptr;
    QLineEdit* m_ullage = nullptr;
    QTableView* m_grid = nullptr;
    TankCalibrationModel* m_model = nullptr;
    QPushButton* m_addRow = nullptr;
    QPushButton* m_removeRow = nullptr;
    QLineEdit* m_trim = nullptr;
    QPushButton* m_addTrim = nullptr;
    QPushButton* m_setTrim = nullptr;
    QPushButton* m_removeTrim = nullptr;
    QLabel* m_message = nullptr;
    QPlainTextEdit* m_warnings = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens "Vessel tanks" over the parent, window-modal, for the state's tanks; it deletes itself
// when closed.
void showTankTablesDialog(SurveyDocument& document, QWidget* parent);

} // namespace keltora
