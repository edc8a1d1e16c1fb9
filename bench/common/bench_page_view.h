// The stage of the page-view benchmarks: the inside of a folded card on a fake 254-dpi printer,
// shown in a page view at 100 % that paints the area's fields as the program does.
#pragma once

#include "base/my_graphics.h"
#include "document/feld_basis.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "views/layout_window.h"

#include <cmath>
#include <memory>

class TBenchPageView {
public:
    TBenchPageView()
    {
        auto backend = std::make_unique<TFakePrinterBackend>();
        TFakePrinter printer;
        printer.Name = QStringLiteral("Testdrucker");
        printer.ResolutionX = printer.ResolutionY = 254;
        backend->Printers = { printer };
        backend->DefaultName = printer.Name;
        SetOskPrinterBackend(std::move(backend));

        Sheet.SetCardType(5);
        SetLayoutKarte(&Sheet);
        Area = Sheet.GetBereich1();
    }
    ~TBenchPageView()
    {
        Felder.Clear();
        SetLayoutKarte(nullptr);
    }

    // Lays the window's parts out at its size and lets it paint the area with its fields.
    void Show()
    {
        Window.SetPrinterPage(false);
        Window.SetSheetUnitsPerMM(10);
        Window.resize(900, 680);
        Window.SetUserPage(
            QSize(int(std::lround(Area->Width / 10)), int(std::lround(Area->Height / 10))), 0, 0);
        Window.show();
        Window.OnPaint = [this](QObject*, TMyGraphics& graphics) {
            Area->ResetWorkRect();
            Area->PaintBackground(graphics);
            Felder.PaintFieldsOfBereich(graphics, TPaintContext(), Area);
        };
    }

    // A field placed as if the user had drawn it there.
    static void Place(TFeldBasis& field, REAL x, REAL y, REAL w, REAL h)
    {
        field.IsNew = false;
        field.PosX = x;
        field.PosY = y;
        field.Width = w;
        field.Height = h;
        field.Dirty = false;
        field.ResizePending = false;
        field.Recalc();
    }

    TLayoutWindow Window;
    TLayoutKarte Sheet;
    TLayoutBereich* Area = nullptr;
    TFelder Felder { nullptr };
};
