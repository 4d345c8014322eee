#include "information_dialogs.h"

#include "common/asset_paths.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <QWindow>

#include <algorithm>
#include <cstring>
#include <optional>

namespace keltora {

namespace {

constexpr int aboutMaximumWidth = 380;
constexpr int aboutLogoHeight = 140;
constexpr int licenseBoxWidth = 700;
constexpr int licenseBoxHeight = 500;

// Closes a dialog, like its "Close" button, when the mouse is pressed outside it.
//
// A modal dialog blocks the other windows of the application, and Qt drops a press on a blocked
// window before any application event filter sees it. So besides the application filter (presses
// that Qt does deliver) the closer watches the window system's own button presses, which reach
// native event filters before Qt's modal blocking. That is done for X11; on other window systems
// only the presses Qt delivers are seen.
class OutsideClickCloser : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit OutsideClickCloser(QDialog* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        qApp->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::NonClientAreaMouseButtonPress)
            return false;
        // A press reaches the QWindow first and then its widget; the widget decides.
        if (!watched->isWidgetType() || belongsToDialog(static_cast<QWidget*>(watched)))
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        return closeIfOutside(press->globalPosition().toPoint());
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        Q_UNUSED(result);
        if (eventType != "xcb_generic_event_t")
            return false;
        // Only while this dialog is the one blocking the application, and no menu of its own is open.
        if (QApplication::activeModalWidget() != m_dialog || QApplication::activePopupWidget())
            return false;
        const std::optional<QPointF> press = x11ButtonPress(static_cast<const unsigned char*>(message));
        if (!press)
            return false;
        return closeIfOutside((*press / m_dialog->devicePixelRatioF()).toPoint());
    }

private:
    // The root position of an X11 button press (not a wheel step) on one of this application's
    // windows, in device pixels. Qt's X11 platform takes pointer input through XInput 2 where the
    // server offers it, else through core events; both arrive here as xcb delivers them. The
    // layouts are those of the X11 protocol (xcb inserts full_sequence after the first 32 bytes
    // of a generic event).
    static std::optional<QPointF> x11ButtonPress(const unsigned char* event)
    {
        constexpr unsigned char coreButtonPress = 4; // XCB_BUTTON_PRESS
        constexpr unsigned char genericEvent = 35; // XCB_GE_GENERIC
        constexpr quint16 xiButtonPress = 4; // XI_ButtonPress

        quint32 button = 0;
        quint32 window = 0;
        QPointF root;
        const unsigned char type = event[0] & 0x7F;
        if (type == coreButtonPress) {
            button = event[1];
            window = read<quint32>(event, 12);
            root = QPointF(read<qint16>(event, 20), read<qint16>(event, 22));
        } else if (type == genericEvent && read<quint16>(event, 8) == xiButtonPress) {
            button = read<quint32>(event, 16);
            window = read<quint32>(event, 24);
            root = QPointF(read<qint32>(event, 36) / 65536.0, read<qint32>(event, 40) / 65536.0);
        } else {
            return std::nullopt;
        }
        if (button >= 4 && button <= 7) // wheel steps, not a click
            return std::nullopt;
        if (!isOwnWindow(window))
            return std::nullopt;
        return root;
    }

    template<typename T>
    static T read(const unsigned char* bytes, int offset)
    {
        T value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }

    static bool isOwnWindow(quint32 id)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(
            windows.begin(), windows.end(), [id](const QWindow* w) { return w->handle() && w->winId() == WId(id); });
    }

    // The dialog itself and the windows it opened (the context menu of its selectable text).
    bool belongsToDialog(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (w == m_dialog)
                return true;
        return false;
    }

    // True when the press is outside the dialog; the press is then used up and the dialog closes
    // once the events at hand are handled. Closing later keeps the dialog blocking until then:
    // X11 reports one click as a press of the pointer device and of the physical one, and the
    // second press must not reach the window behind.
    bool closeIfOutside(const QPoint& globalPosition)
    {
        if (!m_dialog || !m_dialog->isVisible() || m_dialog->frameGeometry().contains(globalPosition))
            return false;
        if (!m_closing) {
            m_closing = true;
            QTimer::singleShot(0, m_dialog, [this] {
                m_closing = false;
                if (m_dialog->isVisible())
                    m_dialog->reject();
            });
        }
        return true;
    }

    bool m_closing = false;
    QPointer<QDialog> m_dialog;
};

QDialog* newDialog(QWidget* parent, const QString& objectName, const QString& title)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setModal(true);
    style::ensureApplicationStyleSheet();
    new OutsideClickCloser(dialog);
    return dialog;
}

QHBoxLayout* closeRow(QDialog* dialog)
{
    auto* button = new QPushButton(QStringLiteral("Close"), dialog);
    button->setObjectName(QStringLiteral("closeButton"));
    button->setAccessibleName(button->text());
    button->setFont(theme::font(14, true));
    button->setDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
    return row;
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = kit::label(text, font, color, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

// The height the dialog may take: that of the window it belongs to, else of the screen.
int availableHeight(const QWidget* parent)
{
    if (parent && parent->window()->height() > 0)
        return parent->window()->height();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX;
}

} // namespace

QDialog* createAboutDialog(QWidget* parent)
{
    QDialog* dialog = newDialog(parent, QStringLiteral("aboutDialog"), QStringLiteral("About Keltora"));
    dialog->setMaximumWidth(aboutMaximumWidth);
    dialog->setMaximumHeight(availableHeight(parent));

    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("aboutContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(28, 24, 28, 8);
    layout->setSpacing(10);

    const QPixmap logo(assetPath(QStringLiteral("assets/logo/keltora_logo.png.PNG")));
    if (!logo.isNull()) {
        auto* image = new QLabel(content);
        image->setObjectName(QStringLiteral("aboutLogo"));
        image->setPixmap(logo.scaledToHeight(aboutLogoHeight, Qt::SmoothTransformation));
        image->setAlignment(Qt::AlignHCenter);
        image->setAccessibleName(QStringLiteral("Keltora logo"));
        layout->addWidget(image);
        layout->addSpacing(6);
    }
    layout->addWidget(textLabel(QStringLiteral("Keltora Professional"), theme::font(20, true), theme::text, content));
    layout->addWidget(textLabel(QStringLiteral("Version: 1.0.3"), theme::font(14), theme::mutedText, content));

    auto* divider = new QFrame(content);
    divider->setObjectName(QStringLiteral("aboutDivider"));
    divider->setFrameShape(QFrame::NoFrame);
    divider->setFixedHeight(1);
    layout->addSpacing(8);
    layout->addWidget(divider);
    layout->addStretch(1);
    scroll->setWidget(content);

    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 20);
    outer->setSpacing(8);
    outer->addWidget(scroll, 1);
    outer->addLayout(closeRow(dialog));

    dialog->resize(340, dialog->sizeHint().height());
    return dialog;
}

QDialog* createLicenseDialog(QWidget* parent, const QString& text)
{
    QDialog* dialog = newDialog(parent, QStringLiteral("licenseDialog"), QStringLiteral("Keltora License Agreement"));

    auto* box = new QScrollArea(dialog);
    box->setObjectName(QStringLiteral("licenseScrollBox"));
    box->setFixedSize(licenseBoxWidth, licenseBoxHeight);
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFrameShape(QFrame::NoFrame);

    auto* content = new QWidget(box);
    content->setObjectName(QStringLiteral("licenseContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(18, 16, 18, 16);

    auto* label = new QLabel(text, content);
    label->setObjectName(QStringLiteral("licenseText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    label->setFont(theme::font(14));
    label->setAccessibleName(QStringLiteral("Keltora License Agreement"));
    label->setAccessibleDescription(text);
    layout->addWidget(label);
    layout->addStretch(1);
    box->setWidget(content);

    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(16);
    outer->addWidget(box);
    outer->addLayout(closeRow(dialog));
    return dialog;
}

void showAboutDialog(QWidget* parent)
{
    QPointer<QDialog> dialog = createAboutDialog(parent);
    dialog->exec();
    delete dialog; // gone already if the parent went while the dialog was open
}

bool showLicenseDialog(QWidget* parent)
{
    const QPointer<QWidget> owner(parent);

    // The whole text is read before anything opens.
    QFile file(assetPath(QStringLiteral("assets/legal/eula_en.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();

    if (parent && !owner)
        return false;

    QPointer<QDialog> dialog = createLicenseDialog(owner, QString::fromUtf8(bytes));
    dialog->exec();
    delete dialog;
    return true;
}

} // namespace keltora
