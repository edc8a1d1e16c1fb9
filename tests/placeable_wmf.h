#pragma once
// A placeable WMF written record by record, for the tests and for the fill table the benchmarks
// share with them (which links no test support).
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testsupport {

// A placeable WMF with the box 0 .. width, 0 .. height at unitsPerInch, holding the records
// (16-bit words, each record with its size and function) given.
inline QByteArray PlaceableWmf(
    int width, int height, int unitsPerInch, const std::vector<std::vector<uint16_t>>& records)
{
    QByteArray out;
    auto put16 = [&](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v & 0xFFFF)), put16(uint16_t(v >> 16)); };
    put32(0x9AC6CDD7);
    for (int v : { 0, 0, 0, width, height, unitsPerInch, 0, 0 })
        put16(uint16_t(v));
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= uint16_t(uint8_t(out[i * 2]) | uint8_t(out[i * 2 + 1]) << 8);
    put16(sum);
    uint32_t words = 9 + 3, largest = 3;
    for (const auto& r : records)
        words += uint32_t(r.size()), largest = std::max(largest, uint32_t(r.size()));
    for (int v : { 1, 9, 0x300 })
        put16(uint16_t(v));
    put32(words);
    put16(2);
    put32(largest);
    put16(0);
    for (const auto& r : records)
        for (uint16_t w : r)
            put16(w);
    put32(3), put16(0); // end of file
    return out;
}

} // namespace testsupport
