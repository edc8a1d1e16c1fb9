#pragma once
// TDlgKlonen, the clone dialog: how many copies of the selection, in which direction and at
// which spacing. One instance for the run; the controls keep their values between calls.

#include "controls/form.h"

class TExtDialog;
class TFloatInput;
class TImgButton;
class TIntInput;
class TMyRadioButton;

class TDlgKlonen : public TForm {
    Q_OBJECT
public:
    explicit TDlgKlonen(QWidget* parent = nullptr);

    TIntInput* IIKopien = nullptr;
    TMyRadioButton* RBHorizontal = nullptr;
    TMyRadioButton* RBVertikal = nullptr;
    TFloatInput* FIAbstand = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    // The results of the last OK.
    int Count = 1;
    int Distance = 0; // tenths of a millimetre
    bool Horizontal = true;

    // Takes the results from the controls (as OK does).
    void StoreResults();
};

// The single instance, made on first use.
TDlgKlonen& KlonenDlg();
// Shows the dialog modally; on OK stores and answers the results.
bool ExecuteKlonenDlg(int& count, bool& horizontal, int& distance);
