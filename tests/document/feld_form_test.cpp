/*
 * Tests the form field from its outline to its stored record. The outline tests use a probe that
 * builds ShapePath, TextClipPath and OuterPath for a given rectangle without a sheet, and compare
 * points or hit tests with values worked out by hand. The painting tests draw real fields into an
 * image and compare pixels, mostly counting them by colour and relying on the default fill and
 * border that NewFormDefaults pins down. The record tests write bytes, either with the form's own
 * writer or by hand in older layouts, read them back and compare the values; there the order of
 * the write calls is the layout itself, so moving one changes what the following ones mean.
 */
#include "document/feld_form.h"

#include "base/geometry.h"
#include "base/my_graphics.h"
#include "document/felder.h"
#include "blends/blend_kinds.h"
#include "fills/plain_fills.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"
#include "tests/old_records.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <vector>

using namespace fieldtest;
using oldrecords::WriteV10Fill;
using doctest::TBytesReader;
using doctest::Written;

namespace {

using TPoints = std::vector<TGPPointF>;

TPoints Points(const TGPGraphicsPath& path)
{
    return path.Points();
}

// Looks for NaN and infinity, which broken angle or radius arithmetic leaves behind. An empty path
// passes, so a caller that needs points has to check their number as well.
bool Finite(const TGPGraphicsPath& path)
{
    for (const TGPPointF& p : path.Points())
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return false;
    return true;
}

void ExpectPoints(const TPoints& actual, const TPoints& expected)
{
    // The order of the points counts, not just their set. On a different size the assertion leaves
    // this helper at once, which keeps the loop from reading past the end of actual; the calling
    // test itself goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].X, expected[i].X, 0.05) << "point " << i;
        EXPECT_NEAR(actual[i].Y, expected[i].Y, 0.05) << "point " << i;
    }
}

// A form without border, margin or text, its outline built for r as its own rectangle.
struct TFormProbe : TFeldForm {
    TFormProbe()
        : TFeldForm(nullptr, nullptr, 0, 0)
    {
        BorderVisible = false;
        InnerMargin = 0;
    }
    // Sets by hand what BuildOutline reads, in place of a full Recalc. Since TextInset is forced
    // to 0, a test that needs an inset has to set the members itself, as the contour test does;
    // InnerMargin still takes effect, as the star and panel tests show.
    void Build(const TGPRectF& r)
    {
        LocalRect = r;
        TextInset = 0;
        BuildOutline(r);
    }
};

// One row of the outline table. An empty Expected skips the exact comparison, so kinds with arcs
// are pinned only by points that must hit or miss the shape; both lists may be empty too.
struct TOutlineCase {
    const char* Name;
    uint8_t Type;
    TGPRectF Rect;
    std::function<void(TFeldForm&)> Setup;
    TPoints Expected; // exact corner points, when the outline has no arcs
    TPoints Inside;
    TPoints Outside;
};

// Wide has its centre at (200, 100) and shows whether width and height are mixed up. Square has
// its centre at (100, 100) and a radius of 100, so corners of regular polygons can be worked out
// from sine and cosine alone.
const TGPRectF Wide(0, 0, 400, 200);
const TGPRectF Square(0, 0, 200, 200);

void NoSetup(TFeldForm&) { }

TEST(FeldForm, OutlinesOfEveryKind)
{
    // A row sets only what differs from a new form, so the expected points rest on the defaults
    // too: the plain star has five corners, the plain cross takes a relative notch of 200 / 4 =
    // 50, and the plain stripe lies bottom right and covers 66 units of each edge it meets.
    // Changing a default in the form breaks rows here.
    const TOutlineCase cases[] = {
        { "rectangle", ftRechteck, Wide, NoSetup, { { 0, 0 }, { 400, 0 }, { 400, 200 }, { 0, 200 } }, {},
            {} },
        { "rounded corners", ftAbgerRechteck, Wide, [](TFeldForm& f) { f.RundungG = 50; }, {},
            { { 200, 100 }, { 60, 1 }, { 1, 60 } }, { { 3, 3 }, { 397, 197 } } },
        { "rounded, radii beyond half the size meet as an ellipse", ftAbgerRechteck, Wide,
            [](TFeldForm& f) { f.RundungG = 300; }, {}, { { 200, 1 }, { 1, 100 } },
            { { 30, 30 }, { 370, 170 } } },
        { "rounded with one sharp corner", ftAbgerRechteck, Wide,
            [](TFeldForm& f) {
                // With a radius of 50 the point (3, 3) is about 66 from the arc's centre (50, 50)
                // and so falls outside. (398, 198) would miss in the same way, but EckeUR switches
                // off the bottom right rounding and the point is hit.
                f.RundungG = 50;
                f.EckeUR = false;
            },
            {}, { { 398, 198 } }, { { 3, 3 }, { 2, 198 } } },
        { "octagon", ftAchteck, Wide, [](TFeldForm& f) { f.RundungG = 50; },
            { { 0, 50 }, { 50, 0 }, { 350, 0 }, { 400, 50 }, { 400, 150 }, { 350, 200 }, { 50, 200 },
                { 0, 150 } },
            {}, {} },
        { "octagon with separate sizes and no corner cut is a rectangle", ftAchteck, Wide,
            [](TFeldForm& f) {
                // All four corner flags are off, so no cut is left. The path must then hold four
                // points rather than eight with pairs lying on each other, because ExpectPoints
                // compares the number first.
                f.RundungGleich = false;
                f.EckeOL = f.EckeOR = f.EckeUL = f.EckeUR = false;
            },
            { { 0, 0 }, { 400, 0 }, { 400, 200 }, { 0, 200 } }, {}, {} },
        { "octagon cuts stop at the centre", ftAchteck, Wide,
            [](TFeldForm& f) {
                // The two directions are limited separately: 300 is cut down to half the width,
                // 200, while 20 stays as it is. The one remaining cut therefore runs from (0, 20)
                // to (200, 0), and the three corners switched off stay sharp.
                f.RundungGleich = false;
                f.RundungH = 300;
                f.RundungV = 20;
                f.EckeOR = f.EckeUL = f.EckeUR = false;
            },
            { { 0, 20 }, { 200, 0 }, { 400, 0 }, { 400, 200 }, { 0, 200 } }, {}, {} },
        { "oval of a square is a circle", ftOval, Square, NoSetup, {},
            { { 100, 1 }, { 1, 100 }, { 100, 100 } }, { { 15, 15 }, { 185, 185 } } },
        { "ellipse", ftEllipse, Wide, NoSetup, {}, { { 200, 1 }, { 200, 100 } }, { { 30, 30 } } },
        { "rhombus", ftRaute, Wide, NoSetup, { { 200, 0 }, { 400, 100 }, { 200, 200 }, { 0, 100 } }, {}, {} },
        { "lying hexagon", ftSechseckLiegend, Wide, NoSetup,
            { { 0, 100 }, { 100, 0 }, { 300, 0 }, { 400, 100 }, { 300, 200 }, { 100, 200 } }, {}, {} },
        { "standing hexagon of a wide field has flat sides of zero length", ftSechseckStehend, Wide, NoSetup,
            { { 200, 0 }, { 400, 100 }, { 400, 100 }, { 200, 200 }, { 0, 100 }, { 0, 100 } }, {}, {} },
        { "square polygon, one corner up", ftPolygon, Square, [](TFeldForm& f) { f.Ecken = 4; },
            { { 0, 100 }, { 100, 200 }, { 200, 100 }, { 100, 0 } }, {}, {} },
        { "triangle turned by 180 points down", ftPolygon, Square,
            [](TFeldForm& f) {
                // At a radius of 100 the two upper corners lie 100 * cos 30 = 86.603 to either
                // side of the centre and 100 * sin 30 = 50 above it, which gives 186.603, 13.397
                // and y = 50.
                f.Ecken = 3;
                f.Drehung = 180;
            },
            { { 186.603f, 50 }, { 13.397f, 50 }, { 100, 200 } }, {}, {} },
        { "five-pointed star is a pentagram", ftStern, Square, NoSetup,
            { { 4.894f, 69.098f }, { 158.779f, 180.902f }, { 100, 0 }, { 41.221f, 180.902f },
                { 195.106f, 69.098f } },
            { { 100, 100 }, { 100, 20 } }, { { 100, 190 } } },
        { "six-pointed star is two triangles", ftStern, Square, [](TFeldForm& f) { f.Ecken = 6; },
            { { 13.397f, 50 }, { 100, 200 }, { 186.603f, 50 }, { 13.397f, 150 }, { 186.603f, 150 },
                { 100, 0 } },
            { { 100, 100 }, { 100, 10 } }, { { 10, 100 } } },
        { "star polygon without sharpness has its inner corners on the edges", ftSternPolygon, Square,
            [](TFeldForm& f) {
                // Sharpness 0 puts each inner corner halfway between its neighbours: between (0,
                // 100) and (100, 200) that is (50, 150). The shape looks like the plain square but
                // has eight points.
                f.Ecken = 4;
                f.Schaerfe = 0;
            },
            { { 0, 100 }, { 50, 150 }, { 100, 200 }, { 150, 150 }, { 200, 100 }, { 150, 50 }, { 100, 0 },
                { 50, 50 } },
            {}, {} },
        { "star polygon of full sharpness meets in the centre", ftSternPolygon, Square,
            [](TFeldForm& f) {
                // At 100 the inner corners have moved all the way in, so every second point is the
                // centre (100, 100) and three corners still give six points.
                f.Ecken = 3;
                f.Schaerfe = 100;
            },
            { { 13.397f, 150 }, { 100, 100 }, { 186.603f, 150 }, { 100, 100 }, { 100, 0 }, { 100, 100 } }, {},
            {} },
        { "square cross, notch a quarter of the shorter side", ftKreuzEckig, Wide, NoSetup,
            { { 50, 0 }, { 350, 0 }, { 350, 50 }, { 400, 50 }, { 400, 150 }, { 350, 150 }, { 350, 200 },
                { 50, 200 }, { 50, 150 }, { 0, 150 }, { 0, 50 }, { 50, 50 } },
            {}, {} },
        { "fixed notch on a small field takes 45 percent", ftKreuzEckig, TGPRectF(0, 0, 400, 150),
            [](TFeldForm& f) {
                // The fixed notch of 100 would be more than half of the 150 high field and turn
                // the cross inside out. The limit is 0.45 * 150 = 67.5, which leaves an arm of
                // 82.5 - 67.5 = 15 units.
                f.KrRelativ = false;
                f.RundungG = 100;
            },
            { { 67.5f, 0 }, { 332.5f, 0 }, { 332.5f, 67.5f }, { 400, 67.5f }, { 400, 82.5f },
                { 332.5f, 82.5f }, { 332.5f, 150 }, { 67.5f, 150 }, { 67.5f, 82.5f }, { 0, 82.5f },
                { 0, 67.5f }, { 67.5f, 67.5f } },
            {}, {} },
        { "concave cross", ftKreuzKonkav, Wide, NoSetup, {}, { { 40, 40 }, { 200, 100 }, { 360, 160 } },
            { { 30, 30 }, { 370, 30 }, { 370, 170 }, { 30, 170 } } },
        { "rounded cross", ftKreuzAbgerundet, Wide, NoSetup, {}, { { 35, 35 }, { 200, 100 }, { 365, 165 } },
            { { 5, 5 }, { 395, 5 }, { 395, 195 }, { 5, 195 }, { 20, 10 } } },
        { "parallelogram", ftParallelogramm, Wide, NoSetup,
            { { 0, 200 }, { 300, 0 }, { 400, 0 }, { 100, 200 } }, {}, {} },
        { "parallelogram turned by 90 slants the vertical sides", ftParallelogramm, Wide,
            [](TFeldForm& f) { f.Drehung = 90; }, { { 0, 0 }, { 400, 150 }, { 400, 200 }, { 0, 50 } }, {},
            {} },
        { "trapezoid", ftTrapez, Wide, [](TFeldForm& f) { f.RelWert = 50; },
            { { 0, 200 }, { 100, 0 }, { 300, 0 }, { 400, 200 } }, {}, {} },
        { "trapezoid upside down", ftTrapez, Wide,
            [](TFeldForm& f) {
                // A value of 50 makes the short side half of 400, that is 200 units from x = 100
                // to 300. Turning by -180 moves it to the bottom, so negative angles have to be
                // accepted as well.
                f.RelWert = 50;
                f.Drehung = -180;
            },
            { { 0, 0 }, { 400, 0 }, { 300, 200 }, { 100, 200 } }, {}, {} },
        { "stripe across the bottom right corner", ftStreifen, Wide, NoSetup,
            { { 400, 0 }, { 400, 66 }, { 266, 200 }, { 200, 200 } }, {}, {} },
        { "stripe across the top left corner", ftStreifen, Wide, [](TFeldForm& f) { f.StreifenPos = 0; },
            { { 134, 0 }, { 200, 0 }, { 0, 200 }, { 0, 134 } }, {}, {} },
    };
    // Each row gets a fresh probe, so a setting from one row cannot leak into the next.
    for (const TOutlineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFormProbe form;
        // The kind is set before Setup runs and the outline is built last, because ShapePath only
        // reflects the values present when Build is called.
        form.FormType = c.Type;
        c.Setup(form);
        form.Build(c.Rect);
        if (!c.Expected.empty())
            ExpectPoints(Points(form.ShapePath), c.Expected);
        // These hits also pin the fill rule of the stars. The outline of a pentagram runs twice
        // round its centre, so (100, 100) is inside under the winding rule, whereas the alternate
        // rule would leave a hole there.
        for (const TGPPointF& p : c.Inside)
            EXPECT_TRUE(form.ShapePath.IsVisible(p)) << p.X << "," << p.Y;
        for (const TGPPointF& p : c.Outside)
            EXPECT_FALSE(form.ShapePath.IsVisible(p)) << p.X << "," << p.Y;
        // This applies to rows with arcs as well, whose exact points the table leaves out: a curve
        // must not bulge past the rectangle it was built for.
        TGPRectF bounds;
        form.ShapePath.GetBounds(&bounds);
        EXPECT_GE(bounds.X, c.Rect.X - 0.01f);
        EXPECT_LE(bounds.X + bounds.Width, c.Rect.X + c.Rect.Width + 0.01f);
        EXPECT_LE(bounds.Y + bounds.Height, c.Rect.Y + c.Rect.Height + 0.01f);
    }
}

TEST(FeldForm, StripeTurnsItsTextAlongTheBand)
{
    TFormProbe form;
    form.FormType = ftStreifen;
    // Positions 0 and 3 lie in opposite corners and their bands both rise to the right, for
    // example from (0, 134) to (134, 0), so they share 45 degrees; the other two get -45. One form
    // is used for all four, so each build has to set TextAngle anew instead of adding to it.
    for (const auto& [pos, angle] : { std::pair { 0, 45.0f }, { 1, -45.0f }, { 2, -45.0f }, { 3, 45.0f } }) {
        form.StreifenPos = uint8_t(pos);
        form.Build(Wide);
        EXPECT_EQ(form.TextAngle, angle) << pos;
    }
}

TEST(FeldForm, TextAreaAndOuterContourOfTheStar)
{
    TFormProbe form;
    form.FormType = ftStern;
    // The star's tips lie 100 from the centre and its edges cross at 100 * cos 72 / cos 36, about
    // 38.2. That is the radius the corners of the text area are measured against below.
    form.Build(Square);
    // The text lies in the pentagon where the star's edges cross.
    const double crossing = 100 * std::cos(72 * M_PI / 180) / std::cos(36 * M_PI / 180);
    ASSERT_EQ(form.TextClipPath.GetPointCount(), 5);
    for (const TGPPointF& p : form.TextClipPath.Points())
        EXPECT_NEAR(std::hypot(p.X - 100, p.Y - 100), crossing, 0.05);
    // The outer contour alternates the points and the crossings.
    ASSERT_EQ(form.OuterPath.GetPointCount(), 10);
    // Tips have the even indices and crossings the odd ones. Going round from the upper left tip,
    // the top one is the fifth, hence index 4 * 2 = 8, and with the border off it stays exactly at
    // (100, 0).
    EXPECT_NEAR(form.OuterPath.Points()[8].X, 100, 0.05);
    EXPECT_NEAR(form.OuterPath.Points()[8].Y, 0, 0.05);

    // The margin is taken off the radius of the text pentagon: its corners move from about 38.2 to
    // 28.2. Shifting the edges inwards by 10 instead would move the corners by about 12.4 and fail
    // here.
    form.InnerMargin = 10;
    form.Build(Square);
    EXPECT_NEAR(std::hypot(form.TextClipPath.Points()[0].X - 100, form.TextClipPath.Points()[0].Y - 100),
        crossing - 10, 0.05);
}

// A merge paints the same form on every card, so its widened contours are kept from one build to
// the next: forms built one after another, each differing from the one before in one thing only
// (the kind, the size, the border, the text's inset) or built again after others, each get the
// contours of their own outline, as widening it anew gives them.
TEST(FeldForm, ContoursAreThoseOfTheOutlineBuiltWhateverWasBuiltBefore)
{
    struct TBuild {
        uint8_t Type;
        TGPRectF Rect;
        REAL Border, Inset;
    };
    // The rows are arranged to catch a kept contour that is handed out for the wrong outline. The
    // ellipse of the first row returns after other builds, and the next to last row has the same
    // size but starts at x = 0.5, so a comparison by width and height alone would return points
    // that are off by half a unit.
    const TBuild builds[] = {
        { ftEllipse, Wide, 5, 8 },
        { ftEllipse, Wide, 6, 8 },
        { ftEllipse, Wide, 5, 9 },
        { ftEllipse, Square, 5, 8 },
        { ftOval, Wide, 5, 8 },
        { ftRaute, Wide, 5, 8 },
        { ftEllipse, Wide, 5, 8 },
        { ftEllipse, TGPRectF(0.5f, 0, 400, 200), 5, 8 },
        { ftEllipse, Wide, 5, 8 },
    };
    // One probe serves all rows on purpose: with a new one per row, contours held in the form
    // itself could never be out of date.
    TFormProbe form;
    form.BorderVisible = true;
    for (size_t i = 0; i < std::size(builds); ++i) {
        const TBuild& b = builds[i];
        form.FormType = b.Type;
        form.Line->Width = b.Border;
        // The members are set one by one because Build would put TextInset back to 0.
        form.LocalRect = b.Rect;
        form.TextInset = b.Inset;
        form.BuildOutline(b.Rect);
        TGPGraphicsPath outer, text;
        // The reference is widened from the ShapePath just built: with true and the border width
        // it is the outer contour, with false and the inset the text area. The comparison has no
        // tolerance, so a reused contour must match a fresh one bit for bit.
        ExtractWidenedContour(form.ShapePath, outer, true, b.Border);
        ExtractWidenedContour(form.ShapePath, text, false, b.Inset);
        EXPECT_EQ(form.OuterPath.Points(), outer.Points()) << "build " << i;
        EXPECT_EQ(form.OuterPath.Types(), outer.Types()) << "build " << i;
        EXPECT_EQ(form.TextClipPath.Points(), text.Points()) << "build " << i;
    }
}

TEST(FeldForm, PanelTextAreaLiesInsideTheBevels)
{
    TFormProbe form;
    form.FormType = ftTafelVertieft;
    form.InnerMargin = 10;
    form.Build(Wide);
    TGPRectF text;
    form.TextClipPath.GetBounds(&text);
    // The text starts 60 units in, of which 10 are the margin and 50 the bevel. Both sides
    // together take 120, leaving 400 - 120 = 280 and 200 - 120 = 80.
    EXPECT_FLOAT_EQ(text.X, 60);
    EXPECT_FLOAT_EQ(text.Width, 280);
    EXPECT_FLOAT_EQ(text.Height, 80);
    EXPECT_EQ(form.ShapePath.GetPointCount(), 16); // four bevels
}

// Below the minimum a polygon gets 3 corners, a star 5 and a star polygon 3 with an inner corner
// after each, hence 6 points. At the top, 1000 keeps a damaged count of two billion from being
// turned into points.
TEST(FeldForm, CornerCountsFromAFileAreClampedWhenBuilding)
{
    struct TCase {
        uint8_t Type;
        int32_t Ecken;
        int Points;
    } cases[] = {
        { ftPolygon, 0, 3 },
        { ftPolygon, -7, 3 },
        { ftPolygon, 2, 3 },
        { ftStern, 4, 5 },
        { ftStern, 0, 5 },
        { ftSternPolygon, 1, 6 },
        { ftPolygon, 2000000000, 1000 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Type) << " " << c.Ecken);
        TFormProbe form;
        form.FormType = c.Type;
        form.Ecken = c.Ecken;
        // The probe has its border off; switching it on makes the build widen the outer contour
        // too, so degenerate corners would also show up there as non-finite numbers.
        form.BorderVisible = true;
        form.Build(Square);
        EXPECT_EQ(form.ShapePath.GetPointCount(), c.Points);
        EXPECT_TRUE(Finite(form.ShapePath));
        EXPECT_TRUE(Finite(form.TextClipPath));
        EXPECT_TRUE(Finite(form.OuterPath));
    }
}

TEST(FeldForm, KindNamesAndUnknownKinds)
{
    TFormProbe form;
    EXPECT_EQ(form.GetKindName(), QStringLiteral("Rechteck"));
    form.FormType = ftTafelErhoeht;
    EXPECT_EQ(form.GetKindName(), QStringLiteral("Erhöhte Tafel"));
    form.FormType = ftStreifen;
    EXPECT_EQ(form.GetKindName(), QStringLiteral("diagonaler Streifen"));
    form.FormType = ftUnknown;
    EXPECT_EQ(form.GetKindName(), QString());
    // An unknown kind is drawn as the plain rectangle.
    form.Build(Wide);
    // This probe keeps the kind of a new form, which the first check of this test shows to be the
    // rectangle.
    TFormProbe rectangle;
    rectangle.Build(Wide);
    // Without this check two empty paths would count as equal and the comparison below would prove
    // nothing.
    ASSERT_GT(rectangle.ShapePath.GetPointCount(), 0);
    EXPECT_EQ(form.ShapePath.GetPointCount(), rectangle.ShapePath.GetPointCount());
    EXPECT_EQ(form.TextClipPath.GetPointCount(), rectangle.TextClipPath.GetPointCount());
}

TEST(FeldForm, NewFormDefaults)
{
    // Built as a plain TFeldForm, because the probe's constructor already changes the border and
    // the margin.
    TFeldForm form(nullptr, nullptr, 0, 0);
    EXPECT_EQ(form.Kind, fkForm);
    EXPECT_TRUE(form.BorderVisible);
    EXPECT_TRUE(form.HasFill());
    EXPECT_FLOAT_EQ(form.Line->Width, 3);
    EXPECT_TRUE(form.Line->LineFill->IsSingleColor());
    EXPECT_EQ(form.Line->LineFill->SingleColor(), 0xFFFF0000u);
    auto* blend = dynamic_cast<TFillBlending*>(form.Fill->BaseFill());
    // Ends the test before the null pointer is used below, should the default fill be of another
    // class.
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->Blend.Color1, 0xFF00FF00u);
    EXPECT_EQ(blend->Blend.Color2, 0xFF008000u);
}

// ---- painting -----------------------------------------------------------------------------------

int CountPixels(const QImage& image, const QRect& cell, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        // Reading a line as QRgb needs an image of 32 bits per pixel, and the cell has to lie
        // within the image because nothing is clipped here. right() and bottom() are the last
        // pixels inside the rectangle, hence the <= in both loops.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = cell.left(); x <= cell.right(); ++x)
            count += test(line[x]) ? 1 : 0;
    }
    return count;
}

TEST(FeldFormPainting, EveryKindFillsBordersAndHoldsItsText)
{
    TSheetFixture fixture;
    constexpr int Cell = 200; // pixels, at half a pixel per unit
    QImage image(5 * Cell, 4 * Cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Declared after fixture, so the forms are destroyed first, while the area they were given
    // still exists.
    std::vector<std::unique_ptr<TFeldForm>> forms;
    {
        TMyGraphics graphics(&image, false, true);
        graphics.ScaleTransform(0.5f, 0.5f);
        for (int type = 0; type < FormTypeCount; ++type) {
            auto form = std::make_unique<TFeldForm>(fixture.Area, nullptr, 0, 0);
            form->IsNew = false;
            // A cell is 2 * Cell = 400 units wide, so kind 7 in column 2 and row 1 starts at (840,
            // 440), which is pixel (420, 220) after the scaling. Every form begins 20 pixels
            // inside its cell, which keeps its border out of the neighbouring counts.
            form->PosX = REAL(type % 5 * 2 * Cell + 40);
            form->PosY = REAL(type / 5 * 2 * Cell + 40);
            form->Width = 2 * Cell - 80;
            form->Height = type == ftTafelErhoeht || type == ftTafelVertieft ? 200 : 2 * Cell - 120;
            form->FormType = uint8_t(type);
            form->Ecken = 7;
            form->SetText(FormTypeNames()[type]);
            form->InheritFont = false;
            form->Font.SetName(QStringLiteral("Liberation Sans"));
            form->Font.Size = 9;
            form->Recalc();
            form->Paint(graphics, TPaintContext());
            forms.push_back(std::move(form));
        }
    }
    testsupport::SaveArtifact(image, QStringLiteral("form_field_kinds"));
    for (int type = 0; type < FormTypeCount; ++type) {
        SCOPED_TRACE(FormTypeNames()[type].toStdString());
        const QRect cell(type % 5 * Cell, type / 5 * Cell, Cell, Cell);
        // The default fill runs from a green value of 255 to 128, so all of it passes the limit of
        // 90. It can never be dark enough for the text test, nor can the pure red border, so the
        // three counts do not overlap.
        const auto green = [](QRgb c) { return qGreen(c) > 90 && qRed(c) < 60 && qBlue(c) < 60; };
        const auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; };
        const auto text = [](QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; };
        EXPECT_GT(CountPixels(image, cell, green), 300);
        EXPECT_GT(CountPixels(image, cell, red), 50);
        EXPECT_GT(CountPixels(image, cell, text), 20);
    }
}

TEST(FeldFormPainting, PaintInRectDrawsIntoTheGivenRectangleOnly)
{
    TFeldForm form(nullptr, nullptr, 0, 0);
    form.FormType = ftEllipse;
    form.SetAngle(30); // stays turned within its rectangle
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TMyGraphics graphics(&image, false, true);
        // If the shift stayed in force, the form would start at (600, 500), far off the 200 x 100
        // image, and the count of green pixels below would be zero.
        graphics.TranslateTransform(500, 500); // reset by the routine
        form.PaintInRect(graphics, TGPRectF(100, 0, 100, 100));
    }
    const auto green = [](QRgb c) { return qGreen(c) > 90 && qRed(c) < 60 && qBlue(c) < 60; };
    // The counted area ends 5 pixels before the rectangle, so the columns right next to it are
    // left out of the check.
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 95, 100), green), 0);
    EXPECT_GT(CountPixels(image, QRect(100, 0, 100, 100), green), 3000);
    EXPECT_TRUE(green(image.pixel(150, 50)));
}

TEST(FeldFormPainting, SelectionOutlineFollowsTheTurnedFormAndVanishesWhenDrawnAgain)
{
    TSheetFixture fixture;
    TFakePreview preview(0.25);
    TFeldForm form(fixture.Area, &preview, 400, 400);
    form.IsNew = false;
    form.Width = 600;
    form.Height = 600;
    form.FormType = ftRaute;
    form.SetAngle(45); // the rhombus turned by 45 degrees stands as a square
    form.Recalc();
    form.SetSelected(true);
    // A deep copy, taken after SetSelected, so whatever selecting draws is in both images and only
    // the outline makes a difference.
    const QImage before = preview.Image.copy();
    form.DrawSelectionOutline();
    // Turned by 45 degrees the rhombus's edges run parallel to the axes, 300 / sqrt(2) from the
    // centre (700, 700): the dotted outline crosses the pixels there.
    const int edgeX = int((700 + 300 / std::sqrt(2.0)) * 0.25);
    int changed = 0;
    // The preview shows a quarter of a pixel per unit, so the centre lies in row 175 and the right
    // edge, at about 912.1 units, in column 228. A dotted line covers just part of the 11 rows, so
    // more than two changed pixels are enough.
    for (int y = 170; y <= 180; ++y)
        changed += preview.Image.pixel(edgeX, y) != before.pixel(edgeX, y);
    EXPECT_GT(changed, 2);
    // The second call has to undo the first pixel by pixel, so nothing that affects the outline
    // may change between the two.
    form.DrawSelectionOutline();
    EXPECT_EQ(preview.Image, before);
}

// ---- records ----------------------------------------------------------------------------------

class FeldFormRecord : public ::testing::Test {
protected:
    // Made anew for every test. The reading tests never hand it to the reader, yet expect Bereich
    // to point to its areas, so it has to exist before a record is read.
    TSheetFixture Fixture;
};

// The numbers all differ from one another, so two fields swapped in reading or writing show up.
// FormType is left to the caller, as it decides whether the stripe values are stored.
void SetEveryValue(TFeldForm& f)
{
    f.Width = 600;
    f.Height = 300;
    f.SetText(QStringLiteral("Grüße"));
    f.KeepSquare = true;
    f.RundungGleich = false;
    f.RundungG = 11;
    f.RundungH = 22;
    f.RundungV = 33;
    f.Ecken = 7;
    f.Drehung = 90;
    f.Schaerfe = 60;
    f.KrRelativ = false;
    f.RelWert = 40;
    f.RahmenBreite = 12.5f;
    f.RahmenAuto = false;
    f.RahmenHell = 0x112233;
    f.RahmenDunkel = 0x445566;
    f.StreifenPos = 1;
    f.StreifenHoehe = 20;
    f.StreifenWert = 30;
    f.EckeOR = false;
    f.EckeUL = false;
    f.TafelLinien = true;
    f.TLDicke = 7.5f;
    f.TLFarbe = 0x80FF8000;
    f.TLStil = 3;
}

TEST_F(FeldFormRecord, CurrentFormRoundTripWithStripeValuesOnlyForTheStripe)
{
    qint64 sizes[2] = {};
    for (const uint8_t type : { uint8_t(ftStreifen), uint8_t(ftStern) }) {
        SCOPED_TRACE(int(type));
        TFeldForm field(Fixture.Area, nullptr, 100, 200);
        SetEveryValue(field);
        field.FormType = type;
        const QByteArray bytes = Written([&](TWriter& w) { field.WriteToWriter(w); });
        // Index 0 is the stripe and 1 the star. The two fields differ only in their kind, so the
        // difference in size below comes from the stripe values alone.
        sizes[type == ftStern] = bytes.size();

        TBytesReader in(bytes, 17, 27);
        auto read = ReadFieldWithCode(in.Reader(), nullptr);
        // A record read too short or too far would leave the reader at the wrong place for
        // whatever follows it, even if all values checked here were right.
        EXPECT_TRUE(in.AtEnd());
        auto* form = dynamic_cast<TFeldForm*>(read.get());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FormType, type);
        EXPECT_EQ(form->Text, field.Text);
        EXPECT_FLOAT_EQ(form->Width, 600);
        EXPECT_TRUE(form->KeepSquare);
        EXPECT_FALSE(form->RundungGleich);
        EXPECT_EQ(form->RundungH, 22);
        EXPECT_EQ(form->RundungV, 33);
        EXPECT_EQ(form->Ecken, 7);
        EXPECT_EQ(form->Drehung, 90);
        EXPECT_EQ(form->Schaerfe, 60);
        EXPECT_FALSE(form->KrRelativ);
        EXPECT_EQ(form->RelWert, 40);
        EXPECT_FLOAT_EQ(form->RahmenBreite, 12.5f);
        EXPECT_FALSE(form->RahmenAuto);
        EXPECT_EQ(form->RahmenDunkel, 0x445566u);
        EXPECT_TRUE(form->EckeOL);
        EXPECT_FALSE(form->EckeOR);
        EXPECT_FALSE(form->EckeUL);
        EXPECT_TRUE(form->TafelLinien);
        EXPECT_FLOAT_EQ(form->TLDicke, 7.5f);
        EXPECT_EQ(form->TLFarbe, 0x80FF8000u);
        EXPECT_EQ(form->TLStil, 3);
        const bool stripe = type == ftStreifen;
        // The star's record has no stripe values, so its copy shows those of a new form, 3 and 33,
        // although the written field held 1 and 20.
        EXPECT_EQ(form->StreifenPos, stripe ? 1 : 3);
        EXPECT_EQ(form->StreifenHoehe, stripe ? 20 : 33);
    }
    // Three integers of one byte each, with their tags.
    EXPECT_EQ(sizes[0] - sizes[1], 6);
}

TEST_F(FeldFormRecord, StoredValuesOutsideTheirTablesAreTakenSafely)
{
    TFeldForm field(Fixture.Area, nullptr, 0, 0);
    field.FormType = ftStreifen;
    // The writer puts the 9 out unchanged; it is the reading side that has to replace it, here
    // with the default position 3.
    field.StreifenPos = 9;
    QByteArray bytes = Written([&](TWriter& w) { field.WriteToWriter(w); });
    TBytesReader in(bytes, 17, 27);
    auto read = ReadFieldWithCode(in.Reader(), nullptr);
    EXPECT_EQ(static_cast<TFeldForm&>(*read).StreifenPos, 3);

    // A kind from a newer program has no name, keeps its number through saving and copying,
    // and is drawn as the plain rectangle.
    field.FormType = 25;
    field.UnknownFormType = 0;
    bytes = Written([&](TWriter& w) { field.WriteToWriter(w); });
    TBytesReader unknown(bytes, 17, 27);
    read = ReadFieldWithCode(unknown.Reader(), nullptr);
    EXPECT_TRUE(unknown.AtEnd());
    auto& form = static_cast<TFeldForm&>(*read);
    EXPECT_EQ(form.FormType, ftUnknown);
    EXPECT_EQ(form.GetKindName(), QString());
    // After reading, FormType no longer holds the 25, so the form has to keep the number elsewhere
    // and write it again. Equal bytes prove that, and the copy below shows that Assign carries it
    // along.
    EXPECT_EQ(Written([&](TWriter& w) { form.WriteToWriter(w); }), bytes);
    TFeldForm copy(Fixture.Area, nullptr, 0, 0);
    copy.Assign(form);
    EXPECT_EQ(Written([&](TWriter& w) { copy.WriteToWriter(w); }), bytes);

    const auto painted = [](TFeldForm& f) {
        f.Width = 100;
        f.Height = 100;
        QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        f.Paint(graphics, TPaintContext());
        return image;
    };
    const QImage asUnknown = painted(form);
    // The same object is painted again with only its kind changed, so a difference between the
    // images could come from nothing else.
    form.FormType = ftRechteck;
    const QImage plain = painted(form);
    // Makes sure something was painted at all, as two white images would be equal too.
    EXPECT_NE(plain.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(asUnknown, plain);
}

// ---- older forms, written by hand --------------------------------------------------------------

// The text layout before version 23 (minor 12 and later: the circle group).
void WriteOldLayout(TWriter& w, int minor)
{
    // The same 2 is read in two ways: the minor 12 test expects it as Alignment 1, while the minor
    // 22 test expects it unchanged as 2.
    w.WriteInteger(int32_t(2)); // centre in the old order
    w.WriteInteger(int32_t(1));
    w.WriteBoolean(true); // word wrap
    w.WriteBoolean(false);
    // This value changes its type with minor 13, so writer and reader must switch at the same
    // number.
    if (minor >= 13)
        w.WriteFloat(0.0);
    else
        w.WriteInteger(int32_t(0));
    w.WriteBoolean(false); // stacked
    w.WriteBoolean(false); // circular
    w.WriteInteger(int32_t(1));
    w.WriteFloat(225.0);
    w.WriteFloat(45.0);
    w.WriteBoolean(false);
}

TEST_F(FeldFormRecord, MinorTwelveRecord)
{
    const QByteArray bytes = Written([](TWriter& w) {
        // The 1 is an area number of the old scheme, which the test later resolves with
        // MapOldBereich, and the rectangle gives position and size in whole units.
        oldrecords::WriteCommonRecord(w, 12, 1, QRect(100, 150, 500, 250));
        w.WriteInteger(int32_t(ftTafelErhoeht));
        w.WriteBoolean(false);
        for (const int32_t v : { 80, 6, 0, 50 }) // RundungG, Ecken, Drehung, Schaerfe
            w.WriteInteger(v);
        w.WriteBoolean(true);
        w.WriteInteger(int32_t(30));
        w.WriteInteger(int32_t(40)); // bevel width as an integer
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0xFFFFFF));
        w.WriteInteger(int32_t(0x000000));
        // Font, old form: name, size, colour, bold, italic.
        w.WriteString("Arial");
        w.WriteInteger(int32_t(12));
        w.WriteInteger(int32_t(0x00FF00));
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteBoolean(false); // inherit font
        // Effects, old form: code 1 (shadow) with its size, outline flag and colour, old fill.
        w.WriteInteger(int32_t(1));
        w.WriteInteger(int32_t(4));
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0));
        WriteV10Fill(w, 0);
        w.WriteString("Alt");
        w.WriteInteger(int32_t(15)); // inner margin
        WriteOldLayout(w, 12);
        w.WriteBoolean(true); // bevel lines
        w.WriteInteger(int32_t(6));
        // Window colours keep red in the lowest byte and have no alpha. Reading swaps the bytes
        // and makes the colour opaque: 0x0000FF becomes 0xFFFF0000.
        w.WriteInteger(int32_t(0x0000FF)); // window red
        w.WriteInteger(int32_t(1)); // dash
        WriteV10Fill(w, 2);
    });
    TBytesReader in(bytes, 12, 12);
    // The form starts without an area; reading the record has to supply it.
    TFeldForm form(nullptr, nullptr, 0, 0);
    form.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(form.Bereich, Fixture.Sheet.MapOldBereich(1));
    EXPECT_FLOAT_EQ(form.Width, 500);
    EXPECT_EQ(form.FormType, ftTafelErhoeht);
    EXPECT_EQ(form.RundungG, 80);
    EXPECT_EQ(form.RelWert, 30);
    EXPECT_FLOAT_EQ(form.RahmenBreite, 40);
    EXPECT_EQ(form.RahmenHell, 0xFFFFFFu);
    EXPECT_FALSE(form.InheritFont);
    EXPECT_EQ(form.Font.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(form.Effects->EffectKind, teShadow);
    EXPECT_FLOAT_EQ(form.Effects->ShadowSize, 4);
    EXPECT_EQ(form.Text, QStringLiteral("Alt"));
    EXPECT_FLOAT_EQ(form.InnerMargin, 15);
    EXPECT_TRUE(form.Layout->WordWrap);
    EXPECT_EQ(form.Layout->Alignment, 1);
    EXPECT_TRUE(form.TafelLinien);
    EXPECT_FLOAT_EQ(form.TLDicke, 6);
    EXPECT_EQ(form.TLFarbe, 0xFFFF0000u);
    EXPECT_EQ(form.TLStil, 1);
    EXPECT_TRUE(form.Fill->Visible);
    // The border takes the bevel line over, but a panel keeps its bevels for that.
    EXPECT_FALSE(form.BorderVisible);
    EXPECT_FLOAT_EQ(form.Line->Width, 6);
    EXPECT_EQ(form.Line->LineFill->SingleColor(), 0xFFFF0000u);
    // TLStil keeps the stored number while the border uses its own numbering: style 1 becomes 5
    // here, and style 2 becomes 1 in the next test.
    EXPECT_EQ(form.Line->DashKind, 5);
}

TEST_F(FeldFormRecord, MinorTwelveBevelLineBecomesTheBorderOfOtherKinds)
{
    // The flag only decides whether the border is visible. Width, colour and dash are taken from
    // the bevel line in both runs, so they are there if the border is switched on later.
    for (const bool lines : { true, false }) {
        const QByteArray bytes = Written([&](TWriter& w) {
            oldrecords::WriteCommonRecord(w, 12, 1, QRect(100, 150, 500, 250));
            w.WriteInteger(int32_t(ftEllipse));
            w.WriteBoolean(false);
            for (const int32_t v : { 80, 6, 0, 50 })
                w.WriteInteger(v);
            w.WriteBoolean(true);
            w.WriteInteger(int32_t(30));
            w.WriteInteger(int32_t(40));
            w.WriteBoolean(true);
            w.WriteInteger(int32_t(0));
            w.WriteInteger(int32_t(0));
            w.WriteString("Arial");
            w.WriteInteger(int32_t(12));
            w.WriteInteger(int32_t(0));
            w.WriteBoolean(false);
            w.WriteBoolean(false);
            w.WriteBoolean(true);
            w.WriteInteger(int32_t(0));
            w.WriteInteger(int32_t(0));
            w.WriteBoolean(false);
            w.WriteInteger(int32_t(0));
            WriteV10Fill(w, 0);
            w.WriteString("");
            w.WriteInteger(int32_t(0));
            WriteOldLayout(w, 12);
            w.WriteBoolean(lines);
            w.WriteInteger(int32_t(9));
            w.WriteInteger(int32_t(0xFF0000)); // window blue
            w.WriteInteger(int32_t(2)); // dot
            WriteV10Fill(w, 0);
        });
        TBytesReader in(bytes, 12, 12);
        TFeldForm form(nullptr, nullptr, 0, 0);
        form.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(form.BorderVisible, lines);
        EXPECT_FLOAT_EQ(form.Line->Width, 9);
        EXPECT_EQ(form.Line->LineFill->SingleColor(), 0xFF0000FFu);
        EXPECT_EQ(form.Line->DashKind, 1);
        EXPECT_FALSE(form.Fill->Visible); // kind 0 is no fill
    }
}

TEST_F(FeldFormRecord, MinorTwentyTwoRecord)
{
    // Line, fill and font are written by their own writers, so only the order around them is laid
    // out by hand. The width of 14 differs from the bevel line's 2.5, which shows below that a
    // stored border is not replaced by the bevel line.
    TLineInfo line(0, 0xFF123456, 0xFF123456, 14);
    const auto fill = TFillInfo::CreateWithBlend(3, 0xFFAA0000, 0xFF00AA00, true, fvsByOwner);
    TFontInfo font;
    font.SetName(QStringLiteral("Courier New"));
    font.Size = 18;
    const QByteArray bytes = Written([&](TWriter& w) {
        // The common record of minors 18 and later.
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(0));
        for (const double v : { 100.0, 150.0, 500.0, 250.0 })
            w.WriteFloat(v);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(0));
        w.WriteFloat(0.0);
        w.WriteBoolean(true);
        TFeldSchatten().WriteToWriter(w);
        w.WriteBoolean(true); // locked
        w.WriteInteger(int32_t(ftStreifen));
        w.WriteBoolean(false);
        for (const int32_t v : { 80, 6, 0, 50 })
            w.WriteInteger(v);
        w.WriteBoolean(true);
        w.WriteInteger(int32_t(30));
        // A fraction is used on purpose: the bevel width is a float in this record, while the
        // minor 12 record holds an integer.
        w.WriteFloat(45.5);
        w.WriteBoolean(true);
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(0));
        // These follow because the kind written above is ftStreifen; the panel record of minor 12
        // has nothing between the bevel colours and the font.
        for (const int32_t v : { 2, 40, 45 }) // stripe
            w.WriteInteger(v);
        font.WriteToWriter(w);
        w.WriteBoolean(false);
        // Effects, old form of minor 13 and later: code 4 is an outline, fill flag and current fill.
        w.WriteInteger(int32_t(4));
        w.WriteInteger(int32_t(0));
        w.WriteBoolean(true);
        w.WriteInteger(int32_t(0x00FF00));
        w.WriteBoolean(false);
        fill->WriteToWriter(w);
        w.WriteString("Neu");
        w.WriteFloat(12.5);
        WriteOldLayout(w, 22);
        w.WriteBoolean(false);
        w.WriteFloat(2.5);
        // Written as 64 bits because the value does not fit a signed 32 bit integer. It already
        // holds alpha and is taken over unchanged, without the byte swap of the old window
        // colours.
        w.WriteInteger(int64_t(0xFF0000FFu));
        w.WriteInteger(int32_t(4));
        w.WriteBoolean(true); // border
        line.WriteToWriter(w);
        w.WriteBoolean(true); // fill
        fill->WriteToWriter(w);
        w.WriteBoolean(false); // corners from minor 16
        w.WriteInteger(int32_t(70));
        w.WriteInteger(int32_t(90));
        // Writes true, false, true, false, so a reader that mixes up neighbouring corners fails
        // the checks of EckeOL and EckeOR.
        for (int i = 0; i < 4; ++i)
            w.WriteBoolean(i % 2 == 0);
    });
    TBytesReader in(bytes, 17, 22);
    TFeldForm form(nullptr, nullptr, 0, 0);
    form.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(form.Bereich, Fixture.Area);
    EXPECT_TRUE(form.Locked);
    EXPECT_EQ(form.FormType, ftStreifen);
    EXPECT_FLOAT_EQ(form.RahmenBreite, 45.5f);
    EXPECT_EQ(form.StreifenPos, 2);
    EXPECT_EQ(form.StreifenHoehe, 40);
    EXPECT_EQ(form.Font.Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(form.Effects->OutlineKind, tolSingle);
    EXPECT_EQ(form.Effects->OutlineColor, 0xFF00FF00u);
    EXPECT_EQ(form.Text, QStringLiteral("Neu"));
    EXPECT_FLOAT_EQ(form.InnerMargin, 12.5f);
    EXPECT_EQ(form.Layout->Alignment, 2); // stored as it is from minor 22 on
    EXPECT_FLOAT_EQ(form.TLDicke, 2.5f);
    EXPECT_EQ(form.TLFarbe, 0xFF0000FFu);
    EXPECT_EQ(form.TLStil, 4);
    EXPECT_TRUE(form.BorderVisible);
    EXPECT_FLOAT_EQ(form.Line->Width, 14);
    EXPECT_TRUE(form.Fill->Visible);
    EXPECT_FALSE(form.RundungGleich);
    EXPECT_EQ(form.RundungV, 90);
    EXPECT_TRUE(form.EckeOL);
    EXPECT_FALSE(form.EckeOR);

    // Saved again, it is read back in the current form with the same values.
    const QByteArray current = Written([&](TWriter& w) { form.WriteToWriter(w); });
    // The second number is now 27 rather than 22: whatever form a record was read in, it is
    // written in the current one.
    TBytesReader again(current, 17, 27);
    auto read = ReadFieldWithCode(again.Reader(), nullptr);
    EXPECT_TRUE(again.AtEnd());
    auto& copy = static_cast<TFeldForm&>(*read);
    EXPECT_EQ(copy.StreifenHoehe, 40);
    EXPECT_EQ(copy.Text, QStringLiteral("Neu"));
    EXPECT_FLOAT_EQ(copy.PosY, 150);
}

TEST_F(FeldFormRecord, CopyThroughTheFactoryKeepsEveryParameter)
{
    TFeldForm field(Fixture.Area, nullptr, 0, 0);
    SetEveryValue(field);
    // A kind other than the stripe is chosen, whose record would leave the stripe values out.
    // StreifenWert still has to arrive as 30, so the copy must take over the members themselves.
    field.FormType = ftKreuzAbgerundet;
    auto copy = CreateCopy(field);
    auto* form = dynamic_cast<TFeldForm*>(copy.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FormType, ftKreuzAbgerundet);
    EXPECT_EQ(form->RundungV, 33);
    EXPECT_EQ(form->StreifenWert, 30);
    EXPECT_EQ(form->TLFarbe, 0x80FF8000u);
    EXPECT_EQ(form->TLStil, 3);
    EXPECT_FALSE(form->EckeUL);
    EXPECT_EQ(form->Text, field.Text);
}

} // namespace

TEST(FeldFormPainting, StripeTextLiesOnTheMiddleOfItsBand)
{
    // Bottom right of a 400 x 200 form: the band runs between x + y = 400 and x + y = 466.
    TSheetFixture fixture;
    QImage image(460, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TFeldForm form(fixture.Area, nullptr, 0, 0);
    {
        TMyGraphics graphics(&image, false, true);
        form.IsNew = false;
        form.PosX = 30;
        form.PosY = 30;
        form.Width = 400;
        form.Height = 200;
        form.FormType = ftStreifen;
        // Without the border just the green fill and the dark text are left on the white ground,
        // so the limit of 60 below picks out the text.
        form.BorderVisible = false;
        form.SetText(QStringLiteral("Streifen"));
        form.InheritFont = false;
        form.Font.SetName(QStringLiteral("Liberation Sans"));
        form.Font.Size = 10;
        form.Recalc();
        form.Paint(graphics, TPaintContext());
    }
    testsupport::SaveArtifact(image, QStringLiteral("form_stripe_text"));
    int count = 0;
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60) {
                ++count;
                // Takes off the form's position, so the sum is the one used for the band's edges.
                // It stays the same along the band and changes only across it: pixel (363, 130)
                // gives 333 + 100 = 433, the middle of 400 and 466.
                sum += (x - 30) + (y - 30);
            }
        }
    // Also keeps the division below from running with a count of zero.
    ASSERT_GT(count, 150) << "the text is not cut away";
    // The tolerance of 9 ends at 424, so text centred on the bounds, at 418, still fails.
    EXPECT_NEAR(sum / count, 433, 9) << "centred across the band (the bounds centre gave 418)";
}
