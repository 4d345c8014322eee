#pragma once

#include "report/report_tanks.h"

#include <QByteArray>
#include <QPointer>
#include <QScrollArea>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace keltora {

class CargoUncertaintySection;
class SurveyDocument;
class SurveyModel;
class ReportCard;
class ReportServices;
struct DraftReportSurvey;

// The "Report" tab: the action row, the title banner, the particulars and the place, both survey
// panels (side by side from 850 pixels of page width, stacked below; each with when it was read,
// the observed readings and its corrections named with their direction), the cargo result and the
// signature blocks. The page is laid out once; a refresh only sets its texts and colours.
// It follows the survey while it is shown: a state update or an edit of any input refreshes
// it, and a survey whose inputs changed after its calculation is marked "Inputs changed —
// recalculate" with its figures dashed. While the page is hidden a change only marks it
// stale, and showing it refreshes it once.
class DraftReportView : public QScrollArea
{
    Q_OBJECT
public:
    // Page width from which the two survey panels stand side by side.
    static constexpr int sideBySideWidth = 850;

    explicit DraftReportView(SurveyDocument* document, QWidget* parent = nullptr);
    ~DraftReportView() override;

    // Tests answer the image and print dialogs through their own services; nullptr restores Qt's.
    void setReportServices(ReportServices* services);

    // The warning on the vessel's constant from its history, asked at every refresh and export;
    // the shell hands in the vessel library's. constantChecked() refreshes the page for a new answer.
    void setConstantWarning(std::function<QString()> warning);
    void constantChecked();
    QLabel* constantLabel() const { return m_constant; }
    QLabel* constantWarningLabel() const { return m_constantWarning; }

    // The actions of the buttons.
    void exportPdf();
    void printReport();
    void pickCompanyLogo();
    void removeCompanyLogo();

    QPushButton* selectLogoButton() const { return m_selectLogo; }
    QPushButton* removeLogoButton() const { return m_removeLogo; }
    QPushButton* exportPdfButton() const { return m_exportPdf; }
    QPushButton* printButton() const { return m_print; }
    CargoUncertaintySection* uncertaintySection() const { return m_uncertainty; }

    // How often the page has been refreshed since it was built (one refresh at construction).
    int refreshCount() const { return m_refreshCount; }
    // Whether a change is waiting for the page to be shown.
    bool isStale() const { return m_stale; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SurveyPanel
    {
        QLabel* notice = nullptr;
        QLabel* readingChecks = nullptr; // the odd readings of the survey, hidden when there are none
        QLabel* lightFlag = nullptr; // a net displacement below the lightship, hidden otherwise
        std::vector<QLabel*> record; // when it was read and the observed readings, in recordRowNames() order
        QLabel* markWorking = nullptr; // the mark corrections with their directions
        QLabel* displacementWorking = nullptr; // the displacement's corrections with their directions
        std::array<QLabel*, 3> tiles {};
        std::vector<QLabel*> values; // main rows, then the calculation details
        QLabel* method = nullptr; // how the hydrostatics were read
        QWidget* comparison = nullptr; // the even-keel comparison, shown with trimmed tables only
        std::vector<QLabel*> comparisonValues;
        QWidget* tanks = nullptr; // the tank lines, shown for a survey that has them
        QWidget* tankList = nullptr;
        ReportTankTable shownTanks;
    };

    void build();
    SurveyPanel* buildSurveyPanel(QWidget* card, bool initial);
    void changed();
    void refresh();
    void fillSurveyPanel(SurveyPanel& panel, const DraftReportSurvey& survey, bool stale, const QStringList& checks,
        const ReportTankTable& tanks, const QString& keelThickness);
    void fillTanks(SurveyPanel& panel, const ReportTankTable& tanks);

    SurveyDocument* m_document;
    SurveyModel* m_state;
    std::unique_ptr<ReportServices> m_qtServices;
    ReportServices* m_services;
    QPushButton* m_selectLogo = nullptr;
    QPushButton* m_removeLogo = nullptr;
    QPushButton* m_exportPdf = nullptr;
    QPushButton* m_print = nullptr;

    QLabel* m_logo = nullptr;
    std::optional<QByteArray> m_shownLogo;
    bool m_logoShown = false;
    QLabel* m_vesselName = nullptr;
    QLabel* m_voyage = nullptr;
    std::array<QLabel*, 5> m_particulars {};
    QLabel* m_place = nullptr;
    SurveyPanel m_initial;
    SurveyPanel m_final;
    ReportCard* m_resultCard = nullptr;
    QLabel* m_headline = nullptr;
    QLabel* m_constant = nullptr;
    QLabel* m_constantWarning = nullptr;
    std::function<QString()> m_constantWarningSource;
    QLabel* m_initialNet = nullptr;
    QLabel* m_finalNet = nullptr;
    CargoUncertaintySection* m_uncertainty = nullptr;
    std::array<QLabel*, 3> m_signatureNames {};

    bool m_stale = false;
    bool m_refreshQueued = false;
    int m_refreshCount = 0;
};

} // namespace keltora
