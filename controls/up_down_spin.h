#pragma once
// TUpDownInt and TUpDownFloat: painted spin controls of two TSpinBtn arrows that keep their
// own position (an integer or a double), show it in an associated edit and read back what
// the user typed there. Shift steps by ten increments, Ctrl by a tenth when the increment is
// large enough for the shown digits. A change lives through a question before it
// (OnChanging, OnBeforeChanging), a notice for every change of the value (OnChangeValue), a
// notice for typing (OnChangeText) and a notice once the user has finished (OnAfterChanging:
// at the end of a press, or when a typed value is committed on leaving the edit).
//
// The associate is watched through an event filter: Up and Down step while ArrowKeys is set
// (a held key is one press; the key's auto-repeat releases are ignored), focus entry and exit
// track AssociateFocused, and on exit the typed value is committed. For a number edit that
// checks its range the edit's own exit runs first and the commit after it.

#include "controls/up_down.h"

#include <QPointer>
#include <QWidget>

class QFocusEvent;
class TSpinBtn;

using TUDIBeforeChanging = std::function<void(QObject* Sender, bool& AllowChange, int NewValue)>;
using TUDFBeforeChanging = std::function<void(QObject* Sender, bool& AllowChange, double NewValue)>;
using TUDIWrapEvent = std::function<void(QObject* Sender, int NewValue)>;

// What both spin controls share: the arrows, the associate and its hook, the press life
// cycle and the events that do not depend on the number type.
class TCustomUpDownSpin : public QWidget {
    Q_OBJECT
    friend struct TTypedUpDownLogic;

public:
    explicit TCustomUpDownSpin(QWidget* parent = nullptr);
    ~TCustomUpDownSpin() override;

    bool ArrowKeys() const { return m_arrowKeys; }
    void SetArrowKeys(bool on) { m_arrowKeys = on; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool on) { m_wrap = on; }
    TUDAlignButton AlignButton() const { return m_alignButton; }
    void SetAlignButton(TUDAlignButton align);

    QWidget* Associate() const { return m_associate; }
    // Binds an edit of the same parent: its text shows the stored position and its events
    // pass the spin's hook. An edit that another spin of the same kind holds raises an
    // Exception and nothing changes; unsuitable controls are not bound.
    void SetAssociate(QWidget* associate);

    bool AssociateFocused() const { return m_associateFocused; }
    bool UpdatingText() const { return m_updatingText; }
    bool TextTyped() const { return m_textTyped; }
    bool Pressing() const { return m_pressing; }
    double PressStartValue() const { return m_pressStartValue; }

    TSpinBtn* UpButton() const { return m_upButton; }
    TSpinBtn* DownButton() const { return m_downButton; }

    // One step, as a click on an arrow or an arrow key does.
    void StepUp() { Step(true); }
    void StepDown() { Step(false); }

    // The shown value lies in the range and the change questions allow it.
    virtual bool IsAcceptable() = 0;

    // The associate takes the focus back, its text selected, once control returns to the
    // event loop (never inside a focus change). When it still has the focus it goes
    // through its entry again.
    void RefocusAssociate();
    bool RefocusPending() const { return m_refocusPending; }
    // Writes the associate's text as the spin's own writing: no change notice follows.
    void SetAssociateText(const QString& text);

    TNotifyEvent OnChangeText;
    TNotifyEvent OnChangeValue;
    TUDChangingEvent OnChanging;
    TNotifyEvent OnAfterChanging;
    TUDClickEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    // Not an event of the design: runs after the associate's whole exit handling (the
    // edit's and the commit), for the control that holds the spin.
    TNotifyEvent OnAssociateExited;

protected:
    // The value the associate shows, as a double for the press comparison.
    virtual double ShownAsDouble() = 0;
    virtual void Step(bool up) = 0;
    virtual void WriteText() = 0;
    // The stored position in the associate's format, for binding.
    virtual QString PositionText() const = 0;
    virtual bool IsSameKind(const QWidget* widget) const = 0;
    // The associate is the number edit of the spin's kind with CheckRange set: its own exit
    // runs before the commit.
    virtual bool AssociateChecksRange() const = 0;
    // SetValueChecked with the shown value, clamped into the range first when asked.
    virtual void CommitShown(bool clamp) = 0;

    void Click(TUDBtnType button);
    // After a step from old: OnChangeValue when the shown value moved, OnAfterChanging when
    // no press is under way and the value differs from the press's start.
    void FinishStep(double old);
    void BeginPress();
    void EndPress();
    void ClearTextTyped() { m_textTyped = false; }
    // Runs WriteText's edit under UpdatingText, so that the change notices stay quiet.
    template <typename F> void Updating(F&& write)
    {
        const bool was = m_updatingText;
        m_updatingText = true;
        write();
        m_updatingText = was;
    }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    QPointer<QWidget> m_associate;

private:
    void LayoutButtons();
    void PlaceBesideAssociate();
    void AssociateTextChanged();
    void AssociateExit(QFocusEvent* event);
    bool AssociateIsBlank() const;
    void Unhook();

    TSpinBtn* m_upButton;
    TSpinBtn* m_downButton;
    QMetaObject::Connection m_changeConnection;
    bool m_arrowKeys = true;
    bool m_wrap = false;
    TUDAlignButton m_alignButton = udRight;
    bool m_associateFocused = false;
    bool m_updatingText = false;
    bool m_textTyped = false;
    bool m_pressing = false;
    bool m_refocusPending = false;
    double m_pressStartValue = 0;
};

class TCustomUpDownInt : public TCustomUpDownSpin {
    Q_OBJECT
public:
    explicit TCustomUpDownInt(QWidget* parent = nullptr);

    // The associate's text without thousands separators; 0 when empty, the stored position
    // when it is no whole number. Without an associate the stored position.
    int Position() const;
    // A new value is stored clamped into Min..Max; the text is written in every case.
    void SetPosition(int value);
    int StoredPosition() const { return m_position; }

    int Min() const { return m_min; }
    // Above Max it becomes Max - 1.
    void SetMin(int value);
    int Max() const { return m_max; }
    // Below Min it becomes Min + 1.
    void SetMax(int value);
    int Increment() const { return m_increment; }
    void SetIncrement(int value) { m_increment = value; }

    bool CanChange(int newValue);
    bool IsAcceptable() override;
    // Commits a value when the associate is left: stored unclamped when the questions
    // allow it, else the associate takes the focus back; a typed change that lands in the
    // range fires OnChangeValue and OnAfterChanging.
    void SetValueChecked(int value);

    TUDIBeforeChanging OnBeforeChanging;
    // Published for the forms; nothing fires it.
    TUDIWrapEvent OnWrap;

protected:
    double ShownAsDouble() override { return Position(); }
    void Step(bool up) override;
    void WriteText() override;
    QString PositionText() const override;
    bool IsSameKind(const QWidget* widget) const override;
    bool AssociateChecksRange() const override;
    void CommitShown(bool clamp) override;
    // Called with the value a step wraps to; does nothing.
    virtual void WrapHook(int) { }

private:
    friend struct TTypedUpDownLogic;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    int m_position = 0;
};

class TUpDownInt : public TCustomUpDownInt {
    Q_OBJECT
public:
    using TCustomUpDownInt::TCustomUpDownInt;
};

class TCustomUpDownFloat : public TCustomUpDownSpin {
    Q_OBJECT
public:
    explicit TCustomUpDownFloat(QWidget* parent = nullptr);

    // A TFloatEdit associate gives its Value; another edit its text read in the locale's
    // format (0 when empty, the stored position when unreadable).
    double Position() const;
    void SetPosition(double value);
    double StoredPosition() const { return m_position; }

    double Min() const { return m_min; }
    void SetMin(double value);
    double Max() const { return m_max; }
    void SetMax(double value);
    double Increment() const { return m_increment; }
    void SetIncrement(double value) { m_increment = value; }
    int Precision() const { return m_precision; }
    void SetPrecision(int precision);

    bool CanChange(double newValue);
    bool IsAcceptable() override;
    void SetValueChecked(double value);

    TUDFBeforeChanging OnBeforeChanging;

protected:
    double ShownAsDouble() override { return Position(); }
    void Step(bool up) override;
    void WriteText() override;
    QString PositionText() const override;
    bool IsSameKind(const QWidget* widget) const override;
    bool AssociateChecksRange() const override;
    void CommitShown(bool clamp) override;

private:
    friend struct TTypedUpDownLogic;
    double m_min = 0;
    double m_max = 100;
    double m_increment = 1;
    double m_position = 0;
    int m_precision = 2;
};

class TUpDownFloat : public TCustomUpDownFloat {
    Q_OBJECT
public:
    using TCustomUpDownFloat::TCustomUpDownFloat;
};
