// Fuzz target: a whole layout file as the program opens it (head and version test, preview
// block, texture and structure tables, picture pool, card with its mail-merge block, field
// list of every kind and the raw object data behind the stream), read into a fresh document
// and painted, then the open dialog's preview picture of the same bytes. Read as a template,
// so no file named by the input is ever opened.
#include "services/layout_file.h"
#include "document/document.h"
#include "fuzz/fuzz_document_start.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartDocumentFuzzing();

    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        TDocument document;
        TLayoutFile file(document);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        file.LoadLayoutFromStream(stream, QStringLiteral("fuzz"), true);
        PaintFieldsForFuzzing(document.Fields());
    }
    {
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TPreviewImage preview;
        try {
            preview.LoadFromStream(stream);
        } catch (const Exception&) {
        }
    }
    return 0;
}
