// Fuzz target: the pool section of a layout file followed by picture-object records of the
// versions the reader accepts (the first byte picks the version), in every read mode; each
// picture is rendered at its full size and drawn small, as the page view shows it.
#include "base/program_state.h"
#include "fuzz/fuzz_app.h"
#include "pictures/bild_basis.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    StartOffscreenApplication();
    const int version = data[0] % 28;
    const bool privat = data[0] & 0x80;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TReader reader(&stream, TDocVersion { 17, version });
    TFlagGuard pasting(PastingFromClipboard, data[0] & 0x40);
    reader.Target.Template = true; // never read files named by the input
    QImage canvas(48, 32, QImage::Format_ARGB32_Premultiplied);
    try {
        MemBilder().ReadFromReader(reader);
        while (!stream.atEnd()) {
            TBildBasis bild(privat);
            bild.ReadFromReader(reader, version, data[0] & 0x20);
            bild.SelectBitmap(true);
            TGPGraphics graphics(&canvas);
            graphics.SetPageUnit(UnitPixel);
            bild.Draw(graphics, TGPRectF(0, 0, 48, 32), false, false);
        }
    } catch (const Exception&) {
    }
    MemBilder().Clear();
    return 0;
}
