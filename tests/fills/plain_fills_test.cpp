/*
 * Takes each kind of fill through the same cycle: build it, write it to bytes, read it back and
 * paint it on a small canvas. RoundTrip covers the stream half and PaintedPixel the drawing half,
 * and the tests combine the two with checks on copying, assignment and conversion from old
 * settings. Texture fills store only a reference, so those cases need the global GPTextures() list
 * to hold "Streifen", "Rot" and "blau" before the test body runs.
 */
#include "fills/plain_fills.h"
#include "pictures/bild_basis.h"
#include "tests/fills/fills_test_support.h"

#include "platform/gdiplus/gp_path.h"

using namespace fillstest;

namespace {

using PlainFillsTest = ListsFixture;

// The stream begins with the kind code, from which ReadFillFromReader picks the type to build. The
// result comes back as the base type, so callers check Code before they cast. Passing atEnd lets a
// test notice bytes that were written but not read.
TFillPtr RoundTrip(const TFillBasic& fill, bool* atEnd = nullptr)
{
    const QByteArray bytes = Written([&](TWriter& w) { fill.WriteToWriter(w); });
    return ReadBack(
        bytes, 27, [](TReader& r) { return ReadFillFromReader(r); }, atEnd);
}

// Samples the centre of a 10 x 10 canvas. A fill that paints nothing leaves the canvas white, so
// 0xFFFFFFFF stands for "not drawn" in the tests below.
QRgb PaintedPixel(TFillBasic& fill)
{
    QImage image = Canvas(10, 10);
    {
        // The inner block destroys the graphics object before the pixel is read, so the painting
        // is finished by then.
        TGPGraphics graphics(&image);
        fill.Draw(graphics, TGPRectF(0, 0, 10, 10));
    }
    return image.pixel(5, 5);
}

} // namespace

TEST_F(PlainFillsTest, RoundTripOfEveryKind)
{
    bool atEnd = false;
    // The two colours differ in their alpha as well (0x80 and 0xFF), so a lost alpha byte would
    // show up.
    auto blend = TFillBlending::CreateWithColors(bfRectTL, 0x80112233, 0xFF445566);
    auto back = RoundTrip(*blend, &atEnd);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(back->Code, fillBlending);
    EXPECT_EQ(static_cast<TFillBlending&>(*back).Blend, blend->Blend);

    auto hatch = std::make_unique<TFillHatch>();
    hatch->Hatch = TGPHatchInfo(17, 0xFF010203, 0x40FFFFFF);
    back = RoundTrip(*hatch, &atEnd);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(back->Code, fillHatch);
    EXPECT_EQ(static_cast<TFillHatch&>(*back).Hatch, hatch->Hatch);

    auto texture = TFillTexture::CreateByName("Streifen", GPTextures());
    back = RoundTrip(*texture, &atEnd);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(back->Code, fillTexture);
    // Compares pointers: the reference must resolve to the list's own entry, not to a copy.
    EXPECT_EQ(static_cast<TFillTexture&>(*back).Texture, GPTextures().FindByName("Streifen"));

    testsupport::TempDir dir;
    QImage photo(8, 6, QImage::Format_RGB32);
    // One colour throughout, so the centre pixel is the same however the picture is scaled into
    // the rectangle.
    photo.fill(0xFF336699);
    WriteFile(dir.file("foto.png"), PngOf(photo));
    auto image = TFillImage::CreateFromFile(dir.file("foto.png"));
    image->Bild->BildFormat = bildKomplett;
    back = RoundTrip(*image, &atEnd);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(back->Code, fillImage);
    const TBildBasis& bild = *static_cast<TFillImage&>(*back).Bild;
    EXPECT_FALSE(bild.IsEmpty());
    EXPECT_EQ(bild.BildFormat, bildKomplett);
    // The picture was loaded by its full path, but only the bare file name is expected here.
    EXPECT_EQ(bild.DateiName, "foto.png");
    EXPECT_EQ(PaintedPixel(*back), 0xFF336699);

    EXPECT_TRUE(IsEmptyFill(RoundTrip(*EmptyFill(), &atEnd).get()));
    EXPECT_TRUE(atEnd);
}

TEST_F(PlainFillsTest, UnknownCodesReadAsTheSharedEmptyFillAndNothingMore)
{
    for (int32_t code : { 0, 5, 255, -1 }) {
        const QByteArray bytes = Written([&](TWriter& w) {
            w.WriteInteger(code);
            // A marker behind the code. If the reader took more than the code for an unknown kind,
            // the 77 would no longer be next.
            w.WriteInteger(int32_t(77));
        });
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        EXPECT_EQ(ReadFillFromReader(reader).get(), EmptyFill()) << code;
        EXPECT_EQ(reader.ReadInteger(), 77) << code;
    }
    // Only the low eight bits count: 0x104 is a hatch.
    const QByteArray hatch = Written([](TWriter& w) {
        // 0x104 is 256 + 4, and the low byte 4 selects the hatch. Its body has to follow, as the
        // reader goes on to load it.
        w.WriteInteger(int32_t(0x104));
        TGPHatchInfo().WriteToWriter(w);
    });
    EXPECT_EQ(ReadBack(hatch, 27, [](TReader& r) { return ReadFillFromReader(r); })->Code, fillHatch);
}

TEST_F(PlainFillsTest, CloneAssignAndSingleColour)
{
    // A TFillPtr can hold the shared empty fill itself, so releasing one must not destroy that
    // object.
    EXPECT_EQ(EmptyFill()->Clone().get(), EmptyFill());

    auto blend = TFillBlending::CreateWithColors(bfColor2, 0xFFFF0000, 0xFF00FF00);
    auto hatch = std::make_unique<TFillHatch>();
    const TGPHatchInfo before = hatch->Hatch;
    // Assigning between different kinds changes nothing, checked in both directions.
    hatch->Assign(*blend);
    EXPECT_EQ(hatch->Hatch, before);
    blend->Assign(*hatch);
    EXPECT_EQ(blend->Blend.Kind, bfColor2);

    TFillPtr copy = blend->Clone();
    // The clone must own its blend: setting its colour to 0 may not reach the original.
    static_cast<TFillBlending&>(*copy).Blend.Color1 = 0;
    EXPECT_EQ(blend->Blend.Color1, 0xFFFF0000);

    struct Case {
        TFillBasic* fill;
        bool single;
    };
    auto kind1 = TFillBlending::CreateWithColors(bfColor1, 1, 2);
    auto vertical = TFillBlending::CreateWithColors(bfVert, 1, 2);
    auto texture = std::make_unique<TFillTexture>();
    auto image = std::make_unique<TFillImage>();
    // bfColor1 and bfColor2 count as single although their two colours differ, because only one of
    // them is painted. The empty fill has no colour and does not count.
    const Case cases[] = { { kind1.get(), true }, { blend.get(), true }, { vertical.get(), false },
        { texture.get(), false }, { hatch.get(), false }, { image.get(), false }, { EmptyFill(), false } };
    for (const Case& c : cases)
        EXPECT_EQ(c.fill->IsSingleColor(), c.single) << int(c.fill->Code);
}

TEST_F(PlainFillsTest, DrawingOfTheKinds)
{
    auto blend = TFillBlending::CreateWithColors(bfColor2, 0xFFFF0000, 0xFF00FF00);
    EXPECT_EQ(PaintedPixel(*blend), 0xFF00FF00);
    auto hatch = std::make_unique<TFillHatch>();
    // The solid style covers the whole rectangle with the fore colour, so the sampled position
    // does not matter.
    hatch->Hatch = TGPHatchInfo(HatchStyleSolidColor, 0xFF0000FF, 0xFFFFFFFF);
    EXPECT_EQ(PaintedPixel(*hatch), 0xFF0000FF);
    EXPECT_EQ(PaintedPixel(*TFillTexture::CreateByName("ROT", GPTextures())), 0xFFFF0000);
    // A reference that matches no texture reads as "(Keine Textur)", which is middle grey.
    const QByteArray unknown = Written([](TWriter& w) {
        // A texture record by hand: kind code, checksum, size. The last two together identify the
        // texture.
        w.WriteInteger(int32_t(fillTexture));
        w.WriteInteger(int64_t(0xDEADBEEF));
        w.WriteInteger(int64_t(1234));
    });
    TFillPtr fill = ReadBack(unknown, 27, [](TReader& r) { return ReadFillFromReader(r); });
    EXPECT_EQ(static_cast<TFillTexture&>(*fill).Texture, DefaultTexture());
    EXPECT_EQ(PaintedPixel(*fill), 0xFF808080);
    EXPECT_EQ(PaintedPixel(*EmptyFill()), 0xFFFFFFFF);

    // Drawn into a path: only inside it.
    QImage image = Canvas(20, 20);
    {
        TGPGraphics graphics(&image);
        TGPGraphicsPath path;
        path.AddEllipse(TGPRectF(0, 0, 20, 20));
        blend->DrawInPath(graphics, TGPRectF(0, 0, 20, 20), path);
        blend->Draw(graphics, TGPRectF(0, 0, 0, 0)); // the clip is gone again
    }
    EXPECT_EQ(image.pixel(10, 10), 0xFF00FF00);
    // The circle has radius 10 around (10, 10). Pixel (1, 1) lies about 12 away, so it stays
    // white.
    EXPECT_EQ(image.pixel(1, 1), 0xFFFFFFFF);
}

TEST_F(PlainFillsTest, LineBrushRecordAssignAndVisibility)
{
    // A line brush carries a blend, a texture and a hatch at once, and Code says which one paints.
    // The record keeps all three, so the inactive ones are compared too.
    TFillLine line(bfHorz, 0xFF102030, 0xFF405060, true);
    line.Code = fillHatch;
    line.Hatch->Hatch = TGPHatchInfo(HatchStyleSolidColor, 0xFF00FF00, 0xFF000000);
    line.Texture->SetTextureName("blau", GPTextures());
    bool atEnd = false;
    const QByteArray bytes = Written([&](TWriter& w) { line.WriteToWriter(w); });
    auto back = ReadBack(
        bytes, 27, [](TReader& r) { return std::make_unique<TFillLine>(r); }, &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(back->Code, fillHatch);
    EXPECT_TRUE(back->Visible);
    EXPECT_EQ(back->Blending->Blend, line.Blending->Blend);
    EXPECT_EQ(back->Texture->Texture, GPTextures().FindByName("blau"));
    EXPECT_EQ(back->Hatch->Hatch, line.Hatch->Hatch);
    EXPECT_EQ(PaintedPixel(*back), 0xFF00FF00);

    // Starts with other values than the source, so the matches below can only come from Assign.
    TFillLine other(bfColor1, 0, 0, false);
    other.Assign(line);
    EXPECT_EQ(other.Code, fillHatch);
    EXPECT_EQ(other.Hatch->Hatch, line.Hatch->Hatch);
    other.Assign(*TFillBlending::CreateWithColors(bfColor1, 1, 1)); // not a line brush: ignored
    EXPECT_EQ(other.Code, fillHatch);

    other.Visible = false;
    EXPECT_EQ(PaintedPixel(other), 0xFFFFFFFF);
    other.Visible = true;
    other.Code = fillImage; // no kind of a line: paints nothing
    EXPECT_EQ(PaintedPixel(other), 0xFFFFFFFF);
    EXPECT_EQ(RemapOldFillKind(1), fillBlending);
    EXPECT_EQ(RemapOldFillKind(2), fillTexture);
    // 3 + 128 gives the same kind as 3 would: the high bit is ignored.
    EXPECT_EQ(RemapOldFillKind(3 + 128), fillImage);
    EXPECT_EQ(RemapOldFillKind(4), fillHatch);
    EXPECT_EQ(RemapOldFillKind(5), fillNone);
}

TEST_F(PlainFillsTest, OldSettingsAndClearSourceName)
{
    TOldHatchSettings old;
    old.Style = 5;
    // Red sits in the low byte here, so red and blue swap places and the alpha goes on top:
    // 0x0000FF with 0x80 becomes 0x80FF0000.
    old.Color1 = 0x0000FF; // red in window-toolkit order
    old.Alpha1 = 0x80;
    old.Color2 = 0xFF0000;
    old.Alpha2 = 0xFF;
    auto hatch = TFillHatch::CreateFromOldSettings(old);
    EXPECT_EQ(hatch->Hatch.Style, 5);
    EXPECT_EQ(hatch->Hatch.ForeColor, 0x80FF0000u);
    EXPECT_EQ(hatch->Hatch.BackColor, 0xFF0000FFu);

    TOldBlendSettings blend;
    blend.Color1 = 0x00FF00;
    blend.Color2 = 0x0000FF;
    blend.Kind = bfCircular;
    auto fill = TFillBlending::CreateFromOldSettings(blend);
    // Both colours come out opaque. Green reads the same in either byte order, so only Color2
    // proves the swap.
    EXPECT_EQ(fill->Blend, TBlendInfo(bfCircular, 0xFF00FF00, 0xFFFF0000));

    TFillImage image;
    image.Bild->Ordner = "/irgendwo/";
    image.Bild->DateiName = "bild.png";
    // Only the folder is cleared; the file name stays.
    image.ClearSourceName();
    EXPECT_TRUE(image.Bild->Ordner.isEmpty());
    EXPECT_EQ(image.Bild->DateiName, "bild.png");
}
