/*
 * Checks how rendered pictures are cached and what the rendering steps do to the pixels. The cache
 * tests acquire entries for pairs of settings and compare the resulting pointers, so sharing is
 * judged by identity, and then follow two picture objects that start on one entry and part when a
 * setting changes. The remaining tests need no cache: they call the parameter, key range, render
 * and preview functions directly on small images and probe single pixels. Settings a test does not
 * assign keep their TImageInfo defaults, and several expectations depend on those.
 */
#include "pictures/render_cache.h"

#include "base/pixel_operations.h"
#include "pictures/bild_basis.h"
#include "pictures/picture_preview.h"
#include "platform/gdiplus/gp_image.h"
#include "tests/pictures/picture_pool_support.h"

#include <functional>

namespace {

using RenderCacheTest = PicturePoolTest;

// Change is applied to one of two otherwise equal settings; Shared tells whether both must still
// get the same cache entry.
struct TKeyCase {
    const char* Name;
    std::function<void(TImageInfo&)> Change;
    bool Shared;
};

} // namespace

TEST_F(RenderCacheTest, KeyTable)
{
    const TMemBildRef blob = MemBilder().AddStream(PngBytes(SolidImage(10, 10, 0xFF808080)));
    const TKeyCase cases[] = {
        { "gleich", [](TImageInfo&) {}, true },
        { "Stärke ohne Effekt", [](TImageInfo& s) { s.EffektStaerke = 80; }, false },
        { "Effekt", [](TImageInfo& s) { s.Effekt = 3; }, false },
        { "Schlüsselfarbe bei automatischer Farbe",
            [](TImageInfo& s) {
                // The loop has already set Transparent on both sides for this row, so only the key
                // colour differs between them.
                s.Transparent = true;
                s.TransFarbe = 0xFF000000;
            },
            false },
        { "Schlüsselfarbe ohne Transparenz", [](TImageInfo& s) { s.TransFarbe = 0xFF000000; }, true },
        { "Schwelle ohne Transparenz", [](TImageInfo& s) { s.Schwelle = 9; }, true },
        { "Ausschnitt bei ganzem Bild",
            [](TImageInfo& s) {
                // Komplett keeps its default here, so the rectangle has no influence on the result
                // and must not split the entry.
                s.Ausschnitt = { 1, 2, 3, 4 };
            },
            true },
        { "Ausschnitt bei Teilbild",
            [](TImageInfo& s) {
                s.Komplett = false;
                s.Ausschnitt = { 1, 2, 3, 4 };
            },
            false },
        { "Rot", [](TImageInfo& s) { s.Rot = 1; }, false },
        { "Sättigung", [](TImageInfo& s) { s.Saettigung = 255; }, false },
        { "Deckungsgrad", [](TImageInfo& s) { s.Deckungsgrad = 254; }, false },
        { "anderes Bild", [](TImageInfo& s) { s.Bild = MemBilder().AddStream("anders"); }, false },
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TImageInfo base, changed;
        base.Bild = changed.Bild = blob;
        // Comparing with a std::string compares the text; two const char pointers would compare
        // addresses.
        base.Transparent = changed.Transparent
            = c.Name == std::string("Schlüsselfarbe bei automatischer Farbe");
        c.Change(changed);
        TMemImage* a = MemImages().Acquire(base);
        TMemImage* b = MemImages().Acquire(changed);
        EXPECT_EQ(a == b, c.Shared);
        // The comparison must agree with the cache: it yields 0 exactly for the pairs that share
        // an entry, and swapping the arguments must flip the sign.
        EXPECT_EQ(CompareImageInfos(base, changed) == 0, c.Shared);
        EXPECT_EQ(CompareImageInfos(base, changed), -CompareImageInfos(changed, base));
        // Each Acquire needs its own Release, even when a and b are the same entry. The count of 0
        // afterwards shows that nothing is carried over into the next row.
        b->Release();
        a->Release();
        EXPECT_EQ(MemImages().GetCount(), 0);
    }
}

TEST_F(RenderCacheTest, EntryIsSharedAndRenderedOnceUntilASettingChanges)
{
    // Both objects load the same bytes separately, so sharing has to come from equal content and
    // settings.
    const QByteArray png = PngBytes(Photo());
    TBildBasis a, b;
    a.SetFromStream(png);
    b.SetFromStream(png);
    ASSERT_EQ(a.Gerendert, b.Gerendert);
    EXPECT_EQ(a.Gerendert->UseCount, 2);

    a.SelectBitmap(false);
    const TGPBitmap* rendered = a.Bitmap;
    ASSERT_NE(rendered, nullptr);
    b.SelectBitmap(false);
    EXPECT_EQ(b.Bitmap, rendered);
    a.SelectBitmap(false);
    EXPECT_EQ(a.Bitmap, rendered); // no second rendering

    // Only b changes. RefreshRenderedImage moves it to another entry and returns true, which
    // leaves a as the sole user of the old one; a repeated call without a new change returns
    // false.
    b.Helligkeit = 40;
    EXPECT_TRUE(b.RefreshRenderedImage());
    EXPECT_NE(a.Gerendert, b.Gerendert);
    EXPECT_EQ(a.Gerendert->UseCount, 1);
    a.SelectBitmap(false);
    EXPECT_EQ(a.Bitmap, rendered); // the other user's change keeps this bitmap
    b.SelectBitmap(false);
    EXPECT_NE(b.Bitmap, rendered);
    EXPECT_FALSE(b.RefreshRenderedImage());
}

// The rows cover both ends and out-of-range input: code 14 falls from 255 to 0 as strength rises,
// code 5 gives 30 for 100 and for 1000000 alike, and 0x80 | 13 gives the same as 13.
TEST(RenderEffects, Parameters)
{
    const struct {
        int Code, Strength, Parameter;
    } cases[] = {
        { 14, 100, 0 },
        { 14, 0, 255 },
        { 13, 0, 1 },
        { 13, 100, 256 },
        { 1, 50, 63 },
        { 2, 100, 127 },
        { 4, 50, 15 },
        { 5, 100, 30 },
        { 6, 100, 511 },
        { 9, 0, 1 },
        { 10, 100, 31 },
        { 12, 10, 51 },
        { 8, -20, 0 },
        { 5, 1000000, 30 },
        { 3, 50, 0 },
        { 0x80 | 13, 0, 1 },
        { 15, 100, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureEffectParameter(c.Code, c.Strength), c.Parameter) << c.Code << " " << c.Strength;
}

TEST(RenderEffects, KeyRange)
{
    ARGB low = 0, high = 0;
    GetTransparentKeyRange(0x80FA0305, 0, low, high);
    EXPECT_EQ(low, 0x80FA0305u);
    EXPECT_EQ(high, 0x80FA0305u);
    // With tolerance 4 each colour channel spreads both ways and stops at 0: FA gives F6 to FE, 03
    // gives 00 to 07, 05 gives 01 to 09. Alpha becomes FF at both ends, whereas tolerance 0
    // returns the key unchanged, its alpha 80 included.
    GetTransparentKeyRange(0x80FA0305, 4, low, high);
    EXPECT_EQ(low, 0xFFF60001u);
    EXPECT_EQ(high, 0xFFFE0709u);
}

TEST(RenderImageSteps, TransparentPngKeepsItsAlphaWhenBrightened)
{
    QImage source = SolidImage(20, 10, 0xFF804020);
    // The left half becomes transparent and the right half stays opaque, so (3,3) and (15,5) probe
    // one side each.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source.setPixel(x, y, 0x00000000);
    const QImage decoded = QImage::fromData(PngBytes(source));
    TImageInfo settings;
    settings.Helligkeit = 40;
    const QImage rendered = RenderImage(decoded, settings);
    ASSERT_EQ(rendered.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(rendered.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(rendered.pixel(15, 5)), 255);
    EXPECT_GT(qRed(rendered.pixel(15, 5)), 0x80);

    settings.Helligkeit = 0;
    settings.Kontrast = 30; // the in-place steps keep the alpha too
    EXPECT_EQ(qAlpha(RenderImage(decoded, settings).pixel(3, 3)), 0);
}

TEST(RenderImageSteps, KeyingWithoutToleranceTakesOnlyTheKeyColour)
{
    QImage source = SolidImage(2, 1, 0xFF646464);
    // Red is 0x65 against 0x64 in the key, a distance of one: kept at Schwelle 0, removed at
    // Schwelle 1.
    source.setPixel(1, 0, 0xFF656464);
    TImageInfo settings;
    settings.Transparent = true;
    settings.TransAuto = false;
    settings.TransFarbe = 0xFF646464;
    settings.Schwelle = 0;
    QImage rendered = RenderImage(source, settings);
    EXPECT_EQ(qAlpha(rendered.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(rendered.pixel(1, 0)), 255);
    settings.Schwelle = 1;
    rendered = RenderImage(source, settings);
    EXPECT_EQ(qAlpha(rendered.pixel(1, 0)), 0);
}

TEST(RenderImageSteps, AutomaticKeyIsTheBottomLeftPixel)
{
    QImage source = SolidImage(4, 4, 0xFF00FF00);
    source.setPixel(0, 3, 0xFFFFFFFF);
    // One step below white in each channel, so it is keyed out only because the default Schwelle
    // allows a small distance; the green pixels are far outside it.
    source.setPixel(2, 1, 0xFFFEFEFE);
    TImageInfo settings;
    settings.Transparent = true;
    const QImage rendered = RenderImage(source, settings);
    EXPECT_EQ(qAlpha(rendered.pixel(2, 1)), 0);
    EXPECT_EQ(qAlpha(rendered.pixel(1, 1)), 255);
}

TEST(RenderImageSteps, ContrastAloneBypassesTheColourMatrix)
{
    const QImage photo = Photo();
    TImageInfo settings;
    settings.Kontrast = 60;
    // QImage equality also compares the format, so the expected image is converted to ARGB32
    // before the contrast step.
    QImage expected = photo.convertToFormat(QImage::Format_ARGB32);
    AdjustGPBitmapContrast(expected, 60);
    EXPECT_EQ(RenderImage(photo, settings), expected);
}

TEST(RenderImageSteps, CropOpacityAndGreyLevels)
{
    const QImage photo = Photo();
    TImageInfo settings;
    settings.Komplett = false;
    // The values are left, top, right and bottom: 300 - 100 and 250 - 50 give the 200 x 200
    // result.
    settings.Ausschnitt = { 100, 50, 300, 250 };
    settings.Deckungsgrad = 100;
    settings.Graustufen = true;
    const QImage rendered = RenderImage(photo, settings);
    ASSERT_EQ(rendered.size(), QSize(200, 200));
    const QRgb p = rendered.pixel(20, 20);
    EXPECT_EQ(qAlpha(p), 100);
    // Grey is checked with a margin of 2 to leave room for rounding.
    EXPECT_NEAR(qRed(p), qBlue(p), 2);

    settings.Ausschnitt = { 900, 900, 950, 950 }; // outside: the whole picture
    EXPECT_EQ(RenderImage(photo, settings).size(), photo.size());
}

TEST(PicturePreview, FittedOverTheCheckerOrTheNotice)
{
    TGPBitmap picture(SolidImage(200, 100, 0x00000000)); // fully transparent: the checker shows
    TGPRectF fitted;
    // The 200 x 100 picture is halved to 100 x 50 and centred, so Y is (100 - 50) / 2 = 25. Pixel
    // (50,50) lies on the checker, (50,10) in the white strip above.
    const QImage box = RenderPicturePreviewRect(QSize(100, 100), &picture, nullptr, fitted);
    EXPECT_FLOAT_EQ(fitted.Y, 25);
    EXPECT_FLOAT_EQ(fitted.Height, 50);
    EXPECT_NE(box.pixel(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(box.pixel(50, 10), 0xFFFFFFFFu);

    const QImage none = RenderPicturePreviewRect(QSize(160, 40), nullptr, nullptr, fitted);
    EXPECT_FLOAT_EQ(fitted.Width, 160);
    // Without a picture the notice is recognised by its strongly red pixels, which does not tie
    // the test to wording or glyph shapes.
    int red = 0;
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            red += qRed(none.pixel(x, y)) > 200 && qGreen(none.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(red, 20);
}
