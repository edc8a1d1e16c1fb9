/*
 * Computes, without any widget, where a sheet lies in the preview and how pixels, sheet units and
 * ruler positions relate. Resize must succeed first: it stores the fit at 100 % and the rectangles
 * at the zoom, and the conversions apply Zoom and, where needed, the scroll offsets to those. The
 * ruler functions know the geometry only through an offset callback, first choosing a division
 * whose labels have room and then listing its ticks. The placement of the layout window's parts
 * depends on none of this.
 */
#include "views/view_geometry.h"

#include "base/rounding.h"
#include "printing/printer_backend.h"

#include <algorithm>

// The border is taken off twice: a width of 210 with a border of 5 leaves 200 to print on.
TSheetMetrics UserSheetMetrics(int width, int height, int borderX, int borderY)
{
    TSheetMetrics m;
    m.Width = width;
    m.Height = height;
    m.OffsetX = borderX;
    m.OffsetY = borderY;
    m.PrintWidth = width - 2.0 * borderX;
    m.PrintHeight = height - 2.0 * borderY;
    return m;
}

TSheetMetrics PrinterSheetMetrics(const TDeviceCaps& caps)
{
    TSheetMetrics m;
    // Without a resolution the sheet stays at zero size, which Resize refuses.
    if (caps.ResolutionX <= 0 || caps.ResolutionY <= 0)
        return m;
    const double mmPerDotX = 25.4 / caps.ResolutionX;
    const double mmPerDotY = 25.4 / caps.ResolutionY;
    // Dots become whole millimetres: 4960 dots at 600 per inch are 209.97 mm, so 210. The
    // printable size below is already in millimetres and is taken as it comes.
    m.Width = RoundHalfEven(caps.PhysicalWidth * mmPerDotX);
    m.Height = RoundHalfEven(caps.PhysicalHeight * mmPerDotY);
    m.OffsetX = RoundHalfEven(mmPerDotX * caps.PhysicalOffsetX);
    m.OffsetY = RoundHalfEven(mmPerDotY * caps.PhysicalOffsetY);
    m.PrintWidth = caps.PrintableWidthMM;
    m.PrintHeight = caps.PrintableHeightMM;
    return m;
}

// --- The sheet in the preview ---------------------------------------------------------------

bool TPreviewGeometry::Resize(const TSheetMetrics& sheet, QSize control, int zoom, bool centered)
{
    // Below 9 pixels the fitted size would be negative, and an empty sheet has no aspect.
    if (control.width() <= 8 || control.height() <= 8 || !(sheet.Width > 0) || !(sheet.Height > 0))
        return false;
    // Nothing is stored before the checks have passed, so a refused call keeps the previous fit.
    // Written as !(x > 0), they refuse NaN as well.
    Sheet = sheet;
    Control = control;
    Zoom = zoom;

    // A margin of 4 pixels surrounds the sheet at 100 %.
    const double aspect = sheet.Width / sheet.Height;
    const double availWidth = control.width() - 8;
    const double availHeight = control.height() - 8;
    // The tighter direction decides. A control of 408 x 308 leaves 400 x 300; for a sheet of 210 x
    // 297 the height limits, giving a fit of about 212.1 x 300.
    if (availWidth / availHeight >= aspect) {
        FitHeight = availHeight;
        FitWidth = aspect * FitHeight;
    } else {
        FitWidth = availWidth;
        FitHeight = FitWidth / aspect;
    }

    const double z = zoom / 100.0;
    PixelsPerMM = FitHeight / sheet.Height * z;
    if (centered) {
        OriginX = RoundHalfEven((control.width() - z * FitWidth) / 2);
        OriginY = RoundHalfEven((control.height() - z * FitHeight) / 2);
    } else {
        OriginX = OriginY = 0;
    }
    // The origin may be negative, but the visible part is cut to the control. With that sheet
    // centred at 200 %, OriginX is -8 while PageRect starts at 0 and is 408 wide, not 424.
    PageRect = QRect(std::max(0, OriginX), std::max(0, OriginY),
        std::min(control.width(), RoundHalfEven(FitWidth * z)),
        std::min(control.height(), RoundHalfEven(FitHeight * z)));
    PixelsPerMMX100 = FitWidth / sheet.Width;
    PixelsPerMMY100 = FitHeight / sheet.Height;
    // Measured from the uncut origin, so it may begin outside the control; ScrolledPrintRect
    // corrects for that.
    PrintRect = QRect(OriginX + RoundHalfEven(sheet.OffsetX * PixelsPerMM),
        OriginY + RoundHalfEven(PixelsPerMM * sheet.OffsetY), RoundHalfEven(PixelsPerMM * sheet.PrintWidth),
        RoundHalfEven(PixelsPerMM * sheet.PrintHeight));
    return true;
}

int TPreviewGeometry::PixelsToSheetX(int pixels) const
{
    if (!IsValid())
        return 0;
    // The density is that at 100 %, so the zoom is divided out separately. With 2 pixels per mm,
    // 100 units per mm and 200 %, 40 pixels are 1000 units.
    return RoundHalfEven(pixels * double(SheetUnitsPerMM) / PixelsPerMMX100 / (Zoom / 100.0));
}

int TPreviewGeometry::PixelsToSheetY(int pixels) const
{
    if (!IsValid())
        return 0;
    return RoundHalfEven(pixels * double(SheetUnitsPerMM) / PixelsPerMMY100 / (Zoom / 100.0));
}

QPoint TPreviewGeometry::SheetToPixels(QPoint sheet) const
{
    if (SheetUnitsPerMM <= 0)
        return {};
    return { RoundHalfEven(sheet.x() * PixelsPerMMX100 / SheetUnitsPerMM * Zoom / 100.0),
        RoundHalfEven(sheet.y() * PixelsPerMMY100 / SheetUnitsPerMM * Zoom / 100.0) };
}

// Rectangles here run from left, top to right, bottom with the far edges outside.
static QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QRect TPreviewGeometry::SheetRectToPixels(const QRect& sheet) const
{
    const QPoint a = SheetToPixels(sheet.topLeft());
    // Converts the far corner instead of the size, so rectangles that touch on the sheet share the
    // same pixel edge. It uses left + width because QRect::right() lies one short of that edge.
    const QPoint b = SheetToPixels(QPoint(sheet.left() + sheet.width(), sheet.top() + sheet.height()));
    return FromEdges(a.x(), a.y(), b.x(), b.y());
}

QRect TPreviewGeometry::PageRectInSheetUnits() const
{
    const QRect& r = PageRect;
    // ClientToSheetX removes the page's corner and adds the scroll: with PageRect at 10 and
    // ScrollX 30, the left edge stands for 30 pixels into the sheet. ScrolledPageRect keeps the
    // corner and takes the scroll off, so there it stands for -20.
    return FromEdges(ClientToSheetX(r.left()), ClientToSheetY(r.top()), ClientToSheetX(r.left() + r.width()),
        ClientToSheetY(r.top() + r.height()));
}

QRect TPreviewGeometry::ScrolledPageRect() const
{
    const QRect r = PageRect.translated(-ScrollX, -ScrollY);
    return FromEdges(PixelsToSheetX(r.left()), PixelsToSheetY(r.top()), PixelsToSheetX(r.left() + r.width()),
        PixelsToSheetY(r.top() + r.height()));
}

QTransform TPreviewGeometry::SheetMapping() const
{
    // The empty result is the identity transform, not a zero one.
    if (!IsValid() || SheetUnitsPerMM <= 0)
        return {};
    // As a device mapping of window extent units onto a viewport extent of whole pixels.
    const double sx = RoundHalfEven(Zoom * FitWidth / 100) / (double(SheetUnitsPerMM) * Sheet.Width);
    // Rounding the whole extent puts the sheet's far edge on a whole pixel, so the scale can
    // differ slightly from SheetToPixels. A fit 212.1 wide at 100 % is drawn over exactly 212
    // pixels.
    const double sy = RoundHalfEven(Zoom * FitHeight / 100) / (double(SheetUnitsPerMM) * Sheet.Height);
    return QTransform(sx, 0, 0, sy, PageRect.left() - ScrollX, PageRect.top() - ScrollY);
}

QRect TPreviewGeometry::ScrolledPrintRect() const
{
    // Swaps the uncut origin for the corner where the scrolled sheet starts. With OriginX -8,
    // PageRect at 0 and ScrollX 5, the shift is 0 - 5 + 8 = 3.
    return PrintRect.translated(PageRect.left() - ScrollX - OriginX, PageRect.top() - ScrollY - OriginY);
}

int TPreviewGeometry::RulerOffsetX(double mm) const
{
    // The scroll is subtracted after rounding, so it moves all ticks by the same whole pixels and
    // cancels out in differences of two offsets.
    return RoundHalfEven(mm * PixelsPerMMX100 * Zoom / 100.0) - ScrollX;
}

int TPreviewGeometry::RulerOffsetY(double mm) const
{
    return RoundHalfEven(mm * PixelsPerMMY100 * Zoom / 100.0) - ScrollY;
}

// --- Rulers ----------------------------------------------------------------------------------

TRulerSteps HorzRulerSteps(double printWidth, const TRulerOffset& p, int textWidth5, int textWidth3)
{
    // Coarse division for sheets over 500 mm whose 20 mm span is narrower than the text. At 0.4
    // pixels per mm and a text width of 30, 100 mm take 40 pixels but 50 mm only 20, so labels
    // come every 100 mm.
    if (printWidth > 500 && p(30) - p(10) < textWidth5) {
        if (p(200) - p(100) < textWidth5)
            return { 10, 50, 100, 200 };
        if (p(100) - p(50) < textWidth5)
            return { 10, 50, 100, 100 };
        return { 10, 50, 50, 50 };
    }
    // Picks the closest label spacing with room for the text. At 1.5 pixels per mm and a width of
    // 20, 10 mm give 15 pixels, too few, and 20 mm give 30, so every 20 mm is labelled.
    if (p(20) - p(10) >= textWidth3)
        return { 1, 5, 10, 10 };
    if (p(30) - p(10) >= textWidth3)
        return { 1, 5, 10, 20 };
    return { 1, 5, 10, 50 };
}

TRulerSteps VertRulerSteps(double printHeight, const TRulerOffset& q, int textHeight)
{
    // Labels stack along this ruler, so the text height is what must fit.
    if (printHeight > 500 && q(30) - q(10) < textHeight)
        return { 10, 50, 100, q(200) - q(100) < textHeight ? 200 : 100 };
    if (q(20) - q(10) >= textHeight)
        return { 1, 5, 10, 10 };
    if (q(30) - q(10) >= textHeight)
        return { 1, 5, 10, 20 };
    return { 1, 5, 10, 50 };
}

QList<TRulerTick> RulerTicks(const TRulerSteps& steps, double extent, const TRulerOffset& offset, int scroll,
    int start, int shift, int stopAt)
{
    QList<TRulerTick> ticks;
    // A zero Step would never end the loop, and the other values are divisors.
    if (steps.Step <= 0 || steps.Medium <= 0 || steps.Major <= 0 || steps.Label <= 0)
        return ticks;
    // Offsets have the scroll taken off; adding it back leaves the plain length of one step.
    const int g = offset(steps.Step) + scroll; // pixels of one step
    for (int s = 0; s <= extent; s += steps.Step) {
        const int pos = start + offset(s);
        if (stopAt >= 0 && pos > stopAt)
            break;
        TRulerTick tick;
        tick.Mm = s;
        tick.Pos = pos + shift;
        if (s % steps.Medium != 0) {
            if (g <= 3)
                continue; // minor ticks would run together
            tick.From = 5;
        } else if (s % steps.Major != 0) {
            // With minor ticks left out, the medium ones take over their shorter length.
            tick.From = g > 3 ? 8 : 5;
        } else {
            tick.From = 8;
            // With steps 1, 5, 10, 20, the position 30 gets a major tick without a label, and 40
            // gets the label "4", in centimetres.
            if (s % steps.Label == 0) {
                tick.Labelled = true;
                tick.Label = QString::number(s / 10);
            }
        }
        ticks.append(tick);
    }
    return ticks;
}

// --- The layout window's parts -------------------------------------------------------------

TLayoutParts ComputeLayoutParts(const QRect& client, const TLayoutSettings& s)
{
    TLayoutParts parts;
    // The frame on each side. A client of 400 x 300 with default settings has a frame of 1, so
    // Inner runs from 1 to 399 and from 1 to 299.
    const int b = s.BorderWidth + (s.BevelOuter != bvNone ? s.BevelWidth : 0);
    const int left = client.left() + b;
    const int top = client.top() + b;
    const int right = client.left() + client.width() - b;
    const int bottom = client.top() + client.height() - b;
    parts.Inner = FromEdges(left, top, right, bottom);
    parts.HorzRuler = FromEdges(left, top + 1, right, top + s.RulerHeight - 2);
    parts.VertRuler = FromEdges(left + 1, top, left + s.RulerWidth - 2, bottom);

    const int inner = s.BevelInner != bvNone ? s.BevelWidth : 0;
    const int x0 = left + (s.ShowRuler ? s.RulerWidth : 0) + inner;
    const int y0 = top + (s.ShowRuler ? s.RulerHeight : 0) + inner;
    // In that client the bar starts at x 25, after frame and ruler, and is 372 wide. The vertical
    // bar ends at y 284, where this one begins, so they do not overlap.
    parts.HorzScrollBar = QRect(x0, bottom - 15, right - x0 - 2, 13);
    parts.VertScrollBar = QRect(right - 15, y0, 13, bottom - y0 - 15);

    // Stops 2 pixels short of the scroll bars, whose space is kept in every case. In the example
    // the area runs from 25 to 382 across and from 25 to 282 down.
    QRect area = FromEdges(left + (s.ShowRuler ? s.RulerWidth : 0), top + (s.ShowRuler ? s.RulerHeight : 0),
        right - 17, bottom - 17);
    area.adjust(inner, inner, -inner, -inner);
    parts.PreviewArea = area;
    parts.Preview = QRect(area.left() + 1, area.top() + 1, area.width() - 2, area.height() - 2);
    return parts;
}
