#pragma once
// Single-line edits that hold a number: TNumEdit (32-bit integers) and TFloatEdit (doubles).
// They accept only what a number can contain, read their text as a value, write a value back
// in their own format (thousands separators, leading zeros, fixed decimals) and check the
// range when they are left. The separators are those of DefaultFormatSettings().
//
// Keys: every character but the digits, the minus sign (only at the start), Backspace and
// Return is dropped, the float edit also takes a comma or a full stop as its one decimal
// comma; typed clipboard shortcuts
// are dropped with the rest, while "Einfügen" of the context menu and Shift+Insert run the
// edit's own paste, which writes the pasted number back in the edit's format. MaxLength
// limits what the user types and pastes; text the edit writes itself is never cut.

#include "controls/num_edit_events.h"
#include "controls/sounds.h"

#include <QLineEdit>

class QMenu;

// What both number edits share: the key filter, MaxLength, the paste of the context menu,
// focus entry and exit, and the events of the design.
class TCustomNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomNumEdit(QWidget* parent = nullptr);

    TLeftRight Alignment() const { return m_alignment; }
    void SetAlignment(TLeftRight alignment);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool on) { m_hideSelection = on; }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on) { setReadOnly(on); }
    bool BlankAllowed() const { return m_blankAllowed; }
    void SetBlankAllowed(bool on) { m_blankAllowed = on; }
    bool CheckRange() const { return m_checkRange; }
    bool Thousands() const { return m_thousands; }
    TSoundType SoundOnError() const { return m_soundOnError; }
    void SetSoundOnError(TSoundType sound) { m_soundOnError = sound; }

    // The most characters the user can type or paste; 0 for no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length < 0 ? 0 : length; }

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

    // The texts of the smallest and the largest value in the edit's format: what the edit
    // must show whole.
    virtual QStringList ExtremeTexts() const = 0;
    // The width the edit needs to show the widest of them, with its text margins and the
    // cursor.
    int WidthForValues() const;

    // The edit's own paste: the clipboard's first line goes in as far as MaxLength allows,
    // then the text is rewritten from the number read.
    void Paste();
    // The context menu; its "Einfügen" runs Paste.
    QMenu* CreateContextMenu();

    // Gives the focus back to a control that refused its exit, once the focus change under
    // way is over. Whatever loses the focus to it meanwhile checks nothing: two controls that
    // both refuse would otherwise hand the focus to and fro without end.
    static void ReturnFocusLater(QWidget* control);
    // True while such a control takes its focus back.
    static bool FocusReturning();

    TNotifyEvent OnChange;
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

Q_SIGNALS:
    // Every change report: once before an accepted character reaches the text, and again
    // for each real change of the text (also text set by code).
    void Changed();
    // The focus came in (after OnEnter and the selection) / went out (after the range check,
    // OnExit and the rewrite of the text); for the spin controls bound to the edit.
    void Entered();
    void Exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Whether the key filter lets the character through (besides digits, minus, Backspace
    // and Return).
    virtual bool AcceptsExtraChar(QChar c) const;
    // What an accepted printable character puts into the text; null puts nothing.
    virtual QChar TypedChar(QChar c) const { return c; }
    // Return was typed: the text is selected, the form still sees the key.
    virtual void ReturnTyped() { }
    // Reports a change at once (before an accepted character reaches the text).
    void ReportChange();
    // The range check when the edit is left, before OnExit; false keeps the focus here.
    virtual bool CheckRangeOnExit() = 0;
    // The text rewritten from the value after leaving.
    virtual void RewriteAfterExit() = 0;
    // The limit in force while pasting, and the rewrite after the paste.
    virtual int PasteLimit() const { return m_maxLength; }
    virtual void RewriteAfterPaste() = 0;
    bool IsBlank() const { return m_blankAllowed && text().isEmpty(); }

    bool m_blankAllowed = false;
    bool m_checkRange = false;
    bool m_thousands = false;
    TSoundType m_soundOnError = sndNone;

private:
    void InsertTyped(QKeyEvent* event, QChar c);

    TLeftRight m_alignment = TLeftRight::taLeftJustify;
    bool m_autoSelect = true;
    bool m_hideSelection = true;
    int m_maxLength = 0;
    bool m_pressedInside = false;
    bool m_focusKeptByWindow = false;
};

class TNumEdit : public TCustomNumEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // The text read as a whole number (thousands separators allowed); MinValue for a text
    // that is none. A blank text that BlankAllowed permits reads 2147483647 with
    // BlankIsMaxInt, else 0 when the range holds 0, else MinValue.
    int Value() const;
    void SetValue(int value);
    // Writes the value in the edit's format; Clamp with CheckRange keeps it in the range.
    // 2147483647 empties the text when BlankAllowed and BlankIsMaxInt are both set.
    void SetTextFromValue(int value, bool clamp);
    // The value written in the edit's format.
    QString TextOfValue(int value) const;
    QStringList ExtremeTexts() const override;

    int MinValue() const { return m_minValue; }
    void SetMinValue(int value);
    // Also sets MaxLength to the longer of MinValue and MaxValue in decimal.
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value);
    void SetCheckRange(bool on);
    void SetThousands(bool on);
    bool LeadingZeros() const { return m_leadingZeros; }
    void SetLeadingZeros(bool on);
    bool BlankIsMaxInt() const { return m_blankIsMaxInt; }
    void SetBlankIsMaxInt(bool on) { m_blankIsMaxInt = on; }
    // Tab stays in the edit (and reaches OnKeyDown) instead of moving the focus.
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool on) { m_wantTabs = on; }

    TIntRangeError OnRangeError;

protected:
    bool event(QEvent* event) override;
    void ReturnTyped() override;
    bool CheckRangeOnExit() override;
    void RewriteAfterExit() override;
    int PasteLimit() const override;
    void RewriteAfterPaste() override;

private:
    void UpdateMaxLength();

    int m_minValue = 0;
    int m_maxValue = 100;
    bool m_leadingZeros = false;
    bool m_blankIsMaxInt = false;
    bool m_wantTabs = false;
};

class TFloatEdit : public TCustomNumEdit {
    Q_OBJECT
public:
    explicit TFloatEdit(QWidget* parent = nullptr);

    // The text without thousands separators read with the decimal separator; 0 for an empty
    // or unreadable text and for a lone minus sign. A blank text that BlankAllowed permits
    // reads 0, or MinValue when the range does not hold 0.
    double Value() const;
    // Nothing when the text already shows the value; else the value, clamped with
    // CheckRange, in the edit's format.
    void SetValue(double value);
    // The value with Precision decimals (halves away from zero), thousands separators with
    // Thousands.
    QString FormatValue(double value) const;
    QStringList ExtremeTexts() const override;
    // The format string of the design: "#0" and Precision decimals, a comma in front with
    // Thousands.
    QString FormatString() const;

    double MinValue() const { return m_minValue; }
    void SetMinValue(double value);
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value);
    void SetCheckRange(bool on);
    void SetThousands(bool on);
    TPrecision Precision() const { return m_precision; }
    void SetPrecision(TPrecision precision);

    TFloatRangeError OnRangeError;

protected:
    bool AcceptsExtraChar(QChar c) const override;
    QChar TypedChar(QChar c) const override;
    bool CheckRangeOnExit() override;
    void RewriteAfterExit() override;
    int PasteLimit() const override { return 0; }
    void RewriteAfterPaste() override;

private:
    void WriteClamped(double value);

    double m_minValue = 0;
    double m_maxValue = 100;
    TPrecision m_precision = 2;
};

// Fixed notation with the given decimals and the separators of DefaultFormatSettings():
// the value is first taken to 15 significant digits, then rounded half away from zero, so
// that 2.675 shows as 2,68.
QString FormatFloatFixed(double value, int decimals, bool thousands);
