#pragma once
// Printing through the program's PDF-file printer in the printing tests.

#include "platform/gdiplus/gp_graphics.h"
#include "printing/osk_printer.h"
#include "printing/printer_graphics.h"
#include "printing/qt_printer_backend.h"

#include <QString>

#include <functional>

namespace printingtest {

// Prints landscape pages of the first paper format, in tenths of millimetres, to a PDF file;
// draw paints each page.
inline void PrintLandscapePdf(const QString& file, const std::function<void(TGPGraphics&)>& draw, int pages = 1)
{
    TPrinter printer(CreateSystemPrinterBackend());
    printer.SetPrinterByName(PdfFilePrinterName);
    printer.SetMeasureUnit(muTenthsMM);
    printer.SetPaperFormat(1);
    printer.SetOrientation(1);
    printer.SetOutputFileRequest([&](const QString&) { return file; });
    printer.BeginDoc();
    {
        auto graphics = CreatePrinterGraphics(printer, true);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                printer.NewPage(true);
            draw(*graphics);
        }
    }
    printer.EndDoc();
}

} // namespace printingtest
