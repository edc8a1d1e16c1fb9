// One picture of every hatch style and of the gradient, texture and pen cases, saved as an
// artifact for the eye; the test itself checks that every cell was painted.

#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_path_gradient_brush.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "tests/platform/gdiplus/brush_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kCell = 96;
constexpr int kColumns = 10;
// The ground is told apart by exact colour in the final check, so a brush that paints this very
// grey would count as not painting.
constexpr QRgb kGround = 0xFFD0D0D0;
constexpr ARGB kC1 = 0xFF1E3C8C;
constexpr ARGB kC2 = 0xFFFFD23C;

using Painter = std::function<void(TGPGraphics&, const TGPRectF&)>;

// Each case is a function that paints one cell, given the graphics object and the cell's
// rectangle. The order matters at the end: the test enlarges the last two cells as the pen cases,
// so new cases belong before them.
std::vector<Painter> GradientCases()
{
    std::vector<Painter> cases;
    // The values 0 to 3 are the horizontal, vertical, forward diagonal and backward diagonal
    // modes.
    for (int mode = 0; mode < 4; ++mode)
        cases.push_back([mode](TGPGraphics& g, const TGPRectF& r) {
            TGPLinearGradientBrush b(r, kC1, kC2, LinearGradientMode(mode));
            g.FillRectangle(&b, r);
        });
    cases.push_back([](TGPGraphics& g, const TGPRectF& r) { // angle, not scalable, on a wide rectangle
        // On a square, scaling the angle to the rectangle changes nothing, so the case needs a
        // rectangle twice as wide as high.
        const TGPRectF wide(r.X, r.Y + r.Height / 4, r.Width, r.Height / 2);
        TGPLinearGradientBrush b(wide, kC1, kC2, 30, false);
        g.FillRectangle(&b, wide);
    });
    cases.push_back([](TGPGraphics& g, const TGPRectF& r) { // blend to the middle
        TGPLinearGradientBrush b(r, kC1, kC2, LinearGradientModeVertical);
        // A factor of 0 gives the first colour and 1 the second, so the colour runs from kC1 to
        // kC2 at half height and back.
        const REAL f[] = { 0, 1, 0 }, p[] = { 0, 0.5f, 1 };
        b.SetBlend(f, p, 3);
        g.FillRectangle(&b, r);
    });
    cases.push_back([](TGPGraphics& g, const TGPRectF& r) { // tiles of a quarter-size gradient
        // In a cell of 88 pixels the gradient line covers 22 by 22; the rest of the fill comes
        // from the brush repeating.
        TGPLinearGradientBrush b(
            TGPPointF(r.X, r.Y), TGPPointF(r.X + r.Width / 4, r.Y + r.Height / 4), kC1, kC2);
        g.FillRectangle(&b, r);
    });
    auto pathGradient = [](std::function<void(TGPGraphicsPath&)> shape,
                            std::function<void(TGPPathGradientBrush&, const TGPRectF&)> setup) {
        // The shape and the setup are captured by value because the painter runs after this
        // function has returned. Setup comes after the default colours, so a case can replace
        // them.
        return [shape, setup](TGPGraphics& g, const TGPRectF& r) {
            TGPGraphicsPath path;
            shape(path);
            TGPGraphicsPath placed;
            TGPMatrix m;
            m.Translate(r.X, r.Y);
            // Shapes are built at the origin and moved into the cell before the brush is made, so
            // the brush and the filled path share one position.
            path.Transform(&m);
            TGPPathGradientBrush b(&path);
            b.SetCenterColor(kC2);
            ARGB s = kC1;
            // One surround colour serves the whole boundary; the count goes in by pointer.
            int n = 1;
            b.SetSurroundColors(&s, &n);
            setup(b, r);
            g.FillPath(&b, &path);
        };
    };
    auto square = [](TGPGraphicsPath& p) { p.AddRectangle(TGPRectF(0, 0, kCell - 8, kCell - 8)); };
    auto ellipse = [](TGPGraphicsPath& p) { p.AddEllipse(TGPRectF(0, 0, kCell - 8, kCell - 8)); };
    auto star = [](TGPGraphicsPath& p) {
        std::vector<TGPPointF> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, the first straight up at (44, 2), alternate between
            // radius 44 and 18, which makes five tips.
            const double a = i * M_PI / 5 - M_PI / 2, rad = i % 2 ? 18 : 44;
            pts.emplace_back(REAL(44 + rad * std::cos(a)), REAL(46 + rad * std::sin(a)));
        }
        p.AddPolygon(pts.data(), int(pts.size()));
    };
    auto none = [](TGPPathGradientBrush&, const TGPRectF&) {};
    cases.push_back(pathGradient(square, none));
    cases.push_back(pathGradient(square, [](TGPPathGradientBrush& b, const TGPRectF& r) {
        // The centre is given in the same coordinates as the moved path, hence the cell's corner
        // and not (0, 0).
        b.SetCenterPoint(TGPPointF(r.X, r.Y)); // corner centre
    }));
    cases.push_back(pathGradient(ellipse, none));
    cases.push_back(pathGradient(
        ellipse, [](TGPPathGradientBrush& b, const TGPRectF&) { b.SetFocusScales(0.5f, 0.5f); }));
    cases.push_back(pathGradient(
        ellipse, [](TGPPathGradientBrush& b, const TGPRectF&) { b.SetFocusScales(0.9f, 0.3f); }));
    cases.push_back(pathGradient(ellipse, [](TGPPathGradientBrush& b, const TGPRectF&) {
        const ARGB c[] = { 0x00FFFFFF, 0xE6FF0000 }; // glow: transparent edge, 90 % alpha centre
        const REAL p[] = { 0, 1 };
        // These colours take the place of the centre and surround colours set before; position 0
        // is the edge and 1 the centre.
        b.SetInterpolationColors(c, p, 2);
        b.SetFocusScales(0.7f, 0.7f);
    }));
    cases.push_back(pathGradient(star, none));
    cases.push_back([](TGPGraphics& g, const TGPRectF& r) { // per-point surround colours
        const TGPPointF tri[]
            = { { r.X, r.GetBottom() }, { r.X + r.Width / 2, r.Y }, { r.GetRight(), r.GetBottom() } };
        TGPPathGradientBrush b(tri, 3);
        // The colours follow the order of the points: red at the bottom left, green at the top,
        // blue at the bottom right.
        const ARGB c[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };
        int n = 3;
        b.SetSurroundColors(c, &n);
        b.SetCenterColor(0xFFFFFFFF);
        g.FillPolygon(&b, tri, 3);
    });
    for (WrapMode wrap :
        { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp })
        cases.push_back([wrap](TGPGraphics& g, const TGPRectF& r) {
            QImage picture(24, 24, QImage::Format_ARGB32);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    picture.setPixel(x, y, qRgb(x * 10, y * 10, 120));
            const TGPBitmap bitmap(picture);
            TGPTextureBrush b(&bitmap, wrap);
            // Puts the first tile at the cell's corner. With clamping there is a single copy of
            // the picture, and it would otherwise lie at the origin of the sheet, outside this
            // cell.
            b.TranslateTransform(r.X, r.Y);
            g.FillRectangle(&b, r);
        });
    cases.push_back([](TGPGraphics& g, const TGPRectF& r) { // compound and inset pens
        TGPPen pen(0xFF000000, 14);
        // The values are pairs of start and end across the width: three bands of 2.8 pixels with
        // gaps of 2.8 on a pen of 14.
        const REAL compound[] = { 0, 0.2f, 0.4f, 0.6f, 0.8f, 1 };
        pen.SetCompoundArray(compound, 6);
        g.DrawEllipse(&pen, TGPRectF(r.X + 10, r.Y + 10, r.Width - 20, r.Height - 20));
        const TGPPointF zigzag[] = { { r.X + 4, r.Y + 40 }, { r.X + 24, r.Y + 52 }, { r.X + 44, r.Y + 30 },
            { r.X + 64, r.Y + 56 }, { r.X + 84, r.Y + 44 } };
        TGPPen bands(0xFF006000, 8);
        const REAL twoBands[] = { 0, 0.35f, 0.65f, 1 };
        bands.SetCompoundArray(twoBands, 4);
        TGPGraphicsPath zigzagPath;
        zigzagPath.AddLines(zigzag, 5);
        g.DrawPath(&bands, &zigzagPath);
        TGPPen inset(0xFFC00000, 8);
        inset.SetAlignment(PenAlignmentInset);
        g.DrawRectangle(&inset, TGPRectF(r.X + 30, r.Y + 30, r.Width - 60, r.Height - 60));
    });
    cases.push_back([](TGPGraphics& g, const TGPRectF& r) { // inset pen on an ellipse, centred pen over it
        TGPPen inset(0xFFC00000, 12);
        inset.SetAlignment(PenAlignmentInset);
        // Both pens follow the same oval, so the thin centred line shows the true outline against
        // which the inset stroke must lie.
        const TGPRectF oval(r.X + 8, r.Y + 16, r.Width - 16, r.Height - 32);
        g.DrawEllipse(&inset, oval);
        TGPPen thin(0xFF000000, 1);
        g.DrawEllipse(&thin, oval);
    });
    return cases;
}

TEST(BrushSheet, AllHatchesAndGradientCases)
{
    const std::vector<Painter> gradients = GradientCases();
    const int cells = HatchStyleTotal + int(gradients.size());
    // Rounds up, so a part-filled last row still gets its height: 71 cells need 8 rows.
    const int rows = (cells + kColumns - 1) / kColumns;
    TPixelCanvas canvas(kColumns * kCell, rows * kCell, kGround);
    canvas.G->SetSmoothingMode(SmoothingModeAntiAlias);
    auto cellRect = [](int i) {
        // Leaves 4 pixels of ground on each side of a cell. Cell 23 is in column 3 of row 2 and
        // starts at (292, 196).
        return TGPRectF(
            REAL((i % kColumns) * kCell + 4), REAL((i / kColumns) * kCell + 4), kCell - 8, kCell - 8);
    };
    for (int s = 0; s < HatchStyleTotal; ++s) {
        TGPHatchBrush brush(HatchStyle(s), 0xFF202060, 0xFFF8F0D8);
        canvas.G->FillRectangle(&brush, cellRect(s));
    }
    for (size_t i = 0; i < gradients.size(); ++i)
        gradients[i](*canvas.G, cellRect(HatchStyleTotal + int(i)));
    // Ends painting; the image is saved and probed after this.
    const QImage& sheet = canvas.Done();
    testsupport::SaveArtifact(sheet, "brush_sheet");
    // The pen cells (the last two) enlarged, for the corners of bands and inset strokes.
    const TGPRectF pens = cellRect(cells - 2);
    testsupport::SaveArtifact(
        sheet.copy(int(pens.X), int(pens.Y), 2 * kCell, kCell).scaled(8 * kCell, 4 * kCell),
        "brush_sheet_pens");
    for (int i = 0; i < cells; ++i) {
        const TGPRectF r = cellRect(i);
        // Every third pixel is probed from 2 pixels inside the edge, 28 by 28 in a full cell. The
        // clamped 24-pixel picture is hit at offsets 2, 5 and so on to 23, which gives 8 by 8 or
        // 64 hits, above the limit of 40.
        int painted = 0;
        for (int y = int(r.Y) + 2; y < int(r.GetBottom()) - 2; y += 3)
            for (int x = int(r.X) + 2; x < int(r.GetRight()) - 2; x += 3)
                painted += sheet.pixel(x, y) != kGround ? 1 : 0;
        EXPECT_GT(painted, 40) << "cell " << i; // the clamped texture covers only its 24x24 picture
    }
}

} // namespace
