// The Windows symbol faces, which are not installed here, drawn through their code maps.

#include "platform/filer/cp1252.h"
#include "platform/gdi/font_enum.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_font_symbols.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_string_format.h"
#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

// Asks GetGlyphOutline twice, as its protocol wants: with no buffer it gives the byte count and
// the metrics, with a buffer of that size it copies the outline. GDI_ERROR and a count of 0 both
// end as an empty vector, so a caller cannot tell a failure from a blank glyph. The metrics are
// handed over even when there is no outline, which the tests of blank codes depend on.
std::vector<uint8_t> NativeOutline(const TGdiFont& font, char32_t ch, TGlyphMetrics* metrics = nullptr)
{
    TGlyphMetrics gm;
    const uint32_t size = font.GetGlyphOutline(ch, GGO_NATIVE, &gm, 0, nullptr, nullptr);
    std::vector<uint8_t> bytes(size == GDI_ERROR ? 0 : size);
    if (!bytes.empty())
        font.GetGlyphOutline(ch, GGO_NATIVE, &gm, uint32_t(bytes.size()), bytes.data(), nullptr);
    if (metrics)
        *metrics = gm;
    return bytes;
}

// Both ends of the loops are inclusive because QRect::bottom() and right() name the last row and
// column inside. The area must lie within the image, since each position is read without a bounds
// check.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++dark;
    return dark;
}

class SymbolFaces : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running. One installed face out
    // of the whole map list is enough to skip a test, even one that uses other faces.
    void SetUp() override
    {
        for (const QString& face : SymbolMapNames())
            if (QFontDatabase::hasFamily(face))
                GTEST_SKIP() << face.toStdString() << " is installed and draws as itself";
        // Symbola supplies the reference glyphs and metrics for the comparisons below, so without
        // it there is nothing to measure against.
        if (!QFontDatabase::hasFamily(QStringLiteral("Symbola")))
            GTEST_SKIP() << "Symbola (fonts-symbola) is not installed";
    }
};

} // namespace

// Each case is checked at two levels: the code map must give the character, and the font must give
// the same outline bytes as Symbola gives for that character.
TEST_F(SymbolFaces, CodesStandForTheirSymbolsAndDrawTheSymbolsGlyph)
{
    // The fields are char32_t because some meanings, such as 0x1F549, do not fit in one UTF-16
    // unit.
    const struct {
        const char* face;
        char32_t code;
        char32_t meaning;
    } cases[] = {
        { "Wingdings", 0x4A, 0x263A }, // smiling face
        { "Wingdings", 0x59, 0x2721 }, // star of David
        { "Wingdings", 0xFC, 0x2714 }, // check mark
        { "Wingdings", 0x5C, 0x1F549 }, // om, outside the basic plane
        { "Symbol", 0x61, 0x3B1 }, // alpha
        { "Symbol", 0xE5, 0x2211 }, // summation
        { "Symbol", 0xA9, 0x2665 }, // heart
        { "Webdings", 0x21, 0x1F577 }, // spider
        { "Webdings", 0x61, 0x2714 }, // check mark
        { "Webdings", 0xFF, 0x1F54A }, // dove
        { "Wingdings 2", 0x52, 0x2611 }, // ballot box with check
        { "Wingdings 3", 0x70, 0x25B2 }, // black up-pointing triangle
    };
    const TGdiFont symbola(LogFontOf(QStringLiteral("Symbola"), -64));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.code));
        // The name goes in upper-cased here and as written in the next test, so the lookup has to
        // find the map for both spellings.
        const TSymbolMap* map = SymbolMapOf(QString::fromLatin1(c.face).toUpper());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(SymbolMapCharacter(*map, c.code), c.meaning);
        // The second form of a code lies in the private use area: 0x4A is also reached as 0xF04A.
        EXPECT_EQ(SymbolMapCharacter(*map, 0xF000 + c.code), c.meaning);

        const TGdiFont font(LogFontOf(QString::fromLatin1(c.face), -64));
        ASSERT_TRUE(font.IsValid());
        EXPECT_TRUE(font.IsSymbol());
        // The font keeps the name it was asked for, although its glyphs are Symbola's.
        EXPECT_EQ(font.FamilyName(), QString::fromLatin1(c.face));
        // Typed as the code or as the code in the private area: the outline of the character
        // it stands for, at the asked em.
        const std::vector<uint8_t> expected = NativeOutline(symbola, c.meaning);
        // Without this check, two failed calls would compare equal as two empty vectors.
        ASSERT_FALSE(expected.empty());
        // Comparing bytes works because both fonts were made with the same height of -64, so equal
        // glyphs have equal coordinates.
        EXPECT_EQ(NativeOutline(font, c.code), expected);
        EXPECT_EQ(NativeOutline(font, 0xF000 + c.code), expected);
    }
}

// A code without a symbol maps to 0. It must still behave as a blank glyph with a width, so that
// the text around it is not shifted or given a substitute glyph.
TEST_F(SymbolFaces, CodesThatStandForNothingHaveNoOutlineButKeepTheirPlace)
{
    const struct {
        const char* face;
        char32_t code;
    } cases[] = { { "Wingdings", 0x7F }, { "Wingdings", 0xFF }, { "Symbol", 0x80 }, { "Symbol", 0xF0 },
        { "Wingdings 2", 0xFA }, { "Wingdings 3", 0xF5 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.code));
        const TGdiFont font(LogFontOf(QString::fromLatin1(c.face), -64));
        EXPECT_EQ(SymbolMapCharacter(*SymbolMapOf(QString::fromLatin1(c.face)), c.code), 0u);
        TGlyphMetrics gm;
        EXPECT_TRUE(NativeOutline(font, c.code, &gm).empty());
        // A blank glyph reports a black box of 1 by 1, not 0 by 0, although its outline is empty.
        EXPECT_EQ(gm.gmBlackBoxX, 1u);
        EXPECT_EQ(gm.gmBlackBoxY, 1u);
        TGlyphMetrics space;
        // The returned outline is dropped; the call is made for the metrics of the space, whose
        // advance the unmapped codes must share.
        NativeOutline(font, 0x20, &space);
        // Rules out that the comparison with the space passes because both advances are zero.
        EXPECT_GT(gm.gmCellIncX, 0);
        EXPECT_EQ(gm.gmCellIncX, space.gmCellIncX);

        // No ink: neither a box nor a letter of another face.
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        TGdiDC dc;
        dc.SelectObject(CreateFontIndirect(font.LogFont()));
        {
            // The block ends the painter before the pixels are counted.
            QPainter painter(&image);
            dc.TextOut(painter, 20, 20, QString(QChar(char16_t(c.code))));
        }
        EXPECT_EQ(DarkPixels(image, image.rect()), 0);
    }
    // Characters that are no codes of the face draw nothing either.
    const TGdiFont wingdings(LogFontOf(QStringLiteral("Wingdings"), -64));
    // The map works in one direction: 0x263A is what code 0x4A stands for, but it is not itself a
    // code of the face.
    EXPECT_TRUE(NativeOutline(wingdings, 0x263A).empty());

    // The codes that stand for symbols ink where the symbols' outlines lie.
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    TGdiDC dc;
    dc.SelectObject(CreateFontIndirect(wingdings.LogFont()));
    {
        QPainter painter(&image);
        // J and Y are mapped and 0x7F between them is not, so the blank must hold its place inside
        // a run. The hex escape stops before Y because Y is no hex digit; a letter from A to F
        // there would be taken into it.
        dc.TextOut(painter, 20, 20, QStringLiteral("J\x7FY"));
    }
    testsupport::SaveArtifact(image, QStringLiteral("symbol_face_text_out"));
    double width = 0;
    // TextOutline puts the baseline at y = 0 while TextOut was given the top left corner, so the
    // outline moves down by the ascent as well as by the 20 pixels of the position.
    const QRectF ink = wingdings.TextOutline(QStringLiteral("J\x7FY"), &width)
                           .boundingRect()
                           .translated(20, 20 + wingdings.GetTextMetrics().tmAscent);
    // A fifth of the box is a low bar on purpose of its shape: the box also spans the empty place
    // of 0x7F and the white inside the symbols.
    EXPECT_GT(DarkPixels(image, ink.toAlignedRect()), 0.2 * ink.width() * ink.height());
    // Equal counts mean that no dark pixel lies outside the outline's box, grown by one pixel on
    // each side for edge rounding.
    EXPECT_EQ(DarkPixels(image, image.rect()), DarkPixels(image, ink.toAlignedRect().adjusted(-1, -1, 1, 1)));
}

TEST_F(SymbolFaces, MetricsComeFromTheDrawingFontAndThereIsNoKerning)
{
    const TGdiFont symbola(LogFontOf(QStringLiteral("Symbola"), -100));
    const TGdiFont wingdings(LogFontOf(QStringLiteral("Wingdings"), -100));
    const TTextMetric a = symbola.GetTextMetrics(), w = wingdings.GetTextMetrics();
    // The line metrics must be those of the font that supplies the glyphs, or the symbols would
    // sit wrongly in their line; the character set below still has to say symbol.
    EXPECT_EQ(w.tmAscent, a.tmAscent);
    EXPECT_EQ(w.tmDescent, a.tmDescent);
    EXPECT_EQ(w.tmCharSet, SYMBOL_CHARSET);
    EXPECT_TRUE(w.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_NEAR(wingdings.EmHeight(), 100, 1e-9);
    EXPECT_TRUE(wingdings.GetKerningPairs().empty());

    // Set as text, each code advances by its symbol's width.
    TGlyphMetrics face, star;
    // Only the advances are wanted here, so the outlines are dropped.
    NativeOutline(symbola, 0x263A, &face);
    NativeOutline(symbola, 0x2721, &star);
    double width = 0;
    const QPainterPath outline = wingdings.TextOutline(QStringLiteral("JY"), &width);
    // Rounding to whole pixels can shift each of the two advances by up to half a pixel, which
    // makes 1.0 for the pair.
    EXPECT_NEAR(width, face.gmCellIncX + star.gmCellIncX, 1.0); // cell increments are rounded
    EXPECT_FALSE(outline.isEmpty());
}

TEST_F(SymbolFaces, AddStringSetsTwoSmilingFacesAtTheAskedEm)
{
    const TGPFontFamily wingdings(QStringLiteral("Wingdings"));
    ASSERT_TRUE(wingdings.IsAvailable());
    QString name;
    wingdings.GetFamilyName(name);
    EXPECT_EQ(name, "Wingdings");
    const TGPFont font(&wingdings, 40, FontStyleBold, UnitPixel);
    EXPECT_EQ(const_cast<TGPFont&>(font).GetLastStatus(), Ok);

    const TGPFontFamily symbola(QStringLiteral("Symbola"));
    // Two sizes show that the path scales with the em. The tolerance scales too: 0.05 at 50 and
    // 0.2 at 200.
    for (REAL em : { 50.0f, 200.0f }) {
        TGPGraphicsPath faces, reference;
        ASSERT_EQ(faces.AddString(QStringLiteral("JJ"), &wingdings, FontStyleRegular, em, TGPPointF(0, 0),
                      TGPStringFormat::GenericTypographic()),
            Ok);
        // The reference path holds the character that J stands for, set twice with the same origin
        // and format, so the bounds can be compared directly.
        reference.AddString(QString::fromUtf8("\u263A\u263A"), &symbola, FontStyleRegular, em,
            TGPPointF(0, 0), TGPStringFormat::GenericTypographic());
        TGPGraphicsPathIterator it(&faces);
        int start = 0, end = 0, sections = 0;
        // NextMarker returns the number of points in the next section and 0 at the end. Two
        // sections mean one for each J, so the path must carry a marker between them.
        while (it.NextMarker(&start, &end) > 0)
            ++sections;
        EXPECT_EQ(sections, 2);
        TGPRectF got, want;
        faces.GetBounds(&got);
        reference.GetBounds(&want);
        // Measures the height against the em itself, 25 to 60 at an em of 50, because two empty
        // paths would agree with each other in the comparisons below.
        EXPECT_GT(got.Height, 0.5 * em);
        EXPECT_LT(got.Height, 1.2 * em);
        EXPECT_NEAR(got.X, want.X, 1e-3 * em);
        EXPECT_NEAR(got.Y, want.Y, 1e-3 * em);
        EXPECT_NEAR(got.Width, want.Width, 1e-3 * em);
        EXPECT_NEAR(got.Height, want.Height, 1e-3 * em);
    }
}

TEST_F(SymbolFaces, FacesAreListedAsTrueTypeSymbolFonts)
{
    const std::vector<TEnumFontFace> faces = EnumFontFamiliesEx();
    for (const QString& name : SymbolMapNames()) {
        SCOPED_TRACE(name.toStdString());
        // The checks inside the loop would pass unseen if the name were missing; the count catches
        // that as well as a face listed twice.
        int found = 0;
        for (const TEnumFontFace& face : faces) {
            if (face.FaceName != name)
                continue;
            ++found;
            EXPECT_EQ(face.CharSet, SYMBOL_CHARSET);
            EXPECT_EQ(face.FontType, uint32_t(TRUETYPE_FONTTYPE));
            EXPECT_TRUE(face.PitchAndFamily & TMPF_TRUETYPE);
        }
        EXPECT_EQ(found, 1);
    }
}

// One sheet per face: every code with its symbol above and its number beneath. Each code
// that stands for a visible character leaves ink in its cell; the others leave none.
TEST_F(SymbolFaces, SheetsOfAllCodesInkExactlyTheMappedCodes)
{
    // The 224 codes from 0x20 to 0xFF fill 16 columns by 14 rows exactly. The extra 24 pixels of
    // height are the strip for the face name.
    constexpr int kCell = 56, kColumns = 16, kRows = 14;
    const QFont label(QStringLiteral("DejaVu Sans"), 7);
    for (const QString& name : SymbolMapNames()) {
        SCOPED_TRACE(name.toStdString());
        const TSymbolMap& map = *SymbolMapOf(name);
        QImage sheet(kColumns * kCell, kRows * kCell + 24, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        std::vector<QRect> symbolAreas;
        {
            // The graphics object and the painter each get their own block, so the first is
            // finished with the sheet before the second opens it.
            TGPGraphics g(&sheet);
            g.SetPageUnit(UnitPixel);
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            const TGPFont font(name, 30, FontStyleRegular, UnitPixel);
            const TGPSolidBrush black(0xFF000000);
            for (int code = 0x20; code <= 0xFF; ++code) {
                // Code 0x4A is the 42nd after 0x20, so it goes to column 10 of row 2, with its
                // cell at x = 560 and y = 136. The labelling loop must use the same formula.
                const int column = (code - 0x20) % kColumns, row = (code - 0x20) / kColumns;
                const QRect cell(column * kCell, 24 + row * kCell, kCell, kCell);
                // Leaves out the grid lines and the number: the area covers rows 1 to 41 of the
                // cell and the number starts at row 43. Its blue is dark enough to be counted as
                // ink otherwise.
                symbolAreas.push_back(cell.adjusted(1, 1, -1, -14));
                g.DrawString(QString(QChar(char16_t(code))), &font,
                    TGPRectF(REAL(cell.x()), REAL(cell.y()), REAL(kCell), REAL(kCell - 12)), nullptr, &black);
            }
        }
        {
            QPainter painter(&sheet);
            painter.setFont(label);
            painter.setPen(QColor(80, 80, 80));
            painter.drawText(QRect(0, 0, sheet.width(), 24), Qt::AlignCenter, name);
            painter.setPen(QColor(0, 0, 200));
            for (int code = 0x20; code <= 0xFF; ++code) {
                const int column = (code - 0x20) % kColumns, row = (code - 0x20) / kColumns;
                const QRect cell(column * kCell, 24 + row * kCell, kCell, kCell);
                painter.drawText(cell.adjusted(0, kCell - 13, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                    QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
                painter.setPen(QColor(220, 220, 220));
                // A one-pixel pen draws the right and bottom lines just past the rectangle, so it
                // is made one smaller to stay inside its cell.
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
                painter.setPen(QColor(0, 0, 200));
            }
        }
        // Saved before the checks, so the picture exists when one of them fails.
        testsupport::SaveArtifact(sheet, QStringLiteral("symbol_face_") + QString(name).replace(' ', '_'));
        for (int code = 0x20; code <= 0xFF; ++code) {
            const char32_t meaning = SymbolMapCharacter(map, char32_t(code));
            // A code that stands for a space is mapped but leaves no ink, so it counts with the
            // unmapped ones.
            const bool visible = meaning != 0 && meaning != 0x20;
            EXPECT_EQ(DarkPixels(sheet, symbolAreas[size_t(code - 0x20)]) > 0, visible) << "code " << code;
        }
    }
}
