// Fuzz target: the compound-file reader over any bytes, with every root stream read whole and
// the presentation streams parsed.
#include "platform/system/compound_file.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TCompoundFile file;
    if (!file.Open(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    for (const QString& name : file.RootStreamNames()) {
        QByteArray bytes;
        file.ReadRootStream(name, bytes);
    }
    ReadOlePresentations(file);
    return 0;
}
