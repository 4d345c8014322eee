/*
 * Reads and writes a library server's password in the system keychain, turning QtKeychain's
 * asynchronous jobs into calls that wait. Both functions ask keychainReachable first, then pass a
 * job to runJob and look at its error only if it finished. Without KELTORA_KEYCHAIN, reading gives
 * nothing and storing gives a reason.
 */
#include "library_password.h"

#ifdef KELTORA_KEYCHAIN
#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#endif

namespace keltora {

#ifdef KELTORA_KEYCHAIN
namespace {

// The keychain answers through the event loop; a session without one (no D-Bus session bus on
// Linux) cannot answer at all, and a keychain that never answers is given up after 5 s.
bool keychainReachable()
{
#ifdef Q_OS_LINUX
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
#else
    return true;
#endif
}

// Blocks its caller in a nested event loop, where the thread's other events still run. False means
// no answer came in time.
bool runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The job lives on the caller's stack and must not delete itself.
    job.setAutoDelete(false);
    job.start();
    // If the job finished inside start(), its quit() came before exec() and had no effect;
    // entering the loop would then wait for the timer.
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace
#endif

std::optional<QString> keychainLibraryPassword(const LibraryAddress& address)
{
#ifdef KELTORA_KEYCHAIN
    if (!keychainReachable())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(QString::fromLatin1(libraryKeychainService));
    job.setKey(address.keychainKey());
    if (!runJob(job) || job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
#else
    (void)address;
    return std::nullopt;
#endif
}

QString storeKeychainLibraryPassword(const LibraryAddress& address, const QString& password)
{
#ifdef KELTORA_KEYCHAIN
    if (!keychainReachable())
        return QStringLiteral("this session has no keychain to keep it in.");
    QKeychain::WritePasswordJob job(QString::fromLatin1(libraryKeychainService));
    job.setKey(address.keychainKey());
    job.setTextData(password);
    if (!runJob(job))
        return QStringLiteral("the keychain did not answer.");
    if (job.error() != QKeychain::NoError)
        return job.errorString();
    return {};
#else
    (void)address;
    (void)password;
    return QStringLiteral("this build of Keltora has no keychain.");
#endif
}

} // namespace keltora
