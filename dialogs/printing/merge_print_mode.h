#pragma once
// The mail-merge print dialog: how many cards are printed and, for layouts printed on both
// sides of the sheet, how the second sides are fed.

#include "services/merge_print_modes.h"

class QWidget;

enum class TSeriendruckChoice { None, Single, Normal, Reverse };

// How the dialog starts for a layout and a number of cards.
struct TSeriendruckStart {
    bool DoppelEnabled = false;
    bool OkEnabled = false;
    TSeriendruckChoice Checked = TSeriendruckChoice::None;
};
TSeriendruckStart SeriendruckStart(bool twoSided, int cardCount);

// The mode OK answers for the checked button.
int SeriendruckMode(TSeriendruckChoice checked);

// Shows the dialog; true on OK with the mode set, false on Cancel (mode untouched).
bool ExecuteSeriendruckDlg(bool twoSided, int cardCount, int& mode, QWidget* owner = nullptr);
