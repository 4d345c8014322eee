#pragma once

#include "library/library_records.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace keltora {

class ConstantPlot;
class LibraryDesk;
class VesselListModel;

// The "Vessels" tab: the library's vessels with a search by name or IMO number; the chosen
// vessel's particulars and tables, its surveys (date, port, cargo, constant) and a plot of its
// constants; "New survey" from it, "Open" of an earlier survey, and a vessel sent to or taken
// from a file. It reads the library again whenever something was written to it.
class VesselsPage : public QWidget
{
    Q_OBJECT
public:
    explicit VesselsPage(LibraryDesk& desk, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QTableView* vesselList() const { return m_list; }
    VesselListModel* vesselModel() const { return m_model; }
    QTableWidget* surveyList() const { return m_surveys; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* vesselTitle() const { return m_title; }
    QLabel* particularsLabel() const { return m_particulars; }
    ConstantPlot* constantPlot() const { return m_plot; }
    QPushButton* newSurveyButton() const { return m_newSurvey; }
    QPushButton* openSurveyButton() const { return m_openSurvey; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* importButton() const { return m_import; }

    // The vessel chosen in the list, and its surveys as last read.
    std::optional<qint64> chosenVessel() const { return m_chosen; }
    const std::vector<LibrarySurvey>& shownSurveys() const { return m_shownSurveys; }

    // Reads the list of vessels again (also on every change of the library).
    void reload();

Q_SIGNALS:
    // The list, and a vessel's details, have been read and shown.
    void vesselsShown();
    void vesselShown();

private:
    void showVessel(qint64 id);
    void clearVessel();
    void chooseRow(int row);
    void newSurvey();
    void openSurvey();
    void exportVessel();
    void importVessel();

    LibraryDesk& m_desk;
    QLineEdit* m_search;
    QTableView* m_list;
    VesselListModel* m_model;
    QLabel* m_status;
    QLabel* m_title;
    QLabel* m_particulars;
    QTableWidget* m_surveys;
    ConstantPlot* m_plot;
    QPushButton* m_newSurvey;
    QPushButton* m_openSurvey;
    QPushButton* m_export;
    QPushButton* m_import;
    std::optional<qint64> m_chosen;
    std::vector<LibrarySurvey> m_shownSurveys;
};

} // namespace keltora
