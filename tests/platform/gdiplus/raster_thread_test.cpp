// Painting handed to the painting thread: it runs where Qt's raster engine keeps every fill on
// its own thread, it is the same thread however long the program idles, the caller sees the
// finished picture, and failures reach the caller.

#include "platform/gdiplus/gp_pool_tasks.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_thread_caches.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

QImage PaintedEllipses()
{
    QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        QPainterPath path;
        path.addEllipse(QRectF(20 + i * 40, 10 + i * 25, 700, 600));
        painter.fillPath(path, QColor::fromHsv(i * 30, 200, 220, 120));
    }
    return image;
}

TEST(RasterPainting, RunsOnAPoolThreadAndGivesTheSamePicture)
{
    const QImage here = PaintedEllipses();
    QImage there;
    bool onPoolThread = false;
    const QThread* caller = QThread::currentThread();
    const QThread* worker = nullptr;
    RunOnPaintingThread([&] {
        worker = QThread::currentThread();
        onPoolThread = QThreadPool::globalInstance()->contains(worker);
        there = PaintedEllipses();
        EXPECT_TRUE(IsPaintingThread());
        // A nested hand-over stays on the thread it is on.
        RunOnPaintingThread([&] { EXPECT_EQ(QThread::currentThread(), worker); });
    });
    EXPECT_TRUE(onPoolThread);
    EXPECT_NE(worker, caller);
    EXPECT_FALSE(IsPaintingThread());
    EXPECT_EQ(there, here);
}

// On one processor Qt's pool has one thread. Held by the painting thread within that count, it
// left the raster engine's fills on the user-interface thread waiting for ever for a thread
// (this test then hangs until the test run's time-out ends it). In a process of its own, where
// the painting thread starts with the pool so small.
TEST(RasterPaintingDeathTest, LeavesTheRasterEngineAThreadOnOneProcessor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            RunOnPaintingThread([] { PaintedEllipses(); });
            const bool painted = !PaintedEllipses().isNull();
            std::_Exit(painted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

thread_local bool PaintedHereBefore = false;

TEST(RasterPainting, TheThreadOutlivesThePoolsExpiry)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int expiry = pool->expiryTimeout();
    pool->setExpiryTimeout(10);
    RunOnPaintingThread([] { PaintedHereBefore = true; });
    QThread::msleep(150); // idle pool threads end meanwhile
    bool sameThread = false;
    RunOnPaintingThread([&] { sameThread = PaintedHereBefore; });
    pool->setExpiryTimeout(expiry);
    EXPECT_TRUE(sameThread);
}

TEST(RasterPainting, FailureReachesTheCaller)
{
    EXPECT_THROW(RunOnPaintingThread([] { throw std::runtime_error("kaputt"); }), std::runtime_error);
    int runs = 0;
    RunOnPaintingThread([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

// Where painting may start, checked at run time: the tests run with the checks strict, so a slip
// ends the program with a message naming what was made where.
void MakeGraphicsOnAnImage()
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics graphics(&image);
}

void UsePerThreadObjects()
{
    static TPerThread<int> counters;
    ++counters.Local();
}

// Under ThreadSanitizer: a pool thread that has just run one task takes the next from Qt's queue
// under a lock the sanitizer cannot see; each task must still come after what it was made with.
TEST(PoolTasks, ComeAfterWhatTheyWereMadeWith)
{
    constexpr int tasks = 200;
    std::vector<std::unique_ptr<int>> made(tasks);
    std::atomic<int> sum = 0;
    std::latch done(tasks);
    for (int i = 0; i < tasks; ++i) {
        made[i] = std::make_unique<int>(i);
        StartInPool([&, i] {
            sum += *made[i];
            made[i].reset();
            done.count_down();
        });
    }
    done.wait();
    EXPECT_EQ(sum.load(), tasks * (tasks - 1) / 2);
}

// The same on a pool of the caller's own, whose waiter Qt tells under an unseen lock too: what
// the tasks wrote and freed comes before what follows the wait.
TEST(PoolTasks, OfAnOwnPoolComeBeforeWhatFollowsTheWait)
{
    QThreadPool own;
    own.setMaxThreadCount(2);
    constexpr int tasks = 200;
    std::vector<std::unique_ptr<int>> made(tasks);
    std::vector<int> seen(tasks, -1);
    for (int i = 0; i < tasks; ++i) {
        made[i] = std::make_unique<int>(i);
        StartInPool(own, [&, i] {
            seen[i] = *made[i];
            made[i].reset();
        });
    }
    WaitForPoolTasks(own);
    EXPECT_EQ(std::accumulate(seen.begin(), seen.end(), 0), tasks * (tasks - 1) / 2);
    EXPECT_TRUE(std::none_of(made.begin(), made.end(), [](const auto& value) { return bool(value); }));
}

TEST(PaintingThreadRule, AllowsTheUserInterfaceAndThePaintingThread)
{
    MakeGraphicsOnAnImage();
    UsePerThreadObjects();
    RunOnPaintingThread([] {
        MakeGraphicsOnAnImage();
        UsePerThreadObjects();
    });
    std::thread([] {
        const TPaintingAllowedScope mayPaint;
        MakeGraphicsOnAnImage();
        UsePerThreadObjects();
        DropPerThreadObjects();
    }).join();
}

TEST(PaintingThreadRuleDeathTest, EndsThePaintingOfAnyOtherThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread(MakeGraphicsOnAnImage).join(),
        "A graphics object made on a thread that is neither the user-interface thread nor the painting thread");
    EXPECT_DEATH(std::thread(UsePerThreadObjects).join(), "Per-thread font objects made on a thread");
    EXPECT_DEATH(std::thread([] { CheckUserInterfaceThread("A window"); }).join(),
        "A window made on a thread that is not the user-interface thread");
    RunOnPaintingThread([] {
        EXPECT_DEATH(CheckUserInterfaceThread("A pixmap"), "A pixmap made on a thread that is not the user-interface thread");
    });
}

} // namespace
