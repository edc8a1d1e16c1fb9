/*
 * Turns the first page of a card into a picture, either as one QImage or band by band into a JPEG
 * file. Each entry point fetches the area at position 0, gives up if there is none, and derives
 * pixel size and scale from it. PaintCardJpeg then does the drawing on the painting thread for
 * both ways, so they share one scaling rule.
 */
#include "services/card_jpeg.h"

#include "base/banded_painting.h"
#include "base/jpeg_gif_encoders.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "base/rounding.h"
#include "document/layout_karte.h"
#include "platform/filer/file_errors.h"
#include "platform/filer/file_replacement.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "services/layout_file.h"
#include "services/layout_format.h"

#include <QSaveFile>

#include <cerrno>
#include <cmath>

QSize JpegSizeOf(const TLayoutBereich& area)
{
    // An area 850 wide gives 212 pixels; the lower bound of 1 keeps a tiny area from yielding an
    // empty image.
    return QSize(std::max(1, RoundHalfEven(area.Width / 4)), std::max(1, RoundHalfEven(area.Height / 4)));
}

namespace {

struct TCardJpegPicture {
    QSize Size;
    double UnitsPerPixel = 4; // tenths of a millimetre per pixel
};

TCardJpegPicture CardJpegPicture(const TLayoutBereich& page1, double dpi)
{
    if (dpi <= 0)
        return { JpegSizeOf(page1), 4 };
    // An inch is 254 tenths of a millimetre: at 254 dpi one unit is one pixel, at 127 dpi a pixel
    // covers two.
    const double unitsPerPixel = 254.0 / dpi;
    return { QSize(std::max(1, RoundHalfEven(page1.Width / unitsPerPixel)),
                 std::max(1, RoundHalfEven(page1.Height / unitsPerPixel))),
        unitsPerPixel };
}

// The stored preview on a graphics over the picture (or a band of it), on white.
void PaintCardJpeg(TMyGraphics& graphics, TLayoutFile& file, double unitsPerPixel)
{
    // The resolution of the graphics cancels out: at 96 dpi and 4 units per pixel the scale is
    // about 0.066 mm, which is a quarter pixel.
    graphics.Scale = REAL(25.4 / graphics.GetDpiX() / unitsPerPixel);
    graphics.SetPageUnit(UnitMillimeter);
    graphics.SetPageScale(graphics.Scale);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    const TFlagGuard output(PrintingActive);
    const TFlagGuard preview(PaintingPreviewBlock);
    PaintStoredPreview(file.Document(), graphics);
}

} // namespace

QImage PaintCardJpegImage(TLayoutKarte& sheet, TLayoutFile& file, double dpi)
{
    TLayoutBereich* page1 = sheet.GetBereichByPosition(0);
    if (!page1)
        return QImage();
    const TCardJpegPicture picture = CardJpegPicture(*page1, dpi);
    QImage image(picture.Size, QImage::Format_RGB16);
    // The lambda refers to locals, so the image may be returned only because painting has ended
    // when this call comes back.
    RunOnPaintingThread([&] {
        TMyGraphics graphics(&image, true, false);
        PaintCardJpeg(graphics, file, picture.UnitsPerPixel);
    });
    return image;
}

bool PaintCardJpegBands(TLayoutKarte& sheet, TLayoutFile& file, double dpi, int bandRows,
    const std::function<bool(const QImage& band, int top, int rows)>& takeBand)
{
    TLayoutBereich* page1 = sheet.GetBereichByPosition(0);
    if (!page1)
        return false;
    const TCardJpegPicture picture = CardJpegPicture(*page1, dpi);
    TBandedPainting painting;
    painting.Size = picture.Size;
    painting.Format = QImage::Format_RGB16;
    painting.BandRows = bandRows;
    painting.PixelUnit = false;
    painting.Paint = [&](TMyGraphics& graphics) { PaintCardJpeg(graphics, file, picture.UnitsPerPixel); };
    painting.TakeBand = takeBand;
    StartDecodingPreviewPictures(file.Document());
    bool painted = false;
    RunOnPaintingThread([&] { painted = PaintInBands(painting); });
    return painted;
}

bool WriteCardJpegFile(
    TLayoutKarte& sheet, TLayoutFile& file, const QString& target, int quality, double dpi, QString* cause)
{
    TLayoutBereich* page1 = sheet.GetBereichByPosition(0);
    if (!page1)
        return false;
    // PaintCardJpegBands works out the same picture from the same page and dpi, so its bands fit
    // the size given to the writer.
    const TCardJpegPicture picture = CardJpegPicture(*page1, dpi);
    QSaveFile out(target);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) {
        if (cause)
            *cause = FileErrorCause(out, errno);
        return false;
    }
    // The default of 4 units per pixel gives 63.5, written as 64 dpi.
    TJpegLineWriter writer(out, picture.Size, quality, int(std::lround(254.0 / picture.UnitsPerPixel)));
    errno = 0;
    const bool painted = PaintCardJpegBands(sheet, file, dpi, 0,
        [&](const QImage& band, int, int rows) { return writer.WriteLines(band, rows); });
    // Finish runs only after complete painting; without a file error the cause stays untouched.
    if (!painted || !writer.Finish()) {
        if (cause && out.error() != QFileDevice::NoError)
            *cause = FileErrorCause(out, errno);
        out.cancelWriting();
        return false;
    }
    return CommitSaveFile(out, cause);
}

QString JpegFileOfBase(const QString& basePath)
{
    // The base path has no extension left: a dot in it belongs to the name.
    return basePath + QStringLiteral(".jpg");
}
