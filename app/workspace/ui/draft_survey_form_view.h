#pragma once

#include "common/ui/icon_painter.h"
#include "workspace/survey_form_data.h"

#include <QColor>
#include <QScrollArea>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QTimer;

namespace keltora {

class CargoResultStrip;
class DeductiblesWorksheet;
class DraftSurveyLayoutBase;
class DraftSurveyOffsetWarnings;
class DraftSurveyReadingWarnings;
class DraftSurveySplitLayout;
class DraftSurveyWrapRowLayout;
class FloatingLabelField;
class JobUncertaintyWorker;
class SurveyDocument;
class SurveyModel;
class SurveyResultFigures;

// The "Draft Survey" tab: the banner with "Open" and "Save", the vessel and voyage particulars,
// the cards of the initial and the final survey with their readings, offsets (and offset
// warnings), deductions and calculate buttons, and the deductibles worksheets of both surveys
// below them. Every input edits the state's text field live; the form keeps no survey data of
// its own. A deduction that a survey's tank lines give shows their weight, computed and not
// editable, and leads to the survey's worksheet.
class DraftSurveyFormView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int maximumContentWidth = 1600;
    static constexpr int cardsSideBySideFrom = 1150;
    static constexpr int cardGap = 16;
    static constexpr int previewBesideReadingsFrom = 510;
    static constexpr int previewColumnWidth = 195;
    static constexpr int previewBoxHeight = 260;

    // Makes the plan preview that fills a survey's preview box; the shell hands in the vessel
    // subsystem's preview, so that the form does not reach up to it.
    using PlanPreviewFactory = std::function<QWidget*(SurveyModel& state, Survey survey, QWidget* parent)>;

    DraftSurveyFormView(SurveyDocument* document, PlanPreviewFactory planPreview, QWidget* parent = nullptr);

    // Opens the editor of the vessel's tanks over `parent`; the shell hands in the hydrostatic
    // subsystem's dialog. Without one the "Edit tanks" button is hidden.
    using TankEditor = std::function<void(QWidget* parent)>;
    void setTankEditor(TankEditor editor);

    // Checks the typed IMO number: the reason it is not one, or an empty text (an empty field is
    // never checked). The shell hands in the vessel library's check; without one nothing is said.
    using ImoCheck = std::function<QString(const QString& text)>;
    void setImoCheck(ImoCheck check);
    // Shows "Save to library" beside "Save", running `save` when pressed.
    void setLibrarySave(std::function<void()> save);
    // Puts a widget of another screen on a survey's card, above its calculate button.
    void addToSurveyCard(Survey survey, QWidget* widget);

    // What the form was handed at the last rebuild of the main screen.
    const std::vector<DraftFormField>& particulars() const { return m_particulars; }
    const SurveyFormData& surveyData(Survey survey) const
    {
        return survey == Survey::initial ? m_initialSurvey : m_finalSurvey;
    }
    TextField* lbp() const { return m_lbp; }

    // The box of a survey's plan preview, previewBoxHeight high; a widget put into its layout
    // fills it.
    QWidget* planPreviewBox(Survey survey) const;

    QWidget* content() const { return m_content; }
    QWidget* surveyCardWidget(Survey survey) const;
    QWidget* readingsBlock(Survey survey) const;
    DraftSurveyOffsetWarnings* offsetWarningsBox(Survey survey) const;
    DraftSurveyReadingWarnings* readingWarningsBox(Survey survey) const;
    QPushButton* calculateButton(Survey survey) const;
    // Under a card's calculate button: the survey's stored figures, current or marked stale; and
    // under the cards the cargo weight between the surveys.
    SurveyResultFigures* resultFigures(Survey survey) const;
    CargoResultStrip* cargoResultStrip() const { return m_cargoStrip; }
    // The "Deductibles" section, its note while the vessel has no tanks, its "Edit tanks" button
    // and the worksheet of each survey.
    QWidget* deductiblesSection() const { return m_deductibles; }
    QLabel* noTanksNote() const { return m_noTanks; }
    QPushButton* editTanksButton() const { return m_editTanks; }
    DeductiblesWorksheet* deductiblesWorksheet(Survey survey) const;
    bool worksheetsSideBySide() const;
    // A survey's deduction input (fuel oil, diesel oil, fresh water, ballast water or others).
    FloatingLabelField* deductionField(Survey survey, SurveyRole role) const;
    QPushButton* openButton() const { return m_openButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* saveToLibraryButton() const { return m_saveToLibrary; }
    // The operation (loading or discharging) and what is said under the IMO number when it is wrong.
    QComboBox* operationBox() const { return m_operation; }
    QLabel* imoMessage() const { return m_imoMessage; }
    // Every input of the form in tab order.
    const std::vector<FloatingLabelField*>& inputs() const { return m_inputs; }

    // The width-dependent arrangement at the present size.
    bool cardsSideBySide() const;
    bool previewBesideReadings(Survey survey) const;
    bool bannerWrapped() const;

Q_SIGNALS:
    // The survey records were taken afresh after a state update (new vessel name for the plan
    // previews, new mark corrections).
    void formDataRebuilt();

private:
    struct CardParts
    {
        QWidget* card = nullptr;
        QWidget* readings = nullptr;
        DraftSurveySplitLayout* readingsLayout = nullptr;
        QWidget* previewBox = nullptr;
        DraftSurveyOffsetWarnings* warnings = nullptr;
        DraftSurveyReadingWarnings* readingWarnings = nullptr;
        QPushButton* calculate = nullptr;
        SurveyResultFigures* results = nullptr;
        QVBoxLayout* layout = nullptr;
        std::array<FloatingLabelField*, 5> deductions {}; // in the order of deductionRoles
    };

    void rebuildFormData();
    QWidget* buildBanner();
    // A titled panel whose body `buildBody` makes inside it.
    QWidget* panelBox(
        const QString& title, const std::function<QWidget*(QWidget* panel)>& buildBody, Icon icon = Icon::ship);
    QWidget* buildDeductibles();
    QWidget* buildDeductiblesBody(QWidget* panel);
    void buildWorksheets();
    // Works the worksheets out again and shows the deductions their lines give.
    void refreshTanks();
    void showDeductionsFromTanks();
    void showTanksBar();
    // Shows every stored result against the inputs as they now stand.
    void showResults();
    void goToWorksheet(Survey survey);
    QWidget* grid(const std::vector<DraftFormField>& fields, int minimumCellWidth, const QColor& accent,
        const QString& namePrefix, QWidget* parent);
    FloatingLabelField* field(
        const DraftFormField& record, const QColor& accent, const QString& accessibleName, QWidget* parent);
    QWidget* heading(Icon icon, const QString& title, const QColor& accent, int pixelSize, QWidget* parent);
    CardParts surveyCard(const SurveyFormData& survey, const SurveyFormData& other, const QString& title,
        const QColor& accent, QWidget* parent);
    QWidget* buildReadings(const SurveyFormData& survey, const QString& title, CardParts& parts, QWidget* parent);
    DraftSurveyOffsetWarnings* offsetWarnings(
        const SurveyFormData& survey, const SurveyFormData& other, QWidget* parent);
    void setTabChain();
    QWidget* buildParticulars(QWidget* panel);
    void showOperation();
    void checkImo();

    SurveyDocument* m_document;
    SurveyModel* m_state;
    PlanPreviewFactory m_planPreview;
    std::vector<DraftFormField> m_particulars;
    SurveyFormData m_initialSurvey;
    SurveyFormData m_finalSurvey;
    TextField* m_lbp;

    QWidget* m_content = nullptr;
    DraftSurveyWrapRowLayout* m_bannerLayout = nullptr;
    DraftSurveySplitLayout* m_cardsLayout = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_saveToLibrary = nullptr;
    QComboBox* m_operation = nullptr;
    QLabel* m_imoMessage = nullptr;
    ImoCheck m_imoCheck;
    std::function<void()> m_librarySave;
    CardParts m_initialCard;
    CardParts m_finalCard;
    CargoResultStrip* m_cargoStrip = nullptr;
    // Gathers the edits of a moment into one new look at the stored results.
    QTimer* m_resultsRefresh = nullptr;
    JobUncertaintyWorker* m_uncertainty = nullptr;
    std::vector<FloatingLabelField*> m_inputs;
    std::vector<QWidget*> m_tabChain;

    TankEditor m_tankEditor;
    QWidget* m_deductibles = nullptr;
    QWidget* m_tanksBar = nullptr; // the note and the button
    QLabel* m_noTanks = nullptr;
    QPushButton* m_editTanks = nullptr;
    QWidget* m_sheets = nullptr;
    DraftSurveySplitLayout* m_sheetsLayout = nullptr;
    DeductiblesWorksheet* m_initialSheet = nullptr;
    DeductiblesWorksheet* m_finalSheet = nullptr;
    // Gathers the edits of the other inputs into one new look at the worksheets.
    QTimer* m_tankRefresh = nullptr;
};

} // namespace keltora
