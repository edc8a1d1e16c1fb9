#pragma once
// Drawing in tenths of a millimetre printed into a PDF, through the graphics the program's
// printing uses: an A6 page at 300 dpi, or a page and a printer's resolution of the caller's.

#include "base/my_graphics.h"
#include "tests/test_support.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSizeF>

#include <functional>

namespace testsupport {

inline void PrintWithWriter(QPdfWriter& writer, const std::function<void(TMyGraphics&)>& draw)
{
    const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
    graphics->ScaleTransform(0.1f / graphics->Scale, 0.1f / graphics->Scale);
    draw(*graphics);
}

inline void PrintIntoA6Pdf(const QString& pdf, const std::function<void(TMyGraphics&)>& draw)
{
    QPdfWriter writer(pdf);
    UseA6At300Dpi(writer);
    PrintWithWriter(writer, draw);
}

// Pages of `millimetres` without margins, drawn at the printer resolution `dpi`, each by `draw`
// on the one graphics, as a job's pages are.
inline void PrintIntoPdf(const QString& pdf, QSizeF millimetres, int dpi,
    const std::function<void(TMyGraphics&)>& draw, int pages = 1)
{
    QPdfWriter writer(pdf);
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(millimetres, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    PrintWithWriter(writer, [&](TMyGraphics& graphics) {
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            draw(graphics);
        }
    });
}

} // namespace testsupport
