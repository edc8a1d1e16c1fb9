#include "base/banded_painting.h"

#include "base/large_images.h"
#include "base/my_graphics.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include <algorithm>

int BandRowsFor(qsizetype bytesPerLine)
{
    const qsizetype rows = BandBytes / std::max<qsizetype>(bytesPerLine, 1);
    return int(std::max<qsizetype>(16, rows / 16 * 16));
}

bool PaintInBands(const TBandedPainting& painting)
{
    const QSize size = painting.Size;
    if (size.isEmpty() || !painting.Paint || !painting.TakeBand)
        return false;
    const qsizetype bytesPerLine
        = qsizetype(size.width()) * QImage::toPixelFormat(painting.Format).bitsPerPixel() / 8;
    const int rows = painting.BandRows > 0 ? painting.BandRows : BandRowsFor(bytesPerLine);
    const int bandRows = std::clamp(rows, 1, size.height());
    QImage band = NewLargeImage(QSize(size.width(), bandRows), painting.Format);
    if (band.isNull())
        return false;
    const TPaintedOnceScope paintedOnce;
    for (int top = 0; top < size.height(); top += bandRows) {
        band.fill(painting.Background);
        {
            TMyGraphics graphics(&band, false, painting.PixelUnit);
            graphics.SetDeviceOrigin(0, top);
            painting.Paint(graphics);
        } // ends the painter: clip layers are composited before the band is taken
        if (!painting.TakeBand(band, top, std::min(bandRows, size.height() - top)))
            return false;
    }
    return true;
}
