#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QTabWidget;
class QToolButton;

namespace keltora {

class DraftSurveyFormView;
class LibraryDesk;
class SurveyDocument;
class SurveyModel;
class MessageBar;

// The main screen: the title bar with the logo and the information menu, the six tabs, and
// the message at the foot of the window, all over the survey job it is handed.
class KeltoraHome : public QWidget
{
    Q_OBJECT
public:
    explicit KeltoraHome(SurveyDocument& document, QWidget* parent = nullptr);

    SurveyModel* state() const { return m_state; }
    SurveyDocument* document() const { return m_document; }
    QTabWidget* tabs() const { return m_tabs; }
    MessageBar* messageBar() const { return m_messageBar; }
    QToolButton* informationButton() const { return m_informationButton; }

    // The screen of a tab: every screen but the Draft Survey form is built the first time its
    // tab is shown, and until then this is nullptr for it.
    QWidget* screen(int index) const;
    // The screen of a tab, built now if its tab has not been shown yet.
    QWidget* builtScreen(int index);

    DraftSurveyFormView* form() const { return m_form; }
    // Adds the "Vessels" tab (built when first shown), "Save to library" beside "Save" and the
    // constant on the light survey's card, all over the desk's library.
    void setVesselLibrary(LibraryDesk* desk);

private:
    QWidget* buildTitleBar();
    void addScreen(const QString& label, QWidget* screen);
    // A tab whose screen `build` makes inside the tab's page when the tab is first shown.
    void addLazyScreen(const QString& label, std::function<QWidget*(QWidget* page)> build);
    void showDetails(const QString& details);

    SurveyDocument* m_document;
    SurveyModel* m_state;
    QTabWidget* m_tabs;
    MessageBar* m_messageBar;
    QToolButton* m_informationButton = nullptr;
    DraftSurveyFormView* m_form = nullptr;
    // Given to the Report screen when it is built (the constant's warning from the library).
    std::function<void(QWidget* report)> m_prepareReport;
};

} // namespace keltora
