#pragma once
// Device-independent bitmaps as metafiles embed them: an info header with its colour table,
// and the pixel bits stored apart.

#include <QImage>

#include <cstdint>

namespace metafile {

struct TDib {
    QImage Image; // top-down; null when the bitmap was malformed or too large
    bool BottomUp = false; // rows were stored from the bottom (source y counts from there)
};

// Decodes a DIB. Sizes, counts and the pixel total are checked before anything is decoded.
// With alpha, a 32-bit uncompressed DIB keeps its fourth byte as premultiplied alpha (as
// AlphaBlend reads it); otherwise that byte is ignored.
TDib DecodeDib(
    const uint8_t* info, uint64_t infoSize, const uint8_t* bits, uint64_t bitsSize, bool alpha = false);

// Size of the info header with its colour table at the start of a packed DIB (info, then
// bits); 0 when it does not fit into size bytes.
uint64_t PackedDibInfoSize(const uint8_t* dib, uint64_t size);

} // namespace metafile
