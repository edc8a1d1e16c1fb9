// Fuzz target for the metafile reader and players: any bytes are read as EMF or WMF and,
// when accepted, played into a small picture, straight and turned.

#include "fuzz/fuzz_app.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_metafile.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOffscreenApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TGPMetafile::IsMetafileData(bytes);
    const auto metafile = TGPMetafile::FromBytes(bytes);
    if (!metafile->IsValid())
        return 0;
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TGPGraphics g(&image);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.DrawImage(metafile.get(), TGPRectF(0, 0, 48, 48));
    g.RotateTransform(30);
    g.DrawImage(metafile.get(), TGPRectF(40, -10, -30, 40));
    return 0;
}
