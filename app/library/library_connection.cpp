#include "library_connection.h"

#include "common/errors.h"

namespace keltora {

LibraryConnection::LibraryConnection(LibraryAddress address, LibraryOpenOptions options, QObject* parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_options(std::move(options))
{
    // One thread that never ends while the window lives: every use of the connection is on it.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

LibraryConnection::~LibraryConnection()
{
    // The connection is closed on the thread that made it.
    m_worker.start([holder = m_library]() { holder->library.reset(); });
    m_worker.waitForDone();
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
    watcher->setFuture(QtConcurrent::run(&m_worker, [holder, address, options]() {
        LibraryOutcome<Opened> outcome;
        try {
            holder->library = VesselLibrary::open(address, options);
            outcome.value = Opened {holder->library->isReadOnly()};
        } catch (const std::exception& error) {
            holder->reason = errorDescription(error);
            outcome.failure = holder->reason;
        }
        return outcome;
    }));
}

} // namespace keltora
