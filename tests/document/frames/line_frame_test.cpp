// Line frames: the corner paths of the 17 kinds, the clip of the inner area, the corner marks
// and the lines laid out inwards.

#include "fills/fill_info.h"
#include "document/frames/line_frame.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/document/frames/frames_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace fieldtest;
using namespace frametest;

namespace {

// Twice the signed area of the flattened outline; positive for clockwise on the screen.
double SignedArea(const TGPGraphicsPath& path)
{
    std::unique_ptr<TGPGraphicsPath> flat(path.Clone());
    flat->Flatten(nullptr, 0.1f);
    const auto& p = flat->Points();
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        area += double(a.X) * b.Y - double(b.X) * a.Y;
    }
    return area;
}

bool IsClosed(const TGPGraphicsPath& path)
{
    return !path.Types().empty() && (path.Types().back() & PathPointTypeCloseSubpath);
}

} // namespace

TEST(CornerPaths, EveryKindIsOneClosedFigureWithItsStartAndDirection)
{
    const TGPRectF a(100, 50, 400, 300);
    const REAL s = 40;
    struct TCase {
        int Kind;
        TGPPointF Start;
        int Direction; // +1 clockwise, -1 counter-clockwise, 0 open run
        TGPRectF Bounds; // empty: a itself
    } cases[] = {
        { 0, { 100, 50 }, 1, {} },
        { 1, { 140, 50 }, 1, {} },
        { 2, { 140, 50 }, 1, {} },
        { 3, { 140, 50 }, 1, {} },
        { 4, { 100, 90 }, -1, {} },
        { 5, { 140, 50 }, 1, {} },
        { 6, { 140, 50 }, 1, {} },
        { 7, { 100, 90 }, -1, {} },
        { 8, { 140, 50 }, 1, {} },
        { 9, { 100, 90 }, -1, {} },
        { 10, { 100, 90 }, -1, {} },
        { 11, { 100, 50 }, 0, {} },
        { 12, { 120, 90 }, -1, { 120, 70, 360, 260 } },
        { 13, { 140, 90 }, -1, {} },
        { 14, { 140, 70 }, 1, {} },
        { 15, { 140, 50 }, 1, {} },
        { 16, { 140, 50 }, 1, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TGPGraphicsPath path;
        BuildCornerPath(path, a, c.Kind, s);
        ASSERT_GT(path.GetPointCount(), 3);
        EXPECT_TRUE(IsClosed(path));
        TGPGraphicsPathIterator it(&path);
        EXPECT_EQ(it.GetSubpathCount(), 1);
        EXPECT_NEAR(path.Points().front().X, c.Start.X, 0.01);
        EXPECT_NEAR(path.Points().front().Y, c.Start.Y, 0.01);
        TGPRectF bounds;
        path.GetBounds(&bounds);
        const TGPRectF expect = c.Bounds.Width > 0 ? c.Bounds : a;
        EXPECT_NEAR(bounds.X, expect.X, 0.5);
        EXPECT_NEAR(bounds.Y, expect.Y, 0.5);
        EXPECT_NEAR(bounds.Width, expect.Width, 0.5);
        EXPECT_NEAR(bounds.Height, expect.Height, 0.5);
        if (c.Direction != 0) {
            EXPECT_EQ(SignedArea(path) > 0 ? 1 : -1, c.Direction);
        }
    }
    TGPGraphicsPath none;
    BuildCornerPath(none, a, 17, s);
    EXPECT_EQ(none.GetPointCount(), 0);
}

TEST(CornerPaths, CornerShapesCutOrKeepTheCornerBox)
{
    // Points just inside the top-left corner box and at the box's middle.
    const TGPRectF a(0, 0, 400, 300);
    const REAL s = 60;
    struct TCase {
        int Kind;
        bool OuterCorner; // (2, 2) inside the outline
        bool Middle; // (s/2 + 4, s/2 + 4) inside
    } cases[] = {
        { 0, true, true },
        { 1, false, true },
        { 2, false, true },
        { 3, false, false },
        { 4, false, false },
        { 5, false, true },
        { 6, false, true },
        { 7, false, true },
        { 10, false, false },
        { 15, false, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TGPGraphicsPath path;
        BuildCornerPath(path, a, c.Kind, s);
        EXPECT_EQ(path.IsVisible(2, 2), c.OuterCorner);
        EXPECT_EQ(path.IsVisible(s / 2 + 4, s / 2 + 4), c.Middle);
        // The mirrored corners behave alike.
        EXPECT_EQ(path.IsVisible(398, 298), c.OuterCorner);
        EXPECT_EQ(path.IsVisible(400 - s / 2 - 4, s / 2 + 4), c.Middle);
    }
}

TEST(CornerPaths, FillClipFollowsTheLineOfEachKind)
{
    const TGPRectF a(0, 0, 400, 300);
    struct TCase {
        int Kind;
        TGPRectF Bounds;
    } cases[] = {
        { 0, { 0, 0, 400, 300 } }, { 2, { -5, -5, 410, 310 } }, // grown by half the thickness
        { 11, { 35, 35, 330, 230 } }, // shrunk by s - t/2
        { 13, { 40, 40, 320, 220 } },
        { 14, { 2.5f, 2.5f, 395, 295 } }, // shrunk by t/4; the loops reach out to it
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TGPGraphicsPath path;
        BuildFillClipPath(path, a, c.Kind, 10, 40);
        TGPRectF b;
        path.GetBounds(&b);
        EXPECT_NEAR(b.X, c.Bounds.X, 0.5);
        EXPECT_NEAR(b.Y, c.Bounds.Y, 0.5);
        EXPECT_NEAR(b.Width, c.Bounds.Width, 0.5);
        EXPECT_NEAR(b.Height, c.Bounds.Height, 0.5);
    }
    // Kind 10's clip leaves out the corner and the notch's inner quarter disc.
    TGPGraphicsPath notch;
    BuildFillClipPath(notch, a, 10, 10, 40);
    EXPECT_FALSE(notch.IsVisible(2, 2));
    EXPECT_FALSE(notch.IsVisible(30, 30));
    EXPECT_TRUE(notch.IsVisible(36, 36));
    EXPECT_TRUE(notch.IsVisible(60, 60));
}

TEST(CornerMarks, DiscsOfKindNineAreQuarterDiscsOfTwoThirdsTheSize)
{
    QImage image = WhiteImage(300, 200);
    {
        TGPGraphics g(&image);
        const TGPSolidBrush brush(0xFF000000);
        FillCornerMarks(g, TGPRectF(50, 50, 200, 100), brush, true, 20);
    }
    // Radius 13.2 from each corner into the rectangle, nothing outside it.
    EXPECT_EQ(Px(image, 50 + 9, 50 + 9), qRgb(0, 0, 0));
    EXPECT_EQ(Px(image, 50 + 12, 50 + 2), qRgb(0, 0, 0));
    EXPECT_EQ(Px(image, 50 + 14, 50 + 2), qRgb(255, 255, 255));
    EXPECT_EQ(Px(image, 50 + 11, 50 + 11), qRgb(255, 255, 255));
    EXPECT_EQ(Px(image, 45, 45), qRgb(255, 255, 255));
    EXPECT_EQ(Px(image, 250 - 9, 150 - 9), qRgb(0, 0, 0));
    EXPECT_EQ(Px(image, 250 - 9, 50 + 9), qRgb(0, 0, 0));
    EXPECT_EQ(Px(image, 50 + 9, 150 - 9), qRgb(0, 0, 0));

    QImage squares = WhiteImage(300, 200);
    {
        TGPGraphics g(&squares);
        const TGPSolidBrush brush(0xFF000000);
        FillCornerMarks(g, TGPRectF(50, 50, 200, 100), brush, false, 20);
    }
    EXPECT_EQ(Px(squares, 50 + 12, 50 + 12), qRgb(0, 0, 0));
    EXPECT_EQ(Px(squares, 50 + 14, 50 + 5), qRgb(255, 255, 255));
}

class LineFrameTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
    TLayoutBereich* Area = Fixture.Area;
};

TEST_F(LineFrameTest, DefaultLinesLeaveTheInnerRectangleShrunkByTheirSum)
{
    TFeldRahmen f(Area, nullptr, 0, 0);
    QImage image = WhiteImage(1000, 600);
    TGPGraphics g(&image);
    f.DrawLineFrame(g, TGPRectF(0, 0, 1000, 600));
    EXPECT_FLOAT_EQ(f.InnenRect.X, 23);
    EXPECT_FLOAT_EQ(f.InnenRect.Y, 23);
    EXPECT_FLOAT_EQ(f.InnenRect.Width, 1000 - 46);
    EXPECT_FLOAT_EQ(f.InnenRect.Height, 600 - 46);
    // Outer blue line inside the rectangle, red after a gap of 5.
    EXPECT_EQ(Px(image, 500, 0), qRgb(0, 0, 255));
    EXPECT_EQ(Px(image, 500, 4), qRgb(255, 255, 255));
    EXPECT_EQ(Px(image, 500, 8), qRgb(255, 0, 0));
}

TEST_F(LineFrameTest, InnerAreaUnderOrInsideTheLines)
{
    for (bool inside : { false, true }) {
        SCOPED_TRACE(inside);
        TFeldRahmen f(Area, nullptr, 0, 0);
        f.Linien = { { 0x000000, 255, 10, 20, 0, 20 } };
        f.Fuellung->SetBaseFill(TFillBlending::CreateWithColors(0, 0xFF00FF00, 0xFF00FF00).release());
        f.Fuellung->Visible = true;
        f.NurInnenFuellen = inside;
        QImage image = WhiteImage(400, 300);
        {
            TGPGraphics g(&image);
            f.DrawLineFrame(g, TGPRectF(0, 0, 400, 300));
        }
        // Under the lines the fill reaches the middle of the outer line; inside it stops at
        // half the line's thickness plus its distance.
        EXPECT_EQ(Px(image, 200, 2), inside ? qRgb(0, 0, 0) : qRgb(0, 0, 0));
        EXPECT_EQ(Px(image, 200, 15), inside ? qRgb(255, 255, 255) : qRgb(0, 255, 0));
        EXPECT_EQ(Px(image, 200, 27), inside ? qRgb(0, 255, 0) : qRgb(0, 255, 0));
        EXPECT_EQ(Px(image, 200, 22), inside ? qRgb(255, 255, 255) : qRgb(0, 255, 0));
    }
}

TEST_F(LineFrameTest, ThickLinesStopWhenTheRectangleIsUsedUpAndEmptyListsDrawTheFill)
{
    TFeldRahmen f(Area, nullptr, 0, 0);
    f.Linien
        = { { 0xFF0000, 255, 50, 0, 0, 0 }, { 0x0000FF, 255, 50, 0, 0, 0 }, { 0x00FF00, 255, 50, 0, 0, 0 } };
    QImage image = WhiteImage(200, 200);
    {
        TGPGraphics g(&image);
        f.DrawLineFrame(g, TGPRectF(0, 0, 200, 200));
    }
    EXPECT_EQ(Px(image, 100, 30), qRgb(0, 0, 255));
    EXPECT_EQ(Px(image, 100, 75), qRgb(255, 0, 0));
    EXPECT_EQ(f.InnenRect.Width, 0);
    for (int y = 0; y < 200; ++y) // the third line has no room left
        ASSERT_NE(Px(image, 100, y), qRgb(0, 255, 0)) << y;

    TFeldRahmen empty(Area, nullptr, 0, 0);
    empty.Linien.clear();
    empty.Fuellung->Visible = true;
    QImage e = WhiteImage(100, 100);
    {
        TGPGraphics g(&e);
        empty.DrawLineFrame(g, TGPRectF(0, 0, 100, 100));
    }
    EXPECT_EQ(empty.InnenRect.Width, 100);
    EXPECT_NE(Px(e, 1, 1), qRgb(255, 255, 255));
}

TEST_F(LineFrameTest, SheetOfTheCornerKinds)
{
    // Kind 12 is stroked as straight lines and whole circles in the corners.
    QImage sheet = WhiteImage(6 * 220, 3 * 170);
    {
        TGPGraphics g(&sheet);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        for (int kind = 0; kind < CornerKindCount; ++kind) {
            TFeldRahmen f(Area, nullptr, 0, 0);
            f.Linien
                = { { 0x800000, 255, 4, 6, uint8_t(kind), 40 }, { 0x0000C0, 200, 3, 0, uint8_t(kind), 30 } };
            f.Fuellung->SetBaseFill(TFillBlending::CreateWithColors(0, 0xFFFFE080, 0xFFFFE080).release());
            f.Fuellung->Visible = true;
            f.DrawLineFrame(g, TGPRectF(10 + 220 * (kind % 6), 10 + 170 * (kind / 6), 200, 150));
        }
    }
    testsupport::SaveArtifact(sheet, QStringLiteral("frame_corner_kinds"));
    // The ring corners: the circle's outer side in the corner box is drawn.
    const int x12 = 10 + 220 * 0, y12 = 10 + 170 * 2;
    EXPECT_NE(Px(sheet, x12 + 20, y12 + 1), qRgb(255, 255, 255));
}

TEST_F(LineFrameTest, CircularNotchesStayInsideTheFrame)
{
    // The notch turns back on itself where it meets the edge; a wide line must not grow spikes
    // there. Nothing lies outside the frame's rectangle, and the band follows the notch.
    for (const int width : { 4, 12, 30 }) {
        SCOPED_TRACE(width);
        TFeldRahmen f(Area, nullptr, 0, 0);
        f.Linien = { { 0x000000, 255, width, 0, 10, 60 } };
        QImage image = WhiteImage(560, 440);
        const QRect frame(130, 120, 300, 200);
        {
            TGPGraphics g(&image);
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            f.DrawLineFrame(g, TGPRectF(frame.x(), frame.y(), frame.width(), frame.height()));
        }
        testsupport::SaveArtifact(image, QStringLiteral("frame_notch_%1").arg(width));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!frame.adjusted(-1, -1, 1, 1).contains(x, y)) {
                    ASSERT_EQ(Px(image, x, y), qRgb(255, 255, 255)) << x << "," << y;
                }
        // The edges and the notch's far side carry the line; the corner outside the notch not.
        EXPECT_NE(Px(image, frame.center().x(), frame.top() + width / 2), qRgb(255, 255, 255));
        EXPECT_NE(Px(image, frame.left() + width / 2, frame.center().y()), qRgb(255, 255, 255));
        EXPECT_NE(Px(image, frame.left() + 60 - width / 2 - 1, frame.top() + 30), qRgb(255, 255, 255));
        EXPECT_EQ(Px(image, frame.left() + 3, frame.top() + 3), qRgb(255, 255, 255));
    }
}
