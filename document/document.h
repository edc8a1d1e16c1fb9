#pragma once
// A document: everything one layout file holds and everything that changes with it. The sheet
// with its mail merge, the field list, the pool of its pictures, its own textures and structures
// (laid over the program's catalogue, which all documents share), the version it was read in,
// its changed mark and its undo list. Two documents share nothing of these: reading, saving or
// clearing one leaves the other whole. The main window holds one and makes it the program's
// current document, the one that edits without a document of their own reach.

#include "base/program_state.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/textures.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/filer.h"

class TPreview;

class TDocument {
public:
    // `preview`: the page view the fields repaint in; none for a document nobody shows.
    explicit TDocument(TPreview* preview = nullptr);
    // A current document hands the program's handles back to their own stores.
    ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    TLayoutKarte& Sheet() { return m_sheet; }
    const TLayoutKarte& Sheet() const { return m_sheet; }
    TFelder& Fields() { return m_fields; }
    const TFelder& Fields() const { return m_fields; }
    TMemBilder& Pictures() { return m_pictures; }
    const TMemBilder& Pictures() const { return m_pictures; }
    // Its own textures and structures over the catalogue's.
    TGPTextures& Textures() { return m_textures; }
    TStrukturen& Structures() { return m_structures; }
    TUndoList& Undo() { return m_undo; }
    TLayoutChanges& Changes() { return m_changes; }
    const TLayoutChanges& Changes() const { return m_changes; }

    // What a reader of this document's records reads into.
    TReadTarget ReadTarget();

    // Empties it: fields, the merge's source, undo steps, and the pictures that nothing uses any
    // more. The sheet keeps its kind until a new one is read or set.
    void Clear();

    // The program's handles (the sheet of GetLayoutKarte, the pool of MemBilder, the lists of
    // GPTextures and Strukturen, the mark of MarkLayoutChanged) lead to this document until
    // another is made current or it ends.
    void MakeCurrent();
    bool IsCurrent() const;

    // The version of the file it was read from; the program's own for a new document.
    TDocVersion Version;
    // It was read from a template: its records name no file of this machine to read.
    bool FromTemplate = false;

private:
    // The pool and the lists first: they go last, after every field and fill that holds their
    // pictures.
    TMemBilder m_pictures;
    TGPTextures m_textures;
    TStrukturen m_structures;
    TLayoutChanges m_changes;
    TLayoutKarte m_sheet;
    TFelder m_fields;
    TUndoList m_undo;
};
