#pragma once
// TIntInput and TFloatInput, the number fields of the dialogs: one framed control of an
// inner number edit, spin buttons on its right and a thin value bar under the edit that
// shows, and lets the mouse drag, where the value lies between Min and Max.
//
// The value is checked when the edit is left: a value outside the range goes to
// OnRangeError (the dialog's range message) and the focus stays in the edit, or without a
// handler the input beeps and either pulls the value to the bound (AutoRange) or keeps the
// focus. Leaving for the dialog's CancelButton checks nothing. Escape goes back to the value
// last set through Value or confirmed with Return; Page Up and Page Down go to the bounds.
//
// Change events: OnChangeText for every change the user types; OnChangeValue for every
// change of the value (a step, a drag, a commit on leaving or with Return); OnAfterChanging
// when the user has finished a change (a press of the arrows ends, a drag ends, a typed value
// is committed on leaving). Leaving after typing fires OnChangeValue twice: once for the
// edit's exit, once for the spin's commit.
//
// A dialog calls CheckInputOnExit with its focused control before it applies or closes,
// CancelInputOnExit before it reverts, and ReenterInput after either.

#include "base/colors.h"
#include "controls/num_edit_events.h"
#include "controls/sounds.h"
#include "controls/up_down_spin.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QAbstractButton;
class TCustomNumEdit;
class TFloatEdit;
class TNumEdit;

using TInputRangeError = std::function<void(
    QObject* Sender, const QString& MinValue, const QString& MaxValue, const QString& NewValue)>;

class TCustomInput : public QWidget {
    Q_OBJECT
    friend struct TTypedInputLogic;

public:
    static constexpr TColor DefaultSBColorMin = 0x808000; // teal
    static constexpr TColor DefaultSBColorMax = 0x0000FF; // red

    ~TCustomInput() override;

    TCustomNumEdit* NumEdit() const { return m_edit; }
    TCustomUpDownSpin* SpinControl() const { return m_spin; }

    // Releasing Return in the edit acts like leaving it.
    bool AcceptReturn() const { return m_acceptReturn; }
    void SetAcceptReturn(bool on) { m_acceptReturn = on; }
    // Out-of-range values are pulled to the nearest bound instead of rejected.
    bool AutoRange() const { return m_autoRange; }
    void SetAutoRange(bool on) { m_autoRange = on; }
    // The edit read-only and the arrows disabled.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    // The edit read-only in the button-face colour; the arrows still work.
    bool NoEditing() const { return m_noEditing; }
    void SetNoEditing(bool on);
    bool ShowButtons() const { return m_showButtons; }
    void SetShowButtons(bool on);
    bool ShowScrollbar() const { return m_showScrollbar; }
    void SetShowScrollbar(bool on);
    // The beep of a range error when there is no OnRangeError handler.
    TSoundType SoundOnError() const { return m_soundOnError; }
    void SetSoundOnError(TSoundType sound) { m_soundOnError = sound; }
    // The dialog's cancel button (not owned).
    QAbstractButton* CancelButton() const;
    void SetCancelButton(QAbstractButton* button);
    // The bar's colour at 0 % and at 100 %.
    TColor SBColorMin() const { return m_sbColorMin; }
    TColor SBColorMax() const { return m_sbColorMax; }
    // Where the bar lies; empty while it is hidden.
    QRect BarRect() const { return m_barRect; }
    bool BarDragging() const { return m_barDragging; }

    // Tall enough for a line of the edit's font, the frame and the bar, and wide enough for
    // the smallest and the largest value in that font, so a layout does not squeeze the digits.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width that shows every value of the range whole: the edit's, the frame's and the
    // arrows'. A width the form fixed smaller (designed for smaller fonts) grows to it when
    // the font, the range or the format changes.
    int WidthForValues() const;

    bool ArrowKeys() const { return GetArrowKeys(); }
    bool BlankAllowed() const { return GetBlankAllowed(); }
    bool Thousands() const { return GetThousands(); }
    bool Wrap() const { return GetWrap(); }
    QString Text() const;

    // CancelButton is at this moment receiving the focus: exit checks, range errors and the
    // change questions are skipped.
    bool CancelPending() const;

    // Runs the edit's exit (entry) handling at once as if the focus left (came back); used by
    // the dialog routines, which also post them.
    void DeliverExit(QWidget* control);
    void DeliverEnter(QWidget* control);

    // The virtual steps of the input, in the order of the design.
    virtual void UpDownClick(QObject* Sender, TUDBtnType Button);
    virtual void EditEnter(QObject* Sender);
    virtual void EditExit(QObject* Sender);
    virtual void EditKeyDown(QObject* Sender, int& Key, TShiftState Shift);
    virtual void EditKeyPress(QObject* Sender, QChar& Key);
    virtual void EditKeyUp(QObject* Sender, int& Key, TShiftState Shift);
    virtual bool ValidateInput() { return true; }
    virtual bool GetArrowKeys() const { return false; }
    virtual bool GetBlankAllowed() const { return false; }
    // Where the value lies between Min and Max, 0..100.
    virtual int GetPercent() const { return 0; }
    virtual bool GetThousands() const { return false; }
    virtual bool GetWrap() const { return false; }
    virtual void SetArrowKeys(bool) { }
    virtual void SetBlankAllowed(bool) { }
    virtual void SaveStartValue() { }
    virtual void CommitValue() { }
    virtual void SetValueFromBar(int) { }
    virtual void SetText(const QString& value);
    virtual void SetThousands(bool) { }
    virtual void SetWrap(bool) { }
    virtual bool ChangedSinceStart() const { return false; }
    virtual bool IsInputAcceptable() { return true; }
    virtual bool Modified() const { return false; }
    virtual void ReportRange(bool) { }
    virtual void RevertValue() { }

    TNotifyEvent OnAfterChanging;
    TUDClickEvent OnBtnClick;
    TNotifyEvent OnChangeText;
    TNotifyEvent OnChangeValue;
    TUDChangingEvent OnChanging;
    TInputRangeError OnRangeError;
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
    explicit TCustomInput(QWidget* parent);
    // Wires the inner edit and the spin made by the descendant; binds the spin to the edit.
    void Init(TCustomNumEdit* edit, TCustomUpDownSpin* spin);

    void UpdateLayout();
    // Widens a fixed or least width that no longer shows every value (see WidthForValues).
    void FitWidthToValues();
    bool event(QEvent* event) override;
    void DoChangeValue();
    void FireAfterChanging();
    void ForwardChanging(bool& AllowChange);
    void ForwardChangeText();
    // A beep unless SoundOnError is sndNone.
    void Beep() const;
    // The edit takes the focus back with its text selected, once the focus change is over.
    void RefocusEdit();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint p);
    void MouseMove(bool leftHeld, Qt::KeyboardModifiers shift, QPoint p);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint p);
    void EditEntered();
    void EditExited();

    TCustomNumEdit* m_edit = nullptr;
    TCustomUpDownSpin* m_spin = nullptr;
    QPointer<QAbstractButton> m_cancelButton;
    bool m_acceptReturn = false;
    bool m_autoRange = false;
    bool m_readOnly = false;
    bool m_noEditing = false;
    bool m_showButtons = true;
    bool m_showScrollbar = true;
    TSoundType m_soundOnError = sndNone;
    TColor m_sbColorMin = DefaultSBColorMin;
    TColor m_sbColorMax = DefaultSBColorMax;
    QRect m_barRect;
    bool m_barDragging = false;
    // Entry and exit the routines deliver are no focus move of the input as a whole.
    int m_delivering = 0;
    bool m_entered = false;
};

class TIntInput : public TCustomInput {
    Q_OBJECT
public:
    explicit TIntInput(QWidget* parent = nullptr);

    TNumEdit* Edit() const { return m_numEdit; }
    TUpDownInt* UpDown() const { return m_upDown; }

    // The edit's text read as a number.
    int Value() const;
    // Shown through the spin (clamped into its range, and with AutoRange clamped first);
    // CommittedValue takes the argument unchanged. 2147483647 is a blank text when
    // BlankAllowed and BlankIsMaxInt are set.
    void SetValue(int value);
    int CommittedValue() const { return m_committedValue; }
    int StartValue() const { return m_startValue; }

    int Min() const;
    void SetMin(int value);
    int Max() const;
    void SetMax(int value);
    void SetIncrement(int value);
    void SetBlankIsMaxInt(bool on);

    // The change question of a drag or a page key: OnBeforeChanging unless CancelPending.
    bool CanChangeTo(int newValue);

    void UpDownClick(QObject* Sender, TUDBtnType Button) override;
    void EditEnter(QObject* Sender) override;
    void EditExit(QObject* Sender) override;
    void EditKeyDown(QObject* Sender, int& Key, TShiftState Shift) override;
    bool ValidateInput() override;
    bool GetArrowKeys() const override;
    bool GetBlankAllowed() const override;
    int GetPercent() const override;
    bool GetThousands() const override;
    bool GetWrap() const override;
    void SetArrowKeys(bool on) override;
    void SetBlankAllowed(bool on) override;
    void SaveStartValue() override { m_startValue = Value(); }
    void CommitValue() override { m_committedValue = Value(); }
    void SetValueFromBar(int X) override;
    // A leading whole number becomes the position; a text that starts with none clears.
    void SetText(const QString& value) override;
    void SetThousands(bool on) override;
    void SetWrap(bool on) override;
    bool ChangedSinceStart() const override { return Value() != m_startValue; }
    bool IsInputAcceptable() override;
    bool Modified() const override { return Value() != m_committedValue; }
    void ReportRange(bool IgnoreBelowMin) override;
    void RevertValue() override;

    TUDIBeforeChanging OnBeforeChanging;
    // Published for the forms; nothing fires it.
    TUDIWrapEvent OnWrap;

private:
    friend struct TTypedInputLogic;
    void SetValueInternal(int value);
    void FireRangeError(int value);

    TNumEdit* m_numEdit;
    TUpDownInt* m_upDown;
    int m_committedValue = 0;
    int m_startValue = 0;
};

class TFloatInput : public TCustomInput {
    Q_OBJECT
public:
    explicit TFloatInput(QWidget* parent = nullptr);

    TFloatEdit* Edit() const { return m_floatEdit; }
    TUpDownFloat* UpDown() const { return m_upDown; }

    double Value() const;
    void SetValue(double value);
    double CommittedValue() const { return m_committedValue; }
    double StartValue() const { return m_startValue; }

    double Min() const;
    void SetMin(double value);
    double Max() const;
    void SetMax(double value);
    void SetIncrement(double value);
    TPrecision Precision() const;
    void SetPrecision(TPrecision precision);

    bool CanChangeTo(double newValue);

    void UpDownClick(QObject* Sender, TUDBtnType Button) override;
    void EditEnter(QObject* Sender) override;
    void EditExit(QObject* Sender) override;
    void EditKeyDown(QObject* Sender, int& Key, TShiftState Shift) override;
    bool ValidateInput() override;
    bool GetArrowKeys() const override;
    bool GetBlankAllowed() const override;
    int GetPercent() const override;
    bool GetThousands() const override;
    bool GetWrap() const override;
    void SetArrowKeys(bool on) override;
    void SetBlankAllowed(bool on) override;
    void SaveStartValue() override { m_startValue = Value(); }
    void CommitValue() override { m_committedValue = Value(); }
    void SetValueFromBar(int X) override;
    // The whole text read as a number with a full stop as decimal mark becomes the
    // position; any other text clears.
    void SetText(const QString& value) override;
    void SetThousands(bool on) override;
    void SetWrap(bool on) override;
    bool ChangedSinceStart() const override { return Value() != m_startValue; }
    bool IsInputAcceptable() override;
    bool Modified() const override { return Value() != m_committedValue; }
    void ReportRange(bool IgnoreBelowMin) override;
    void RevertValue() override;

    TUDFBeforeChanging OnBeforeChanging;

private:
    friend struct TTypedInputLogic;
    void SetValueInternal(double value);
    void FireRangeError(double value);

    TFloatEdit* m_floatEdit;
    TUpDownFloat* m_upDown;
    double m_committedValue = 0;
    double m_startValue = 0;
};

// A decimal input as the dialogs lay them out: named for the tests and the forms, its range
// kept as given (typing never widens it).
TFloatInput* NewFloatInput(QWidget* parent, const char* name, double min, double max, double step, int decimals);

// The dialog routines; Control is the dialog's focused control, the inner edit when a
// numeric input has the focus.
//
// True when Control is no numeric input's or its value is acceptable; then the exit
// processing (and with it the commit) runs before the call returns. Otherwise it runs once
// control returns to the event loop, where it reports the range error and keeps the focus.
bool CheckInputOnExit(QWidget* Control);
// Takes the input back to its committed value; its exit processing follows from the event
// loop.
void CancelInputOnExit(QWidget* Control);
// The edit goes through its entry again, from the event loop.
void ReenterInput(QWidget* Control);
