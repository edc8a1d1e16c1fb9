// Fuzz target: the texture and structure tables of a layout file, then area fills and line
// models of the version the first byte picks, in the reader that version uses; each pair read is
// painted and stroked on a small card, so that what a file can carry also bounds the drawing.
#include "base/program_state.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "fills/textures.h"
#include "fuzz/fuzz_document_start.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartDocumentFuzzing();
    if (size < 1)
        return 0;
    const int version = data[0] % 28;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TReader reader(&stream, TDocVersion { 17, version });
    reader.Target.Template = true; // never read files named by the input
    // A card of 60 x 40 mm at a fifth of a pixel per unit, drawn anti-aliased as the page view does.
    QImage card(120, 80, QImage::Format_ARGB32_Premultiplied);
    card.fill(0xFFFFFFFF);
    const TGPRectF area(0, 0, 600, 400);
    try {
        if (data[0] & 0x80) {
            GPTextures().ReadTable(reader);
            Strukturen().ReadTable(reader);
        }
        while (!stream.atEnd()) {
            TFillInfo fill(true, data[0] & 0x40 ? 1 : 0);
            TLineInfo line(2, 0xFF000000, 0xFFFFFFFF, 1);
            if (version >= 13) {
                fill.ReadFromReader(reader);
                line.ReadFromReader(reader);
            } else if (version >= 3) {
                fill.ReadOldFormat(reader);
                line.ReadOldFormat(reader);
            } else {
                fill.ReadOldestFormat(reader);
                line.ReadOldestFormat(reader);
            }
            TGPGraphics graphics(&card);
            graphics.SetSmoothingMode(data[0] & 0x20 ? SmoothingModeAntiAlias : SmoothingModeNone);
            graphics.ScaleTransform(0.2f, 0.2f);
            if (data[0] & 0x10)
                graphics.RotateTransform(30);
            TGPGraphicsPath outline;
            outline.AddEllipse(line.DeflateRectByHalfWidth(area));
            fill.DrawInPath(graphics, area, outline);
            line.StrokePath(graphics, outline);
        }
    } catch (const Exception&) {
    }
    GPTextures().Clear();
    Strukturen().Clear();
    MemBilder().Clear();
    return 0;
}
