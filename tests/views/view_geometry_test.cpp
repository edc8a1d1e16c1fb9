// The page view's widget-free core: the fit of the sheet, the conversions, the ruler ticks and
// the placement of the layout window's parts.

#include "printing/printer_backend.h"
#include "views/view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TPreviewGeometry Fitted(QSize control, int width, int height, int zoom = 100, bool centered = true,
    int borderX = 0, int borderY = 0)
{
    TPreviewGeometry g;
    // Makes a sheet unit a tenth of a millimetre for each geometry built here, so 1000 units are
    // 100 mm.
    g.SheetUnitsPerMM = 10;
    // EXPECT and not ASSERT, because ASSERT leaves the function without a value and works only in
    // void functions. A refused fit is reported here and the test goes on.
    EXPECT_TRUE(g.Resize(UserSheetMetrics(width, height, borderX, borderY), control, zoom, centered));
    return g;
}

TEST(PreviewGeometry, FitZoomAndCentring)
{
    const struct {
        const char* Name;
        QSize Control;
        int Width, Height, Zoom;
        bool Centered;
        // The fit is the sheet's size in pixels at 100 % and does not follow the zoom: the
        // portrait rows keep 212.12 x 300 at 150 and 400 %, while PixelsPerMM grows to 1.5152 and
        // 4.0404.
        double FitWidth, FitHeight, PixelsPerMM;
        // The part of the control that the sheet covers. At 150 % the sheet is 318.18 x 450
        // pixels: 318 fit and are centred at (408 - 318) / 2 = 45, but the height is cut to 308
        // and starts at 0. Landscape fills the width instead: 400 x 210 / 297 = 282.83, and (308 -
        // 283) / 2 = 12.5 gives 13.
        QRect Page;
    } cases[] = {
        // Taller than the control's aspect: the height fills it less a margin of 4 pixels.
        { "portrait", { 408, 308 }, 210, 297, 100, true, 212.12, 300, 1.0101, { 98, 4, 212, 300 } },
        { "landscape", { 408, 308 }, 297, 210, 100, true, 400, 282.83, 1.3468, { 4, 13, 400, 283 } },
        { "not centred", { 408, 308 }, 210, 297, 100, false, 212.12, 300, 1.0101, { 0, 0, 212, 300 } },
        // The zoomed sheet is larger than the control: the page is the whole control.
        { "400 %", { 408, 308 }, 210, 297, 400, true, 212.12, 300, 4.0404, { 0, 0, 408, 308 } },
        { "150 %, wider control", { 408, 308 }, 210, 297, 150, true, 212.12, 300, 1.5152,
            { 45, 0, 318, 308 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPreviewGeometry g = Fitted(c.Control, c.Width, c.Height, c.Zoom, c.Centered);
        EXPECT_NEAR(g.FitWidth, c.FitWidth, 0.01);
        EXPECT_NEAR(g.FitHeight, c.FitHeight, 0.01);
        EXPECT_NEAR(g.PixelsPerMM, c.PixelsPerMM, 0.0001);
        EXPECT_EQ(g.PageRect, c.Page);
        // The scale at 100 %, whatever the zoom: 212.12 / 210 = 1.0101 also in the 400 % row.
        EXPECT_NEAR(g.PixelsPerMMX100, g.FitWidth / c.Width, 1e-9);
    }
}

TEST(PreviewGeometry, PrintRectangleOfBorders)
{
    // Borders on both sides leave 190 x 277 mm, that is 191.9 x 279.8 pixels, rounded to 192 x
    // 280.
    const TPreviewGeometry g = Fitted({ 408, 308 }, 210, 297, 100, true, 10, 10);
    // 10 mm at 1.0101 pixels per millimetre from the sheet's corner at (98, 4).
    EXPECT_EQ(g.PrintRect, QRect(108, 14, 192, 280));
    EXPECT_EQ(g.ScrolledPrintRect(), g.PrintRect); // the sheet fits: nothing moves
}

TEST(PreviewGeometry, TooSmallControlOrEmptySheetKeepsTheGeometry)
{
    TPreviewGeometry g = Fitted({ 408, 308 }, 210, 297);
    const TPreviewGeometry before = g;
    // The margin of 4 pixels on each side uses up a control side of 8 and more than uses up 3 or
    // 2; a sheet side of 0 would have no scale.
    const struct {
        QSize Control;
        TSheetMetrics Sheet;
    } cases[] = {
        { { 408, 8 }, UserSheetMetrics(210, 297, 0, 0) },
        { { 8, 308 }, UserSheetMetrics(210, 297, 0, 0) },
        { { 3, 2 }, UserSheetMetrics(210, 297, 0, 0) },
        { { 408, 308 }, UserSheetMetrics(0, 297, 0, 0) },
        { { 408, 308 }, UserSheetMetrics(210, 0, 0, 0) },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(g.Resize(c.Sheet, c.Control, 100, true));
        EXPECT_EQ(g.PageRect, before.PageRect);
        EXPECT_EQ(g.Control, before.Control);
        EXPECT_DOUBLE_EQ(g.PixelsPerMM, before.PixelsPerMM);
        EXPECT_EQ(g.PixelsToSheetX(100), before.PixelsToSheetX(100));
    }
    // Never fitted: conversions answer 0 instead of dividing by zero.
    const TPreviewGeometry empty;
    EXPECT_EQ(empty.PixelsToSheetX(50), 0);
    EXPECT_EQ(empty.ClientToSheetY(50), 0);
}

TEST(PreviewGeometry, ConversionsRoundTripWithScrollOffsets)
{
    for (int zoom : { 100, 250, 400 }) {
        // Offsets within the zoomed sheet, as the scroll bars allow.
        for (QPoint scroll : { QPoint(0, 0), QPoint(37, 11), QPoint(zoom - 100, 2 * (zoom - 100)) }) {
            TPreviewGeometry g = Fitted({ 408, 308 }, 148, 210, zoom);
            g.ScrollX = scroll.x();
            g.ScrollY = scroll.y();
            // Read after the scroll is set: the transform is a copy and does not follow later
            // changes.
            const QTransform map = g.SheetMapping();
            SCOPED_TRACE(zoom);
            for (int x = 0; x < 408; x += 17) {
                const int y = (x * 3) % 308;
                // Client pixel -> sheet units -> client pixel.
                const QPoint sheet(g.ClientToSheetX(x), g.ClientToSheetY(y));
                // Sheet units are whole, so the way back can miss by a unit, at most 0.57 pixels
                // at 400 % (300 / 210 x 4 = 5.71 pixels per millimetre); hence the tolerance of
                // one pixel.
                const QPointF back = map.map(QPointF(sheet));
                EXPECT_NEAR(back.x(), x, 1.0) << x;
                EXPECT_NEAR(back.y(), y, 1.0) << y;
                // A pixel distance through sheet units and back.
                EXPECT_NEAR(g.SheetToPixels(QPoint(g.PixelsToSheetX(x), g.PixelsToSheetY(y))).x(), x, 1);
                EXPECT_NEAR(g.SheetToPixels(QPoint(g.PixelsToSheetX(x), g.PixelsToSheetY(y))).y(), y, 1);
            }
        }
    }
}

TEST(PreviewGeometry, MappingFollowsTheScrollAt400Percent)
{
    TPreviewGeometry g = Fitted({ 408, 308 }, 210, 297, 400);
    EXPECT_EQ(g.SheetMapping().map(QPointF(0, 0)), QPointF(0, 0));
    g.ScrollX = 200;
    g.ScrollY = 50;
    EXPECT_EQ(g.SheetMapping().map(QPointF(0, 0)), QPointF(-200, -50));
    // 100 mm to the right: 100 x 4.0404 pixels.
    EXPECT_NEAR(g.SheetMapping().map(QPointF(1000, 0)).x(), -200 + 404.04, 0.5);
    EXPECT_EQ(g.ClientToSheetX(0), g.PixelsToSheetX(200));
    // The rectangles in sheet units read the visible part of the sheet.
    const QRect visible = g.PageRectInSheetUnits();
    EXPECT_EQ(visible.left(), g.PixelsToSheetX(200));
    EXPECT_EQ(visible.left() + visible.width(), g.PixelsToSheetX(408 + 200));
    const QRect scrolled = g.ScrolledPageRect();
    // The opposite sign to `visible`: this is where the sheet's corner lies seen from the control,
    // 49.5 mm to the left of it.
    EXPECT_EQ(scrolled.left(), g.PixelsToSheetX(-200));
}

TEST(PreviewGeometry, SheetRectangleToPixels)
{
    const TPreviewGeometry g = Fitted({ 408, 308 }, 210, 297);
    // 100 x 50 mm at 1.0101 pixels per millimetre, no origin applied.
    EXPECT_EQ(g.SheetRectToPixels(QRect(0, 0, 1000, 500)), QRect(0, 0, 101, 51));
    EXPECT_EQ(g.SheetToPixels(QPoint(2100, 2970)), QPoint(212, 300));
}

TEST(PreviewGeometry, PrinterSheetInWholeMillimetres)
{
    TDeviceCaps caps;
    caps.ResolutionX = caps.ResolutionY = 300;
    caps.PhysicalWidth = 2480; // 209.97 mm
    caps.PhysicalHeight = 3508;
    caps.PhysicalOffsetX = 50; // 4.23 mm
    // 5.93 mm, which has to become 6: the metrics round to the nearest millimetre and do not cut
    // off.
    caps.PhysicalOffsetY = 70;
    caps.PrintableWidthMM = 201;
    caps.PrintableHeightMM = 288;
    const TSheetMetrics m = PrinterSheetMetrics(caps);
    EXPECT_EQ(m.Width, 210);
    EXPECT_EQ(m.Height, 297);
    EXPECT_EQ(m.OffsetX, 4);
    EXPECT_EQ(m.OffsetY, 6);
    EXPECT_EQ(m.PrintWidth, 201);
    EXPECT_EQ(m.PrintHeight, 288);
    caps.ResolutionX = 0; // a broken driver gives an empty sheet, which the fit refuses
    EXPECT_EQ(PrinterSheetMetrics(caps).Width, 0);
}

// --- Rulers ----------------------------------------------------------------------------------

TRulerOffset PixelsPerMM(double ppm)
{
    return [ppm](double mm) { return int(std::lround(mm * ppm)); };
}

TEST(RulerSteps, ChoiceByZoomAndSheet)
{
    // Pixel widths of the labels, as PaintHorzRuler measures them for "00000" and "000", and a
    // label height.
    const int w5 = 33, w3 = 20, h = 15;
    const struct {
        const char* Name;
        // Extent and scale together pick the steps. At 0.5 pixels per millimetre 600 mm get steps
        // of 10 mm, but 500 mm keep 1 mm.
        double Extent, PixelsPerMM;
        bool Horizontal;
        // In the 210 mm rows the label interval is the shortest of 10, 20 and 50 mm that is longer
        // than the 20 pixels of w3: at 1.5 pixels per millimetre 10 mm are 15, too short, and 20
        // mm are 30.
        TRulerSteps Steps;
    } cases[] = {
        { "10 mm = 30 px", 210, 3.0, true, { 1, 5, 10, 10 } },
        { "label every 2 cm", 210, 1.5, true, { 1, 5, 10, 20 } },
        { "label every 5 cm", 210, 0.8, true, { 1, 5, 10, 50 } },
        { "600 mm, labels every 20 cm", 600, 0.3, true, { 10, 50, 100, 200 } },
        { "600 mm, labels every 10 cm", 600, 0.5, true, { 10, 50, 100, 100 } },
        { "600 mm, labels every 5 cm", 600, 1.0, true, { 10, 50, 50, 50 } },
        { "600 mm wide enough for 1-mm steps", 600, 2.0, true, { 1, 5, 10, 10 } },
        { "500 mm never switches", 500, 0.5, true, { 1, 5, 10, 50 } },
        { "vertical 10 mm = 30 px", 297, 3.0, false, { 1, 5, 10, 10 } },
        { "vertical label every 2 cm", 297, 1.0, false, { 1, 5, 10, 20 } },
        { "vertical label every 5 cm", 297, 0.5, false, { 1, 5, 10, 50 } },
        { "vertical 600 mm, every 20 cm", 600, 0.1, false, { 10, 50, 100, 200 } },
        { "vertical 600 mm, every 10 cm", 600, 0.5, false, { 10, 50, 100, 100 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRulerSteps steps = c.Horizontal ? HorzRulerSteps(c.Extent, PixelsPerMM(c.PixelsPerMM), w5, w3)
                                               : VertRulerSteps(c.Extent, PixelsPerMM(c.PixelsPerMM), h);
        EXPECT_EQ(steps.Step, c.Steps.Step);
        EXPECT_EQ(steps.Medium, c.Steps.Medium);
        EXPECT_EQ(steps.Major, c.Steps.Major);
        EXPECT_EQ(steps.Label, c.Steps.Label);
    }
}

TEST(RulerTicks, ThreePixelStepsDropTheMinorTicks)
{
    // 10 mm = 30 pixels with "000" 20 pixels wide, on a 210-mm sheet.
    const TRulerOffset p = PixelsPerMM(3.0);
    const TRulerSteps steps = HorzRulerSteps(210, p, 33, 20);
    // The last three numbers are the scroll, the start of the preview area and the page's offset
    // in it. The tick at 50 mm thus lands at 25 + 150 + 98 = 273.
    const QList<TRulerTick> ticks = RulerTicks(steps, 210, p, 0, 25, 98);
    ASSERT_EQ(ticks.size(), 43); // every 5 mm from 0 to 210
    for (const TRulerTick& tick : ticks) {
        SCOPED_TRACE(tick.Mm);
        EXPECT_EQ(tick.Mm % 5, 0);
        EXPECT_EQ(tick.Pos, 25 + 3 * tick.Mm + 98);
        // Ticks run from From to To, counted away from the preview, and leave a gap of 2 pixels;
        // major ones are 6 long and the others 3.
        EXPECT_EQ(tick.To, 2);
        const bool major = tick.Mm % 10 == 0;
        EXPECT_EQ(tick.From, major ? 8 : 5); // medium ticks are short
        EXPECT_EQ(tick.Labelled, major);
        if (major) {
            EXPECT_EQ(tick.Label, QString::number(tick.Mm / 10));
        }
    }
}

TEST(RulerTicks, WiderStepsShowMinorAndLongMediumTicks)
{
    const TRulerOffset p = PixelsPerMM(4.0);
    const QList<TRulerTick> ticks = RulerTicks(HorzRulerSteps(30, p, 33, 20), 30, p, 0, 0, 0);
    ASSERT_EQ(ticks.size(), 31);
    EXPECT_EQ(ticks[1].From, 5); // minor
    EXPECT_FALSE(ticks[1].Labelled);
    EXPECT_EQ(ticks[5].From, 8); // medium, long at more than 3 pixels a step
    EXPECT_FALSE(ticks[5].Labelled);
    EXPECT_TRUE(ticks[10].Labelled);
}

TEST(RulerTicks, SixHundredMillimetreSheetAndScrolledStop)
{
    const int scroll = 40;
    // The scroll is already taken off, so 10 mm answer 3 - 40 = -37. RulerTicks gets the scroll as
    // well, and still finds the step to be 3 pixels.
    const TRulerOffset p = [scroll](double mm) { return int(std::lround(mm * 0.3)) - scroll; };
    const TRulerSteps steps = HorzRulerSteps(600, p, 33, 20);
    ASSERT_EQ(steps, (TRulerSteps { 10, 50, 100, 200 }));
    const QList<TRulerTick> all = RulerTicks(steps, 600, p, scroll, 0, 0);
    ASSERT_EQ(all.size(), 13); // 10 mm are 3 pixels: only the ticks every 5 cm
    EXPECT_EQ(all[1].From, 5); // medium ticks short
    QStringList labels;
    for (const TRulerTick& tick : all) {
        if (tick.Labelled)
            labels << tick.Label;
    }
    // Positions left of the start are kept: 0 mm lies at -40 and is still labelled. Cutting it off
    // is left to the painter's clip.
    EXPECT_EQ(labels, QStringList({ "0", "20", "40", "60" }));
    // The horizontal ruler ends at the first position beyond the preview's right edge.
    const QList<TRulerTick> cut = RulerTicks(steps, 600, p, scroll, 0, 0, 50);
    ASSERT_FALSE(cut.isEmpty());
    // The limit is inclusive: 300 mm sit exactly on 50, while the next tick, 350 mm, would be at
    // 105 - 40 = 65.
    EXPECT_LE(cut.last().Pos, 50);
    EXPECT_EQ(cut.last().Mm, 300); // 300 mm = 90 pixels, less the scroll of 40
}

// --- Layout window parts ---------------------------------------------------------------------

TEST(LayoutParts, DefaultAndFramedSettings)
{
    const TLayoutParts parts = ComputeLayoutParts(QRect(0, 0, 400, 300), TLayoutSettings());
    EXPECT_EQ(parts.Inner, QRect(1, 1, 398, 298));
    EXPECT_EQ(parts.HorzRuler, QRect(1, 2, 398, 21));
    EXPECT_EQ(parts.VertRuler, QRect(2, 1, 21, 298));
    // The horizontal bar runs on under the vertical one to 25 + 372 = 397, and the vertical bar
    // stops at 284, where the horizontal one begins.
    EXPECT_EQ(parts.HorzScrollBar, QRect(25, 284, 372, 13));
    EXPECT_EQ(parts.VertScrollBar, QRect(384, 25, 13, 259));
    // Ends at 382 and 282, two pixels short of the bars.
    EXPECT_EQ(parts.PreviewArea, QRect(25, 25, 357, 257));
    EXPECT_EQ(parts.Preview, QRect(26, 26, 355, 255));

    TLayoutSettings framed;
    framed.ShowRuler = false;
    framed.BevelInner = bvLowered;
    framed.BevelWidth = 2;
    framed.BorderWidth = 2;
    const TLayoutParts f = ComputeLayoutParts(QRect(0, 0, 400, 300), framed);
    EXPECT_EQ(f.Inner, QRect(4, 4, 392, 292));
    EXPECT_EQ(f.HorzScrollBar, QRect(6, 281, 388, 13));
    EXPECT_EQ(f.VertScrollBar, QRect(381, 6, 13, 275));
    // Starts at 4 + 2, inside the inner frame. The gap to the bars is 4 instead of 2 pixels, as
    // the frame is painted there.
    EXPECT_EQ(f.PreviewArea, QRect(6, 6, 371, 271));
    EXPECT_EQ(f.Preview, QRect(7, 7, 369, 269));

    TLayoutSettings noOuter;
    noOuter.BevelOuter = bvNone;
    EXPECT_EQ(ComputeLayoutParts(QRect(0, 0, 400, 300), noOuter).Inner, QRect(0, 0, 400, 300));
}

} // namespace
