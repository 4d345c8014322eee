// A stand-in for data/app.so that tells the host tests what the host handed it. Driven by
// environment variables:
//   KELTORA_PROBE_RECORD        file the probe writes its JSON record to (rewritten at each step)
//   KELTORA_PROBE_RETURN        exit code the entry returns (default 0)
//   KELTORA_PROBE_EXTRA_WINDOW  when set, a second top-level window stays open beside the main one
//   KELTORA_PROBE_STUCK_READ    when set, a task of the application's read pool that never ends
//                               runs from the entry on (a read caught in a step it cannot leave)
// The record holds the window's title, geometry and visibility at entry time and the arguments;
// later the visibility when the window is shown and whether that happened after the entry had
// returned. After the first paint of the shown window the probe closes it.
#include "app_entry.h"
#include "read_pool.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

QJsonArray geometryOf(const QWidget* widget)
{
    const QRect rect = widget->geometry();
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

class Probe : public QObject
{
public:
    Probe(QWidget* window, QString recordPath)
        : QObject(window)
        , m_window(window)
        , m_recordPath(std::move(recordPath))
    {
    }

    void set(const QString& key, const QJsonValue& value)
    {
        m_record.insert(key, value);
        QFile file(m_recordPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(m_record).toJson());
    }

    void entryReturned() { m_entryReturned = true; }
    void setExtraWindow(QWidget* extra) { m_extra = extra; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            set(QStringLiteral("shown"), true);
            set(QStringLiteral("visibleWhenShown"), m_window->isVisible());
            set(QStringLiteral("shownAfterEntryReturned"), m_entryReturned);
            set(QStringLiteral("geometryWhenShown"), geometryOf(m_window));
            if (m_extra != nullptr)
                m_extra->show();
        } else if (event->type() == QEvent::Paint && m_shown && !m_closeScheduled) {
            m_closeScheduled = true;
            set(QStringLiteral("painted"), true);
            QTimer::singleShot(100, m_window, &QWidget::close);
        }
        return false;
    }

private:
    QWidget* m_window;
    QWidget* m_extra = nullptr;
    QString m_recordPath;
    QJsonObject m_record;
    bool m_entryReturned = false;
    bool m_shown = false;
    bool m_closeScheduled = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) int keltora_app_entry(
    QWidget* window, int argc, const char* const* argv)
{
    auto* probe = new Probe(window, qEnvironmentVariable("KELTORA_PROBE_RECORD"));
    probe->set(QStringLiteral("title"), window->windowTitle());
    probe->set(QStringLiteral("geometryAtEntry"), geometryOf(window));
    probe->set(QStringLiteral("visibleAtEntry"), window->isVisible());
    probe->set(QStringLiteral("topLevel"), window->isWindow());
    QJsonArray arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    probe->set(QStringLiteral("arguments"), arguments);

    if (qEnvironmentVariableIsSet("KELTORA_PROBE_EXTRA_WINDOW")) {
        auto* extra = new QWidget(nullptr, Qt::Window);
        extra->setWindowTitle(QStringLiteral("Probe helper"));
        extra->setAttribute(Qt::WA_DeleteOnClose);
        // Deleted at once: the host deletes its window after the event loop has ended, when a
        // deferred delete would never run and the helper would leak.
        QObject::connect(window, &QObject::destroyed, extra, [extra] { delete extra; });
        probe->setExtraWindow(extra);
    }

    if (qEnvironmentVariableIsSet("KELTORA_PROBE_STUCK_READ")) {
        auto* reads = new QThreadPool(QCoreApplication::instance());
        reads->setObjectName(QStringLiteral(KELTORA_READ_POOL_NAME));
        reads->start([] {
            for (;;)
                QThread::msleep(50);
        });
        probe->set(QStringLiteral("stuckReadStarted"), true);
    }

    window->installEventFilter(probe);
    // A host that showed the window too early would never send the first Show the probe waits
    // for; close anyway so that the record, not a hang, tells what went wrong.
    if (window->isVisible())
        QTimer::singleShot(200, window, &QWidget::close);
    probe->entryReturned();
    return qEnvironmentVariableIntValue("KELTORA_PROBE_RETURN");
}
