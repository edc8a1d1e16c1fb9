#pragma once
// Shared pieces of the frame tests: a frame placed on the test sheet, drawing into an image,
// and a small metafile built by hand.

#include "pictures/frames/feld_rahmen.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"

#include <QImage>
#include <QtEndian>

namespace frametest {

inline std::unique_ptr<TFeldRahmen> MakeFrame(TLayoutBereich* area, REAL x, REAL y, REAL w, REAL h)
{
    auto frame = std::make_unique<TFeldRahmen>(area, nullptr, x, y);
    frame->IsNew = false;
    frame->Width = w;
    frame->Height = h;
    frame->Dirty = false;
    frame->ResizePending = false;
    frame->Recalc();
    return frame;
}

// One layout unit per pixel, white.
inline QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

inline QRgb Px(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

inline void Put32(QByteArray& b, uint32_t v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

// An EMF of 100 by 100 pixels: the left half `left`, the right half `right` (window colours).
inline QByteArray TwoColourEmf(uint32_t left = 0x0000FF, uint32_t right = 0xFF0000)
{
    QByteArray records;
    const auto rec = [&](uint32_t type, std::initializer_list<uint32_t> values) {
        Put32(records, type);
        Put32(records, uint32_t(8 + 4 * values.size()));
        for (uint32_t v : values)
            Put32(records, v);
    };
    rec(37, { 0x80000008 }); // the stock null pen
    rec(39, { 1, 0, left, 0 }); // solid brush
    rec(37, { 1 });
    rec(43, { 0, 0, 51, 101 });
    rec(39, { 2, 0, right, 0 });
    rec(37, { 2 });
    rec(43, { 50, 0, 101, 101 });
    rec(14, { 0, 16, 20 }); // end of file

    QByteArray h;
    for (uint32_t v : { 1u, 88u, 0u, 0u, 99u, 99u, 0u, 0u, 9999u, 9999u, 0x464D4520u, 0x10000u })
        Put32(h, v);
    Put32(h, uint32_t(88 + records.size()));
    Put32(h, 9);
    Put32(h, 3);
    for (uint32_t v : { 0u, 0u, 0u, 1000u, 1000u, 1000u, 1000u })
        Put32(h, v);
    return h + records;
}

} // namespace frametest
