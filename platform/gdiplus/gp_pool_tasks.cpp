#include "platform/gdiplus/gp_pool_tasks.h"

#include <QThreadPool>

#include <atomic>

namespace {

// Counts the tasks handed to the pool; only its order matters.
std::atomic<unsigned> PoolHandOvers = 0;

} // namespace

void StartInPool(std::function<void()> task, bool reserved)
{
    std::function<void()> run = [task = std::move(task)] {
        PoolHandOvers.load(std::memory_order_acquire);
        task();
    };
    PoolHandOvers.fetch_add(1, std::memory_order_release); // the task is made
    QThreadPool* pool = QThreadPool::globalInstance();
    if (reserved)
        pool->startOnReservedThread(std::move(run));
    else
        pool->start(std::move(run));
}
