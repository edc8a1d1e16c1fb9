#pragma once
// Caches of objects that belong to the thread that made them.
//
// Qt keeps its font engines and FreeType faces per thread and frees them when the thread ends:
// a QRawFont, and everything holding one (TFontFace, and the faces a TGdiFont draws with), is
// valid only on the thread that made it and only while that thread lives. Such objects are
// cached in a TPerThread<T>: each thread finds its own T, made on its first use and destroyed
// on that thread when it finishes, before Qt frees the thread's fonts.
//
// The rule for every cache on the painting path:
// - it holds anything made from a QFont or QRawFont (faces, glyph lookups, kerning read through
//   a face): a TPerThread, no lock;
// - it holds plain values (QImage, QPainterPath, numbers, texts) shared by every thread: one
//   program-wide cache behind a std::mutex (which ThreadSanitizer sees, unlike QMutex), and it
//   says so where it is declared.
// Where painting runs is told in gp_raster_thread.h.

#include <cstdint>

// The calling thread's object for `key`, made by `make` on first use and freed by `destroy`
// when the thread finishes.
void* PerThreadObject(const void* key, void* (*make)(), void (*destroy)(void*));
// Frees the calling thread's objects now (a thread that is about to end).
void DropPerThreadObjects();
// How many threads hold per-thread objects (tests see threads' objects go with them).
int ThreadsWithPerThreadObjects();

template <typename T> class TPerThread {
public:
    TPerThread() = default;
    TPerThread(const TPerThread&) = delete;
    TPerThread& operator=(const TPerThread&) = delete;

    // The calling thread's own T.
    T& Local() { return *static_cast<T*>(PerThreadObject(this, &Make, &Destroy)); }

private:
    static void* Make() { return new T(); }
    static void Destroy(void* object) { delete static_cast<T*>(object); }
};
