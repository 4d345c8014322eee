#include "keltora_home.h"

#include "common/asset_paths.h"
#include "common/ui/icon_painter.h"
#include "common/ui/message_bar.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "hydro/ui/hydro_import_warnings_dialog.h"
#include "hydro/ui/hydrostatic_data_view.h"
#ifdef KELTORA_VESSEL_LIBRARY
#include "library/imo_number.h"
#include "library/library_desk.h"
#include "library/ui/survey_constant_note.h"
#include "library/ui/vessels_page.h"
#endif
#include "report/ui/draft_report_view.h"
#include "tanks/ui/tank_tables_dialog.h"
#include "trimming/ui/final_trimming_view.h"
#include "vessel3d/ui/ship_draft_3d_view.h"
#include "vessel3d/ui/ship_plan_preview.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"
#include "workspace/ui/draft_survey_form_view.h"
#include "workspace/ui/information_dialogs.h"
#include "workspace/ui/information_page.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace keltora {

namespace {

// The logo clipped to rounded corners at its shown size, from its 128-pixel copy
// (tools/assets/scale_logo.cpp): decoding the 512-pixel logo took a fortieth of the start. Qt's
// own PNG reader reads it: guessing the format would load every image plug-in at start first.
QPixmap roundedLogo(int size)
{
    QImageReader reader(assetPath(QStringLiteral("assets/logo/keltora_logo_title.png")), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap source = QPixmap::fromImage(reader.read());
    QPixmap rounded(size, size);
    rounded.fill(Qt::transparent);
    if (source.isNull())
        return rounded;
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(0, 0, size, size), source);
    return rounded;
}

// The tab widget's page stack. A screen built inside it stays where it is when its tab is added;
// one built elsewhere is moved there, and the move styles and polishes every one of its widgets
// a second time (a seventh of the start).
QWidget* pageStack(QTabWidget* tabs)
{
    return tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// A screen that lays itself out to the page's height (a table that fills it) but has a floor below
// which it cannot shrink. In this area that floor no longer holds the window taller than a
// 720-pixel screen: the screen takes the page's height, or its floor and a scroll bar when the
// page is lower. (A resizable QScrollArea would give it its preferred height, which for a
// screen of wrapped labels is far more than the floor.)
class ScrolledWhenShort : public QScrollArea
{
public:
    explicit ScrolledWhenShort(QWidget* parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("screenScroll"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(false);
    }

protected:
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fitScreen();
        return QScrollArea::viewportEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        fitScreen();
        QScrollArea::showEvent(event);
    }

private:
    void fitScreen()
    {
        if (QWidget* screen = widget()) {
            const QSize floor = screen->minimumSizeHint();
            screen->resize(
                std::max(viewport()->width(), floor.width()), std::max(viewport()->height(), floor.height()));
        }
    }
};

// The screen is built inside the area, so it is styled once.
QWidget* scrolledWhenShort(QWidget* pages, const std::function<QWidget*(QWidget* parent)>& build)
{
    auto* area = new ScrolledWhenShort(pages);
    area->setWidget(build(area->viewport()));
    return area;
}

} // namespace

// The page of a tab whose screen is built the first time the tab is shown: a start-up does not
// pay for pages the user has not opened yet. The screen is made inside the page, so it is styled
// once.
class LazyScreen : public QWidget
{
public:
    LazyScreen(std::function<QWidget*(QWidget* page)> build, QWidget* parent)
        : QWidget(parent)
        , m_build(std::move(build))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    QWidget* screen() const { return m_screen; }

    QWidget* build()
    {
        if (!m_screen && m_build) {
            m_screen = std::exchange(m_build, nullptr)(this);
            m_screen->setAccessibleName(accessibleName());
            layout()->addWidget(m_screen);
            // A page already shown has shown its children; the new screen is shown with them.
            if (isVisible())
                m_screen->show();
        }
        return m_screen;
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        build();
        QWidget::showEvent(event);
    }

private:
    std::function<QWidget*(QWidget* page)> m_build;
    QWidget* m_screen = nullptr;
};

KeltoraHome::KeltoraHome(SurveyDocument& document, QWidget* parent)
    : QWidget(parent)
    , m_document(&document)
    , m_state(&document.model())
    , m_tabs(new QTabWidget(this))
    , m_messageBar(new MessageBar(this))
{
    setObjectName(QStringLiteral("keltoraHome"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());

    m_tabs->setObjectName(QStringLiteral("mainTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->tabBar()->setDrawBase(false);
    m_tabs->tabBar()->setAccessibleName(QStringLiteral("Main tabs"));
    // One line per tab, in the order of the tab bar, each screen built inside the page stack.
    QWidget* const pages = pageStack(m_tabs);
    auto* form = new DraftSurveyFormView(m_document, makeShipPlanPreview, pages);
    // The worksheet's "Edit tanks" opens the vessel's tank tables, which the hydrostatic screens own.
    form->setTankEditor([this](QWidget* parent) { showTankTablesDialog(*m_document, parent); });
    m_form = form;
#ifdef KELTORA_VESSEL_LIBRARY
    // The IMO number is checked by its check digit while it is typed.
    form->setImoCheck([](const QString& text) { return checkImoNumber(text).failure; });
#endif
    addScreen(QStringLiteral("Draft Survey"), form);
    // The other screens are built when their tab is first shown.
    addLazyScreen(QStringLiteral("Hydrostatic"), [this](QWidget* page) {
        return scrolledWhenShort(page, [this](QWidget* parent) { return new HydrostaticDataView(m_document, parent); });
    });
    addLazyScreen(QStringLiteral("Report"), [this](QWidget* page) {
        auto* report = new DraftReportView(m_document, page);
        if (m_prepareReport)
            m_prepareReport(report);
        return report;
    });
    addLazyScreen(
        QStringLiteral("3D Vessel"), [this](QWidget* page) { return new ShipDraft3DScreen(*m_document, page); });
    addLazyScreen(
        QStringLiteral("Final Trimming"), [this](QWidget* page) { return new FinalTrimmingView(m_document, page); });
    addLazyScreen(QStringLiteral("Information"), [this](QWidget* page) { return new InformationPage(m_state, page); });
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs, 1);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 8, 16, 12);
    foot->addWidget(m_messageBar);
    layout->addLayout(foot);

    // On every tab: Ctrl+O opens, Ctrl+S saves to the survey's own file once it has one (else asks
    // where), Ctrl+Shift+S asks where.
    auto* openShortcut = new QShortcut(QKeySequence::Open, this);
    connect(openShortcut, &QShortcut::activated, m_document, &SurveyDocument::openSurvey);
    auto* saveShortcut = new QShortcut(QKeySequence::Save, this);
    connect(saveShortcut, &QShortcut::activated, m_document, &SurveyDocument::saveSurveyToItsFile);
    auto* saveAsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    connect(saveAsShortcut, &QShortcut::activated, m_document, &SurveyDocument::saveSurvey);

    connect(m_document, &SurveyDocument::messageRequested, m_messageBar, &MessageBar::showMessage);
    connect(m_messageBar, &MessageBar::detailsRequested, this, &KeltoraHome::showDetails);
}

void KeltoraHome::addScreen(const QString& label, QWidget* screen)
{
    screen->setAccessibleName(label);
    m_tabs->addTab(screen, label);
}

void KeltoraHome::addLazyScreen(const QString& label, std::function<QWidget*(QWidget* page)> build)
{
    addScreen(label, new LazyScreen(std::move(build), pageStack(m_tabs)));
}

void KeltoraHome::setVesselLibrary(LibraryDesk* desk)
{
#ifdef KELTORA_VESSEL_LIBRARY
    if (!desk)
        return;
    m_form->setLibrarySave([desk]() { desk->saveToLibrary(); });
    std::vector<QPointer<SurveyConstantNote>> notes;
    for (Survey survey : {Survey::initial, Survey::final}) {
        auto* note = new SurveyConstantNote(*desk, survey);
        m_form->addToSurveyCard(survey, note);
        notes.emplace_back(note);
    }
    // The report states the constant itself; the warning is the light survey's card's, checked
    // against the vessel's history in the library.
    m_prepareReport = [notes](QWidget* screen) {
        auto* report = static_cast<DraftReportView*>(screen);
        report->setConstantWarning([notes]() {
            // Only the light survey's note checks the history; the other's warning stays empty.
            for (const auto& note : notes) {
                if (note && note->shown().check.outside)
                    return note->shown().check.warning;
            }
            return QString();
        });
        for (const auto& note : notes) {
            if (note)
                QObject::connect(note, &SurveyConstantNote::historyChecked, report, &DraftReportView::constantChecked);
        }
    };
    // Before the Information tab, which stays last.
    auto* page = new LazyScreen([desk](QWidget* parent) { return new VesselsPage(*desk, parent); }, pageStack(m_tabs));
    const QString label = QStringLiteral("Vessels");
    page->setAccessibleName(label);
    m_tabs->insertTab(m_tabs->count() - 1, page, label);
#else
    (void)desk;
#endif
}

QWidget* KeltoraHome::screen(int index) const
{
    QWidget* page = m_tabs->widget(index);
    if (auto* lazy = dynamic_cast<LazyScreen*>(page))
        return lazy->screen();
    return page;
}

QWidget* KeltoraHome::builtScreen(int index)
{
    QWidget* page = m_tabs->widget(index);
    if (auto* lazy = dynamic_cast<LazyScreen*>(page))
        return lazy->build();
    return page;
}

QWidget* KeltoraHome::buildTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 12, 10);

    auto* logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("titleLogo"));
    logo->setPixmap(roundedLogo(42));
    logo->setFixedSize(42, 42);
    logo->setAccessibleName(QStringLiteral("Keltora logo"));

    auto* name = new QLabel(QStringLiteral("Keltora"), bar);
    name->setObjectName(QStringLiteral("titleName"));
    name->setFont(theme::font(30, true));
    kit::setTextColour(name, theme::lightBlue);

    m_informationButton = new QToolButton(bar);
    m_informationButton->setObjectName(QStringLiteral("informationButton"));
    m_informationButton->setIcon(scaledIcon(Icon::information, theme::lightBlue));
    m_informationButton->setIconSize(QSize(26, 26));
    m_informationButton->setAutoRaise(true);
    m_informationButton->setToolTip(QStringLiteral("Information"));
    m_informationButton->setAccessibleName(QStringLiteral("Information"));
    m_informationButton->setPopupMode(QToolButton::InstantPopup);
    m_informationButton->setCursor(Qt::PointingHandCursor);
    auto* menu = new QMenu(m_informationButton);
    QAction* about = menu->addAction(QStringLiteral("About Keltora"));
    about->setData(QStringLiteral("about"));
    QAction* eula = menu->addAction(QStringLiteral("License Agreement"));
    eula->setData(QStringLiteral("eula"));
    connect(about, &QAction::triggered, this, [this]() { showAboutDialog(this); });
    connect(eula, &QAction::triggered, this, [this]() { showLicenseDialog(this); });
    m_informationButton->setMenu(menu);

    // Logo and name centred; the button's width mirrored on the left keeps them centred.
    auto* balance = new QWidget(bar);
    balance->setFixedWidth(40);
    m_informationButton->setFixedWidth(40);
    row->addWidget(balance);
    row->addStretch(1);
    row->addWidget(logo);
    row->addSpacing(12);
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(m_informationButton);
    return bar;
}

void KeltoraHome::showDetails(const QString& details)
{
    // Only imports with warnings carry details: the bulleted warnings.
    showHydroImportWarningsText(this, details);
}

} // namespace keltora
