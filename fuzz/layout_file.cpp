// Fuzz target: a whole layout file as the program opens it (head and version test, preview
// block, texture and structure tables, picture pool, card with its mail-merge block, field
// list of every kind and the raw object data behind the stream), painted, then the open dialog's
// preview picture of the same bytes. Read as a template, so no file named by the input is
// ever opened.
#include "services/layout_file.h"
#include "base/program_state.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/textures.h"
#include "fuzz/fuzz_document_start.h"
#include "pictures/mem_bilder.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartDocumentFuzzing();

    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        TLayoutKarte sheet;
        SetLayoutKarte(&sheet);
        TFelder fields(nullptr);
        TUndoList undo(sheet, fields);
        TLayoutFile file(sheet, fields, undo);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        file.LoadLayoutFromStream(stream, QStringLiteral("fuzz"), true);
        PaintFieldsForFuzzing(fields);
        fields.Clear();
        SetLayoutKarte(nullptr);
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
    GPTextures().Clear();
    Strukturen().Clear();
    MemBilder().Clear();
    SetDocumentVersionToOwn();
    MarkLayoutSaved();
    return 0;
}
