// Pattern frames: the repeats of a run, the figure of one repeat, colour bands and the
// dialog's sample on the off-screen canvas.

#include "base/osk_canvas.h"
#include "document/frames/pattern_frame.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/document/frames/frames_test_support.h"
#include "tests/print_into_pdf.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using namespace fieldtest;
using namespace frametest;

namespace {

// The points of the path with consecutive repeats dropped.
std::vector<TGPPointF> Corners(const TGPGraphicsPath& path)
{
    std::vector<TGPPointF> out;
    for (const TGPPointF& p : path.Points())
        if (out.empty() || std::abs(out.back().X - p.X) > 1e-3f || std::abs(out.back().Y - p.Y) > 1e-3f)
            out.push_back(p);
    return out;
}

// The top run of a 1000-long strip (C 1050 wide, ho 25, t 2) from the usual start point.
TGPGraphicsPath TopRun(const TRMusterInfo& info, REAL width = 1050)
{
    TGPGraphicsPath path;
    TGPPointF current(25 + 2, 27);
    AddPatternRunH(path, current, TGPRectF(0, 0, width, 400), false, 2, info.Laenge, REAL(info.HoeheU),
        REAL(info.HoeheO), info);
    return path;
}

class PatternFrameTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
    TLayoutBereich* Area = Fixture.Area;
};

} // namespace

TEST(PatternRuns, RepeatsOfARun)
{
    struct TCase {
        REAL W;
        int L;
        bool Dynamisch;
        int Count, Length, Rest;
    } cases[] = {
        { 1000, 100, false, 10, 100, 0 }, { 1050, 100, true, 10, 105, 0 }, { 1050, 100, false, 10, 100, 50 },
        { 1002, 100, true, 10, 100, 2 }, // a rest of 2 is not stretched
        { 80, 100, true, 0, 100, 80 }, { 0, 100, false, 0, 0, 0 }, { -30, 100, false, 0, 0, 0 },
        { 1000, 0, false, 0, 0, 0 }, // a length 0 from a file
        { 70000, 1, false, 70000, 1, 0 }, // no 16-bit overflow
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "/" << c.L);
        const TPatternRepeats r = PatternRepeats(c.W, c.L, c.Dynamisch);
        EXPECT_EQ(r.Count, c.Count);
        if (c.Count > 0) {
            EXPECT_EQ(r.Length, c.Length);
            EXPECT_EQ(r.Rest, c.Rest);
        }
    }
}

TEST(PatternRuns, DefaultRepeatIsASquareWave)
{
    const TRMusterInfo info;
    const auto pts = Corners(TopRun(info));
    // Base 27, outer 2, inner 52; 12 % base, 25 % out, 25 % base, 25 % in, 13 % base.
    const std::vector<TGPPointF> first = { { 27, 27 }, { 25, 27 }, { 37, 27 }, { 37, 2 }, { 62, 2 },
        { 62, 27 }, { 87, 27 }, { 87, 52 }, { 112, 52 }, { 112, 27 }, { 125, 27 }, { 137, 27 }, { 137, 2 } };
    ASSERT_GE(pts.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(pts[i].X, first[i].X, 1e-3) << i;
        EXPECT_NEAR(pts[i].Y, first[i].Y, 1e-3) << i;
    }
    int outer = 0, inner = 0;
    for (const auto& p : pts) {
        outer += p.Y == 2;
        inner += p.Y == 52;
    }
    EXPECT_EQ(outer, 20);
    EXPECT_EQ(inner, 20);
    EXPECT_NEAR(pts.back().X, 1025 - 2, 1e-3);
    EXPECT_NEAR(pts.back().Y, 27, 1e-3);
}

TEST(PatternRuns, StretchingCentringAndStraightTypes)
{
    TRMusterInfo info;
    // Without stretching the repeats start after half the rest.
    auto pts = Corners(TopRun(info, 1100));
    EXPECT_NEAR(pts[1].X, 25 + 25, 1e-3);
    EXPECT_NEAR(pts[2].X, 25 + 25 + 12, 1e-3);
    info.Dynamisch = true;
    pts = Corners(TopRun(info, 1100));
    EXPECT_NEAR(pts[2].X, 25 + 12 * 1.05, 1e-3);

    info.Typ = 4;
    const TGPGraphicsPath straight = TopRun(info);
    for (const auto& p : straight.Points())
        EXPECT_FLOAT_EQ(p.Y, 27);
}

TEST(PatternRuns, TransitionKindsEndWhereTheSegmentEnds)
{
    for (uint8_t kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(int(kind));
        TRMusterInfo info;
        info.AnteilA = 10;
        info.AnteilB = 20;
        info.AnteilC = 10;
        info.AnteilD = 20;
        info.SteigB = info.SteigD = kind;
        const TGPGraphicsPath path = TopRun(info, 150);
        const auto& types = path.Types();
        const bool curves = std::any_of(types.begin(), types.end(),
            [](uint8_t t) { return (t & PathPointTypePathTypeMask) == PathPointTypeBezier; });
        EXPECT_EQ(curves, kind >= 3);
        // After B the line runs at the outer level: C from 55 to 65.
        const auto pts = Corners(path);
        const bool reached = std::any_of(pts.begin(), pts.end(),
            [](const TGPPointF& p) { return std::abs(p.X - 55) < 1e-3f && std::abs(p.Y - 2) < 1e-3f; });
        EXPECT_TRUE(reached);
        EXPECT_NEAR(pts.back().X, 123, 1e-3);
    }
}

TEST(PatternRuns, BottomAndSideRunsRunBackwards)
{
    const TRMusterInfo info;
    TGPGraphicsPath path;
    TGPPointF current(1000, 373);
    AddPatternRunH(path, current, TGPRectF(0, 0, 1050, 400), true, 2, 100, 25, 25, info);
    EXPECT_NEAR(current.X, 25 + 2, 1e-3);
    EXPECT_NEAR(current.Y, 400 - 2 - 25, 1e-3);
    AddPatternRunV(path, current, TGPRectF(0, 0, 1050, 400), true, 2, 100, 25, 25, info);
    EXPECT_NEAR(current.X, 2 + 25, 1e-3);
    EXPECT_NEAR(current.Y, 25 + 2, 1e-3);
}

TEST_F(PatternFrameTest, FramesInOneColourAndInColourBands)
{
    QImage sheet = WhiteImage(1300, 500);
    {
        TGPGraphics g(&sheet);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        TFeldRahmen plain(Area, nullptr, 0, 0);
        plain.Art = 3;
        plain.Muster[0].Dicke = 4;
        plain.AddMusterInfos(1);
        plain.Muster[1] = TRMusterInfo();
        plain.Muster[1].Typ = 2;
        plain.Muster[1].SteigB = 3;
        plain.Muster[1].SteigD = 4;
        plain.Muster[1].Farbe = 0x800080;
        plain.Muster[1].Abstand = 20;
        plain.DrawPatternFrame(g, TGPRectF(10, 10, 600, 480));

        TFeldRahmen bands(Area, nullptr, 0, 0);
        bands.Art = 3;
        bands.Muster[0].Farbverlauf = true;
        bands.Muster[0].Dicke = 6;
        bands.Muster[0].SteigB = bands.Muster[0].SteigD = bands.Muster[0].SteigF = bands.Muster[0].SteigH = 9;
        bands.DrawPatternFrame(g, TGPRectF(650, 10, 600, 480));
    }
    testsupport::SaveArtifact(sheet, QStringLiteral("frame_patterns"));
    int coloured = 0, reds = 0;
    for (int y = 10; y < 80; ++y)
        for (int x = 650; x < 1250; ++x) {
            const QRgb p = sheet.pixel(x, y);
            coloured += p != qRgb(255, 255, 255);
            reds += qRed(p) > 200 && qGreen(p) < 80;
        }
    EXPECT_GT(coloured, 500);
    EXPECT_GT(reds, 10);
}

TEST_F(PatternFrameTest, BandsBelowOneCycleDrawNothingAndBadBandsAreSkipped)
{
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        TFeldRahmen f(Area, nullptr, 0, 0);
        f.Art = 3;
        f.Muster[0].Farbverlauf = true;
        TGPRectF r(0, 0, 100, 100); // perimeter 400 less 100 holds no cycle of 4 x 100
        if (variant == 1) {
            r = TGPRectF(0, 0, 600, 600);
            f.Muster[0].FarbAbstand = 0;
        } else if (variant == 2) {
            r = TGPRectF(0, 0, 600, 600);
            f.Muster[0].Farben.clear();
        }
        QImage image = WhiteImage(int(r.Width), int(r.Height));
        {
            TGPGraphics g(&image);
            f.DrawPatternFrame(g, r);
        }
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += Px(image, x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(coloured, 0);
        EXPECT_FLOAT_EQ(f.InnenRect.X, 2); // shrunk by the first line's thickness only
    }
}

TEST(PatternSample, TopRunOnTheOffScreenCanvas)
{
    TOskCanvas canvas(TOskCanvas::uTenthMM, uint64_t(8) << 30);
    canvas.BeginPage(1000, 200, clWhite, 254);
    TRMusterInfo info;
    info.Farbe = 0x000000;
    DrawPatternFrameOnOskCanvas(canvas, QRectF(0, 0, 1000, 200), info);
    const QImage band = canvas.Bitmap().convertToFormat(QImage::Format_RGB32);
    testsupport::SaveArtifact(band, QStringLiteral("frame_pattern_sample"));
    // Outer level at 4, base at 29, inner at 54 (pixels are tenths).
    auto dark = [&](int x, int y) { return qRed(band.pixel(x, y)) < 128; };
    // Run from 27 to 973: nine repeats after a straight piece of 23.
    EXPECT_TRUE(dark(75, 4) || dark(75, 5));
    EXPECT_TRUE(dark(40, 29) || dark(40, 30));
    EXPECT_TRUE(dark(125, 54) || dark(125, 55));
    EXPECT_FALSE(dark(75, 54));
}

namespace {

// Ink on the screen where the print shows none within `reach` pixels round it.
int InkAwayFromPrintedInk(const QImage& screen, const QImage& page, int reach)
{
    int stray = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            if (qGray(screen.pixel(x, y)) >= 128)
                continue;
            bool printed = false;
            for (int dy = -reach; dy <= reach && !printed; ++dy)
                for (int dx = -reach; dx <= reach && !printed; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    printed = page.rect().contains(p) && qGray(page.pixel(p)) < 235;
                }
            stray += !printed;
        }
    return stray;
}

} // namespace

// The default pattern in a line of 1 mm round a field of 97 x 75 mm: the page view shows the
// lines where the print shows them and no further. The runs turn back on themselves by the
// line's thickness where they meet at the corners; the screen clipped a miter there some 5 mm
// out along the top and bottom edges, where a PDF reader bevels it.
TEST_F(PatternFrameTest, PageViewShowsTheLinesWhereThePrintShowsThem)
{
    TFeldRahmen frame(Area, nullptr, 0, 0);
    frame.Art = 3;
    frame.Muster[0].Dicke = 10;
    frame.Muster[0].Farbe = 0;
    const auto draw = [&](TGPGraphics& g) { frame.DrawPatternFrame(g, TGPRectF(100, 100, 970, 750)); };
    const QSizeF pageMM(117, 95);
    testsupport::TempDir folder;
    const QString pdf = folder.file(QStringLiteral("rahmen.pdf"));
    testsupport::PrintIntoPdf(pdf, pageMM, 300, [&](TMyGraphics& g) { draw(g); });
    for (const int zoom : { 100, 200 }) {
        SCOPED_TRACE(testing::Message() << zoom << " %");
        const int dpi = 96 * zoom / 100;
        const QImage page
            = testsupport::RenderPdfPage(pdf, folder.file(QStringLiteral("seite%1").arg(zoom)), dpi)
                  .convertToFormat(QImage::Format_RGB32);
        if (page.isNull())
            GTEST_SKIP() << "no PDF renderer";
        QImage screen(page.size(), QImage::Format_RGB32);
        screen.fill(Qt::white);
        {
            TMyGraphics g(&screen, false, true);
            g.ScaleTransform(REAL(dpi / 254.0), REAL(dpi / 254.0));
            draw(g);
        }
        const int stray = InkAwayFromPrintedInk(screen, page, 2);
        EXPECT_EQ(stray, 0);
        if (stray > 0) {
            testsupport::SaveArtifact(screen, QStringLiteral("pattern_frame_%1_screen").arg(zoom));
            testsupport::SaveArtifact(page, QStringLiteral("pattern_frame_%1_page").arg(zoom));
        }
    }
}
