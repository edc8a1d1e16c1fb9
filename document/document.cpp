#include "document/document.h"

#include "printing/seriendruck_info.h"

namespace {
// The document the program's handles lead to (the main window's).
TDocument* CurrentDocument = nullptr;
}

TDocument::TDocument(TPreview* preview)
    : m_fields(preview)
    , m_undo(m_sheet, m_fields)
{
    m_textures.LayOver(&TextureCatalogue());
    m_structures.LayOver(&StructureCatalogue());
    m_sheet.Stores = { &m_pictures, &m_textures, &m_structures };
    m_undo.BelongTo(m_changes, ReadTarget());
}

TDocument::~TDocument()
{
    // The fields give their pictures back to the pool, which must still be there.
    m_undo.ClearUndo();
    m_fields.Clear();
    if (IsCurrent()) {
        SetLayoutKarte(nullptr);
        SetProgramPictures(nullptr);
        SetProgramFillPictures(nullptr, nullptr);
        SetActiveLayoutChanges(nullptr);
        CurrentDocument = nullptr;
    }
}

TReadTarget TDocument::ReadTarget()
{
    TReadTarget target;
    target.Sheet = &m_sheet;
    target.Pictures = &m_pictures;
    target.Textures = &m_textures;
    target.Structures = &m_structures;
    target.Template = FromTemplate;
    return target;
}

void TDocument::Clear()
{
    m_fields.Clear();
    m_fields.ClearTreeGroupNodes();
    m_sheet.Merge().CloseDataSource();
    m_undo.ClearUndo();
    m_pictures.DropUnused();
}

void TDocument::MakeCurrent()
{
    SetLayoutKarte(&m_sheet);
    SetProgramPictures(&m_pictures);
    SetProgramFillPictures(&m_textures, &m_structures);
    SetActiveLayoutChanges(&m_changes);
    CurrentDocument = this;
}

bool TDocument::IsCurrent() const
{
    return CurrentDocument == this;
}
