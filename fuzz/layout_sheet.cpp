// Fuzz target: the preview block and the layout sheet with its sides, areas, fonts, fills and
// mail-merge block, in the form of the version the first byte picks.
#include "base/program_state.h"
#include "document/layout_karte.h"
#include "fills/textures.h"
#include "fuzz/fuzz_document_start.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartDocumentFuzzing();
    if (size < 1)
        return 0;
    const int version = data[0] % 28;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TReader reader(&stream, TDocVersion { version < 17 ? version : 17, version });
    reader.Target.Template = true; // never read files named by the input
    try {
        if (data[0] & 0x80)
            TLayoutKarte::SkipPreviewImageBlock(reader);
        TLayoutKarte sheet;
        sheet.ReadFromReader(reader);
    } catch (const Exception&) {
    }
    GPTextures().Clear();
    Strukturen().Clear();
    MemBilder().Clear();
    return 0;
}
