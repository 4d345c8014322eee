#include "keltora_app.h"

#include "common/asset_paths.h"
#include "common/preferences_scope.h"
#include "common/ui/enter_presses_button.h"
#include "common/ui/focused_control_in_view.h"
#include "common/ui/qt_file_dialogs.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/user_message.h"
#include "entry/ui/keltora_home.h"
#include "entry/ui/open_source_notices_dialog.h"
#ifdef KELTORA_VESSEL_LIBRARY
#include "library/library_connection.h"
#include "library/library_desk.h"
#include "library/library_settings.h"
#endif
#include "workspace/particulars_store.h"
#include "workspace/survey_change_tracker.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"
#include "workspace/survey_prompts.h"
#include "workspace/survey_recovery.h"
#include "workspace/ui/qt_survey_prompts.h"
#include "workspace/unsaved_changes_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace keltora {

namespace {

// The window property by which the host holds back the first frame (host/main_window.h).
constexpr const char* startPendingProperty = "keltoraStartPending";

} // namespace

KeltoraApp::KeltoraApp(std::unique_ptr<ParticularsStore> surveyBox, QWidget* window)
    : QWidget(window)
    , m_window(window)
    , m_surveyBox(std::move(surveyBox))
    , m_fileDialogs(std::make_unique<QtFileDialogs>(this))
    , m_state(std::make_unique<SurveyModel>())
    , m_document(new SurveyDocument(*m_state, m_state.get()))
    , m_home(std::make_unique<KeltoraHome>(*m_document, this))
    , m_tracker(std::make_unique<SurveyChangeTracker>(*m_document))
{
    m_document->setParticularsStore(m_surveyBox.get());
    m_document->setFileDialogs(m_fileDialogs.get());
    setObjectName(QStringLiteral("keltoraApp"));
    EnterPressesButton::install(this);
    FocusedControlInView::install(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_home.get());
    if (window) {
        window->setWindowTitle(QStringLiteral("Keltora"));
        auto* windowLayout = window->layout();
        if (!windowLayout) {
            windowLayout = new QVBoxLayout(window);
            windowLayout->setContentsMargins(0, 0, 0, 0);
        }
        windowLayout->addWidget(this);
        // The survey's file name, with a mark while it has unsaved changes.
        connect(m_tracker.get(), &SurveyChangeTracker::windowTitleChanged, window, &QWidget::setWindowTitle);
    }
    // The information menu's last entry: the open-source components and their licences.
    if (QMenu* menu = m_home->informationButton()->menu()) {
        QAction* notices = menu->addAction(QStringLiteral("Open-source licences"));
        notices->setData(QStringLiteral("notices"));
        connect(notices, &QAction::triggered, this, [this]() { showOpenSourceNoticesDialog(this); });
    }
}

KeltoraApp::~KeltoraApp()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_document->setReplaceGuard({});
}

void KeltoraApp::useVesselLibrary(LibraryConnection* connection)
{
#ifdef KELTORA_VESSEL_LIBRARY
    if (m_library || !connection)
        return;
    m_library = connection;
    m_library->setParent(this);
    m_libraryDesk = new LibraryDesk(*m_document, *m_library, m_library);
    connect(m_library, &LibraryConnection::unavailable, this, [this](const QString& message) {
        m_document->showMessage({QStringLiteral("Keltora works without its vessel library this time: ") + message,
            MessageKind::importFailure, {}});
    });
    m_home->setVesselLibrary(m_libraryDesk);
    m_library->open();
#else
    (void)connection;
#endif
}

void KeltoraApp::setFileDialogs(FileDialogs* dialogs)
{
    m_document->setFileDialogs(dialogs ? dialogs : m_fileDialogs.get());
}

void KeltoraApp::prepareToolkit()
{
    setPreferencesScope();
    const QDir fonts(assetPath(QStringLiteral("assets/fonts")));
    for (const QString& file : fonts.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qWarning("keltora: the font %s could not be loaded", qPrintable(file));
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(theme::font(14));

    QPalette palette;
    palette.setColor(QPalette::Window, theme::background);
    palette.setColor(QPalette::WindowText, theme::text);
    palette.setColor(QPalette::Base, theme::fieldFill);
    palette.setColor(QPalette::AlternateBase, theme::surface);
    palette.setColor(QPalette::Text, theme::text);
    palette.setColor(QPalette::PlaceholderText, theme::mutedText);
    palette.setColor(QPalette::Button, theme::card);
    palette.setColor(QPalette::ButtonText, theme::text);
    palette.setColor(QPalette::ToolTipBase, theme::card);
    palette.setColor(QPalette::ToolTipText, theme::text);
    palette.setColor(QPalette::Highlight, theme::cyan.darker(160));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, theme::lightBlue);
    palette.setColor(QPalette::Disabled, QPalette::Text, theme::mutedText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme::mutedText);
    QApplication::setPalette(palette);

    style::ensureApplicationStyleSheet();
}

int KeltoraApp::start(QWidget* window, const QStringList& arguments)
{
    prepareToolkit();
    std::unique_ptr<ParticularsStore> surveyBox;
    QString storeNotice;
    try {
        surveyBox = ParticularsStore::open(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        storeNotice = surveyBox->openingNotice();
    } catch (const StoreOpenError& error) {
        if (error.lockedByAnother()) {
            const QString text = QStringLiteral("Keltora is already running.");
            std::fprintf(stderr, "keltora: %s\n", qPrintable(text));
            QMessageBox::critical(nullptr, QStringLiteral("Keltora"), text);
            return 1;
        }
        // The store is never read back: Keltora works without it for this run.
        storeNotice = QStringLiteral("Keltora works without its particulars store this time: ") + error.message();
        std::fprintf(stderr, "keltora: %s\n", qPrintable(storeNotice));
    }
    auto* app = new KeltoraApp(std::move(surveyBox), window);
    const bool restored = app->guardUnsavedWork(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), std::make_unique<QtSurveyPrompts>(window));
    // Restored work is not replaced by the file named on the command line.
    if (!restored)
        app->openArguments(arguments);
    if (!storeNotice.isEmpty())
        app->document()->showMessage({storeNotice, MessageKind::importFailure, {}});
#ifdef KELTORA_VESSEL_LIBRARY
    app->useVesselLibrary(new LibraryConnection(savedLibraryAddress()));
#endif
    return 0;
}

bool KeltoraApp::guardUnsavedWork(const QString& recoveryFolder, std::unique_ptr<SurveyPrompts> prompts)
{
    if (m_guard)
        return false;
    m_prompts = std::move(prompts);
    m_guard = std::make_unique<UnsavedChangesGuard>(*m_document, *m_tracker, *m_prompts);
    m_recovery = std::make_unique<SurveyRecovery>(*m_document, *m_tracker, recoveryFolder);
    m_document->setReplaceGuard([guard = QPointer<UnsavedChangesGuard>(m_guard.get())](std::function<void()> proceed) {
        if (guard)
            guard->confirm(std::move(proceed));
    });
    if (m_window)
        m_window->installEventFilter(this);
    return m_recovery->offerRestore(*m_prompts);
}

bool KeltoraApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::Close || !m_guard)
        return QWidget::eventFilter(watched, event);
    if (m_closeApproved || !m_tracker->isDirty()) {
        // A clean exit: nothing is left to recover. The event goes on to the window. The window
        // going away deactivates the application, which must not write the discarded work again.
        QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, m_recovery.get(), nullptr);
        m_recovery->discard();
        return false;
    }
    event->ignore();
    m_guard->confirm([self = QPointer<KeltoraApp>(this)]() {
        // Closed again once this close event is over (a close cannot start inside another).
        QMetaObject::invokeMethod(
            self,
            [self]() {
                if (!self || !self->m_window)
                    return;
                self->m_closeApproved = true;
                self->m_window->close();
                self->m_closeApproved = false;
            },
            Qt::QueuedConnection);
    });
    return true;
}

void KeltoraApp::openArguments(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return;
    // The host waits with the first frame until the survey is in (or could not be read), so the
    // window never appears with an empty form that fills a moment later.
    if (m_window)
        m_window->setProperty(startPendingProperty, true);
    connect(
        m_document, &SurveyDocument::surveyFileFinished, this,
        [this]() {
            if (m_window)
                m_window->setProperty(startPendingProperty, false);
        },
        Qt::SingleShotConnection);
    m_document->openSurveyPath(arguments.first());
}

} // namespace keltora
