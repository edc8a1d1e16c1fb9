// Crop marks for printing and the aids of the page view that are never printed: bleed lines,
// margin guides, the strips the printer cannot print and the fold lines.

#include "document/layout_karte.h"
#include "document/page_canvas.h"

#include "base/gdip_stuff.h"
#include "base/program_state.h"
#include "base/rect_helpers.h"
#include "base/rounding.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_pen.h"
#include "printing/osk_printer.h"

namespace {

constexpr ARGB BleedBackingColor = 0xFFE1F2FF;
constexpr ARGB BleedLineColor = 0xFFFF0000;
constexpr ARGB MarginGuideColor = 0xFFFF0000;
constexpr TColor FoldBrushColor = 0x00FFFF; // yellow
constexpr TColor FoldPenColor = 0x800000; // navy

TGPPen& BleedBackingPen()
{
    static TGPPen pen(BleedBackingColor, 5.0f);
    return pen;
}

TGPPen& BleedLinePen()
{
    static TGPPen pen = [] {
        TGPPen p(BleedLineColor, 1.0f);
        p.SetDashStyle(DashStyleDashDotDot);
        return p;
    }();
    return pen;
}

// The bleed lines of a rectangle at the origin, one across it for each flagged edge.
void PaintBleedLinesOf(TGPGraphics& graphics, const TLayoutBasis& sheet, uint8_t flags, REAL w, REAL h)
{
    if (!sheet.BleedOn)
        return;
    struct TLine {
        REAL X1, Y1, X2, Y2;
    };
    TLine lines[4];
    int count = 0;
    if ((flags & bfLeft) && sheet.BleedLeft > 0)
        lines[count++] = { sheet.BleedLeft, 0, sheet.BleedLeft, h };
    if ((flags & bfRight) && sheet.BleedRight > 0)
        lines[count++] = { w - sheet.BleedRight, 0, w - sheet.BleedRight, h };
    if ((flags & bfTop) && sheet.BleedTop > 0)
        lines[count++] = { 0, sheet.BleedTop, w, sheet.BleedTop };
    if ((flags & bfBottom) && sheet.BleedBottom > 0)
        lines[count++] = { 0, h - sheet.BleedBottom, w, h - sheet.BleedBottom };
    for (int i = 0; i < count; ++i) {
        const TLine& l = lines[i];
        graphics.DrawLine(&BleedBackingPen(), l.X1, l.Y1, l.X2, l.Y2);
        graphics.DrawLine(&BleedLinePen(), l.X1, l.Y1, l.X2, l.Y2);
    }
}

// The printer's unprintable margins and paper size in tenths of a millimetre.
struct TPrinterFrame {
    REAL Left = 0, Top = 0, Right = 0, Bottom = 0;
    REAL PaperWidth = 0, PaperHeight = 0;
    bool Valid = false;
};

TPrinterFrame CurrentPrinterFrame()
{
    TPrinterFrame frame;
    try {
        TPrinter& printer = OskPrinter();
        if (!printer.IsAvailable())
            return frame;
        const TRect px = printer.GetUnprintableMarginsPixels();
        const double rx = std::max(1, printer.GetResolutionX());
        const double ry = std::max(1, printer.GetResolutionY());
        frame.Left = REAL(px.Left / rx * 254);
        frame.Top = REAL(px.Top / ry * 254);
        frame.Right = REAL(px.Right / rx * 254);
        frame.Bottom = REAL(px.Bottom / ry * 254);
        frame.PaperWidth = REAL(printer.GetPaperWidth());
        frame.PaperHeight = REAL(printer.GetPaperHeight());
        frame.Valid = frame.PaperWidth > 0 && frame.PaperHeight > 0;
    } catch (const Exception&) {
        frame.Valid = false;
    }
    return frame;
}

TGPHatchBrush& NonPrintableBrush()
{
    static TGPHatchBrush brush(HatchStyleDiagonalCross, 0xFFFFFF00, 0x00000000);
    return brush;
}

// Hatches the strips of a rectangle (at the origin, w x h) that lie in the printer's margins.
// `onSheet` is where the rectangle lies on the paper; a turned rectangle gets each strip on
// the edge opposite to the paper's edge.
void PaintNonPrintableOf(TGPGraphics& graphics, const TGPRectF& onSheet, bool turned)
{
    const TPrinterFrame f = CurrentPrinterFrame();
    if (!f.Valid)
        return;
    const REAL x = REAL(RoundHalfEven(onSheet.X));
    const REAL y = REAL(RoundHalfEven(onSheet.Y));
    const REAL w = REAL(RoundHalfEven(onSheet.Width));
    const REAL h = REAL(RoundHalfEven(onSheet.Height));
    TGPRectF strips[4];
    int count = 0;
    const auto leftStrip = [&](REAL width) { strips[count++] = TGPRectF(0, 0, width, h); };
    const auto rightStrip = [&](REAL width) { strips[count++] = TGPRectF(w - width, 0, width, h); };
    const auto topStrip = [&](REAL height) { strips[count++] = TGPRectF(0, 0, w, height); };
    const auto bottomStrip = [&](REAL height) { strips[count++] = TGPRectF(0, h - height, w, height); };
    if (x < f.Left)
        turned ? rightStrip(f.Left) : leftStrip(f.Left);
    if (y < f.Top)
        turned ? bottomStrip(f.Top) : topStrip(f.Top);
    if (x + w > f.PaperWidth - f.Right)
        turned ? leftStrip(f.Right) : rightStrip(f.Right);
    if (y + h > f.PaperHeight - f.Bottom)
        turned ? topStrip(f.Bottom) : bottomStrip(f.Bottom);
    for (int i = 0; i < count; ++i)
        graphics.FillRectangle(&NonPrintableBrush(), strips[i]);
}

} // namespace

void TLayoutBasis::DrawCropMarks(TGPGraphics& graphics, const TGPRectF& r, bool outsideCorners) const
{
    SetSharedPen(CropMarkColor, DashStyleSolid, 1.0f);
    TGPPen* pen = &SharedPen();
    const REAL x = r.X;
    const REAL y = r.Y;
    const REAL right = r.GetRight();
    const REAL bottom = r.GetBottom();
    if (BleedOn) {
        const REAL trimLeft = x + BleedLeft;
        const REAL trimRight = right - BleedRight;
        const REAL trimTop = y + BleedTop;
        const REAL trimBottom = bottom - BleedBottom;
        for (const REAL tx : { trimLeft, trimRight }) {
            graphics.DrawLine(pen, tx, y, tx, y - 50);
            graphics.DrawLine(pen, tx, bottom, tx, bottom + 50);
        }
        for (const REAL ty : { trimTop, trimBottom }) {
            graphics.DrawLine(pen, x, ty, x - 50, ty);
            graphics.DrawLine(pen, right, ty, right + 50, ty);
        }
        return;
    }
    if (outsideCorners) {
        for (const REAL cx : { x, right }) {
            graphics.DrawLine(pen, cx, y - 20, cx, y - 70);
            graphics.DrawLine(pen, cx, bottom + 20, cx, bottom + 70);
        }
        for (const REAL cy : { y, bottom }) {
            graphics.DrawLine(pen, x - 20, cy, x - 70, cy);
            graphics.DrawLine(pen, right + 20, cy, right + 70, cy);
        }
        return;
    }
    const TPrinterFrame f = CurrentPrinterFrame();
    if (!f.Valid)
        return;
    const REAL printableLeft = f.Left;
    const REAL printableTop = f.Top;
    const REAL printableRight = f.PaperWidth - f.Right;
    const REAL printableBottom = f.PaperHeight - f.Bottom;
    if (x > printableLeft + 5) {
        graphics.DrawLine(pen, x, y, x, y + 100);
        graphics.DrawLine(pen, x, bottom, x, bottom - 100);
    }
    if (right < printableRight - 5) {
        graphics.DrawLine(pen, right, y, right, y + 100);
        graphics.DrawLine(pen, right, bottom, right, bottom - 100);
    }
    if (y > printableTop + 5) {
        graphics.DrawLine(pen, x, y, x + 100, y);
        graphics.DrawLine(pen, right, y, right - 100, y);
    }
    if (bottom < printableBottom - 5) {
        graphics.DrawLine(pen, x, bottom, x + 100, bottom);
        graphics.DrawLine(pen, right, bottom, right - 100, bottom);
    }
}

void TLayoutBereich::PaintBleedLines(TGPGraphics& graphics)
{
    PaintBleedLinesOf(graphics, Sheet(), BleedFlags, Width, Height);
}

void TLayoutBereich::PaintMarginGuides(TGPGraphics& graphics, bool shifted, bool turned)
{
    TGPRectF r = WorkRect;
    if (shifted) {
        r.X += PosX;
        r.Y += PosY;
    }
    Sheet().InsetByBleeds(r, BleedFlags, turned);
    const REAL left = turned ? MarginRight : MarginLeft;
    const REAL right = turned ? MarginLeft : MarginRight;
    const REAL top = turned ? MarginBottom : MarginTop;
    const REAL bottom = turned ? MarginTop : MarginBottom;
    const REAL lx = r.X + left;
    const REAL rx = r.GetRight() - right;
    const REAL ty = r.Y + top;
    const REAL by = r.GetBottom() - bottom;
    TGPPen pen(MarginGuideColor, 0.01f);
    pen.SetDashStyle(DashStyleDash);
    if (left > 0)
        graphics.DrawLine(&pen, lx, ty, lx, by);
    if (right > 0)
        graphics.DrawLine(&pen, rx, ty, rx, by);
    if (top > 0)
        graphics.DrawLine(&pen, lx, ty, rx, ty);
    if (bottom > 0)
        graphics.DrawLine(&pen, lx, by, rx, by);
}

// The printer's margins lie on the sheet: the area is tested where it lies there, inside its
// side's rectangle, which a head-over side fills turned.
void TLayoutBereich::PaintNonPrintable(TGPGraphics& graphics)
{
    TGPRectF onSheet(PosX, PosY, Width, Height);
    if (const auto* side = dynamic_cast<const TKartenSeite*>(Seite)) {
        if (side->HeadOver) {
            onSheet.X = side->PosX + side->Width - PosX - Width;
            onSheet.Y = side->PosY + side->Height - PosY - Height;
        } else {
            onSheet.X += side->PosX;
            onSheet.Y += side->PosY;
        }
    }
    PaintNonPrintableOf(graphics, onSheet, HeadOverOnSheet);
}

void TKartenSeite::PaintBleedLines(TGPGraphics& graphics)
{
    PaintBleedLinesOf(graphics, *Sheet, BleedFlags, Width, Height);
}

void TKartenSeite::PaintNonPrintable(TGPGraphics& graphics)
{
    PaintNonPrintableOf(graphics, TGPRectF(PosX, PosY, Width, Height), HeadOver);
}

void TLayoutKarte::DrawFoldLines(TPageCanvas& canvas, int view) const
{
    if (view != 4 && view != 5)
        return;
    if (HorzFolds.isEmpty() && VertFolds.isEmpty())
        return;
    const TKartenSeite* side = view == 5 ? GetInside() : GetOutside();
    const int right = RoundHalfEven(side->Width);
    const int bottom = RoundHalfEven(side->Height);
    canvas.SetSolidBrush(FoldBrushColor);
    canvas.SetPen(FoldPenColor, TCanvasPenStyle::Dash, 1);
    for (const int y : HorzFolds)
        canvas.Line(0, y, right, y);
    for (const int x : VertFolds)
        canvas.Line(x, 0, x, bottom);
}
