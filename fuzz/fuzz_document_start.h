#pragma once
// Start of the document fuzz targets: an offscreen application and a printer that makes no
// system calls, once per process.

#include "fuzz/fuzz_app.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"

#include <memory>

inline void StartDocumentFuzzing()
{
    StartOffscreenApplication();
    static const bool printerInstalled = [] {
        SetOskPrinterBackend(std::make_unique<TFakePrinterBackend>());
        return true;
    }();
    (void)printerInstalled;
}
