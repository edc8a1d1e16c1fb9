#include "dialogs/printing/printer_setup.h"

#include "base/rounding.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>

namespace {

// The driver's paper the page size stands for: same name, same size to a tenth of a millimetre.
int DriverPaperCode(const QPageSize& size, const QList<TDriverPaper>& papers)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const QSize tenths(RoundHalfEven(mm.width() * 10), RoundHalfEven(mm.height() * 10));
    for (const TDriverPaper& paper : papers) {
        if (paper.Name == size.name() && qAbs(paper.Size.width() - tenths.width()) <= 1
            && qAbs(paper.Size.height() - tenths.height()) <= 1)
            return paper.Code;
    }
    return 0;
}

// Where the system's print dialog keeps the printer's own options (name, value, ...).
const auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QPrinter::DuplexMode QDuplexOf(int duplex)
{
    switch (duplex) {
    case dxLongEdge:
        return QPrinter::DuplexLongSide;
    case dxShortEdge:
        return QPrinter::DuplexShortSide;
    default:
        return QPrinter::DuplexNone;
    }
}

int DuplexOf(QPrinter::DuplexMode duplex)
{
    switch (duplex) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto:
        return dxLongEdge;
    case QPrinter::DuplexShortSide:
        return dxShortEdge;
    default:
        return dxSimplex;
    }
}

bool SamePaperSize(const QPageSize& a, const QPageSize& b)
{
    const QSizeF x = a.size(QPageSize::Millimeter);
    const QSizeF y = b.size(QPageSize::Millimeter);
    return qAbs(x.width() - y.width()) < 0.5 && qAbs(x.height() - y.height()) < 0.5;
}

} // namespace

void ModeToQPrinter(QPrinter& target, const QString& device, const TDeviceMode& mode, const QList<TDriverPaper>& papers)
{
    if (device == PdfFilePrinterName)
        target.setOutputFormat(QPrinter::PdfFormat);
    else
        target.setPrinterName(device);
    target.setPageSize(PageSizeOfMode(mode, papers));
    target.setPageOrientation(
        mode.Orientation == dmOrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    target.setCopyCount(qMax(1, mode.Copies));
    target.setCollateCopies(mode.Collate);
    if (target.outputFormat() == QPrinter::NativeFormat) {
        target.setDuplex(QDuplexOf(mode.Duplex));
        if (!mode.Options.isEmpty())
            target.printEngine()->setProperty(CupsOptionsProperty, mode.Options);
    }
}

QString DeviceFromQPrinter(const QPrinter& source)
{
    return source.outputFormat() == QPrinter::PdfFormat ? PdfFilePrinterName : source.printerName();
}

TDeviceMode ModeFromQPrinter(const QPrinter& source, const TDeviceMode& former, const QList<TDriverPaper>& papers)
{
    TDeviceMode mode = former;
    const QPageLayout layout = source.pageLayout();
    mode.Orientation = layout.orientation() == QPageLayout::Landscape ? dmOrientLandscape : dmOrientPortrait;
    const QPageSize size = layout.pageSize();
    const int code = size.id() == QPageSize::Custom ? DriverPaperCode(size, papers) : size.windowsId();
    if (code > 0) {
        mode.PaperCode = code;
        mode.PaperWidth = 0;
        mode.PaperLength = 0;
    } else {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        mode.PaperCode = PaperCodeCustom;
        mode.PaperWidth = RoundHalfEven(mm.width() * 10);
        mode.PaperLength = RoundHalfEven(mm.height() * 10);
    }
    mode.Copies = qMax(1, source.copyCount());
    mode.Collate = source.collateCopies();
    if (source.outputFormat() == QPrinter::NativeFormat) {
        mode.Duplex = DuplexOf(source.duplex());
        mode.Options = source.printEngine()->property(CupsOptionsProperty).toStringList();
        if (mode.Options.size() % 2 != 0)
            mode.Options.clear();
    }
    return mode;
}

TDeviceMode KeepPaperOnPrinterChange(const TDeviceMode& chosen, const TDeviceMode& former,
    const QList<TDriverPaper>& formerPapers, const TDeviceMode& newDefaults)
{
    const QPageSize shown = PageSizeOfMode(chosen, {});
    const QPageSize kept = PageSizeOfMode(former, formerPapers);
    if (!SamePaperSize(shown, PageSizeOfMode(newDefaults, {})) || SamePaperSize(shown, kept))
        return chosen;
    TDeviceMode mode = chosen;
    mode.PaperCode = former.PaperCode;
    mode.PaperWidth = former.PaperWidth;
    mode.PaperLength = former.PaperLength;
    if (mode.PaperCode >= DriverPaperCodeBase) { // a paper only the former driver knew, by its size
        const QSizeF mm = kept.size(QPageSize::Millimeter);
        mode.PaperCode = PaperCodeCustom;
        mode.PaperWidth = RoundHalfEven(mm.width() * 10);
        mode.PaperLength = RoundHalfEven(mm.height() * 10);
    }
    return mode;
}

bool TOskPrinterSetup::Execute(TPrinter& printer, QWidget* owner)
{
    QString device, driver, port;
    TDeviceMode mode;
    if (!printer.GetPrinter(device, driver, port, mode))
        return false;
    QPrinter target(QPrinter::HighResolution);
    ModeToQPrinter(target, device, mode, printer.GetDriverPapers());
    // A printer the system does not know (yet) turns the QPrinter to PDF: unchanged means kept.
    const QString offered = DeviceFromQPrinter(target);
    const bool accepted = Runner ? Runner(target, owner) : [&] {
        QPrintDialog dialog(&target, owner);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!accepted)
        return false;
    const QString chosen = DeviceFromQPrinter(target) == offered ? device : DeviceFromQPrinter(target);
    if (chosen != device) {
        const int index = printer.GetPrinters().indexOf(chosen);
        if (index < 0)
            return false; // a printer the program does not list: keep the current one
        const TPrinterDevice& entry = printer.GetPrinterDevice(index);
        driver = entry.Driver;
        port = entry.Port;
    }
    // The driver's papers are those of the chosen printer.
    TDeviceMode chosenMode = ModeFromQPrinter(
        target, mode, chosen == device ? printer.GetDriverPapers() : QList<TDriverPaper> {});
    TDeviceMode defaults;
    if (chosen != device && printer.DefaultModeOf(chosen, defaults))
        chosenMode = KeepPaperOnPrinterChange(chosenMode, mode, printer.GetDriverPapers(), defaults);
    printer.SetPrinter(chosen, driver, port, &chosenMode);
    printer.ReadCapabilities();
    return true;
}
