// Fuzz target: the picture, point-list and colour-list records of the value stream, and the
// picture decoders behind them.
#include "base/picture_records.h"
#include "base/image_codecs.h"
#include "base/image_loaders.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

namespace {

// Metafiles may hold text, which needs the application's fonts.
void StartApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_picture_records";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartApplication();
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
