// Fuzz target: a field list of every kind in the form of the version the second byte picks,
// its raw tail of embedded objects and old metafiles, and painting of what was read, on a
// sheet of the card kind the first byte picks. Read into a fresh document: its fields find their
// areas on its sheet and its pictures go into its pool.
#include "document/document.h"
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
    TDocument document;
    document.Sheet().SetCardType(data[0] % 24);
    const int minor = data[1] % 28;
    const TDocVersion version { minor < 17 ? minor : 17, minor };
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        TReader reader(&stream, version);
        reader.Target = document.ReadTarget();
        document.Fields().ReadFromReader(reader);
        document.Fields().ReadRawObjectData(stream, version);
    } catch (const Exception&) {
    }
    PaintFieldsForFuzzing(document.Fields());
    return 0;
}
