// The anchor of the start-up benchmark: a bare Qt Widgets window, 1280 x 720 and empty. Once its
// first frame is painted it prints the same lines as keltora with KELTORA_EXIT_AFTER_FIRST_FRAME
// set (the wall-clock time in microseconds since the epoch) and quits; with --stay it stays open
// (the anchor of the idle-memory benchmark) until it is ended; with --label it shows one label, the
// least window that draws a text.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

class BareWindow : public QWidget
{
public:
    bool stay = false;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && !stay) {
            m_seen = true;
            // Painting on the first expose ends with the flush; a queued call runs after it.
            QMetaObject::invokeMethod(
                this,
                [] {
                    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch());
                    std::printf("first-frame-epoch-us %lld\n", static_cast<long long>(now.count()));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QWidget::event(event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.stay = argc > 1 && QByteArray(argv[1]) == "--stay";
    if (argc > 1 && QByteArray(argv[1]) == "--label") {
        auto* label = new QLabel(QStringLiteral("Draft survey of the worked example"), &window);
        label->move(40, 40);
    }
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.move(10, 10);
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
