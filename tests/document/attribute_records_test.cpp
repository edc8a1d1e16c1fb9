#include "document/bild_info.h"
#include "document/feld_schatten.h"
#include "document/font_info.h"
#include "tests/document/document_test_support.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include <cmath>

#include "base/path_effects.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/test_support.h"

namespace {

using doctest::TBytesReader;
using doctest::Written;

TFontInfo SampleFont(ARGB color)
{
    TFontInfo font(QStringLiteral("Times New Roman"), color, 12.5f);
    font.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    font.Flag2 = true;
    font.Flag4 = true;
    return font;
}

TEST(FontInfo, RoundTripKeepsColourSizeBoldItalicAndFlags)
{
    for (const ARGB color : { ARGB(0xFF336699), ARGB(0x00000000), ARGB(0x7F102030), ARGB(0x80FFFFFF) }) {
        const TFontInfo written = SampleFont(color);
        TBytesReader in(Written([&](TWriter& w) { written.WriteToWriter(w); }), 17, 27);
        TFontInfo read;
        read.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.Name(), QStringLiteral("Times New Roman"));
        EXPECT_FLOAT_EQ(read.Size, 12.5f);
        EXPECT_EQ(read.Color, color);
        EXPECT_EQ(read.Style, fsBold | fsItalic); // underline and strike-out are not stored
        EXPECT_FALSE(read.Flag1);
        EXPECT_TRUE(read.Flag2);
        EXPECT_FALSE(read.Flag3);
        EXPECT_TRUE(read.Flag4);
    }
}

TEST(FontInfo, OpaqueColourTakesTheLongIntegerForm)
{
    const auto colourTag = [](ARGB color) {
        const TFontInfo font = SampleFont(color);
        TBytesReader in(Written([&](TWriter& w) { font.WriteToWriter(w); }), 17, 27);
        in.Reader().ReadString();
        in.Reader().ReadFloat();
        in.Reader().ReadBoolean();
        in.Reader().ReadBoolean();
        return in.Reader().NextValue();
    };
    EXPECT_EQ(colourTag(0xFF000000), vaInt64);
    EXPECT_EQ(colourTag(0x00123456), vaInt32);
}

TEST(FontInfo, MinorTwelveStoresWholePointsAndToolkitColours)
{
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteString(QStringLiteral("Arial"));
        w.WriteInteger(int32_t(14));
        w.WriteBoolean(false); // bold
        w.WriteBoolean(true); // italic
        w.WriteInteger(int32_t(0x0000FF)); // red in the window toolkit's order
        for (int i = 0; i < 4; ++i)
            w.WriteBoolean(i == 0);
    });
    TBytesReader in(bytes, 12, 12);
    TFontInfo font;
    font.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FLOAT_EQ(font.Size, 14);
    EXPECT_EQ(font.Style, fsItalic);
    EXPECT_EQ(font.Color, 0xFFFF0000u);
    EXPECT_TRUE(font.Flag1);
}

TEST(FontInfo, OldFormatHasColourBeforeStylesAndNoFlags)
{
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteString(QStringLiteral("Courier New"));
        w.WriteInteger(int32_t(9));
        w.WriteInteger(int32_t(0x00FF00));
        w.WriteBoolean(true);
        w.WriteBoolean(false);
    });
    TBytesReader in(bytes, 5, 5);
    TFontInfo font;
    font.Flag3 = true;
    font.ReadOldFormat(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(font.Name(), QStringLiteral("Courier New"));
    EXPECT_FLOAT_EQ(font.Size, 9);
    EXPECT_EQ(font.Color, 0xFF00FF00u);
    EXPECT_EQ(font.Style, fsBold);
    EXPECT_TRUE(font.Flag3); // untouched
}

TEST(FontInfo, AssignCopiesFlagsOnlyFromAFontInfo)
{
    const TFontInfo source = SampleFont(0xFF112233);
    TFontInfo target;
    target.Assign(source);
    EXPECT_TRUE(target.Flag2);
    EXPECT_EQ(target.Color, 0xFF112233u);
    const TGPFontInfo plain(QStringLiteral("Arial"), 0xFF445566, 8);
    target.Assign(plain);
    EXPECT_FALSE(target.Flag2);
    EXPECT_FALSE(target.Flag4);
    EXPECT_EQ(target.Color, 0xFF445566u);
    target.Flag1 = true;
    target.Reset();
    EXPECT_FALSE(target.Flag1);
    EXPECT_EQ(target.Name(), QStringLiteral("Arial"));
}

TEST(FontInfo, AssignToFontRoundsThePointSize)
{
    TFontInfo font(QStringLiteral("Arial"), 0xFF0000FF, 11.5f);
    font.Style = fsBold;
    QFont qfont;
    TColor color = 0;
    font.AssignToFont(qfont, color);
    EXPECT_EQ(qfont.pointSize(), 12);
    EXPECT_TRUE(qfont.bold());
    EXPECT_FALSE(qfont.italic());
    EXPECT_EQ(color, 0xFF0000u); // blue in the toolkit's order
}

TEST(FeldSchatten, DefaultsOfANewField)
{
    const TFeldSchatten shadow;
    EXPECT_EQ(shadow.Kind, 0);
    EXPECT_EQ(shadow.Direction, 0);
    EXPECT_FLOAT_EQ(shadow.Width, 20);
    EXPECT_EQ(shadow.ShadowColor, 0xCC808080u);
    EXPECT_EQ(shadow.GlowColor, 0xCCC0C0C0u);
    EXPECT_EQ(shadow.GradientColor, 0xFF0000FFu);
    EXPECT_FALSE(shadow.HardShadow);
}

TEST(FeldSchatten, RecordInItsOrderAndBack)
{
    TFeldSchatten shadow;
    shadow.Kind = 2;
    shadow.Direction = 3;
    shadow.Width = 35.5f;
    shadow.ShadowColor = 0x10203040;
    shadow.GlowColor = 0xFFFFFF00;
    shadow.GradientColor = 0x00000000;
    shadow.HardShadow = true;
    const QByteArray bytes = Written([&](TWriter& w) { shadow.WriteToWriter(w); });
    const QByteArray byHand = Written([](TWriter& w) {
        w.WriteInteger(int32_t(2));
        w.WriteInteger(int32_t(3));
        w.WriteFloat(35.5);
        w.WriteInteger(int64_t(0x10203040));
        w.WriteInteger(int64_t(0xFFFFFF00));
        w.WriteInteger(int64_t(0));
        w.WriteBoolean(true);
    });
    EXPECT_EQ(bytes, byHand);
    TBytesReader in(bytes, 17, 27);
    TFeldSchatten read;
    read.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.Kind, 2);
    EXPECT_EQ(read.Direction, 3);
    EXPECT_FLOAT_EQ(read.Width, 35.5f);
    EXPECT_EQ(read.ShadowColor, 0x10203040u);
    EXPECT_EQ(read.GlowColor, 0xFFFFFF00u);
    EXPECT_EQ(read.GradientColor, 0u);
    EXPECT_TRUE(read.HardShadow);
    TFeldSchatten copy;
    copy.Assign(read);
    EXPECT_EQ(copy.GlowColor, 0xFFFFFF00u);
}

QImage PaintShadow(uint8_t kind, uint8_t direction, bool hard)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFF);
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(50, 50, 100, 100));
    TFeldSchatten shadow;
    shadow.Kind = kind;
    shadow.Direction = direction;
    shadow.HardShadow = hard;
    shadow.ShadowColor = 0xFF000000;
    {
        TGPGraphics graphics(&image);
        shadow.Paint(graphics, path, 0);
        // The state is handed back as it was.
        EXPECT_FALSE(graphics.IsClipEmpty());
        EXPECT_TRUE(graphics.IsVisible(100, 100));
    }
    return image;
}

TEST(FeldSchatten, PaintsOutsideTheOutlineOnlyAndNothingWithoutAKind)
{
    for (const uint8_t kind : { 0, 4 }) {
        const QImage image = PaintShadow(kind, 0, false);
        for (const QPoint p : { QPoint(45, 100), QPoint(160, 160), QPoint(100, 100) })
            EXPECT_EQ(image.pixel(p), 0xFFFFFFFFu) << int(kind);
    }
    for (const uint8_t kind : { 2, 3 }) {
        const QImage image = PaintShadow(kind, 0, false);
        testsupport::SaveArtifact(image, QStringLiteral("feld_schatten_%1").arg(kind));
        EXPECT_NE(image.pixel(45, 100), 0xFFFFFFFFu) << int(kind);
        for (int y = 51; y < 149; y += 7)
            for (int x = 51; x < 149; x += 7)
                ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu) << int(kind) << " " << x << "," << y;
    }
    const struct {
        uint8_t Direction;
        QPoint Shadowed, Free;
    } shadows[] = {
        { 0, { 160, 160 }, { 40, 40 } },
        { 1, { 40, 160 }, { 160, 40 } },
        { 2, { 40, 40 }, { 160, 160 } },
        { 3, { 160, 40 }, { 40, 160 } },
    };
    for (const auto& s : shadows) {
        const QImage image = PaintShadow(1, s.Direction, true);
        EXPECT_NE(image.pixel(s.Shadowed), 0xFFFFFFFFu) << int(s.Direction);
        EXPECT_EQ(image.pixel(s.Free), 0xFFFFFFFFu) << int(s.Direction);
        EXPECT_EQ(image.pixel(100, 100), 0xFFFFFFFFu);
    }
}

TEST(FeldSchatten, HostileWidthsAreReadWithinTheDialogRangeAndPaint)
{
    const struct {
        double Stored;
        REAL Width;
    } cases[] = { { 1e9, 500 }, { 2147483648.0, 500 }, { std::nan(""), 20 }, { INFINITY, 20 },
        { -INFINITY, 20 }, { -3, 2 }, { 0, 2 }, { 35.5, 35.5f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        for (uint8_t kind : { 1, 2, 3 }) {
            const QByteArray bytes = Written([&](TWriter& w) {
                w.WriteInteger(int32_t(kind));
                w.WriteInteger(int32_t(0));
                w.WriteFloat(c.Stored);
                for (int64_t color : { 0xFF000000LL, 0xFFFFC000LL, 0xFF0000FFLL })
                    w.WriteInteger(color);
                w.WriteBoolean(false);
            });
            TBytesReader in(bytes, 17, 27);
            TFeldSchatten shadow;
            shadow.ReadFromReader(in.Reader());
            EXPECT_TRUE(in.AtEnd());
            EXPECT_FLOAT_EQ(shadow.Width, c.Width);
            // Written back as read.
            TBytesReader again(Written([&](TWriter& w) { shadow.WriteToWriter(w); }), 17, 27);
            TFeldSchatten back;
            back.ReadFromReader(again.Reader());
            EXPECT_FLOAT_EQ(back.Width, c.Width);

            QImage image(200, 200, QImage::Format_ARGB32);
            image.fill(0xFFFFFFFF);
            TGPGraphicsPath path;
            path.AddRectangle(TGPRectF(50, 50, 100, 100));
            {
                TGPGraphics graphics(&image);
                const uint64_t before = PathEffectSteps();
                shadow.Paint(graphics, path, 0);
                EXPECT_LE(PathEffectSteps() - before, 255u) << int(kind);
            }
            EXPECT_EQ(image.pixel(100, 100), 0xFFFFFFFFu) << int(kind);
        }
    }
}

TEST(BildInfo, StoresTheVignetteWithThePicture)
{
    TBildInfo picture;
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_FALSE(picture.IsPrivat());
    picture.VerlBreite = 0.4f;
    picture.VerlAnders = false;
    const QByteArray withVignette = Written([&](TWriter& w) { picture.WriteToWriter(w); });
    const QByteArray without = Written([&](TWriter& w) { picture.TBildBasis::WriteToWriter(w, false); });
    EXPECT_GT(withVignette.size(), without.size());
    TBytesReader in(withVignette, 17, 27);
    TBildInfo read;
    read.ReadFromReader(in.Reader(), 27);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FLOAT_EQ(read.VerlBreite, 0.4f);
    EXPECT_FALSE(read.VerlAnders);
}

} // namespace
