/*
 * Checks the outline effects (glow, shadows, extrusion, halo, soft edge, plates, petals) by the
 * pixels they leave and the work they do. Some tests predict the alpha of single pixels from the
 * translucent copies that overlap there. Others draw the same effect a second, plainer way and
 * allow at most a small rounding difference. Step and picture counters are running totals, so
 * tests take a value before drawing and look at the difference. The fixture's Start opens a
 * graphics on the picture and Finished closes it, so drawing again needs another Start.
 */
#include "base/effect_pictures.h"
#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/path_effects.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

constexpr ARGB kRed = 0xFFFF0000;

// A transparent picture with a pixel-unit toolkit graphics on it: one unit is one pixel, pixel
// centres at whole numbers.
struct PathEffectFixture : ::testing::Test {
    // Its 200 x 160 size matters beyond this line: the limits on extrusion copies below depend on
    // how far a copy can move before it leaves the picture.
    QImage image { 200, 160, QImage::Format_ARGB32 };
    std::unique_ptr<TMyGraphics> graphics;

    void SetUp() override { Start(Qt::transparent); }
    // The old graphics is released first, so that nothing is still painting on the image while it
    // is refilled and a new graphics is attached.
    void Start(QColor background)
    {
        graphics.reset();
        image.fill(background);
        graphics = std::make_unique<TMyGraphics>(&image, false, true);
    }
    // Closes the graphics and leaves the pointer null. The returned QImage shares its pixels with
    // the member until the next fill detaches it, so earlier results keep their content after
    // another Start.
    QImage Finished()
    {
        graphics.reset();
        return image;
    }
    static TGPGraphicsPath Rect(REAL x, REAL y, REAL w, REAL h)
    {
        TGPGraphicsPath path;
        path.AddRectangle(TGPRectF(x, y, w, h));
        return path;
    }
    // Runs through the centres of pixel row 80, so a stroke of width 1 covers that row and leaves
    // its neighbours clear.
    static TGPGraphicsPath HorizontalLine()
    {
        TGPGraphicsPath path;
        path.AddLine(20, 80, 180, 80);
        return path;
    }
    // Compares all four channels exactly, so even a faint trace of alpha counts as painted.
    static bool Untouched(const QImage& image, QColor background)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background.rgba())
                    return false;
        return true;
    }
};

// Alpha of n fills with alpha a over transparent.
int Stacked(std::initializer_list<int> alphas)
{
    // The share of the ground that still shows through. Alphas 19 and 38 leave (1 - 19 / 255) * (1
    // - 38 / 255) = 0.788, so the stack has 255 * 0.212 = 54. The order of the fills does not
    // matter.
    double clear = 1;
    for (int a : alphas)
        clear *= 1 - a / 255.0;
    return int(std::lround(255 * (1 - clear)));
}

TEST_F(PathEffectFixture, GlowStrokesWidthsOneToTheRoundedUpRadiusWithTheAlphaOf597DivCount)
{
    const TGPGraphicsPath line = HorizontalLine();
    DrawPathGlow(*graphics, line, kRed, 0.5f);
    QImage once = Finished();
    // Radius 0.5 rounds up to one stroke. 597 / 1 does not fit a byte, and its low byte, 597 - 512
    // = 85, is the alpha that arrives.
    EXPECT_NEAR(qAlpha(once.pixel(100, 80)), 85, 1);
    EXPECT_EQ(qAlpha(once.pixel(100, 82)), 0);

    Start(Qt::transparent);
    DrawPathGlow(*graphics, line, kRed, 2.2f); // count 3, alpha 199, widths 1, 2, 3
    QImage three = Finished();
    EXPECT_EQ(qRed(three.pixel(100, 80)), 255);
    // Each stroke lets 56 / 255 of the ground through, three of them about 1 percent, so the
    // expected alpha is 252.
    EXPECT_NEAR(qAlpha(three.pixel(100, 80)), Stacked({ 199, 199, 199 }), 2);
    // The widest stroke reaches 1.5 units to either side of row 80, so row 83 stays clear.
    EXPECT_EQ(qAlpha(three.pixel(100, 83)), 0);
}

TEST_F(PathEffectFixture, DegenerateArgumentsDrawNothing)
{
    const TGPGraphicsPath square = Rect(60, 40, 50, 50);
    const TGPGraphicsPath line = HorizontalLine();
    DrawPathGlow(*graphics, square, kRed, 0);
    DrawPathGlow(*graphics, square, kRed, -3);
    FillPathExtruded(*graphics, square, kRed, 0, true, 0);
    FillPathExtruded(*graphics, square, kRed, 2, false, -1);
    // The number of steps follows the smaller offset, here 0, so a shift along one axis alone
    // gives no shadow.
    DrawPathStepShadow(*graphics, square, true, 5, 0, kRed);
    // A line encloses no area, so there is nothing for a shadow to fill, blurred or not, with or
    // without distance. The gradient below draws nothing for the same reason.
    for (bool blurred : { false, true })
        for (REAL distance : { 0.0f, 6.0f })
            DrawPathShadow(*graphics, line, kRed, blurred, 0, distance, 0);
    FillPathGlowGradient(*graphics, line, 5, kRed);
    EXPECT_TRUE(Untouched(Finished(), Qt::transparent));
}

TEST_F(PathEffectFixture, SoftStepShadowFadesFromTheFarCopyInwards)
{
    // Copies at (5, 5) .. (1, 1) with alphas 19, 38, 57, 76, 95: a pixel only the far copy
    // covers has 19, one covered by the two farthest has both.
    const TGPGraphicsPath square = Rect(50.5f, 50.5f, 40, 40); // whole pixels 51 .. 90
    DrawPathStepShadow(*graphics, square, true, 5, 5, kRed);
    const QImage soft = Finished();
    // The alpha step is 96 / 5 = 19 in whole numbers. The copy at 5 covers pixels 56 to 95 and the
    // one at 4 covers 55 to 94, so 95 sees one copy, 94 sees two and 96 none.
    EXPECT_NEAR(qAlpha(soft.pixel(95, 95)), 19, 1);
    EXPECT_NEAR(qAlpha(soft.pixel(94, 94)), Stacked({ 19, 38 }), 2);
    EXPECT_NEAR(qAlpha(soft.pixel(70, 70)), Stacked({ 19, 38, 57, 76, 95 }), 2);
    EXPECT_EQ(qAlpha(soft.pixel(96, 96)), 0);

    Start(Qt::transparent);
    DrawPathStepShadow(*graphics, square, false, -8, 3, kRed);
    const QImage hard = Finished();
    // The hard form is one copy with alpha 96. Moved by (-8, 3), it covers x from 43 to 82 and y
    // from 54 to 93, so (85, 52) lies outside it.
    EXPECT_EQ(qAlpha(hard.pixel(43, 60)), 96);
    EXPECT_EQ(qAlpha(hard.pixel(85, 52)), 0);
}

TEST(PathStepShadow, SoftStepsMatchTheStepsFilledOneByOne)
{
    // Letter-like outlines (curves, a counter, a thin stroke) under the letters' own cut-out
    // clip, on a coloured ground, at a resolution where one unit is not a whole pixel and turned:
    // the steps drawn together must leave the pixels the steps filled one by one leave.
    TGPGraphicsPath letters(FillModeAlternate);
    // With alternate filling the second ellipse becomes a hole in the first, as in the letter O,
    // so a shadow has an inner edge to get right as well.
    letters.AddEllipse(TGPRectF(20, 20, 60, 70));
    letters.AddEllipse(TGPRectF(35, 35, 30, 40)); // a counter
    AddPetalFigure(TGPRectF(95, 15, 30, 80), TGPPointF(110, 55), letters, 0.4f);
    letters.AddRectangle(TGPRectF(135, 20, 3, 75));
    struct Case {
        const char* Name;
        REAL Scale, Angle, OffsetX, OffsetY;
        bool ClipOutLetters;
        SmoothingMode Smoothing;
    };
    // Each case puts the copies at different places on the pixel grid. At 300 / 254 one unit is
    // 1.18 pixels, and a turn or fractional offsets keep edges off whole pixels altogether.
    const Case cases[] = {
        { "300 dpi, letters cut out", REAL(300 / 254.0), 0, 7, 7, true, SmoothingModeAntiAlias },
        { "turned, up-left", 2.3f, 12, -5, -6, true, SmoothingModeAntiAlias },
        { "no clip, fractional offsets", 1.7f, -4, 4.6f, 3.4f, false, SmoothingModeAntiAlias },
        { "without anti-aliasing", REAL(300 / 254.0), 0, 6, 6, true, SmoothingModeNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Prepares the same ground, transform and clip for each variant, so that a difference
        // between two results can only come from the steps drawn last.
        auto draw = [&](const std::function<void(TGPGraphics&)>& steps) {
            QImage image(420, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(250, 240, 200));
            {
                TMyGraphics graphics(&image, false, true);
                graphics.ScaleTransform(c.Scale, c.Scale);
                graphics.RotateTransform(c.Angle);
                graphics.SetSmoothingMode(c.Smoothing);
                SharedBrush().SetColor(0xFF3060C0);
                // Filled before the clip is set, so the blue also lies under the letters and an
                // overpainted inside would show there.
                graphics.FillRectangle(&SharedBrush(), TGPRectF(60, 0, 40, 120)); // a ground to blend on
                if (c.ClipOutLetters)
                    graphics.SetClip(&letters, CombineModeExclude);
                steps(graphics);
            }
            return image;
        };
        const QImage together = draw(
            [&](TGPGraphics& g) { DrawPathStepShadow(g, letters, true, c.OffsetX, c.OffsetY, 0xFF202020); });
        const QImage oneByOne = draw([&](TGPGraphics& g) {
            // The reference repeats the step rule by hand. Offsets (4.6, 3.4) give n = 3 and step
            // 96 / 3 = 32, so the copies have alphas 32, 64 and 96 from the farthest to the
            // nearest.
            const int n = int(std::lround(std::min(std::fabs(c.OffsetX), std::fabs(c.OffsetY))));
            const int step = 96 / n;
            REAL x = c.OffsetX, y = c.OffsetY;
            for (int i = 1; i <= n; ++i) {
                SharedBrush().SetColor(WithAlpha(0xFF202020, step * i));
                FillPathAt(g, SharedBrush(), letters, TGPPointF(x, y));
                // Each copy moves one unit towards the letters on both axes: (-5, -6) is followed
                // by (-4, -5), and the fifth and last copy lies at (-1, -2).
                x += x > 1 ? -1 : 1;
                y += y > 1 ? -1 : 1;
            }
        });
        // Keeps the worst difference of any channel over the whole picture, so one assertion
        // covers all pixels.
        int largest = 0;
        for (int py = 0; py < together.height(); ++py)
            for (int px = 0; px < together.width(); ++px) {
                const QRgb a = together.pixel(px, py), b = oneByOne.pixel(px, py);
                const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
                largest = std::max(largest, d);
            }
        // Without this check, two drawings that both left the ground bare would pass as equal.
        EXPECT_NE(together, draw([](TGPGraphics&) {})); // the shadow shows
        EXPECT_LE(largest, 3); // 8-bit rounding of the steps laid over each other
    }
}

// A blurred shadow is made once and served again while its outline, colour and size stay; a
// change of any of them makes a new one, and a shadow served again paints the same pixels.
TEST_F(PathEffectFixture, BlurredShadowIsKeptUntilWhatItShowsChanges)
{
    // Drops pictures that earlier tests may have left behind, so the first paint is bound to make
    // a new one.
    ClearEffectPictures();
    const TGPGraphicsPath square = Rect(60, 40, 50, 50);
    // Starts from a fresh white picture on each call, so two results can be compared pixel by
    // pixel.
    auto paint = [&](const TGPGraphicsPath& path, ARGB color, REAL distance, REAL angle) {
        Start(Qt::white);
        DrawPathShadow(*graphics, path, color, true, 0, distance, angle);
        return Finished();
    };
    const int before = EffectPicturesMade();
    const QImage first = paint(square, 0xFF000080, 12, 0);
    EXPECT_EQ(EffectPicturesMade(), before + 1);
    EXPECT_EQ(paint(square, 0xFF000080, 12, 0), first);
    // The counter stands still although the same pixels were painted, so the second shadow came
    // from the kept picture.
    EXPECT_EQ(EffectPicturesMade(), before + 1);
    struct Change {
        const char* Name;
        TGPGraphicsPath Path;
        ARGB Color;
        REAL Distance, Angle;
    };
    // Each row differs from the first shadow in one respect, so a property left out of the
    // comparison fails under its own name. Even a shift by one unit counts as a change.
    const Change changes[] = {
        { "moved", Rect(61, 40, 50, 50), 0xFF000080, 12, 0 },
        { "other outline", Rect(60, 40, 50, 40), 0xFF000080, 12, 0 },
        { "colour", square, 0xFF800000, 12, 0 },
        { "distance", square, 0xFF000080, 8, 0 },
        { "turned", square, 0xFF000080, 12, 10 },
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.Name);
        // Read anew for each row, because the row before it has added a picture of its own.
        const int made = EffectPicturesMade();
        EXPECT_NE(paint(c.Path, c.Color, c.Distance, c.Angle), first);
        EXPECT_EQ(EffectPicturesMade(), made + 1);
    }
}

// The soft shadow that cuts the letters out of its own picture paints what the steps under an
// exclude clip of the letters paint, keeps the letters' inside untouched and is made once.
TEST(PathStepShadow, OutsideTheLettersWithoutAClip)
{
    TGPGraphicsPath letters(FillModeAlternate);
    letters.AddEllipse(TGPRectF(20, 20, 60, 70));
    letters.AddEllipse(TGPRectF(35, 35, 30, 40)); // a counter
    letters.AddRectangle(TGPRectF(135, 20, 3, 75));
    struct Case {
        const char* Name;
        REAL Scale, Angle, OffsetX, OffsetY;
    };
    const Case cases[] = {
        { "300 dpi", REAL(300 / 254.0), 0, 7, 7 },
        { "turned, up-left", 2.3f, 12, -5, -6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both ways of drawing get the same ground, transform and smoothing. The clip is left to
        // the caller, since it is what separates them.
        auto draw = [&](const std::function<void(TGPGraphics&)>& shadow) {
            QImage image(420, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(250, 240, 200));
            {
                TMyGraphics graphics(&image, false, true);
                graphics.ScaleTransform(c.Scale, c.Scale);
                graphics.RotateTransform(c.Angle);
                graphics.SetSmoothingMode(SmoothingModeAntiAlias); // as text is drawn
                shadow(graphics);
            }
            return image;
        };
        // The reference: ordinary steps with the letters excluded by a clip, against which the
        // cut-out picture is measured.
        const QImage clipped = draw([&](TGPGraphics& g) {
            g.SetClip(&letters, CombineModeExclude);
            DrawPathStepShadow(g, letters, true, c.OffsetX, c.OffsetY, 0xFF202020);
        });
        // Nothing may be kept at this point, or the count of one new picture below would not hold.
        ClearEffectPictures();
        const int before = EffectPicturesMade();
        auto outside
            = [&](TGPGraphics& g) { DrawPathStepShadowOutside(g, letters, true, c.OffsetX, c.OffsetY, 0xFF202020); };
        const QImage cutOut = draw(outside);
        // Draws on a new image, so equality shows that the kept picture is put down in the same
        // place with the same pixels.
        EXPECT_EQ(draw(outside), cutOut); // served again
        EXPECT_EQ(EffectPicturesMade(), before + 1);
        // The letters' edge pixels differ: the cut is anti-aliased, the clip is not. Elsewhere
        // the two agree.
        QImage edges(cutOut.size(), QImage::Format_ARGB32_Premultiplied);
        // A mask for the comparison: a pixel that gets any alpha here lies on an outline and is
        // skipped later.
        edges.fill(Qt::transparent);
        {
            QPainter painter(&edges);
            // Has to match the scale and turn used in draw, otherwise the mask would lie beside
            // the letters' real edges.
            painter.setTransform(QTransform().scale(c.Scale, c.Scale).rotate(c.Angle));
            QPen pen(Qt::black, 3);
            pen.setCosmetic(true); // three device pixels along the outline
            painter.strokePath(letters.ToQPainterPath(), pen);
        }
        int largest = 0;
        for (int py = 0; py < cutOut.height(); ++py)
            for (int px = 0; px < cutOut.width(); ++px) {
                if (qAlpha(edges.pixel(px, py)) != 0)
                    continue;
                const QRgb a = cutOut.pixel(px, py), b = clipped.pixel(px, py);
                // Alpha is left out because the ground is opaque in both pictures.
                largest = std::max({ largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
            }
        EXPECT_NE(cutOut, draw([](TGPGraphics&) {})); // the shadow shows
        // Away from the edges the steps may differ by rounding alone, at most 3 of 255 levels in a
        // channel.
        EXPECT_LE(largest, 3);
    }
}

TEST_F(PathEffectFixture, ShadowNeverPaintsInsideTheShape)
{
    const TGPGraphicsPath square = Rect(60, 40, 50, 50);
    for (bool blurred : { false, true })
        for (int direction : { 0, 1, 2, 3 }) {
            SCOPED_TRACE(testing::Message() << "blurred " << blurred << " direction " << direction);
            Start(Qt::white);
            DrawPathShadow(*graphics, square, 0xFF000080, blurred, direction, 12, 0);
            const QImage result = Finished();
            // The square spans 60 to 110 and 40 to 90. The range stays a pixel or two inside it,
            // so blended edge pixels do not count, and the first wrong pixel ends the test.
            for (int y = 42; y <= 88; ++y)
                for (int x = 62; x <= 108; ++x)
                    ASSERT_EQ(result.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            // The shadow shows beside the shape, on the side of the direction.
            const int dx = direction == 0 || direction == 3 ? 1 : -1;
            // Directions run 0 right and down, 1 left and down, 2 left and up, 3 right and up.
            const int dy = direction == 0 || direction == 1 ? 1 : -1;
            // The square's centre is (85, 65) and half its side is 25, so 31 lies 6 units beyond
            // the edge and within the distance of 12. Direction 2 reads (54, 34).
            const QRgb beside = result.pixel(85 + dx * 31, 65 + dy * 31);
            EXPECT_LT(qRed(beside), 200);
        }
}

TEST_F(PathEffectFixture, ExtrusionFillsOncePerUnitOfDepthFromTheFarEnd)
{
    // Direction 0 starts at (+3, +3) and steps back by (-1, -1): copies at 3, 2 and 1.
    const ARGB translucent = 0x64FF0000; // alpha 100
    const TGPGraphicsPath square = Rect(50.5f, 50.5f, 40, 40); // whole pixels 51 .. 90
    FillPathExtruded(*graphics, square, translucent, 0, false, 3);
    QImage plain = Finished();
    EXPECT_NEAR(qAlpha(plain.pixel(93, 93)), 100, 1); // the far copy only
    // All three copies lie here: each lets 155 / 255 through, together 22 percent, so the alpha is
    // 198.
    EXPECT_NEAR(qAlpha(plain.pixel(70, 70)), Stacked({ 100, 100, 100 }), 2);
    EXPECT_EQ(qAlpha(plain.pixel(94, 94)), 0);
    // The nearest copy, at 1, begins at pixel 52. Callers that want a front face fill the path
    // themselves afterwards.
    EXPECT_EQ(qAlpha(plain.pixel(51, 51)), 0); // the shape's own place is the caller's

    // Fading: step 85, so the far copy has 85 and the nearest 255.
    Start(Qt::transparent);
    FillPathExtruded(*graphics, square, kRed, 2, true, 3); // up-left: copies at -3, -2, -1
    QImage faded = Finished();
    // The copy at -3 begins at pixel 48, where it lies alone. Pixel 50 is also reached by the
    // copies at -2 and -1, and the last of these is opaque and hides the others.
    EXPECT_NEAR(qAlpha(faded.pixel(48, 48)), 85, 1);
    EXPECT_EQ(qAlpha(faded.pixel(50, 50)), 255);
}

// The values include some that no int can hold: 2147483648 is one more than the largest, and NaN
// and the infinities have no whole value at all. A step count has to be limited before it is
// converted, or the conversion is undefined.
TEST_F(PathEffectFixture, HostileSizesPaintWithinABoundOfSteps)
{
    // Sizes as a damaged file may hold them: each effect does at most the steps that can still
    // change a pixel (glow 597, widening strokes 255 alpha levels, step shadow 96, extrusion the
    // copies that reach the 200 x 160 picture).
    const REAL values[] = { 1e9f, 3e7f, 2147483648.0f, std::nanf(""), INFINITY, -INFINITY, -1e9f, -7 };
    const TGPGraphicsPath square = Rect(60, 40, 50, 50);
    struct Effect {
        const char* Name;
        // The lambdas refer to the square by reference and put the tested value into one
        // parameter, with the others at ordinary sizes.
        std::function<void(TGPGraphics&, REAL)> Draw;
        // An upper limit, not an expected count, so a value that draws nothing passes as well.
        uint64_t MaxSteps;
    };
    const Effect effects[] = {
        { "glow", [&](TGPGraphics& g, REAL v) { DrawPathGlow(g, square, kRed, v); }, 597 },
        { "extrusion", [&](TGPGraphics& g, REAL v) { FillPathExtruded(g, square, kRed, 0, false, v); }, 400 },
        { "faded extrusion", [&](TGPGraphics& g, REAL v) { FillPathExtruded(g, square, kRed, 2, true, v); },
            510 },
        { "halo count", [&](TGPGraphics& g, REAL v) { DrawPathHalo(g, square, kRed, true, v, 2, kRed); },
            255 },
        { "halo width", [&](TGPGraphics& g, REAL v) { DrawPathHalo(g, square, kRed, true, 6, v, kRed); }, 6 },
        { "soft edge", [&](TGPGraphics& g, REAL v) { DrawPathSoftEdge(g, square, kRed, true, 0.2f, v); },
            255 },
        { "soft edge factor",
            [&](TGPGraphics& g, REAL v) { DrawPathSoftEdge(g, square, kRed, false, v, 10); }, 255 },
        { "step shadow", [&](TGPGraphics& g, REAL v) { DrawPathStepShadow(g, square, true, v, v, kRed); },
            96 },
        { "step shadow one axis",
            [&](TGPGraphics& g, REAL v) { DrawPathStepShadow(g, square, true, v, -4, kRed); }, 96 },
    };
    for (const Effect& effect : effects)
        for (REAL value : values) {
            SCOPED_TRACE(testing::Message() << effect.Name << " " << value);
            Start(Qt::transparent);
            // The counter keeps growing across effects, so only its increase during this one call
            // is compared.
            const uint64_t before = PathEffectSteps();
            effect.Draw(*graphics, value);
            EXPECT_LE(PathEffectSteps() - before, effect.MaxSteps);
        }
}

TEST_F(PathEffectFixture, AnEndlessExtrusionPaintsWhatADeepOneShowsInThePicture)
{
    // Copies beyond the picture are skipped, every one that reaches it is drawn: depth 1e9
    // leaves the picture that copies at 300 .. 1 units drawn one by one leave.
    const TGPGraphicsPath square = Rect(60.5f, 40.5f, 30, 30);
    // The x and y sign of each direction, in the same order as the direction numbers, for placing
    // the copies by hand.
    const int signs[4][2] = { { 1, 1 }, { -1, 1 }, { -1, -1 }, { 1, -1 } };
    for (int direction : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(testing::Message() << "direction " << direction);
        const uint64_t before = PathEffectSteps();
        FillPathExtruded(*graphics, square, 0x80FF0000, direction, false, 1e9f);
        // The count has to follow the picture's size and not the depth: a loop over 1e9 copies
        // would practically never end.
        EXPECT_LE(PathEffectSteps() - before, 400u);
        const QImage endless = Finished();
        Start(Qt::transparent);
        graphics->SetSmoothingMode(SmoothingModeAntiAlias);
        SharedBrush().SetColor(0x80FF0000);
        // Runs from far to near, as the effect does, because translucent copies mix differently in
        // another order. Along the diagonal the square has left the picture after at most 120
        // units, so 300 copies include all that show.
        for (int k = 300; k >= 1; --k)
            FillPathAt(*graphics, SharedBrush(), square,
                TGPPointF(REAL(k * signs[direction][0]), REAL(k * signs[direction][1])));
        const QImage byHand = Finished();
        // Guards the comparison below, which two empty pictures would also pass.
        EXPECT_FALSE(Untouched(byHand, Qt::transparent));
        // Exact equality is possible because both ways fill the same copies in the same order with
        // the same colour.
        EXPECT_EQ(endless, byHand);
        // Finished has closed the graphics, and the next direction draws at once, so it needs a
        // new one.
        Start(Qt::transparent);
    }
}

TEST_F(PathEffectFixture, RemovingOverlapsDropsInnerRingsAndKeepsDisjointFigures)
{
    TGPGraphicsPath source;
    source.AddRectangle(TGPRectF(10, 10, 40, 40));
    source.AddRectangle(TGPRectF(20, 20, 20, 20)); // counter inside the first
    source.AddRectangle(TGPRectF(100, 10, 30, 30)); // apart
    TGPGraphicsPath target;
    RemoveOverlappingSubpaths(*graphics, source, target);
    TGPGraphicsPathIterator figures(&target);
    // Three figures go in and two remain: the ring inside the first is dropped, the separate one
    // stays.
    EXPECT_EQ(figures.GetSubpathCount(), 2);

    // A pen with alpha 0 leaves no mark, so the pixels below show the fill alone.
    SetSharedPen(0, DashStyleSolid, 1);
    FillAndStrokePath(*graphics, source, kRed, true, true, 2);
    const QImage solid = Finished();
    // (30, 30) is the middle of the inner rectangle, which would stay transparent if its ring
    // still cut a hole.
    EXPECT_EQ(qAlpha(solid.pixel(30, 30)), 255); // the counter is filled
    EXPECT_EQ(qAlpha(solid.pixel(115, 25)), 255);
}

TEST_F(PathEffectFixture, PetalSpansItsRectangleAndTurnsAboutTheCentre)
{
    TGPGraphicsPath petal;
    AddPetalFigure(TGPRectF(0, 0, 60, 120), TGPPointF(30, 60), petal, 0);
    TGPRectF bounds;
    petal.GetBounds(&bounds);
    EXPECT_NEAR(bounds.X, 0, 0.5);
    EXPECT_NEAR(bounds.GetRight(), 60, 0.5);
    EXPECT_LT(bounds.Y, 0); // the right side reaches beyond top and bottom
    TGPGraphicsPath turned;
    // The angle is in radians. A quarter turn about the centre lays the tall petal on its side, so
    // its width exceeds its height.
    AddPetalFigure(TGPRectF(0, 0, 60, 120), TGPPointF(30, 60), turned, REAL(M_PI / 2));
    turned.GetBounds(&bounds);
    EXPECT_GT(bounds.Width, bounds.Height);
}

// ---- pictures ---------------------------------------------------------------------------------

TGPGraphicsPath TextPath(const QString& text, REAL size, REAL x, REAL y)
{
    // The typographic format adds no side margin, so the outlines start close to x. The size is
    // the em height in the path's own units.
    TGPGraphicsPath path;
    path.AddString(text, &SharedArialFamily(), FontStyleBold, size, TGPPointF(x, y),
        TGPStringFormat::GenericTypographic());
    return path;
}

TEST_F(PathEffectFixture, ArtifactsOfTheOutlineEffects)
{
    QImage sheet(640, 300, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        TMyGraphics g(&sheet, false, true);
        const TGPGraphicsPath glowText = TextPath(QStringLiteral("Glow"), 64, 20, 10);
        // The glow is laid down first and the letters are filled over it, since its strokes cover
        // the inside of the outline as well.
        DrawPathGlow(g, glowText, 0xFFFFB000, 8);
        SharedBrush().SetColor(0xFF203080);
        g.FillPath(&SharedBrush(), &glowText);

        const TGPGraphicsPath haloText = TextPath(QStringLiteral("Halo"), 64, 330, 10);
        DrawPathHalo(g, haloText, 0xFF202020, false, 6, 2, 0xC000A0FF);

        const TGPGraphicsPath softText = TextPath(QStringLiteral("Soft"), 64, 20, 150);
        DrawPathSoftEdge(g, softText, 0xFFC00040, true, 0.3f, 6);

        const TGPGraphicsPath extruded = TextPath(QStringLiteral("3-D"), 64, 330, 150);
        // Order matters here: the extrusion leaves the front face free, the double outline
        // follows, and the final fill covers the part of the outline that falls inside the
        // letters.
        FillPathExtruded(g, extruded, 0xFF606060, 0, true, 10);
        DrawPathDoubleOutline(g, extruded, 0xFFFFFFFF, true, 1, 1, 0xFF000000);
        SharedBrush().SetColor(0xFF2060C0);
        g.FillPath(&SharedBrush(), &extruded);
    }
    testsupport::SaveArtifact(sheet, QStringLiteral("path_effects_glow_halo_soft_extrusion"));
    // Each effect left colour around its word.
    EXPECT_NE(sheet.pixel(22, 40), qRgb(255, 255, 255));
    EXPECT_NE(sheet.pixel(150, 60), qRgb(255, 255, 255));
}

TEST_F(PathEffectFixture, PlatesOfAllSixShapesAndThePetals)
{
    QImage sheet(660, 300, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        TMyGraphics g(&sheet, false, true);
        for (int shape = 0; shape < 6; ++shape) {
            // Three plates to a row: shape 4 is in column 1 of row 1, so its cell starts at (230,
            // 130).
            const REAL left = 20 + REAL(shape % 3) * 210, top = 20 + REAL(shape / 3) * 110;
            const TGPRectF dest(left + 20, top + 20, 130, 50);
            const TGPRectF plate(-65, -25, 130, 50); // the text rectangle about dest's centre
            DrawBackgroundPlate(g, dest, plate, 0.5f, shape, shape % 2 ? 12.0f : 0.0f, 8, 8, 0xFF3070D0);
            SCOPED_TRACE(shape);
            // The plate's centre is left + 20 + 65 and top + 20 + 25. Its red value of 48 is well
            // below the limit of 128.
            EXPECT_LT(qRed(sheet.pixel(int(left + 85), int(top + 45))), 128); // centre covered
            // 15 units above the rectangle's top edge, so a plate that grows too far or sits too
            // high is noticed.
            EXPECT_EQ(sheet.pixel(int(left + 85), int(top + 5)), qRgb(255, 255, 255)); // nothing above
        }
    }
    testsupport::SaveArtifact(sheet, QStringLiteral("path_effects_plates"));

    QImage flower(200, 200, QImage::Format_ARGB32);
    flower.fill(Qt::white);
    {
        TMyGraphics g(&flower, false, true);
        // All six petals gather in this one path, since AddPetalFigure appends, and a single fill
        // and outline then paint the whole flower.
        TGPGraphicsPath petals;
        for (int i = 0; i < 6; ++i)
            AddPetalFigure(TGPRectF(85, 20, 30, 80), TGPPointF(100, 100), petals, REAL(i * M_PI / 3));
        SharedBrush().SetColor(0xFFE04080);
        g.FillPath(&SharedBrush(), &petals);
        TGPPen pen(0xFF800020, 1.5f);
        g.DrawPath(&pen, &petals);
    }
    testsupport::SaveArtifact(flower, QStringLiteral("path_effects_petals"));
    // Lies in the first petal, which is not turned and spans x from 85 to 115 and y from 20 to
    // 100. The others are turned by 60 degrees each about (100, 100), where its rectangle ends.
    EXPECT_NE(flower.pixel(100, 50), qRgb(255, 255, 255));
}

} // namespace
