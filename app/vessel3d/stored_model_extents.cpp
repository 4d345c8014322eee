#include "stored_model_extents.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace keltora {

std::optional<ObjDimensions> storedExtents(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        return readObjDimensions(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void readStoredExtentsLater(
    QObject* context, const std::optional<QString>& path, std::function<void(std::optional<ObjDimensions>)> done)
{
    if (!path) {
        QTimer::singleShot(0, context, [done]() { done(std::nullopt); });
        return;
    }
    // A child of the context: it goes with it, and its result with it.
    auto* watcher = new QFutureWatcher<std::optional<ObjDimensions>>(context);
    QObject::connect(watcher, &QFutureWatcher<std::optional<ObjDimensions>>::finished, context, [watcher, done]() {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([file = *path]() { return storedExtents(file); }));
}

} // namespace keltora
