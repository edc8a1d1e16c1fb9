// Fuzz target: the field clipboard block. Any bytes on the clipboard under one of the two field
// formats are pasted into a sheet of the card kind the first byte picks; what was pasted is
// copied back and pasted again, so the block the program writes is read back as well.
#include "document/field_clipboard.h"
#include "base/ext_clipboard.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/undo.h"
#include "fuzz/fuzz_document_start.h"
#include "platform/system/clipboard.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartDocumentFuzzing();
    if (size < 1)
        return 0;
    TLayoutKarte sheet;
    sheet.SetCardType(data[0] % 24);
    SetLayoutKarte(&sheet);
    TLayoutBereich* area = sheet.GetBereich(0, 0);
    {
        TFelder fields(nullptr);
        TUndoList undo(sheet, fields);
        TSelection selection(fields, undo);

        const QString format = (data[0] & 0x80) ? GatFieldFormat : GdwFieldFormat;
        TExtClipboard& clipboard = ExtClipboard();
        clipboard.Open();
        clipboard.Clear();
        clipboard.SetBuffer(RegisterClipboardFormat(format),
            QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        clipboard.Close();

        if (PasteFromClipboard(fields, selection, area)) {
            PaintFieldsForFuzzing(fields);
            const int pasted = fields.GetCount();
            CopyToClipboard(selection);
            // What the program wrote itself must read back whole.
            if (pasted > 0 && !PasteFromClipboard(fields, selection, area))
                std::abort();
        }
        selection.DeselectAll();
        fields.Clear();
    }
    SetLayoutKarte(nullptr);
    return 0;
}
