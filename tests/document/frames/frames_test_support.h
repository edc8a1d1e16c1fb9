#pragma once
// Shared pieces of the frame tests: a frame placed on the test sheet, drawing into an image,
// and a small metafile built by hand.

#include "document/frames/feld_rahmen.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"

#include <QImage>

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

using fieldtest::Px;

using testsupport::TwoColourEmf;

} // namespace frametest
