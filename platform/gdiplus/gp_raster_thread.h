#pragma once
// Qt's raster engine splits every fill of more than 95 spans into tasks on Qt's global thread
// pool and waits for them, unless it already runs on a thread of that pool: a page at print
// resolution makes thousands of such hand-overs, each a futex wake-up, which on a loaded or
// virtual machine cost more than the blending they share out. Painting a whole picture on a
// pool thread makes it one hand-over.

#include <functional>

// Runs the work on a thread of Qt's global pool and waits for it; exceptions reach the caller.
// Runs it on the calling thread when that is a pool thread already or no pool thread is free.
// The work may paint into images and print, but must not touch widgets or pixmaps.
void RunRasterPainting(const std::function<void()>& work);
