#pragma once
// The fuzz targets linked into the replay program, by name.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TFuzzTarget {
    const char* Name;
    int (*Run)(const uint8_t* data, size_t size);
};

const std::vector<TFuzzTarget>& FuzzTargets();
