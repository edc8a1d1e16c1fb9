#pragma once
// The quantity print dialog: copies, printer and, for sheets with a back side, the order of
// the printed sides (unsorted: all fronts then all backs, with the printer's own copy function
// where it has one; sorted: front-back per copy).

#include "controls/form.h"

#include <functional>

class QLabel;
class TDataComboBox;
class TExtDialog;
class TImgButton;
class TIntInput;
class TMyRadioButton;
class TOskGroupBox;

// How the order group starts.
struct TMengenDruckStart {
    bool SortierungEnabled = false;
    bool Sortiert = false; // RBSortiert checked, else RBUnsortiert
};
TMengenDruckStart MengenDruckStart(bool twoSided, bool sorted);

// Runs the printer set-up; without one the system's print dialog is shown (tests replace it).
using TPrinterSetupRunner = std::function<bool(QWidget* owner)>;
void SetMengenDruckSetupRunner(TPrinterSetupRunner runner);

class TDlgMengenDruck : public TForm {
public:
    explicit TDlgMengenDruck(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    TIntInput* IIKopien = nullptr;
    QLabel* Label2 = nullptr;
    TDataComboBox* CBPrinter = nullptr;
    TImgButton* BtnEinrichten = nullptr;
    TOskGroupBox* GBSortierung = nullptr;
    TMyRadioButton* RBUnsortiert = nullptr;
    QLabel* Label3 = nullptr;
    TMyRadioButton* RBSortiert = nullptr;
    QLabel* Label4 = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;
    TImgButton* ImgButton1 = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    void CBPrinterChange();
    void BtnEinrichtenClick();

    // The printed sheet lies in landscape: the printer set-up is turned to it.
    bool Landscape = false;

private:
    void FillPrinters();
    void OrientFromSheet();
};

// True on OK with Copies and Sorted taken from the dialog; Cancel leaves both as they were.
// A printer chosen in the dialog stays the current printer either way.
// `Landscape`: the printed sheet lies in landscape.
bool ExecuteMengenDruckDlg(bool TwoSided, bool Landscape, int& Copies, bool& Sorted, QWidget* owner = nullptr);
