#pragma once
// Drawing in tenths of a millimetre printed into an A6 PDF at 300 dpi, through the graphics the
// program's printing uses.

#include "base/my_graphics.h"
#include "tests/test_support.h"

#include <QPdfWriter>

#include <functional>

namespace testsupport {

inline void PrintIntoA6Pdf(const QString& pdf, const std::function<void(TMyGraphics&)>& draw)
{
    QPdfWriter writer(pdf);
    UseA6At300Dpi(writer);
    const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
    graphics->ScaleTransform(0.1f / graphics->Scale, 0.1f / graphics->Scale);
    draw(*graphics);
}

} // namespace testsupport
