#pragma once
// Large pictures painted band by band into one reused image. A page at 300 dpi is 17 MB of
// pixels that would be touched for the first time on every export; a band is a few megabytes,
// its memory is reused, and the encoder takes each band's lines before the next band is
// painted. Every band is the whole page painted with its device
// origin at the band's top, so the bands join into the same pixels as one whole painting.

#include <QImage>
#include <QSize>

#include <functional>

class TMyGraphics;

// Bands hold at most this many bytes. Every band paints every field (clipped to the band), so
// few large bands cost less than many small ones; a small picture is one band.
inline constexpr qsizetype BandBytes = 8 * 1024 * 1024;
// Rows per band for lines of that many bytes: a multiple of 16, so bands start on the JPEG
// block rows and the 8-pixel hatch tiles alike.
int BandRowsFor(qsizetype bytesPerLine);

struct TBandedPainting {
    QSize Size; // of the whole picture
    QImage::Format Format = QImage::Format_ARGB32_Premultiplied;
    int BandRows = 0; // 0: BandRowsFor the picture's lines
    QRgb Background = 0xFFFFFFFF; // each band starts filled with it
    // Paints the whole picture; the graphics lies on the band (device origin set) and is
    // otherwise as TMyGraphics(image, false, pixelUnit) makes it.
    bool PixelUnit = true;
    std::function<void(TMyGraphics& graphics)> Paint;
    // Takes the first `rows` lines of the band, which starts at line `top` of the picture;
    // false stops the painting.
    std::function<bool(const QImage& band, int top, int rows)> TakeBand;
};

// Paints on the calling thread (the painting thread for pages). False when a band's taker
// stopped or the band image cannot be made.
bool PaintInBands(const TBandedPainting& painting);
