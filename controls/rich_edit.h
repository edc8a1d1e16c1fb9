#pragma once
// The program's rich-text editor: the text box of the quantity-text and merge-text dialogs,
// whose selection the font and character dialogs format. Its content goes in and out as RTF
// that base's renderer draws as the printed field. Characters can be protected: an edit that
// touches them asks OnProtectChange and is refused unless allowed. Pasted and dropped content
// is taken only as plain text or as RTF through our reader, never as HTML.

#include "controls/control_events.h"
#include "controls/form_helpers.h"
#include "controls/rich_edit_attributes.h"
#include "platform/filer/exceptions.h"

#include <QTextEdit>

#include <functional>
#include <memory>

class QAction;
class QIODevice;
class QMenu;
class QPainter;
class TRichEditStrings;
struct TRichTextDefaults;

// A stream of the rich edit could not be loaded or saved.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// The tab ruler's side of its link with an edit.
class TRichEditRuler {
public:
    // The selection changed: show its paragraphs.
    virtual void Refresh() = 0;
    // The edit's client width, the width of the text column.
    virtual void SetTextWidth(int width) = 0;
    // The edit goes away; the ruler forgets it.
    virtual void AssociateGone() = 0;

protected:
    ~TRichEditRuler() = default;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

using TRichEditResizeEvent = std::function<void(QObject* Sender, const QRect& Rect)>;
using TRichEditProtectChange
    = std::function<void(QObject* Sender, int StartPos, int EndPos, bool& AllowChange)>;
using TRichEditSaveClipboard
    = std::function<void(QObject* Sender, int NumObjects, int NumChars, bool& SaveClipboard)>;

class TCustomRichEdit2 : public QTextEdit {
public:
    explicit TCustomRichEdit2(QWidget* parent = nullptr);
    ~TCustomRichEdit2() override;

    // ---- text and selection (positions count characters, paragraph ends as one) ----
    int SelStart() const;
    void SetSelStart(int start); // collapses the selection there
    int SelLength() const;
    void SetSelLength(int length); // keeps the start
    // Paragraph ends as "\r\n".
    QString SelText() const;
    // In place of the selection; text beginning "{\rtf" goes in as rich text. Protected text
    // asks OnProtectChange here too.
    void SetSelText(const QString& text);
    // The whole text, paragraphs ended by "\r\n" except the last.
    QString Text() const;
    void SetText(const QString& text);
    void Clear(); // also resets Modified
    bool Modified() const;
    void SetModified(bool on);
    // The most characters the user can type or paste; 0 for no limit. Beyond it, and beyond
    // the length rule every rich text keeps (TRtfLimits::kMaxText), an edit is refused with a
    // message (a key typed past MaxLength only beeps).
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length; }
    // Characters, paragraph ends between paragraphs counting one each.
    int TextLength() const;
    // The smaller of MaxLength and the length rule.
    int LengthLimit() const;
    // A stored text longer than the length rule was loaded: it is shown as far as it was read,
    // read-only, and its RTF is handed back unchanged, so that it is never cut.
    bool HoldsOverlongText() const { return !m_keptRtf.isNull(); }

    // ---- look ----
    bool HideScrollBars() const { return m_hideScrollBars; }
    void SetHideScrollBars(bool on);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);
    // Hides the selection while the edit has no focus.
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool on);
    void SetWordWrap(bool on);
    // Whether Tab is typed into the text rather than moving the focus (off by default).
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool on) { setTabChangesFocus(!on); }
    // The width of the area the text is laid out in.
    int ClientWidth() const;

    // ---- attributes ----
    TTextAttributes2& SelAttributes(); // each read refreshes the object's cache
    TTextAttributes2& DefAttributes();
    TParaAttributes2& Paragraph();
    TRichEditStrings& Lines() { return *m_lines; }
    bool PlainText() const { return m_plainText; }
    void SetPlainText(bool on) { m_plainText = on; }

    // Paragraph measures: 0 twips, 1 points, 2 pixels at the logical resolution (the default).
    int MeasureUnit() const { return m_measureUnit; }
    void SetMeasureUnit(int unit) { m_measureUnit = unit; }
    // Pixels per inch of the conversions, read from the screen at creation.
    int Resolution() const { return m_resolution; }
    void SetResolution(int pixelsPerInch);
    int FromTwips(int value) const;
    int ToTwips(int value) const;

    // The format records of the selection (or of the insertion point) and of the default text.
    TCharFormat2 GetCharFormat(bool selection) const;
    // Writes the masked fields into the selection (or the insertion format) or the default text.
    void SetCharFormat(bool selection, const TCharFormat2& record);
    TParaFormat2 GetParaFormat() const;
    void SetParaFormat(const TParaFormat2& record);

    // ---- commands (the context menu's, and the keys') ----
    void Undo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection(); // deletes the selected text
    void SelectAllText();

    // ---- notifications ----
    virtual void RequestSize(const QRect& rect);
    virtual void SelectionChange();
    // OnProtectChange's answer; false without a handler.
    bool ProtectChange(int start, int end);

    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;
    TRichEditResizeEvent OnResizeRequest;
    TRichEditProtectChange OnProtectChange;
    TRichEditSaveClipboard OnSaveClipboard;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // The whole document as RTF and back; used by the lines adaptor and TMyRichEdit.
    QString DocumentRtf() const;
    // Plain text when it is not RTF; clears the undo steps.
    void LoadDocument(const QString& text, bool asPlainText);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

    // Whether the user may replace [start, end) (start == end: insert there) by
    // insertLength characters: protected text asks OnProtectChange, the length limit must
    // hold (refused with a message, or a beep for a key typed past MaxLength).
    bool CanEdit(int start, int end, qint64 insertLength, bool typed = false);
    bool CanReplaceSelection(qint64 insertLength, bool typed = false);
    // Whether replacing [start, end) by insertLength characters keeps the length limit.
    bool FitsLength(int start, int end, qint64 insertLength) const;
    // Tells the user that an edit would make the text longer than its limit; later with
    // deferred, for edits made inside a drop.
    void RefuseLength(bool typed, bool deferred = false);
    // Whether protected text lets [start, end) change (start == end: an insertion there).
    bool ProtectionAllows(int start, int end);
    // Replaces the selection as typing would, when allowed.
    void UserInsert(const QString& text);
    void InsertAtCursor(const QString& text);

private:
    friend class TRichEditStrings;
    // The range a key would change; false for keys that change nothing.
    bool KeyEditRange(QKeyEvent* event, int& start, int& end, int& insertLength) const;
    void ApplyScrollBarPolicy();
    void HoldOverlongText(const QString& rtf);
    void ReleaseOverlongText();
    void ApplySelectionLook(bool focused);
    void NotifySelection();
    TRichTextDefaults& Defaults() const { return *m_defaults; }

    std::unique_ptr<TTextAttributes2> m_selAttributes;
    std::unique_ptr<TTextAttributes2> m_defAttributes;
    std::unique_ptr<TParaAttributes2> m_paragraph;
    std::unique_ptr<TRichEditStrings> m_lines;
    std::unique_ptr<TRichTextDefaults> m_defaults;
    int m_resolution = 96;
    int m_measureUnit = 2;
    int m_maxLength = 0;
    bool m_hideScrollBars = true;
    TScrollStyle m_scrollBars = ssNone;
    bool m_hideSelection = true;
    bool m_plainText = false;
    bool m_changeNotify = true;
    bool m_dropping = false;
    QString m_keptRtf; // null unless an overlong text is held whole
    bool m_readOnlyBeforeKept = false;
    int m_lastSelStart = -1;
    int m_lastSelLength = -1;
};

class TMyRichEdit : public TCustomRichEdit2 {
public:
    explicit TMyRichEdit(QWidget* parent = nullptr);
    ~TMyRichEdit() override;

    QString GetRTF() const;
    // Plain text when the text is not RTF; clears the undo steps.
    void SetRTF(const QString& text);
    // Makes the client area as wide as a text column of the width (in millimetres for the
    // measure unit 2) plus 2 pixels, and tells the ruler.
    void SetTextWidth(int width);
    void SetTransparent(bool on);

    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    // The assigned menu, else the default one.
    virtual QMenu* GetPopupMenu();
    // The built-in "RichEditDefaultPopup": undo, cut, copy, paste, delete, select all.
    QMenu* DefaultPopup() const { return m_defaultPopup; }
    // Enables the default menu's items as the edit stands; done when the menu opens.
    void UpdateDefaultPopup();

    TRichEditRuler* Ruler() const { return m_ruler; }
    // Binds the ruler (the ruler's side keeps the reverse link).
    void SetRuler(TRichEditRuler* ruler) { m_ruler = ruler; }

    void SelectionChange() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* m_popupMenu = nullptr;
    QMenu* m_defaultPopup = nullptr;
    QAction* m_undoItem = nullptr;
    QAction* m_cutItem = nullptr;
    QAction* m_copyItem = nullptr;
    QAction* m_pasteItem = nullptr;
    QAction* m_deleteItem = nullptr;
    QAction* m_selectAllItem = nullptr;
    TRichEditRuler* m_ruler = nullptr;
};

// The lines of a rich edit: its paragraphs, each a whole string.
class TRichEditStrings {
public:
    explicit TRichEditStrings(TCustomRichEdit2& edit);

    // The paragraphs, less a last one that is empty.
    int Count() const;
    // Line breaks inside the paragraph read as "\v".
    QString Get(int index) const;
    void Put(int index, const QString& text);
    void Insert(int index, const QString& text);
    void Add(const QString& text) { Insert(Count(), text); }
    void Delete(int index);
    void Clear();
    void AddStrings(const QStringList& lines);
    // Every line ended by "\r\n".
    QString Text() const;
    void SetText(const QString& text);
    void BeginUpdate();
    void EndUpdate();

    bool PlainText() const { return m_edit.PlainText(); }
    void SetPlainText(bool on) { m_edit.SetPlainText(on); }

    // RTF or, with PlainText or bytes that are not RTF, plain text (UTF-8, else Windows-1252).
    void LoadFromStream(QIODevice& stream);
    // RTF, or with PlainText UTF-8 text with "\r\n" line ends.
    void SaveToStream(QIODevice& stream);
    void LoadFromFile(const QString& fileName);
    // Written whole or not at all.
    void SaveToFile(const QString& fileName);

private:
    TCustomRichEdit2& m_edit;
    int m_updateCount = 0;
};

// The program-wide hidden rich edit, made on first use, freed when the program ends.
TMyRichEdit* GetHiddenRichEdit();

// Draws RTF (or plain text in the hidden edit's default format) into the rectangle: vertical
// alignment 0 top, 1 centre, 2 bottom; resolution 0 draws at the device's own, any other value
// takes the device's pixels as that many per inch. Answers the height of the text in device
// pixels.
int DrawRichText(QPainter& canvas, const QString& rtf, const QRect& rect, int vertAlignment, int resolution);

// Underlines and protects every run from "»" to the next "«" and puts the caret at the start.
void ProtectMergeFieldsInRichEdit(TCustomRichEdit2& edit);
