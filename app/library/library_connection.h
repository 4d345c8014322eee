#pragma once

#include "library/vessel_library.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace keltora {

// A library's work, done or refused: the value, or the plain message of why not.
template<typename T>
struct LibraryOutcome
{
    std::optional<T> value;
    QString failure;
    bool succeeded() const { return value.has_value(); }
};

// The window's vessel library, kept on one worker thread of its own: a server may be slow to
// answer and an SQLite file may be locked by another program, and neither may freeze the window.
// Qt SQL uses a connection only in the thread that made it, so the library is opened, used and
// closed on that one thread; the screens hand it work and get the outcome back on the UI thread.
class LibraryConnection : public QObject
{
    Q_OBJECT
public:
    explicit LibraryConnection(LibraryAddress address, LibraryOpenOptions options = {}, QObject* parent = nullptr);
    ~LibraryConnection() override;

    const LibraryAddress& address() const { return m_address; }

    // Opens the library on the worker (once); opened() or unavailable(message) follows.
    void open();
    bool isOpen() const { return m_state == State::open; }
    bool isReadOnly() const { return m_readOnly; }
    // Why the library could not be opened, once unavailable() was said.
    const QString& unavailableReason() const { return m_unavailable; }

    // Runs `work` with the open library on the worker, then `done` with its outcome on the UI
    // thread while `context` lives. A library that is not open gives its reason as the failure.
    template<typename T>
    void run(QObject* context, std::function<T(VesselLibrary&)> work, std::function<void(LibraryOutcome<T>)> done)
    {
        auto* watcher = new QFutureWatcher<LibraryOutcome<T>>(context);
        QObject::connect(watcher, &QFutureWatcher<LibraryOutcome<T>>::finished, context, [watcher, done]() {
            done(watcher->result());
            watcher->deleteLater();
        });
        auto holder = m_library;
        auto promise = std::make_shared<QPromise<LibraryOutcome<T>>>();
        watcher->setFuture(promise->future());
        promise->start();
        QMetaObject::invokeMethod(
            m_worker,
            [holder, work, promise]() {
                LibraryOutcome<T> outcome;
                if (!holder->library) {
                    outcome.failure = holder->reason;
                } else {
                    try {
                        outcome.value = work(*holder->library);
                    } catch (const LibraryQueryFailed& failure) {
                        outcome.failure = holder->library->troubleMessage(failure);
                    } catch (const std::exception& error) {
                        outcome.failure = describe(error);
                    }
                }
                promise->addResult(std::move(outcome));
                promise->finish();
            },
            Qt::QueuedConnection);
    }

    // Waits until every piece of work handed in so far is done (tests, and the end of the window).
    void waitForWork();

Q_SIGNALS:
    void opened();
    void unavailable(const QString& message);
    // A change was written (a vessel or a survey recorded): the screens read the library again.
    void changed();

public:
    // Said by the screens after a write of theirs.
    void announceChange() { Q_EMIT changed(); }

private:
    static QString describe(const std::exception& error);
    enum class State { closed, opening, open, unavailable };
    struct Holder
    {
        std::unique_ptr<VesselLibrary> library; // used on the worker only
        QString reason = QStringLiteral("The vessel library is not open yet.");
    };

    LibraryAddress m_address;
    LibraryOpenOptions m_options;
    QThread m_thread;
    QObject* m_worker; // lives in m_thread; runs the work in the order it was handed in
    std::shared_ptr<Holder> m_library = std::make_shared<Holder>();
    State m_state = State::closed;
    bool m_readOnly = false;
    QString m_unavailable;
};

} // namespace keltora
