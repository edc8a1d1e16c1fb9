#pragma once
// Shared pieces of the page view tests: the program's printer replaced by a fake, and pixel
// comparisons of screen images.

#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"

#include <QImage>
#include <QRect>

#include <memory>

namespace viewtest {

// A 254-dpi A4 printer (one pixel a tenth of a millimetre) with unprintable margins, or none.
inline void InstallPrinters(bool withPrinter)
{
    QList<TFakePrinter> printers;
    if (withPrinter) {
        TFakePrinter printer;
        printer.Name = QStringLiteral("Testdrucker");
        printer.ResolutionX = printer.ResolutionY = 254;
        printer.Margins = QMargins(40, 50, 30, 60);
        printers = { printer };
    }
    UseFakePrinters(printers);
}

// The pixels that differ between two images of one size; their bounding box in `bounds`.
inline int ChangedPixels(const QImage& a, const QImage& b, QRect* bounds = nullptr)
{
    int count = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (bounds)
        *bounds = box;
    return count;
}

inline bool Reddish(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

} // namespace viewtest
