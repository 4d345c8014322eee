#include "library_connection.h"

#include "common/errors.h"

namespace keltora {

LibraryConnection::LibraryConnection(LibraryAddress address, LibraryOpenOptions options, QObject* parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_options(std::move(options))
    , m_worker(new QObject)
{
    // One thread for as long as the connection lives: every use of the library is on it.
    m_thread.setObjectName(QStringLiteral("vessel library"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

LibraryConnection::~LibraryConnection()
{
    // The connection is closed on the thread that made it, after the work handed in before.
    QMetaObject::invokeMethod(
        m_worker, [holder = m_library]() { holder->library.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void LibraryConnection::waitForWork()
{
    // The worker takes its work in order: once this empty piece has run, all before it have.
    QMetaObject::invokeMethod(
        m_worker, []() {}, Qt::BlockingQueuedConnection);
}

QString LibraryConnection::describe(const std::exception& error)
{
    return errorDescription(error);
}

void LibraryConnection::open()
{
    if (m_state != State::closed)
        return;
    m_state = State::opening;
    struct Opened
    {
        bool readOnly = false;
    };
    const LibraryAddress address = m_address;
    const LibraryOpenOptions options = m_options;
    auto holder = m_library;
    auto* watcher = new QFutureWatcher<LibraryOutcome<Opened>>(this);
    connect(watcher, &QFutureWatcher<LibraryOutcome<Opened>>::finished, this, [this, watcher]() {
        const LibraryOutcome<Opened> outcome = watcher->result();
        watcher->deleteLater();
        if (outcome.succeeded()) {
            m_state = State::open;
            m_readOnly = outcome.value->readOnly;
            Q_EMIT opened();
        } else {
            m_state = State::unavailable;
            m_unavailable = outcome.failure;
            Q_EMIT unavailable(m_unavailable);
        }
    });
    auto promise = std::make_shared<QPromise<LibraryOutcome<Opened>>>();
    watcher->setFuture(promise->future());
    promise->start();
    QMetaObject::invokeMethod(
        m_worker,
        [holder, address, options, promise]() {
            LibraryOutcome<Opened> outcome;
            try {
                holder->library = VesselLibrary::open(address, options);
                outcome.value = Opened {holder->library->isReadOnly()};
            } catch (const std::exception& error) {
                holder->reason = errorDescription(error);
                outcome.failure = holder->reason;
            }
            promise->addResult(std::move(outcome));
            promise->finish();
        },
        Qt::QueuedConnection);
}

} // namespace keltora
