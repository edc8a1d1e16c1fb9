// Fuzz target: a field list of every kind in the form of the version the second byte picks,
// its raw tail of embedded objects and old metafiles, and painting of what was read, on a
// sheet of the card kind the first byte picks.
#include "base/program_state.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fuzz/fuzz_document_start.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartDocumentFuzzing();
    if (size < 2)
        return 0;
    TLayoutKarte sheet;
    sheet.SetCardType(data[0] % 24);
    SetLayoutKarte(&sheet);
    const int minor = data[1] % 28;
    const TDocVersion version { minor < 17 ? minor : 17, minor };
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TFelder felder(nullptr);
    try {
        TReader reader(&stream, version);
        felder.ReadFromReader(reader);
        felder.ReadRawObjectData(stream, version);
    } catch (const Exception&) {
    }
    PaintFieldsForFuzzing(felder);
    felder.Clear();
    SetLayoutKarte(nullptr);
    return 0;
}
