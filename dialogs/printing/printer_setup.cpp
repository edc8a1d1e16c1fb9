/*
 * Offers the choice of printer and of two-sided printing and takes both into the printer object
 * after OK. Execute first reads the current device and mode, runs the window, then takes the
 * choices from its boxes; the window itself changes no settings. For another printer it builds a
 * new mode from that driver's defaults, the former paper and the former orientation. The turn is
 * stored under the printer's name.
 */
#include "dialogs/printing/printer_setup.h"

#include "base/rounding.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "printing/osk_printer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QVBoxLayout>

namespace {

// Width and height may each differ by less than half a millimetre, so 210 x 297 equals 210.3 x
// 296.8. The sides are not swapped: 297 x 210 is another size.
bool SamePaperSize(const QPageSize& a, const QPageSize& b)
{
    const QSizeF x = a.size(QPageSize::Millimeter);
    const QSizeF y = b.size(QPageSize::Millimeter);
    return qAbs(x.width() - y.width()) < 0.5 && qAbs(x.height() - y.height()) < 0.5;
}

// In the order of TDuplexChoice.
const char* const DuplexChoiceNames[] = { "Automatisch", "Aus", "Lange Seite", "Kurze Seite" };

} // namespace

// Example: the former paper is 100 x 150 mm and the new default A4. If the chosen mode shows A4,
// it gets 100 x 150; if it shows A5, it is returned unchanged.
TDeviceMode KeepPaperOnPrinterChange(const TDeviceMode& chosen, const TDeviceMode& former,
    const QList<TDriverPaper>& formerPapers, const TDeviceMode& newDefaults)
{
    const QPageSize shown = PageSizeOfMode(chosen, {});
    // The former mode is resolved with its own driver's paper list, since its code may be one that
    // only this list explains.
    const QPageSize kept = PageSizeOfMode(former, formerPapers);
    if (!SamePaperSize(shown, PageSizeOfMode(newDefaults, {})) || SamePaperSize(shown, kept))
        return chosen;
    TDeviceMode mode = chosen;
    // Code, width and length describe one paper and move together; all other settings stay those
    // of the chosen mode.
    mode.PaperCode = former.PaperCode;
    mode.PaperWidth = former.PaperWidth;
    mode.PaperLength = former.PaperLength;
    if (mode.PaperCode >= DriverPaperCodeBase) { // a paper only the former driver knew, by its size
        const QSizeF mm = kept.size(QPageSize::Millimeter);
        // The size is stored in tenths of a millimetre: 100 x 148.5 mm becomes 1000 and 1485.
        mode.PaperCode = PaperCodeCustom;
        mode.PaperWidth = RoundHalfEven(mm.width() * 10);
        mode.PaperLength = RoundHalfEven(mm.height() * 10);
    }
    return mode;
}

TDlgDruckereinrichtung::TDlgDruckereinrichtung(TPrinter& printer, QWidget* owner)
    : TForm(owner)
    , m_printer(printer)
{
    setObjectName(QStringLiteral("DlgDruckereinrichtung"));
    setWindowTitle(QStringLiteral("Druckereinrichtung"));
    SetPosition(poMainFormCenter);
    auto* outer = new QVBoxLayout(this);

    LblDienst = new QLabel(QStringLiteral("Der Druckdienst (CUPS) antwortet nicht. Die Drucker des "
                                          "Systems\nsind erst wieder erreichbar, wenn er läuft; bis "
                                          "dahin\nbleibt der gewählte Drucker eingestellt."),
        this);
    LblDienst->setObjectName(QStringLiteral("LblDienst"));
    LblDienst->setVisible(!printer.ServiceAnswers());
    outer->addWidget(LblDienst);

    auto* form = new QFormLayout;
    outer->addLayout(form);
    CBDrucker = new QComboBox(this);
    CBDrucker->setObjectName(QStringLiteral("CBDrucker"));
    CBDrucker->addItems(printer.GetPrinters());
    // With no printers the box has no current entry, ChosenPrinter is empty and Execute ends with
    // false even after OK.
    if (!printer.GetPrinters().isEmpty())
        CBDrucker->setCurrentIndex(printer.GetPrinterIndex());
    form->addRow(QStringLiteral("&Drucker:"), CBDrucker);

    CBBeidseitig = new QComboBox(this);
    CBBeidseitig->setObjectName(QStringLiteral("CBBeidseitig"));
    for (const char* name : DuplexChoiceNames)
        CBBeidseitig->addItem(QString::fromUtf8(name));
    form->addRow(QStringLiteral("&Beidseitiger Druck:"), CBBeidseitig);
    auto* hint = new QLabel(QStringLiteral("Automatisch: Ein Drucker, der beide Seiten bedruckt, wendet das "
                                           "Blatt\nso, wie es die Kartenart braucht; sonst wird das Blatt "
                                           "von Hand\ngewendet. Aus: immer von Hand wenden."),
        this);
    hint->setObjectName(QStringLiteral("LblBeidseitig"));
    form->addRow(QString(), hint);

    const TOkCancelButtons buttons = AddOkCancelRow(outer, this);
    BtnOK = buttons.Ok;
    BtnCancel = buttons.Cancel;

    // Connected only after both boxes exist, because PrinterChanged uses CBBeidseitig and filling
    // CBDrucker already changes its index. The direct call sets the first state.
    connect(CBDrucker, &QComboBox::currentIndexChanged, this, [this] { PrinterChanged(); });
    PrinterChanged();
}

// The turn kept for the printer shown; only a printer that prints both sides (as far as CUPS
// tells now) offers a choice.
void TDlgDruckereinrichtung::PrinterChanged()
{
    const QString name = ChosenPrinter();
    CBBeidseitig->setCurrentIndex(name.isEmpty() ? dcAutomatic : DuplexChoiceOf(name));
    CBBeidseitig->setEnabled(!name.isEmpty() && m_printer.CanDuplexOf(name));
}

QString TDlgDruckereinrichtung::ChosenPrinter() const
{
    return CBDrucker->currentText();
}

int TDlgDruckereinrichtung::ChosenDuplex() const
{
    // No selection (-1) counts as the first entry, "Automatisch".
    return qMax(0, CBBeidseitig->currentIndex());
}

bool TOskPrinterSetup::Execute(TPrinter& printer, QWidget* owner)
{
    QString device, driver, port;
    TDeviceMode mode;
    // Device and mode are read before anything can change: they decide later whether the printer
    // was switched and which paper is kept. If this fails, no window appears.
    if (!printer.GetPrinter(device, driver, port, mode))
        return false;
    TDlgDruckereinrichtung dialog(printer, owner);
    const bool accepted = Runner ? Runner(dialog) : dialog.ShowModal() == mrOk;
    if (!accepted)
        return false;
    const QString chosen = dialog.ChosenPrinter();
    const int index = printer.GetPrinters().indexOf(chosen);
    if (index < 0)
        return false;
    // A disabled box offered no choice, so the stored turn of that printer is left alone.
    if (dialog.CBBeidseitig->isEnabled())
        SetDuplexChoiceOf(chosen, dialog.ChosenDuplex());
    if (chosen != device) {
        const TPrinterDevice& entry = printer.GetPrinterDevice(index);
        // The new printer starts from its driver's settings, on the card's paper.
        TDeviceMode defaults;
        // Without defaults there is no mode to put the former paper into, so the printer is just
        // selected by its index.
        if (!printer.DefaultModeOf(chosen, defaults)) {
            printer.SetPrinterIndex(index);
            return true;
        }
        // The defaults serve as chosen mode and as new defaults, so the former paper wins whenever
        // the sizes differ. The driver papers are read before SetPrinter switches the object.
        TDeviceMode chosenMode
            = KeepPaperOnPrinterChange(defaults, mode, printer.GetDriverPapers(), defaults);
        // Orientation is not part of the paper fields copied above and has to be carried over
        // separately.
        chosenMode.Orientation = mode.Orientation;
        printer.SetPrinter(chosen, entry.Driver, entry.Port, &chosenMode);
    }
    printer.ReadCapabilities();
    return true;
}
