#pragma once
// Placing windows, and the state of the modifier keys and mouse buttons.

#include <QFlags>
#include <QtCore/qnamespace.h>

class QWidget;

// The program's main window, as the main window registers itself.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// Centres the form on 1 the screen, 2 the main window, 3 the form's owner, 4 the active window;
// 3 without an owner and 4 without an active window fall back to 2, 2 without a main window
// to 1; other modes leave the form where it is. The form's top left corner stays inside the
// screen's free area; a form let shrink is first made as small as that area (down to what its
// layout needs).
void CenterFormOn(QWidget* form, int mode);
// Marks a form whose layout gives way (shortened tab captions, a preview that shrinks), so that
// CenterFormOn may make it smaller than its first size on a small screen or with large fonts.
void LetFormShrinkToScreen(QWidget* form);
// A form whose laid-out content needs more room than the screen has (large fonts on a small
// screen) shows it in a scroll area of the screen's size, so that every control and button
// stays in reach; a form that fits is left as it is. The forms call it before they are placed.
void ScrollWhenLargerThanScreen(QWidget* form);
// Centres on the main window when the screen is at least 700 pixels wide and there is one;
// otherwise a resizable form first gets the size of the screen, then it is centred there.
void CenterFormOnMainForm(QWidget* form);
// Before a window is first shown: its normal bounds (a design size, or a size stored on a
// larger or absent screen) are kept within the free area of the screen they lie on, the
// primary one when they lie on none, with room for the title bar. A window too large for that
// area starts maximised, its normal bounds shrunk to the area.
void KeepWindowOnScreen(QWidget* form);

enum TShiftStateFlag {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

TShiftState GetCurrentShiftState();
// Shift, Alt and Ctrl of the modifiers of an event.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
