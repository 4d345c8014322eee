#include "obj_model_loading.h"

#include "common/read_pool.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>
#include <vector>

namespace keltora {

namespace {

// A reading of one file that several callers wait for; each gets its own meshes (their vertex
// lists shared, never changed), so one may recolour its copy without touching another's.
struct SharedLoad
{
    QFutureWatcher<LoadedObjModel>* watcher = new QFutureWatcher<LoadedObjModel>; // deletes itself
    std::vector<std::pair<QPointer<QObject>, std::function<void(LoadedObjModel)>>> waiting;
    // Set once every caller has gone: nobody would see the model.
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

// The readings under way, by path; used on the user-interface thread only.
QHash<QString, std::shared_ptr<SharedLoad>>& sharedLoads()
{
    static QHash<QString, std::shared_ptr<SharedLoad>> loads;
    return loads;
}

// Cancels the shared reading when the context was the last of its callers still there; a caller
// that asks for the file after that starts a reading of its own, never the cancelled one.
void cancelWhenAllGone(QObject* context, const std::shared_ptr<SharedLoad>& load)
{
    QObject::connect(context, &QObject::destroyed, [weak = std::weak_ptr<SharedLoad>(load)]() {
        const std::shared_ptr<SharedLoad> shared = weak.lock();
        if (!shared)
            return;
        // The sender's pointer has been cleared by now; the others are those still waiting.
        const bool anyLeft = std::any_of(shared->waiting.begin(), shared->waiting.end(),
            [](const auto& waiting) { return !waiting.first.isNull(); });
        if (!anyLeft) {
            shared->cancel->store(true);
            auto& loads = sharedLoads();
            for (auto entry = loads.begin(); entry != loads.end(); ++entry) {
                if (entry.value() == shared) {
                    loads.erase(entry);
                    break;
                }
            }
        }
    });
}

LoadedObjModel copyOf(const LoadedObjModel& model)
{
    LoadedObjModel copy = model;
    for (auto& mesh : copy.meshes)
        mesh = std::make_shared<Mesh>(*mesh);
    return copy;
}

} // namespace

void loadObjModelLater(QObject* context, const QString& path, std::function<void(LoadedObjModel)> done,
    std::shared_ptr<std::atomic<bool>> cancel)
{
    if (cancel) {
        // A reading that may be cancelled is its caller's own.
        auto* watcher = new QFutureWatcher<LoadedObjModel>(context); // goes with the context
        QObject::connect(watcher, &QFutureWatcher<LoadedObjModel>::finished, context, [watcher, done]() {
            watcher->deleteLater();
            done(watcher->result());
        });
        watcher->setFuture(
            QtConcurrent::run(readPool(), [path, cancel]() { return loadObjModel(path, cancel.get()); }));
        return;
    }
    // Callers that ask for the same file while it is being read (the two plan previews at start)
    // share one reading; a request after it has been handed over reads the file again.
    auto& loads = sharedLoads();
    if (const auto running = loads.constFind(path); running != loads.constEnd()) {
        (*running)->waiting.emplace_back(context, std::move(done));
        cancelWhenAllGone(context, *running);
        return;
    }
    auto load = std::make_shared<SharedLoad>();
    load->waiting.emplace_back(context, std::move(done));
    loads.insert(path, load);
    cancelWhenAllGone(context, load);
    QObject::connect(load->watcher, &QFutureWatcher<LoadedObjModel>::finished, [path, watcher = load->watcher]() {
        // A reading cancelled and dropped from the table has no callers; another of the same
        // file may be under way in its place.
        const auto entry = sharedLoads().constFind(path);
        // (Known by its watcher, alive until this handler is done: never by an address a freed
        // reading may hand on to a new one.)
        if (entry == sharedLoads().constEnd() || (*entry)->watcher != watcher) {
            watcher->deleteLater();
            return;
        }
        const std::shared_ptr<SharedLoad> finished = sharedLoads().take(path);
        LoadedObjModel model = finished->watcher->result();
        const auto waiting = std::move(finished->waiting);
        std::size_t left = 0;
        for (const auto& [receiver, callback] : waiting)
            left += receiver ? 1 : 0;
        for (const auto& [receiver, callback] : waiting) {
            if (!receiver) // nothing is handed over once the context has gone
                continue;
            callback(--left == 0 ? std::move(model) : copyOf(model));
        }
        finished->watcher->deleteLater();
    });
    load->watcher->setFuture(
        QtConcurrent::run(readPool(), [path, cancel = load->cancel]() { return loadObjModel(path, cancel.get()); }));
}

void attachObjMeshes(SceneObject& object, LoadedObjModel& model)
{
    for (auto& mesh : model.meshes) {
        auto child = std::make_unique<SceneObject>(mesh->name);
        child->mesh = std::move(mesh);
        object.addChild(std::move(child));
    }
    model.meshes.clear();
    object.updateTransform();
}

} // namespace keltora
