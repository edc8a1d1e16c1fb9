#pragma once
// The printer information dialog: what the system knows about a printer (its kind, the
// rotation it applies for landscape, and per orientation the sheet, the printable area, the
// resolution and the unprintable margins). The texts are computed without widgets.

#include <QString>

class QWidget;
class TPrinter;

// The name of a device technology value; empty for unknown values.
QString TechnologyName(int technology);

// The values of one orientation, as the dialog shows them.
struct TPrinterInfoPage {
    QString Breite; // sheet
    QString Hoehe;
    QString DruckBreite; // printable
    QString DruckHoehe;
    QString HAufloesung;
    QString VAufloesung;
    QString RandOben; // unprintable margins
    QString RandLinks;
    QString RandUnten;
    QString RandRechts;
};

struct TPrinterInfoTexts {
    QString Type;
    QString Drehung;
    TPrinterInfoPage Hoch;
    TPrinterInfoPage Quer;
};

// Measures the current printer in portrait and in landscape and restores its orientation
// afterwards, also when the printer object raises. Margins are those the printer reports for
// each orientation.
TPrinterInfoTexts FillPrinterInfo(TPrinter& printer);

// Shows the dialog on the program's printer object; true when it was closed with OK.
bool ExecutePrinterInfoDlg(QWidget* owner = nullptr);
