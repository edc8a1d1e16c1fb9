#pragma once
// Where painting runs.
//
// Pages (the page view, the JPEG export, the benchmarks' reference card), woven pattern tiles
// and metafiles turned into pictures are painted on the painting thread; everything else
// (dialog previews, printing, widgets) paints on the user-interface thread. No other thread
// paints.
//
// The painting thread is one thread of Qt's global pool that the program holds from its first
// page until QCoreApplication ends. Qt's raster engine splits every fill of more than 95 spans
// into tasks on that pool and waits for them, unless it already runs on a thread of the pool: a
// page at print resolution would make thousands of such hand-overs, each a futex wake-up, which
// on a loaded or virtual machine cost more than the blending they share out. Being held, the
// thread never goes idle, so the pool never lets it expire, and the fonts it loaded (see
// gp_thread_caches.h) stay valid and warm from one page to the next.

#include <functional>

// Runs the work on the painting thread and waits for it; exceptions reach the caller. Runs it
// on the calling thread when that is the painting thread already, or once the program is
// ending. The work may paint into images and print, but must not touch widgets or pixmaps.
void RunOnPaintingThread(const std::function<void()>& work);

// Whether the calling thread is the painting thread.
bool IsPaintingThread();

// Whether the system lets one more thread start now (too little memory or too many threads
// refuse it). Qt's pool takes a thread it could not make for one that will come, and whoever
// waits for its work waits for ever: work is handed to the pool only after this said yes.
bool ThreadCanBeStarted();

// Makes the threads of Qt's global pool now, before anything paints, and keeps them for the
// run. Qt's raster engine shares large fills out to that pool and waits for them: a thread it
// had to make later, when memory is short, and could not, left the painting waiting for ever.
// Where the system refuses a thread now, the pool keeps to the threads made (one at least: with
// one, the raster engine fills on the thread that paints).
void KeepPoolThreadsReady();

// The rule of where painting runs, checked where it starts, after the manner of Qt's own check
// for pixmaps off the user-interface thread. Checked at run time: a graphics object and the
// per-thread fonts of a thread are made on the user-interface thread or the painting thread
// only (gp_graphics.cpp, gp_thread_caches.cpp); a window (controls/form.cpp) and the cursors of
// the program's table (base/cursors.cpp: loaded, registered, looked up) on the user-interface
// thread only. Pixmaps are made only by the windows' code and that cursor table; we check no
// other, Qt warns of one made off its thread where the platform cannot do it. A slip ends the
// program in debug builds and where GAT_STRICT_THREAD_CHECKS=1 (the tests set it); elsewhere it
// is reported once.
void CheckPaintingThread(const char* what);
void CheckUserInterfaceThread(const char* what);

// Lets the calling thread paint while the scope lives (tests of what a thread leaves behind
// when it ends). Scopes nest.
class TPaintingAllowedScope {
public:
    TPaintingAllowedScope();
    ~TPaintingAllowedScope();
    TPaintingAllowedScope(const TPaintingAllowedScope&) = delete;
    TPaintingAllowedScope& operator=(const TPaintingAllowedScope&) = delete;
};

// Marks the painting of the calling thread, while it lives, as painted once (an export's
// bands): caches of pictures made for repainting the screen keep none of it, since every band
// paints rows of its own and would only push the screen's pictures out. Scopes nest.
class TPaintedOnceScope {
public:
    TPaintedOnceScope();
    ~TPaintedOnceScope();
    TPaintedOnceScope(const TPaintedOnceScope&) = delete;
    TPaintedOnceScope& operator=(const TPaintedOnceScope&) = delete;
};

// Whether the calling thread paints within a TPaintedOnceScope.
bool IsPaintedOnce();
