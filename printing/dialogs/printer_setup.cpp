#include "printing/dialogs/printer_setup.h"

#include "base/rounding.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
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
    const TDeviceMode chosenMode = ModeFromQPrinter(
        target, mode, chosen == device ? printer.GetDriverPapers() : QList<TDriverPaper> {});
    printer.SetPrinter(chosen, driver, port, &chosenMode);
    printer.ReadCapabilities();
    return true;
}
