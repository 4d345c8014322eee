#include "read_pool.h"

#include <QCoreApplication>
#include <QPointer>

namespace keltora {

QThreadPool* readPool()
{
    // A pointer that turns null with the application object, so a later one gets its own pool.
    static QPointer<QThreadPool> pool;
    static QThreadPool* withoutApplication = nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        if (!withoutApplication)
            withoutApplication = new QThreadPool;
        return withoutApplication;
    }
    if (!pool) {
        pool = new QThreadPool(application);
        pool->setObjectName(QStringLiteral(KELTORA_READ_POOL_NAME));
    }
    return pool;
}

} // namespace keltora
