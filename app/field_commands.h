#pragma once
// The main window's commands on fields, without widgets: the property dialog of the focused
// field with its undo step, the create mode, the edit commands on the selection, grouping,
// alignment, positions in the area, moving to another page or area, stacking, the text
// alignment of text fields, dropped and pasted pictures, and the two text edit modes. The
// main window reaches them through its actions and provides a TFieldHost.

#include "app/main_window_core.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QImage;
class QMenu;
class TFeldBasis;
class TFelder;
class TLayoutBereich;
class TLayoutKarte;
class TPreview;
class TSelection;
class TUndoList;

// What the commands need of the main window. The refreshers do nothing unless overridden.
class TFieldHost {
public:
    virtual ~TFieldHost() = default;
    virtual TLayoutKarte& Sheet() = 0;
    virtual TFelder& Fields() = 0;
    virtual TUndoList& UndoList() = 0;
    virtual TSelection& Sel() = 0;
    virtual TPreview* Preview() = 0;
    virtual const TViewInfo& View() const = 0;

    virtual bool Loading() const { return false; }
    virtual void Repaint() { }
    virtual void RefreshStatus() { }
    virtual void RefreshEditActions() { }
    virtual void RefreshMoveToPage() { }
    virtual void RefreshMergeActions() { }
    virtual void ShowPageTab(int /*position*/) { }
    // The screen cursor: Qt::CursorShape values below 98, the program's cursor numbers above.
    virtual void SetCursor(int /*cursor*/) { }
    virtual int Cursor() const { return 0; }
    // The create mode's kind changed (0: selection mode): the new-field actions follow.
    virtual void CreateModeChanged(int /*kind*/) { }
    virtual void LockMainUI(bool /*lock*/) { }
    // Lets painting go on during long work.
    virtual void ProcessMessages() { }
    // Exclusive-or rectangle (sheet units) on the view.
    virtual void DrawTrackingRect(const QRect& /*sheet*/) { }
    // The page the mouse is kept on during a gesture (sheet units); empty: no clamping.
    virtual QRect PageRect() const { return QRect(); }
    virtual void ShowMousePosition(const QString& /*x*/, const QString& /*y*/) { }
    // The view's context menu: the field menu or the sheet menu.
    virtual void SetPopupForField(bool /*field*/) { }
    virtual bool ShiftHeld() const { return false; }
    // The edit overlay picture of the text edit modes is stale.
    virtual void DropEditOverlay() { }
};

// The field kinds the user creates, with their undo captions and actions.
struct TFieldKindInfo {
    int Kind;
    const char* NewAction; // "AcFelderText"
    const char* NewCaption; // "Neues Textfeld"
    const char* EditCaption; // "Änderung Textfeld"
};
const QList<TFieldKindInfo>& FieldKindTable();
const TFieldKindInfo* FieldKindInfo(int kind);

// The text edit mode of the view.
enum TTextEditMode : uint8_t { temNone = 0, temPath = 1, temRect = 2 };

// Hooks the program fills with its windows; tests with scripted ones.
struct TFieldServices {
    // The clone dialog: count 1..9, horizontal, distance in tenths of a millimetre.
    std::function<bool(int& count, bool& horizontal, int& distance)> Clone;
    std::function<bool()> GraphicFontsExist;
    std::function<void()> GraphicFontManager;
    // The picture dialog on a picture field's picture.
    std::function<void(TFeldBasis* field)> PictureProperties;
    // The two editors of the text edit modes: shown for a field, and their toggle buttons of
    // the path editor (add, delete).
    std::function<void(TFeldBasis* field, TPreview* preview)> ShowTextPathEditor;
    std::function<void(TFeldBasis* field, TPreview* preview)> ShowTextRectEditor;
    std::function<bool()> PathAddDown;
    std::function<bool()> PathDeleteDown;
    std::function<void(bool add, bool remove)> SetPathButtons;
    // The path editor's list shows the number of points again.
    std::function<void()> PathPointsChanged;
    // The clipboard: a picture, else the local picture files copied in a file manager.
    std::function<QImage()> ClipboardImage;
    std::function<QStringList()> ClipboardFiles;
};

class TFieldCommands {
public:
    explicit TFieldCommands(TFieldHost& host);

    TFieldServices Services;

    // Property dialog of the focused field; the undo step it pushed is kept on OK and dropped
    // on cancel; a field still new after cancel is removed.
    void EditFieldProperties(int tab);
    // True when the kind has a property dialog.
    static bool HasDialog(int kind);
    // The tab submenu of the field menu for the focused field's kind.
    void FillTabSubmenu(QMenu* menu);

    // Create mode.
    int CreateKind() const { return m_createKind; }
    void EnterCreateMode(int kind);
    void LeaveCreateMode();
    // Makes a new field of the create kind at the point (the gesture's start); pushes its undo
    // step. Null when no area lies there.
    TFeldBasis* BeginCreate(int x, int y);
    // The gesture that made the field ended: into the list, the dialog, selection mode.
    void FinishCreate(TFeldBasis* field);

    // Edit commands.
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Duplicate();
    void Clone();
    void ClipCopy();
    void ClipPaste();
    // The group toggle: dissolves a focused group, else groups the selection.
    void ToggleGroup();
    // 0..11 in the order of AlignmentActionNames().
    void Align(int which);
    // 0..5: left, horizontal centre, right, top, vertical centre, bottom.
    void PositionInArea(int which);
    // Position code 0..3.
    void MoveToPage(int position);
    // 0 to the front, 1 to the back, 2 one forward, 3 one back.
    void Stack(int which);
    // 0 left, 1 centre, 2 right; text fields only.
    void SetTextAlignment(int alignment);
    // The checked entry of the text alignment, -1 when the focused field is no text field.
    int TextAlignment() const;
    void PictureProperties();

    // Dropped and pasted pictures.
    bool AcceptsDrop() const { return m_textEditMode == temNone; }
    void DropFiles(const QStringList& files, QPoint at);
    // From the sheet menu at the point of the last mouse down, else at the focused field's
    // (or the shown) area's margins.
    void PastePicture(bool fromSheetMenu, QPoint lastDown);

    // Text edit modes.
    TTextEditMode TextEditMode() const { return m_textEditMode; }
    void ToggleTextEditMode(TTextEditMode mode);
    // The editor window was hidden (apply or discard).
    void TextEditorHidden();

    // Selection from outside the view (the field inspector, Ctrl+Tab).
    void SelectField(TFeldBasis* field, bool exclusive, bool drawHandles);
    // Makes the field the focused one; answers its hit code at the point.
    int FocusFieldAt(TFeldBasis* field, int x, int y);

    // The area under a point of the view: the shown area, else the shown side's area there.
    TLayoutBereich* AreaAt(int x, int y) const;
    // Whether the field's area is on screen.
    bool AreaShown(const TFeldBasis* field) const;
    // Whole side on screen: geometry changes work in the turned view.
    bool SideView() const;

    TFieldHost& Host() { return m_host; }

private:
    void AfterEdit(bool repaint = true);
    TFeldBasis* AddFieldFromFile(
        int kind, const QString& file, TLayoutBereich* area, QPoint at, const QString& caption);
    void MakeFlowingFields(int kind, const QStringList& files, TLayoutBereich* area, QPoint at,
        const QString& status, const QString& caption);
    void FinishDrop(TFeldBasis* last);

    TFieldHost& m_host;
    int m_createKind = 0;
    TTextEditMode m_textEditMode = temNone;
    TFeldBasis* m_editField = nullptr;
};

// The program's messages of the field commands (name, title, lines, buttons), shown through
// the program's message runner so that tests script them.
int RunFieldMessage(const QString& name, const QStringList& values = {});
