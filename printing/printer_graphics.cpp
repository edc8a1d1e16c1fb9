/*
 * Turns the painter of the printer's job into a graphics object that takes coordinates in the
 * printer's measure unit, by pairing a page unit with a scale.
 */
#include "printing/printer_graphics.h"

#include "base/my_graphics.h"
#include "printing/osk_printer.h"

std::unique_ptr<TMyGraphics> CreatePrinterGraphics(TPrinter& printer, bool clearWhite)
{
    auto graphics = std::make_unique<TMyGraphics>(&printer.JobPainter(), false, true);
    switch (printer.GetMeasureUnit()) {
    case muThousandthsInch:
        // The scale divides the page unit: 2500 units times 0.001 give 2.5 inches.
        graphics->SetPageUnit(UnitInch);
        graphics->SetPageScale(0.001f);
        break;
    case muTenthsMM:
        graphics->SetPageUnit(UnitMillimeter);
        graphics->SetPageScale(0.1f);
        break;
    case muHundredthsMM:
        graphics->SetPageUnit(UnitMillimeter);
        graphics->SetPageScale(0.01f);
        break;
    default:
        graphics->SetPageUnit(UnitPixel);
        break;
    }
    graphics->SetSmoothingMode(SmoothingModeAntiAlias);
    graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
    if (clearWhite)
        graphics->Clear(0xFFFFFFFF);
    return graphics;
}
