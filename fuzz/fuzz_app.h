#pragma once
// The offscreen application the fuzz targets need for fonts and painting, made once per process.
// It is never destroyed: destroying it among the static objects at exit runs after Qt has freed
// its per-thread font caches' keys, which leaves their glyph caches behind as leaks. Kept alive,
// everything it owns stays reachable when the leak check runs.

#include <QGuiApplication>

inline void StartOffscreenApplication()
{
    static QGuiApplication* app = [] {
        static int argc = 1;
        static char name[] = "fuzz_target";
        static char* argv[] = { name, nullptr };
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}
