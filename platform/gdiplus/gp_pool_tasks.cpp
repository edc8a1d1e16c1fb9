#include "platform/gdiplus/gp_pool_tasks.h"

#include <QThreadPool>

#include <atomic>

namespace {

// Counts the tasks handed to a pool and ended; only its order matters.
std::atomic<unsigned> PoolHandOvers = 0;

} // namespace

void StartInPool(QThreadPool& pool, std::function<void()> task, bool reserved)
{
    std::function<void()> run = [task = std::move(task)]() mutable {
        PoolHandOvers.load(std::memory_order_acquire);
        task();
        task = nullptr;
        PoolHandOvers.fetch_add(1, std::memory_order_release); // the task has ended
    };
    PoolHandOvers.fetch_add(1, std::memory_order_release); // the task is made
    if (reserved)
        pool.startOnReservedThread(std::move(run));
    else
        pool.start(std::move(run));
}

void StartInPool(std::function<void()> task, bool reserved)
{
    StartInPool(*QThreadPool::globalInstance(), std::move(task), reserved);
}

void WaitForPoolTasks(QThreadPool& pool)
{
    pool.waitForDone();
    PoolHandOvers.load(std::memory_order_acquire);
}
