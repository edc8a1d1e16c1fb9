#pragma once
// Program-wide state that several layers read: the changed mark of the document worked on,
// the display options of the page view and the flags of printing, the stored preview and
// clipboard exchange. Kept deliberately free of heavy includes.

// The layout version this program writes.
inline constexpr int LayoutMajorVersion = 17;
inline constexpr int LayoutMinorVersion = 27;

// The changed mark of a document. Every change goes through MarkChanged, which gives the
// document a state number never given before (in this run, to any document); saving or opening
// remembers the number of the state on disk. An undo step keeps the number of the state it
// holds and puts it back, so an undo returns to "unchanged" exactly when it returns to the
// saved state, and a change without an undo step can never be undone into looking saved.
using TLayoutState = unsigned long long;
class TLayoutChanges {
public:
    void MarkChanged();
    void MarkSaved() { m_saved = m_current; }
    bool Modified() const { return m_current != m_saved; }
    TLayoutState Current() const { return m_current; }
    void Restore(TLayoutState state) { m_current = state; }

private:
    TLayoutState m_current = 0;
    TLayoutState m_saved = 0;
};

// The changed mark of the document the program works on: the main window hands in its
// document's (TDocument::MakeCurrent); without one a mark of its own. Edits that know no
// document (dialogs, the selection) mark it through the functions below.
TLayoutChanges& ActiveLayoutChanges();
void SetActiveLayoutChanges(TLayoutChanges* changes);

inline void MarkLayoutChanged()
{
    ActiveLayoutChanges().MarkChanged();
}
inline void MarkLayoutSaved()
{
    ActiveLayoutChanges().MarkSaved();
}
inline bool IsLayoutModified()
{
    return ActiveLayoutChanges().Modified();
}
inline TLayoutState CurrentLayoutState()
{
    return ActiveLayoutChanges().Current();
}
inline void RestoreLayoutState(TLayoutState state)
{
    ActiveLayoutChanges().Restore(state);
}

// Switches of the page view, kept in the options file.
struct TDisplayOptions {
    bool Entwurf = false; // draft view
    bool Blattanschnitte = false; // bleed lines
    bool InnereMarkierungen = false; // inner marks
    bool UnbedruckbarerBereich = false; // non-printable area
    bool Falzlinien = false; // fold lines
};
inline TDisplayOptions DisplayOptions;

class QString;

// Options that lower layers read; the options file of the application loads and saves them
// (section "Status").
inline bool DlgAutoUpdate = true; // property dialogs apply each change to the layout at once
extern QString GSPath; // the folder last shown by the graphic-font editor's picture chooser

// Set while printing, exporting or painting the print preview: fields draw for output,
// without selection marks or draft boxes.
inline bool PrintingActive = false;

// Set while the preview picture stored in the layout file is painted.
inline bool PaintingPreviewBlock = false;

// Draft view counts only while nothing is printed and the stored preview is not painted: the
// preview shows the card as it will look.
inline bool DraftViewActive()
{
    return DisplayOptions.Entwurf && !PrintingActive && !PaintingPreviewBlock;
}

// While fields are copied to the clipboard, pictures write their full data instead of pool
// references; while fields are pasted, pictures read full data and merge it into the pool.
inline bool CopyingToClipboard = false;
inline bool PastingFromClipboard = false;
inline bool& ClipboardCopyActive = CopyingToClipboard;

// Set while the field list frees all its fields: picture releases then write no temp files.
inline bool FieldsClearing = false;

// The shape design mode, switched on from the command line.
inline bool ShapeDesignMode = false;

// Sets a program-wide flag for the lifetime of the guard and restores it after, also when
// an exception leaves the scope.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag, bool value = true)
        : m_flag(flag)
        , m_old(flag)
    {
        m_flag = value;
    }
    ~TFlagGuard() { m_flag = m_old; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};
