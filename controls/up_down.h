#pragma once
// TMyUpDown: two arrow parts bound to a buddy edit (Associate) with a 32-bit range and
// position. A step reads the buddy's text, asks the change question (which also tells the
// direction), writes the new position into the buddy (with thousands separators when
// Thousands) and then reports the click and the change. Up and Down in the buddy step too
// (ArrowKeys). The buddy keeps its geometry; the up-down places itself beside it.
//
// TNumUpDown: a framed integer field of a TNumEdit and a TMyUpDown, with thousands
// separators on by default, Escape back to the value last set through Value (where the
// dialog has no cancel button), Page Up and Page Down to the bounds, and the range check
// when the edit is left.

#include "controls/control_events.h"
#include "controls/num_edit_events.h"
#include "controls/sounds.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class TNumEdit;
class TSpinBtn;

// The widget is a data-aware edit (a TDBEdit or TDBMemo), which cannot be an associate.
bool IsDataAwareEdit(const QWidget* widget);

enum TUDBtnType { btNext, btPrev };
enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };
enum TUpDownDirection { updNone, updUp, updDown };

using TUDClickEvent = std::function<void(QObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(QObject* Sender, bool& AllowChange)>;
using TMyUDChangingEventEx
    = std::function<void(QObject* Sender, bool& AllowChange, int NewValue, TUpDownDirection Direction)>;

class TMyUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TMyUpDown(QWidget* parent = nullptr);

    // The position the buddy's text shows (read with thousands separators when Thousands),
    // the last known one when the text is no number; it becomes the stored position.
    virtual int GetPosition();
    int Position() { return GetPosition(); }
    // Asks the change question and, when allowed, writes the buddy's text; nothing when the
    // buddy already shows the value.
    void SetPosition(int value);

    int Min() const { return m_min; }
    void SetMin(int value) { m_min = value; }
    int Max() const { return m_max; }
    void SetMax(int value) { m_max = value; }
    int Increment() const { return m_increment; }
    void SetIncrement(int value) { m_increment = value; }
    bool ArrowKeys() const { return m_arrowKeys; }
    void SetArrowKeys(bool on) { m_arrowKeys = on; }
    bool Thousands() const { return m_thousands; }
    void SetThousands(bool on) { m_thousands = on; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool on) { m_wrap = on; }
    TUDAlignButton AlignButton() const { return m_alignButton; }
    void SetAlignButton(TUDAlignButton align);
    // Changing it swaps width and height.
    TUDOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TUDOrientation orientation);

    QWidget* Associate() const { return m_associate; }
    // Binds the buddy (it must share the parent); an edit gets the position as plain digits.
    // An edit that another up-down of the parent holds raises an Exception and changes
    // nothing.
    void SetAssociate(QWidget* associate);

    // One step up (btNext) or down, as a click on an arrow part or an arrow key does.
    void Step(TUDBtnType button);

    TSpinBtn* UpPart() const { return m_up; }
    TSpinBtn* DownPart() const { return m_down; }

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;
    TMyUDChangingEventEx OnChangingEx;
    TNotifyEvent OnChange;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    // The change question: OnChanging, then OnChangingEx with the direction (updNone when
    // the step would pass an end); the answer is AllowChange.
    virtual bool CanChange(qint64 newValue, qint64 delta);
    virtual void Click(TUDBtnType button);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LayoutParts();
    void PlaceBesideAssociate();
    void WriteBuddy(int value, bool thousands);

    TSpinBtn* m_up;
    TSpinBtn* m_down;
    QPointer<QWidget> m_associate;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    int m_position = 0;
    bool m_arrowKeys = true;
    bool m_thousands = true;
    bool m_wrap = false;
    TUDAlignButton m_alignButton = udRight;
    TUDOrientation m_orientation = udVertical;
};

class TNumUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TNumUpDown(QWidget* parent = nullptr);
    ~TNumUpDown() override;

    TNumEdit* Edit() const { return m_edit; }
    TMyUpDown* UpDown() const { return m_upDown; }

    int Value() const;
    // Binds the up-down again (plain digits), clamps with AutoRange and sets the position;
    // the value becomes CommittedValue.
    void SetValue(int value);
    int CommittedValue() const { return m_committedValue; }
    // The up-down was clicked since the last key.
    bool ButtonUsed() const { return m_buttonUsed; }

    int Min() const;
    void SetMin(int value);
    int Max() const;
    void SetMax(int value);
    void SetWrap(bool on);
    bool Thousands() const;
    void SetThousands(bool on);

    bool AcceptReturn() const { return m_acceptReturn; }
    void SetAcceptReturn(bool on) { m_acceptReturn = on; }
    bool AutoRange() const { return m_autoRange; }
    void SetAutoRange(bool on) { m_autoRange = on; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    // The edit cannot be typed into; the arrows still work.
    bool NoEditing() const { return m_noEditing; }
    void SetNoEditing(bool on);
    bool ShowButtons() const { return m_showButtons; }
    void SetShowButtons(bool on);
    TSoundType SoundOnError() const { return m_soundOnError; }
    void SetSoundOnError(TSoundType sound) { m_soundOnError = sound; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    // The dialog's cancel button: leaving the edit for it skips the range check.
    void SetCancelButton(QAbstractButton* button);
    // The text is a value in the range, or one that leaving pulls into it (AutoRange).
    bool IsInputAcceptable() const;

    TUDClickEvent OnBtnClick;
    TNotifyEvent OnChange;
    TUDChangingEvent OnChanging;
    TMyUDChangingEventEx OnChangingEx;
    TIntRangeError OnRangeError;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    // Runs after OnChange; nothing here.
    virtual void Change() { }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateLayout();
    void EditChange();
    void EditEnter();
    void EditExit();
    void EditKeyDown(int& key, TShiftState shift);
    void UpDownClick(TUDBtnType button);

    TNumEdit* m_edit;
    TMyUpDown* m_upDown;
    QPointer<QAbstractButton> m_cancelButton;
    int m_committedValue = 0;
    bool m_acceptReturn = false;
    bool m_autoRange = false;
    bool m_readOnly = false;
    bool m_noEditing = false;
    bool m_showButtons = true;
    bool m_buttonUsed = false;
    TSoundType m_soundOnError = sndNone;
    TBorderStyle m_borderStyle = TBorderStyle::bsSingle;
};
