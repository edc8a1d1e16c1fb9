#include "platform/gdiplus/gp_raster_thread.h"

#include "platform/gdiplus/gp_pool_tasks.h"
#include "platform/gdiplus/gp_thread_caches.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void StopPaintingThread();

struct TPaintingJob {
    const std::function<void()>* Work = nullptr;
    std::exception_ptr Error;
    bool Done = false; // guarded by the painting thread's mutex
};

// The loop of the held pool thread: jobs one after another until told to stop. Standard
// mutexes rather than Qt's, so that ThreadSanitizer sees the hand-overs.
class TPaintingThread {
public:
    static TPaintingThread& Instance()
    {
        // Made after the global pool, so freed (and stopped) before it.
        QThreadPool::globalInstance();
        static TPaintingThread thread;
        return thread;
    }
    ~TPaintingThread() { Stop(); }

    // Runs the job and waits for it; false when the thread has stopped (the caller then runs
    // the work itself).
    bool Run(TPaintingJob& job)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped)
            return false;
        if (!m_started && !Start())
            return false;
        m_jobs.push_back(&job);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return job.Done; });
        return true;
    }

    void Stop()
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
        if (!m_started)
            return;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_ended; });
    }

    bool IsCurrent() const { return m_thread.load() == QThread::currentThread(); }

private:
    TPaintingThread() = default;

    // Under the lock.
    bool Start()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        if (!pool || !ThreadCanBeStarted())
            return false;
        // A thread of its own beside the ones the raster engine shares fills out to: the pool
        // grows by it. Held within the pool's count, it left a pool of one thread (one processor)
        // none for the raster engine, whose fills then waited for ever.
        pool->setMaxThreadCount(pool->maxThreadCount() + 1);
        pool->reserveThread();
        StartInPool([this] { Loop(); }, true);
        m_started = true;
        if (QCoreApplication::instance())
            qAddPostRoutine(&StopPaintingThread);
        return true;
    }

    void Loop()
    {
        m_thread = QThread::currentThread();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return !m_jobs.empty() || m_stopped; });
            if (m_jobs.empty())
                break;
            TPaintingJob* job = m_jobs.front();
            m_jobs.pop_front();
            lock.unlock();
            try {
                (*job->Work)();
            } catch (...) {
                job->Error = std::current_exception();
            }
            lock.lock();
            job->Done = true;
            m_changed.notify_all();
        }
        lock.unlock();
        // The pool thread outlives this loop and may expire any time: what it made goes now.
        DropPerThreadObjects();
        m_thread = nullptr;
        lock.lock();
        m_ended = true;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed; // a job came or was done, the loop is to end or ended
    std::deque<TPaintingJob*> m_jobs;
    std::atomic<QThread*> m_thread = nullptr;
    bool m_started = false;
    bool m_stopped = false;
    bool m_ended = false;
};

// Ends the painting thread after freeing its per-thread objects, when QCoreApplication ends;
// later work runs on its caller's thread.
void StopPaintingThread()
{
    TPaintingThread::Instance().Stop();
}

} // namespace

void RunOnPaintingThread(const std::function<void()>& work)
{
    TPaintingThread& thread = TPaintingThread::Instance();
    TPaintingJob job;
    job.Work = &work;
    if (thread.IsCurrent() || !thread.Run(job)) {
        work();
        return;
    }
    if (job.Error)
        std::rethrow_exception(job.Error);
}

bool IsPaintingThread()
{
    return TPaintingThread::Instance().IsCurrent();
}

namespace {

// Under a limit on the address space (ulimit -v): whether more than 64 MB of it are left, room
// for a few threads' stacks beside what the program takes next. Always without a limit.
bool RoomBesideThePool()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return true;
    const qint64 used = statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
    constexpr qint64 Room = qint64(64) << 20;
    return qint64(limit.rlim_cur) - used > Room;
}

} // namespace

void KeepPoolThreadsReady()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool)
        return;
    pool->setExpiryTimeout(-1);
    // Each task holds its thread until all have started, so each runs on a thread of its own.
    const int count = pool->maxThreadCount() - pool->activeThreadCount();
    auto started = std::make_shared<QSemaphore>();
    auto go = std::make_shared<QSemaphore>();
    int made = 0;
    for (; made < count; ++made) {
        // A thread Qt's pool cannot make takes its task with it, and a fill waiting for that
        // task waits for ever: the pool stays at the threads the system gave, and leaves room
        // for the threads Qt makes on its own later (the session bus, name look-ups).
        if (!ThreadCanBeStarted() || !RoomBesideThePool()) {
            pool->setMaxThreadCount(std::max(1, pool->maxThreadCount() - (count - made)));
            break;
        }
        StartInPool([started, go] {
            started->release();
            go->acquire();
        });
    }
    // A thread that could not be made after all leaves its task queued; it runs, and passes, later.
    started->tryAcquire(made, 10000);
    go->release(made);
}

bool ThreadCanBeStarted()
{
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) != 0)
        return false;
    ::pthread_join(thread, nullptr);
    return true;
}

namespace {

std::atomic<bool> ThreadSlipReported = false;
thread_local int PaintingAllowedDepth = 0;

bool IsUserInterfaceThread()
{
    // Before the application object exists there is no other thread to tell it from.
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

void ReportThreadSlip(const char* what, const char* rule)
{
#ifdef NDEBUG
    const bool strict = qEnvironmentVariableIntValue("GAT_STRICT_THREAD_CHECKS") != 0;
#else
    const bool strict = true;
#endif
    if (strict)
        qFatal("%s made on a thread that %s", what, rule);
    if (!ThreadSlipReported.exchange(true))
        qWarning("%s made on a thread that %s", what, rule);
}

} // namespace

void CheckPaintingThread(const char* what)
{
    if (PaintingAllowedDepth == 0 && !IsUserInterfaceThread() && !IsPaintingThread())
        ReportThreadSlip(what, "is neither the user-interface thread nor the painting thread");
}

void CheckUserInterfaceThread(const char* what)
{
    if (!IsUserInterfaceThread())
        ReportThreadSlip(what, "is not the user-interface thread");
}

TPaintingAllowedScope::TPaintingAllowedScope()
{
    ++PaintingAllowedDepth;
}

TPaintingAllowedScope::~TPaintingAllowedScope()
{
    --PaintingAllowedDepth;
}

namespace {

thread_local int PaintedOnceDepth = 0;

} // namespace

TPaintedOnceScope::TPaintedOnceScope()
{
    ++PaintedOnceDepth;
}

TPaintedOnceScope::~TPaintedOnceScope()
{
    --PaintedOnceDepth;
}

bool IsPaintedOnce()
{
    return PaintedOnceDepth > 0;
}
