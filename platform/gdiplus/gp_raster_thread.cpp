#include "platform/gdiplus/gp_raster_thread.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <exception>

void RunRasterPainting(const std::function<void()>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    QSemaphore done;
    std::exception_ptr error;
    const bool started = pool->tryStart([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done.release();
    });
    if (!started) {
        work();
        return;
    }
    done.acquire();
    if (error)
        std::rethrow_exception(error);
}
