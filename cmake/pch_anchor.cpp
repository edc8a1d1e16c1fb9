// The library that compiles the shared precompiled header (see cmake/layers.cmake).
