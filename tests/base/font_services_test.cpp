#include "base/font_services.h"

#include <gtest/gtest.h>

namespace {

TEnumFontFace Face(const char* name, uint8_t pitchAndFamily, uint8_t charSet = ANSI_CHARSET,
    uint32_t type = TRUETYPE_FONTTYPE)
{
    return { QString::fromUtf8(name), pitchAndFamily, charSet, type };
}

} // namespace

TEST(FontServices, ClassListKeepsTrueTypeFacesOnceSortedWithSymbolClass)
{
    const uint8_t tt = TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH;
    const TFontClassList list = FontClassListOf({
        Face("zapf", tt | FF_DECORATIVE),
        Face("Symbolik", tt | FF_ROMAN, SYMBOL_CHARSET),
        Face("Symbolik", tt | FF_ROMAN, ANSI_CHARSET), // same family, other character set
        Face("@Vertikal", tt | FF_SWISS),
        Face("Bitmap", TMPF_FIXED_PITCH | FF_SWISS, ANSI_CHARSET, 0),
        Face("Antiqua", tt | FF_ROMAN),
        Face("Kursiv Schrift", tt | FF_SCRIPT),
    });
    const TFontClassList expected = { { "Antiqua", fcRoman }, { "Kursiv Schrift", fcScript },
        { "Symbolik", fcSymbol }, { "zapf", fcDecorative } };
    EXPECT_EQ(list, expected);
}

TEST(FontServices, InstalledListsClassifySerifSansAndMonospace)
{
    const QStringList& names = GetFontNameList();
    for (const char* family : { "Liberation Sans", "Liberation Serif", "Liberation Mono" })
        EXPECT_TRUE(names.contains(QString::fromLatin1(family))) << family;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }));
    EXPECT_EQ(GetFontClass("Liberation Serif"), fcRoman);
    EXPECT_EQ(GetFontClass("liberation sans"), fcSwiss);
    EXPECT_EQ(GetFontClass("Liberation Mono"), fcModern);
    EXPECT_EQ(GetFontClass("Keine Solche Schrift"), fcDontCare);
}

TEST(FontServices, FillFontListFiltersByClassAndAlwaysAddsTheCurrentFace)
{
    TFontClassList list = { { "alt", 1 } };
    FillFontList(list, 0, "Liberation Sans");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0], (TFontClassEntry { "Liberation Sans", fcSwiss }));

    FillFontList(list, 1 << fcModern, "Liberation Serif");
    bool haveSerif = false;
    for (const TFontClassEntry& e : list) {
        EXPECT_TRUE(e.FontClass == fcModern || e.Name == "Liberation Serif") << e.Name.toStdString();
        haveSerif |= e.Name == "Liberation Serif";
    }
    EXPECT_TRUE(haveSerif);
    EXPECT_GE(list.size(), 2);

    FillFontList(list, 127, QString());
    EXPECT_EQ(list.size(), GetFontClassList().size());
}

TEST(FontServices, FontHeightForMetricMapModes)
{
    TCanvasFont font;
    font.SetSize(12);
    EXPECT_EQ(font.Height, -16);
    TCanvasFont tenth = font, hundredth = font, other = font;
    SetFontHeightForMapMode(tenth, 2);
    SetFontHeightForMapMode(hundredth, 3);
    SetFontHeightForMapMode(other, 1);
    EXPECT_EQ(tenth.Height, -42); // 12 x 254 / 72 = 42.33
    EXPECT_EQ(hundredth.Height, -423);
    EXPECT_EQ(other.Height, -16);

    TFontCanvas printer;
    SetPrinterCanvasFont(printer, font, 2);
    EXPECT_EQ(printer.Font.Height, -42);
}

TEST(FontServices, LogFontOfAToolkitFont)
{
    TCanvasFont font;
    font.Name = "default";
    font.Style = fsBold | fsItalic | fsStrikeOut;
    font.Pitch = fpFixed;
    font.Height = -20;
    TLogFontA lf;
    GetLogFontOfFont(font, lf);
    EXPECT_EQ(lf.FaceName, LogFontFaceName(DefaultFontName()));
    EXPECT_EQ(lf.Height, -20);
    EXPECT_EQ(lf.Weight, FW_BOLD);
    EXPECT_EQ(lf.Italic, 1);
    EXPECT_EQ(lf.Underline, 0);
    EXPECT_EQ(lf.StrikeOut, 1);
    EXPECT_EQ(lf.Quality, PROOF_QUALITY);
    EXPECT_EQ(lf.PitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(lf.Escapement, 0);
}

TEST(FontServices, RotatedFontIsSelectedTurnedForMirroredMappingsAndRestored)
{
    TFontCanvas canvas;
    canvas.Font.Name = "Liberation Sans";
    canvas.Font.Color = 0x0000FF; // red in the toolkit's byte order
    TCanvasFont font = canvas.Font;
    font.Color = 0x00FF00;

    auto previous = SelectRotatedFont(canvas, &font, 900);
    ASSERT_TRUE(canvas.DC.CurrentFont());
    EXPECT_EQ(canvas.DC.CurrentFont()->LogFont().Escapement, 900);
    EXPECT_EQ(canvas.DC.TextColor() & 0xFFFFFF, 0x00FF00u);
    RestoreCanvasFont(canvas, previous);
    ASSERT_TRUE(canvas.DC.CurrentFont());
    EXPECT_EQ(canvas.DC.CurrentFont()->LogFont().Escapement, 0);
    EXPECT_EQ(canvas.DC.TextColor() & 0xFFFFFF, 0xFF0000u);

    canvas.DC.ViewportExtX = canvas.DC.ViewportExtY = -1;
    previous = SelectRotatedFont(canvas, &font, 900);
    EXPECT_EQ(canvas.DC.CurrentFont()->LogFont().Orientation, 2700);
    RestoreCanvasFont(canvas, previous);

    // No font: nothing is selected and the canvas font's own comes back.
    const auto own = SelectRotatedFont(canvas, nullptr, 450);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->LogFont().FaceName, QByteArray("Liberation Sans"));
    EXPECT_EQ(canvas.DC.CurrentFont(), own);
}
