#include "platform/gdiplus/gp_thread_caches.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include <QObject>
#include <QThread>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// One thread's objects, freed in the reverse order of their making.
class TThreadObjects {
public:
    TThreadObjects() = default;
    TThreadObjects(const TThreadObjects&) = delete;
    TThreadObjects& operator=(const TThreadObjects&) = delete;
    ~TThreadObjects()
    {
        QObject::disconnect(FinishedHook);
        while (!m_objects.empty()) {
            const TObject last = m_objects.back();
            m_objects.pop_back();
            last.Destroy(last.Object);
        }
    }

    void* Find(const void* key) const
    {
        for (const TObject& o : m_objects)
            if (o.Key == key)
                return o.Object;
        return nullptr;
    }
    void Add(const void* key, void* object, void (*destroy)(void*))
    {
        m_objects.push_back({ key, object, destroy });
    }

    QMetaObject::Connection FinishedHook;

private:
    struct TObject {
        const void* Key;
        void* Object;
        void (*Destroy)(void*);
    };
    std::vector<TObject> m_objects;
};

// Every thread's objects. Guarded by its mutex. It is never destroyed: the user-interface
// thread never finishes, and its faces must not be freed after Qt has been torn down at exit.
struct TThreadObjectsRegistry {
    std::mutex Mutex;
    std::vector<std::unique_ptr<TThreadObjects>> Threads;

    static TThreadObjectsRegistry& Instance()
    {
        static auto* registry = new TThreadObjectsRegistry;
        return *registry;
    }
};

thread_local TThreadObjects* ThisThreadsObjects = nullptr;

TThreadObjects& ObjectsOfThisThread()
{
    if (ThisThreadsObjects)
        return *ThisThreadsObjects;
    CheckPaintingThread("Per-thread font objects");
    auto objects = std::make_unique<TThreadObjects>();
    // QThread::finished is emitted on the finishing thread itself, before Qt frees the
    // thread's font engines.
    objects->FinishedHook
        = QObject::connect(QThread::currentThread(), &QThread::finished, [] { DropPerThreadObjects(); });
    ThisThreadsObjects = objects.get();
    TThreadObjectsRegistry& registry = TThreadObjectsRegistry::Instance();
    std::lock_guard lock(registry.Mutex);
    registry.Threads.push_back(std::move(objects));
    return *ThisThreadsObjects;
}

} // namespace

void* PerThreadObject(const void* key, void* (*make)(), void (*destroy)(void*))
{
    TThreadObjects& objects = ObjectsOfThisThread();
    if (void* found = objects.Find(key))
        return found;
    void* made = make();
    objects.Add(key, made, destroy);
    return made;
}

void DropPerThreadObjects()
{
    TThreadObjects* objects = std::exchange(ThisThreadsObjects, nullptr);
    if (!objects)
        return;
    std::unique_ptr<TThreadObjects> owned;
    {
        TThreadObjectsRegistry& registry = TThreadObjectsRegistry::Instance();
        std::lock_guard lock(registry.Mutex);
        auto it = std::find_if(registry.Threads.begin(), registry.Threads.end(),
            [objects](const std::unique_ptr<TThreadObjects>& o) { return o.get() == objects; });
        if (it == registry.Threads.end())
            return;
        owned = std::move(*it);
        registry.Threads.erase(it);
    }
    // `owned` frees the objects here, outside the lock.
}

int ThreadsWithPerThreadObjects()
{
    TThreadObjectsRegistry& registry = TThreadObjectsRegistry::Instance();
    std::lock_guard lock(registry.Mutex);
    return int(registry.Threads.size());
}
