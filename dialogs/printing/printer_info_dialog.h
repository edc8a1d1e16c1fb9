#pragma once
// The widgets of the printer information dialog, for the dialog itself and its tests.

#include "controls/form.h"
#include "dialogs/printing/printer_info.h"

class TDataComboBox;
class TImgButton;
class TInfoLabel;
struct TDeviceCaps;

// The texts of one orientation from the device's metrics.
TPrinterInfoPage PrinterInfoPage(const TDeviceCaps& caps);

class TDlgPrinterInfo : public TForm {
public:
    explicit TDlgPrinterInfo(QWidget* owner = nullptr);

    struct TPageLabels {
        TInfoLabel* Breite = nullptr;
        TInfoLabel* Hoehe = nullptr;
        TInfoLabel* DruckBreite = nullptr;
        TInfoLabel* DruckHoehe = nullptr;
        TInfoLabel* HAufloesung = nullptr;
        TInfoLabel* VAufloesung = nullptr;
        TInfoLabel* RandOben = nullptr;
        TInfoLabel* RandLinks = nullptr;
        TInfoLabel* RandUnten = nullptr;
        TInfoLabel* RandRechts = nullptr;
    };

    TDataComboBox* CBDrucker = nullptr;
    TInfoLabel* TxtType = nullptr;
    TInfoLabel* TxtDrehung = nullptr;
    TPageLabels Hoch;
    TPageLabels Quer;
    TImgButton* BntOK = nullptr;

    // Selects the chosen printer in the printer object and shows its values.
    void CBDruckerChange();

private:
    void FillPrinters();
    void ShowInfo();
};
