#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_region.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/gp_text.h"
#include "platform/gdiplus/gp_text_carriers.h"
#include "tests/test_support.h"

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

// Liberation Sans at an em of 2048 pixels: layout units are the face's design units.
constexpr REAL kDesignEm = 2048;

struct TextFixture : ::testing::Test {
    QImage image { 400, 200, QImage::Format_ARGB32 };
    TextFixture() { image.fill(Qt::white); }

    static REAL Width(
        const QString& text, const TGPStringFormat* format = TGPStringFormat::GenericTypographic())
    {
        QImage img(10, 10, QImage::Format_ARGB32);
        TGPGraphics g(&img);
        g.SetPageUnit(UnitPixel);
        TGPFont font(QStringLiteral("Arial"), kDesignEm, FontStyleRegular, UnitPixel);
        TGPRectF box;
        g.MeasureString(text, &font, TGPPointF(0, 0), format, &box);
        return box.Width;
    }

    static int MarkerSections(const TGPGraphicsPath& path)
    {
        TGPGraphicsPathIterator it(&path);
        int start = 0, end = 0, count = 0;
        while (it.NextMarker(&start, &end) > 0)
            ++count;
        return count;
    }
};

TEST_F(TextFixture, FamiliesResolveToMetricCompatibleFacesAndKeepTheirName)
{
    const struct {
        const char* name;
        const char* face;
    } cases[] = { { "Arial", "Liberation Sans" }, { "Times New Roman", "Liberation Serif" },
        { "Courier New", "Liberation Mono" } };
    for (const auto& c : cases) {
        TGPFontFamily family(QString::fromLatin1(c.name));
        EXPECT_TRUE(family.IsAvailable()) << c.name;
        EXPECT_EQ(family.ResolvedName(), QString::fromLatin1(c.face)) << c.name;
        QString name;
        family.GetFamilyName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        for (int style = 0; style < 4; ++style)
            EXPECT_TRUE(family.IsStyleAvailable(style)) << c.name << style;
    }
    TGPFontFamily arial(QStringLiteral("Arial"));
    EXPECT_EQ(arial.GetEmHeight(0), 2048);
    EXPECT_EQ(arial.GetCellAscent(0), 1854);
    EXPECT_EQ(arial.GetCellDescent(0), 434);
    EXPECT_EQ(arial.GetLineSpacing(0), 2355);
}

TEST_F(TextFixture, UnknownFamilyOffersNoStyleButStillDraws)
{
    TGPFontFamily family(QStringLiteral("Keine Solche Schrift 42"));
    EXPECT_FALSE(family.IsAvailable());
    EXPECT_EQ(family.GetLastStatus(), FontFamilyNotFound);
    for (int style = 0; style < 4; ++style)
        EXPECT_FALSE(family.IsStyleAvailable(style));
    TGPFont font(&family, 20, FontStyleRegular, UnitPixel);
    EXPECT_EQ(font.GetLastStatus(), FontFamilyNotFound);
    TGPGraphics g(&image);
    TGPSolidBrush black(0xFF000000);
    EXPECT_EQ(g.DrawString(QStringLiteral("X"), &font, TGPPointF(10, 10), nullptr, &black), Ok);
}

TEST_F(TextFixture, MeasureStringUsesDesignAdvancesAndFormatPadding)
{
    // Liberation Sans advances: "H" 1479, "i" 455.
    EXPECT_NEAR(Width(QStringLiteral("H")), 1479, 0.5);
    EXPECT_NEAR(Width(QStringLiteral("Hii")), 1479 + 2 * 455, 0.5);
    // Trailing spaces are not measured unless asked for.
    EXPECT_NEAR(Width(QStringLiteral("H  ")), 1479, 0.5);
    TGPStringFormat trailing(StringFormatFlagsMeasureTrailingSpaces);
    EXPECT_NEAR(Width(QStringLiteral("H "), &trailing), 1479 + 569 + 2048 / 3.0, 0.5);
    // The generic default format pads each side by one sixth of the em.
    EXPECT_NEAR(Width(QStringLiteral("H"), TGPStringFormat::GenericDefault()), 1479 + 2048 / 3.0, 0.5);
    // Kerning pairs come closer; ligature-forming pairs stay two characters wide.
    EXPECT_LT(Width(QStringLiteral("AV")), Width(QStringLiteral("A")) + Width(QStringLiteral("V")) - 50);
    EXPECT_NEAR(Width(QStringLiteral("fi")), Width(QStringLiteral("f")) + Width(QStringLiteral("i")), 0.5);
}

TEST_F(TextFixture, FontHeightFollowsUnitAndResolution)
{
    TGPFont font(QStringLiteral("Arial"), 10, FontStyleRegular, UnitPoint);
    EXPECT_NEAR(font.GetHeight(96.0f), 10 * 96 / 72.0 * 2355 / 2048, 1e-3);
    TGPGraphics g(&image);
    g.SetPageUnit(UnitMillimeter);
    EXPECT_NEAR(font.GetHeight(&g), 10 * 25.4 / 72 * 2355 / 2048, 1e-4);
}

TEST_F(TextFixture, WrappingBreaksAfterSpacesAndReportsFittedCharacters)
{
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    TGPFont font(QStringLiteral("Arial"), kDesignEm, FontStyleRegular, UnitPixel);
    const REAL word = Width(QStringLiteral("Haus"));
    TGPRectF box;
    int fitted = 0, lines = 0;
    // Room for one word and a bit more: two lines.
    g.MeasureString(QStringLiteral("Haus Haus"), &font, TGPRectF(0, 0, word * 1.5f, 0),
        TGPStringFormat::GenericTypographic(), &box, &fitted, &lines);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(fitted, 9);
    EXPECT_NEAR(box.Height, 2 * 2355, 0.5);
    EXPECT_NEAR(box.Width, word, 0.5);
    // A width narrower than any character still ends, one character per line.
    g.MeasureString(QStringLiteral("Haus"), &font, TGPRectF(0, 0, 1, 0),
        TGPStringFormat::GenericTypographic(), &box, &fitted, &lines);
    EXPECT_EQ(lines, 4);
    // A rectangle far larger than any count of lines still shows the text.
    g.MeasureString(
        QStringLiteral("Haus"), &font, TGPRectF(0, 0, 3.4e38f, 3.4e38f), nullptr, &box, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_NEAR(box.Height, 2355, 0.5);
    // Line feeds start new lines.
    g.MeasureString(
        QStringLiteral("a\r\nb\nc"), &font, TGPPointF(0, 0), TGPStringFormat::GenericTypographic(), &box);
    EXPECT_NEAR(box.Height, 3 * 2355, 0.5);
}

TEST_F(TextFixture, HeightLimitAndTrimming)
{
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    TGPFont font(QStringLiteral("Arial"), kDesignEm, FontStyleRegular, UnitPixel);
    TGPStringFormat format;
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(StringFormatFlagsLineLimit);
    const REAL word = Width(QStringLiteral("Haus"));
    TGPRectF box;
    int fitted = 0, lines = 0;
    g.MeasureString(QStringLiteral("Haus Haus Haus"), &font,
        TGPRectF(0, 0, word * 1.5f + 2048 / 3.0f, 2355 * 1.5f), &format, &box, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_LT(fitted, 14);
    EXPECT_GT(fitted, 4);
    // Without the line limit a partly visible line is shown.
    format.SetFormatFlags(0);
    g.MeasureString(QStringLiteral("Haus Haus Haus"), &font,
        TGPRectF(0, 0, word * 1.5f + 2048 / 3.0f, 2355 * 1.5f), &format, &box, &fitted, &lines);
    EXPECT_EQ(lines, 2);
    // A line that does not wrap is cut and ends with the ellipsis; by word it keeps whole words.
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    const TGPRectF oneLine(0, 0, word * 2 + 2048 / 3.0f, 0);
    g.MeasureString(QStringLiteral("Haus Haus Haus"), &font, oneLine, &format, &box, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_GT(fitted, 5);
    EXPECT_LT(fitted, 9);
    EXPECT_LE(box.Width, oneLine.Width + 0.5f);
    format.SetTrimming(StringTrimmingEllipsisWord);
    g.MeasureString(QStringLiteral("Haus Haus Haus"), &font, oneLine, &format, &box, &fitted, &lines);
    EXPECT_EQ(fitted, 5);
    EXPECT_NEAR(box.Width, word + Width(QString(QChar(0x2026))) + 2048 / 3.0f, 1);
}

TEST_F(TextFixture, CharacterRangesFollowAdvancesAndAlignment)
{
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    TGPFont font(QStringLiteral("Arial"), kDesignEm, FontStyleRegular, UnitPixel);
    TGPStringFormat format(*TGPStringFormat::GenericTypographic());
    const TGPCharacterRange ranges[] = { { 1, 2 }, { 0, 3 } };
    format.SetMeasurableCharacterRanges(2, ranges);
    TGPRegion regions[2];
    ASSERT_EQ(
        g.MeasureCharacterRanges(QStringLiteral("Hii"), &font, TGPRectF(1000, 0, 0, 0), &format, 2, regions),
        Ok);
    TGPRectF r;
    regions[0].GetBounds(&r, &g);
    EXPECT_NEAR(r.X, 1000 + 1479, 1);
    EXPECT_NEAR(r.Width, 2 * 455, 1);
    EXPECT_NEAR(r.Height, 2355, 1);
    format.SetAlignment(StringAlignmentFar);
    g.MeasureCharacterRanges(QStringLiteral("Hii"), &font, TGPRectF(1000, 0, 0, 0), &format, 2, regions);
    regions[1].GetBounds(&r, &g);
    EXPECT_NEAR(r.X + r.Width, 1000, 1);
    // A range past the text is refused.
    const TGPCharacterRange bad(2, 5);
    format.SetMeasurableCharacterRanges(1, &bad);
    EXPECT_EQ(g.MeasureCharacterRanges(QStringLiteral("Hii"), &font, TGPRectF(), &format, 1, regions),
        InvalidParameter);
}

TEST_F(TextFixture, AddStringGivesOneMarkedSectionPerVisibleCharacter)
{
    TGPFontFamily family(QStringLiteral("Arial"));
    const struct {
        const char* text;
        int sections;
    } cases[] = { { "fi", 2 }, { "ffl", 3 }, { "A B", 2 }, { "", 0 }, { "Öl\r\nx", 3 } };
    for (const auto& c : cases) {
        TGPGraphicsPath path;
        ASSERT_EQ(path.AddString(QString::fromUtf8(c.text), &family, FontStyleRegular, 100, TGPPointF(0, 0),
                      TGPStringFormat::GenericTypographic()),
            Ok);
        EXPECT_EQ(MarkerSections(path), c.sections) << c.text;
    }
    // The outline of "H" at em 2048 spans the glyph's design box.
    TGPGraphicsPath path;
    path.AddString(QStringLiteral("H"), &family, FontStyleRegular, kDesignEm, TGPPointF(0, 0),
        TGPStringFormat::GenericTypographic());
    TGPRectF bounds;
    path.GetBounds(&bounds);
    EXPECT_NEAR(bounds.Y + bounds.Height, 1854, 1); // baseline at the cell ascent
    EXPECT_NEAR(bounds.Height, 1409, 2); // cap height
}

TEST_F(TextFixture, DrawStringPaintsInsideMeasuredBoundsAndClipsToTheRectangle)
{
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    TGPFont font(QStringLiteral("Arial"), 40, FontStyleBold, UnitPixel);
    TGPSolidBrush black(0xFF000000);
    TGPStringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    const TGPRectF rect(0, 0, 400, 100);
    ASSERT_EQ(g.DrawString(QStringLiteral("Karte"), &font, rect, &centred, &black), Ok);
    testsupport::SaveArtifact(image, QStringLiteral("gp_text_centred"));
    TGPRectF box;
    g.MeasureString(QStringLiteral("Karte"), &font, rect, &centred, &box);
    EXPECT_NEAR(box.X + box.Width / 2, 200, 0.5);
    EXPECT_NEAR(box.Y + box.Height / 2, 50, 0.5);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) < 128)
                (box.Contains(x + 0.5f, y + 0.5f) ? inside : outside)++;
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // Clipped to a small rectangle unless NoClip.
    image.fill(Qt::white);
    g.DrawString(QStringLiteral("Karte"), &font, TGPRectF(0, 120, 30, 60), nullptr, &black);
    for (int y = 120; y < 180; ++y)
        for (int x = 31; x < 400; ++x)
            ASSERT_EQ(qRed(image.pixel(x, y)), 255) << x << "," << y;
    testsupport::SaveArtifact(image, QStringLiteral("gp_text_clipped"));
}

TEST_F(TextFixture, TabsAdvanceToMultiplesOfFourEms)
{
    const REAL step = 4 * kDesignEm;
    EXPECT_NEAR(Width(QStringLiteral("\tH")), step + 1479, 0.5);
    EXPECT_NEAR(Width(QStringLiteral("H\tH")), step + 1479, 0.5);
    EXPECT_NEAR(Width(QStringLiteral("H\t\tH")), 2 * step + 1479, 0.5);
}

} // namespace

TEST_F(TextFixture, EveryCharacterFindsAGlyphOrTheMissingBoxAndNoneEndsTheProgram)
{
    // Scripts no installed face may cover, unassigned and private code points, noncharacters,
    // lone surrogates (as a stored file can hold them), controls and joiners.
    const char32_t characters[] = { 0x0BA4, 0x0995, 0x0A15, 0x0A95, 0x0B15, 0x0C15, 0x0C95, 0x0D15, 0x0D9A,
        0x1780, 0x0710, 0x0780, 0x0378, 0xE000, 0xFFFF, 0x10FFFF, 0xD800, 0xDC00, 0x0007, 0x200D, 0xFFFD,
        0x1F468, 0x30000 };
    TGPFontFamily family(QStringLiteral("Arial"));
    for (int style = 0; style < 4; ++style) {
        const TFontFace& face = family.Face(style);
        for (char32_t ch : characters) {
            const TFaceGlyph drawn = GlyphWithFallback(face, style & 1, style & 2, ch);
            ASSERT_NE(drawn.Face, nullptr) << std::hex << uint(ch);
            EXPECT_TRUE(drawn.Face->IsValid()) << std::hex << uint(ch);
        }
    }
}

// A twin of a face names a block of the face's glyphs by the surrogate codes and draws each as the
// face does, so that a glyph put in from it is the same letter under a name of its own; its
// family is none a text can fall back on (no character reaches it).
TEST_F(TextFixture, FaceTwinNamesABlockOfGlyphsBySurrogateCodesAndDrawsThemAlike)
{
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPixelSize(1000);
    dejaVu.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont face = QRawFont::fromFont(dejaVu);
    if (face.familyName() != QStringLiteral("DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const QByteArray maxp = face.fontTable("maxp");
    ASSERT_GE(maxp.size(), 6);
    const quint32 glyphs = quint32(quint8(maxp[4])) << 8 | quint8(maxp[5]);
    const quint32 first = (glyphs - 1) / CarrierGlyphCount * CarrierGlyphCount; // the last block
    ASSERT_GT(first, 0u);
    const QByteArray twin = CarrierTwinData(face, first, ".DejaVuTwinOfTest", "DejaVuSans-TwinOfTest");
    ASSERT_FALSE(twin.isEmpty());
    ASSERT_GE(QFontDatabase::addApplicationFontFromData(twin), 0);
    QFont named(QStringLiteral(".DejaVuTwinOfTest"));
    named.setPixelSize(1000);
    named.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(named);
    ASSERT_EQ(raw.familyName(), QStringLiteral(".DejaVuTwinOfTest"));
    for (const quint32 glyph : { first, first + 7, glyphs - 1 }) {
        EXPECT_TRUE(raw.supportsCharacter(CarrierTwinCode(glyph, first))) << glyph;
        EXPECT_EQ(raw.pathForGlyph(glyph), face.pathForGlyph(glyph)) << glyph;
        EXPECT_EQ(raw.advancesForGlyphIndexes(QList<quint32> { glyph }), face.advancesForGlyphIndexes(QList<quint32> { glyph }));
    }
    EXPECT_FALSE(raw.supportsCharacter(CarrierTwinCode(glyphs, first))) << "a code beyond the face's glyphs";
    EXPECT_FALSE(raw.supportsCharacter(U'A'));
    EXPECT_TRUE(CarrierTwinData(face, 1u << 20, ".Beyond", "Beyond").isEmpty()) << "a block beyond the face's glyphs";
}

// The face kept for a script (the one found for its first character looked up) draws only what it
// has: a later character of the script that it lacks and another face has comes from that face,
// never as a box. "ꜰ" (U+A730) is DejaVu's and Symbola's, "ꞵ" (U+A7B5) Symbola's alone, both Latin;
// the field's Liberation Sans has neither.
TEST_F(TextFixture, AScriptsKeptFaceLeavesWhatItLacksToAFaceThatHasIt)
{
    const auto has = [](const char* family, char32_t ch) {
        QFont font(QString::fromLatin1(family));
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        return raw.familyName() == QString::fromLatin1(family) && raw.supportsCharacter(ch);
    };
    if (!has("DejaVu Sans", 0xA730) || has("DejaVu Sans", 0xA7B5) || !has("Symbola", 0xA7B5)
        || has("Liberation Sans", 0xA730) || has("Liberation Sans", 0xA7B5))
        GTEST_SKIP() << "the faces differ from Debian's";
    const TGPFontFamily family(QStringLiteral("Liberation Sans"));
    const TFontFace& face = family.Face(FontStyleRegular);
    for (const char32_t ch : { char32_t(0xA730), char32_t(0xA7B5) }) {
        const TFaceGlyph drawn = GlyphWithFallback(face, false, false, ch);
        EXPECT_NE(drawn.Glyph, 0u) << std::hex << uint(ch);
        EXPECT_TRUE(drawn.Face->Raw().supportsCharacter(ch)) << std::hex << uint(ch);
    }
    // And in a shaped line, after a mark that makes it one: every glyph has ink of its own face.
    const TShapedLine line(QString::fromUcs4(U"\uA730\u0301\uA7B5\u0301"), QStringLiteral("Liberation Sans"), face,
        false, false, false);
    ASSERT_TRUE(line.IsLaidOut());
    for (const TShapedGlyph& glyph : line.Glyphs(1))
        EXPECT_NE(glyph.Glyph, 0u);
}
