// Fuzz target: the picture, point-list and colour-list records of the value stream, and the
// picture decoders behind them.
#include "base/picture_records.h"
#include "base/image_codecs.h"
#include "base/image_loaders.h"
#include "fuzz/fuzz_app.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOffscreenApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TReader reader(&stream);
    try {
        TPointFDynArray points;
        ReadPointFArray(reader, points);
        TGPColors colours;
        ReadGPColorArray(reader, colours);
        while (!stream.atEnd())
            ReadGPImage(reader);
    } catch (const EReadError&) {
    }
    LoadGPImageFromBytes(bytes);
    if (IsMetafileData(bytes))
        LoadGPBitmapFromBytes(bytes); // rasterised within its pixel budget
    return 0;
}
