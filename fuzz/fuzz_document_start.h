#pragma once
// Start of the document fuzz targets: an offscreen application and a printer that makes no
// system calls, once per process.

#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"

#include <QGuiApplication>

#include <memory>

inline void StartDocumentFuzzing()
{
    static int argc = 1;
    static char name[] = "fuzz_document";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    static const bool printerInstalled = [] {
        SetOskPrinterBackend(std::make_unique<TFakePrinterBackend>());
        return true;
    }();
    (void)printerInstalled;
}
