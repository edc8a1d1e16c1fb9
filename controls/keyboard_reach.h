#pragma once
// What a person with only a keyboard needs beyond each control's own keys, once for the whole
// program: a window shows where its focus is from its first moment, not only after the first
// Tab; Ctrl+Tab steps the pages of the outermost page row around the focus, wherever the focus
// sits inside it and whatever control has it (an inner row is reached with Tab and walked with
// the arrows), or the window's nearest outermost row when the focus stands beside the rows; Tab
// into a radio group lands on its chosen button, as on the desktop, so that Space never changes
// a choice unseen; every grid and list, as it is first polished, lets Tab and Shift+Tab go on
// to the next control (the arrows walk its cells; Qt's tables would step their cells with Tab
// and never let go). Installed once at start, with the controls' accessibility.

class QWidget;

void InstallKeyboardReach();

// The checked button of the radio group the radio button belongs to, where it is another one
// that can take the focus; else the widget itself.
QWidget* ChosenOfRadioGroup(QWidget* widget);
