#pragma once
// The printer set-up ("Druckereinrichtung"): which printer prints, and how the sheet of a card
// printed on both faces is turned on it. OK takes the choices into the printer object and keeps
// the turn per printer; Cancel changes nothing. While the printing service does not answer, the
// window says so and the printers stay as they were.

#include "controls/form.h"
#include "printing/printer_backend.h"

#include <functional>

class QComboBox;
class QLabel;
class TImgButton;
class TPrinter;

// Changing the printer puts it on that printer's default paper: when the settings chosen show
// just that default, the former (the card's) paper is kept; a paper the user picked otherwise
// stays.
TDeviceMode KeepPaperOnPrinterChange(const TDeviceMode& chosen, const TDeviceMode& former,
    const QList<TDriverPaper>& formerPapers, const TDeviceMode& newDefaults);

class TDlgDruckereinrichtung : public TForm {
public:
    TDlgDruckereinrichtung(TPrinter& printer, QWidget* owner = nullptr);

    QString ChosenPrinter() const;
    int ChosenDuplex() const; // TDuplexChoice

    QComboBox* CBDrucker = nullptr;
    QComboBox* CBBeidseitig = nullptr;
    QLabel* LblDienst = nullptr; // the printing service does not answer
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;

private:
    void PrinterChanged();

    TPrinter& m_printer;
};

// Runs the window; true on OK. Tests set the choices and answer instead of the user.
using TDruckereinrichtungRunner = std::function<bool(TDlgDruckereinrichtung& dialog)>;

class TOskPrinterSetup {
public:
    TDruckereinrichtungRunner Runner;
    // True on OK, after the printer object took the choices.
    bool Execute(TPrinter& printer, QWidget* owner = nullptr);
};
