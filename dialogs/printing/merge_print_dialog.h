#pragma once
// The widgets of the mail-merge print dialog, for the dialog itself and its tests.

#include "controls/form.h"
#include "dialogs/printing/merge_print_mode.h"

class QLabel;
class TFormatLabel;
class TImgButton;
class TMyRadioButton;
class TOskGroupBox;

class TDlgSeriendruck : public TForm {
public:
    TDlgSeriendruck(bool twoSided, int cardCount, QWidget* owner = nullptr);

    TSeriendruckChoice Checked() const;

    TFormatLabel* TxtInfo = nullptr;
    TOskGroupBox* GBDoppel = nullptr;
    TMyRadioButton* RBSingle = nullptr;
    TMyRadioButton* RBNormal = nullptr;
    TMyRadioButton* RBReverse = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;
};
