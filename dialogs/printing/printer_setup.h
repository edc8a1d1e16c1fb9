#pragma once
// The printer set-up: the system's print dialog on a QPrinter that carries the current
// printer and its settings; OK takes the choices back into the printer object, Cancel changes
// nothing. The two mappings are plain functions.

#include "printing/printer_backend.h"

#include <functional>

class QPrinter;
class QWidget;
class TPrinter;

// Sets the QPrinter from a printer and its settings; the PDF-file printer becomes PDF output.
// A paper only the driver knows is looked up in its papers.
void ModeToQPrinter(QPrinter& target, const QString& device, const TDeviceMode& mode,
    const QList<TDriverPaper>& papers = {});

// The printer chosen on the QPrinter: the PDF-file printer for PDF output.
QString DeviceFromQPrinter(const QPrinter& source);
// The settings chosen on the QPrinter, on top of the former ones (what the driver allows
// stays); the paper is a system paper code where the size has one, else the driver's paper of
// that name and size, else a custom size.
TDeviceMode ModeFromQPrinter(
    const QPrinter& source, const TDeviceMode& former, const QList<TDriverPaper>& papers = {});

// Changing the printer puts the dialog on that printer's default paper: when the settings
// chosen show just that default, the former (the card's) paper is kept; a paper the user
// picked otherwise stays.
TDeviceMode KeepPaperOnPrinterChange(const TDeviceMode& chosen, const TDeviceMode& former,
    const QList<TDriverPaper>& formerPapers, const TDeviceMode& newDefaults);

// Runs the dialog on the QPrinter; true on OK.
using TPrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* owner)>;

class TOskPrinterSetup {
public:
    // Without a runner the system's print dialog is shown.
    TPrintDialogRunner Runner;
    // True on OK, after the printer object took the choices.
    bool Execute(TPrinter& printer, QWidget* owner = nullptr);
};
