#pragma once
// The program's graphics object for a print job. Every job draws through this one maker.

#include <memory>

class TMyGraphics;
class TPrinter;

// On the painter of the printer's open job: one world unit is one measure unit of the printer,
// measured from the paper's corner; anti-aliased; the page cleared to white when asked. It
// stays usable across page breaks; the caller frees it before the job ends. Its Scale is the
// device's millimetres per pixel, as on every other graphics.
std::unique_ptr<TMyGraphics> CreatePrinterGraphics(TPrinter& printer, bool clearWhite);
