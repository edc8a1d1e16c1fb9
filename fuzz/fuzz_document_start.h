#pragma once
// Start of the document fuzz targets, once per process: an offscreen application, a printer
// that makes no system calls, and the program's own start-up of every document module (every
// field, fill and pattern kind registered), with the user folders in a temporary folder so that
// nothing of the real home is read or written.

#include "services/document_modules.h"
#include "base/data_folders.h"
#include "base/my_graphics.h"
#include "base/startup.h"
#include "document/felder.h"
#include "fuzz/fuzz_app.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

inline void StartDocumentFuzzing()
{
    StartOffscreenApplication();
    static const bool started = [] {
        static QTemporaryDir root;
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_STATE_HOME",
                 "XDG_CACHE_HOME" }) {
            const QString folder = root.path() + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
        SetOskPrinterBackend(std::make_unique<TFakePrinterBackend>());
        SetCommandLine({});
        RegisterDocumentModules();
        RunStartup();
        return true;
    }();
    (void)started;
}

#ifndef LLVMFuzzerTestOneInput
// In libFuzzer's own program the start-up runs before the first input, so that the time-out of
// each input measures the reading, not the program's start (seconds under the sanitizers). The
// replay program renames the entry points and pays the start-up in its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartDocumentFuzzing();
    return 0;
}
#endif

// Paints every field that lies on an area at a tenth of a pixel per layout unit, as a small page
// view would: what a file carries must bound painting as well as reading.
inline void PaintFieldsForFuzzing(TFelder& fields)
{
    QImage page(210, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    TMyGraphics graphics(&page, false, false);
    graphics.ScaleTransform(0.1f, 0.1f);
    for (int i = 0; i < fields.GetCount(); ++i)
        if (fields.Items(i)->Bereich)
            fields.Items(i)->Paint(graphics, TPaintContext());
}
