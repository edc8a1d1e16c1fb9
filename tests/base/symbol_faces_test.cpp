// The symbol faces that are not installed, as the font services and text fields see them.

#include "base/block_text.h"
#include "base/font_services.h"
#include "base/gp_font_info.h"
#include "base/my_graphics.h"
#include "platform/filer/cp1252.h"
#include "platform/gdiplus/gp_font_symbols.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>

namespace {

class SymbolFaceServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& face : SymbolMapNames())
            if (QFontDatabase::hasFamily(face))
                GTEST_SKIP() << face.toStdString() << " is installed and draws as itself";
    }
};

} // namespace

TEST_F(SymbolFaceServices, FacesAreOfferedAsSymbolFonts)
{
    TFontClassList symbols;
    FillFontList(symbols, 1 << fcSymbol, QString());
    for (const QString& name : SymbolMapNames()) {
        EXPECT_TRUE(GetFontNameList().contains(name)) << name.toStdString();
        EXPECT_EQ(GetFontClass(name), fcSymbol) << name.toStdString();
        EXPECT_TRUE(symbols.contains(TFontClassEntry { name, fcSymbol })) << name.toStdString();
    }
    // Their drawing fonts stay text fonts of their own.
    EXPECT_NE(GetFontClass(QStringLiteral("DejaVu Sans")), fcSymbol);
}

TEST_F(SymbolFaceServices, TextFieldFontKeepsTheFaceNameAndItsStyle)
{
    TGPFontInfo info(QStringLiteral("Wingdings"), 0xFF102030, 24);
    info.SetBold(true);
    info.UpdateFontFacts();
    EXPECT_EQ(info.FontClass, fcSymbol);
    EXPECT_TRUE(info.HasRegular && info.HasBold && info.HasItalic && info.HasBoldItalic);
    EXPECT_TRUE(info.GetBold()); // an old layout's bold symbols stay bold

    const std::unique_ptr<TGPFontInfo> copy = TGPFontInfo::CreateCopy(info);
    EXPECT_EQ(copy->Name(), "Wingdings");
    TLogFontA lf;
    copy->GetLogFont(lf);
    EXPECT_EQ(DecodeWindows1252(lf.FaceName), "Wingdings");
    const auto gdiFont = CreateFontIndirect(lf);
    EXPECT_EQ(DecodeWindows1252(gdiFont->LogFont().FaceName), "Wingdings");
    EXPECT_EQ(gdiFont->FamilyName(), "Wingdings");

    QImage image(10, 10, QImage::Format_ARGB32);
    TMyGraphics g(&image, false, true);
    const std::unique_ptr<TGPFont> font = copy->CreateGPFont(g);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetLastStatus(), Ok);
    QString family;
    font->Family().GetFamilyName(family);
    EXPECT_EQ(family, "Wingdings");

    // Its glyphs come as outlines, as block text reads them.
    const TGdiGlyphSource source(gdiFont);
    TGlyphData smile, blank;
    source.LoadGlyph(u'J', true, smile);
    source.LoadGlyph(0x7F, true, blank);
    EXPECT_GT(smile.Path->GetPointCount(), 8);
    EXPECT_GT(smile.Advance.X, 0);
    EXPECT_EQ(blank.Path->GetPointCount(), 0);
}

TEST_F(SymbolFaceServices, CanvasFontOfASymbolFaceDrawsItsSymbols)
{
    TFontCanvas canvas;
    canvas.Font.Name = QStringLiteral("Symbol");
    canvas.Font.Height = -40;
    TLogFontA lf;
    GetLogFontOfFont(canvas.Font, lf);
    EXPECT_EQ(DecodeWindows1252(lf.FaceName), "Symbol");
    const std::shared_ptr<TGdiFont> font = canvas.FontHandle();
    EXPECT_TRUE(font->IsMappedSymbolFace());
    EXPECT_EQ(font->GetTextMetrics().tmCharSet, SYMBOL_CHARSET);
    TGlyphMetrics gm;
    EXPECT_GT(font->GetGlyphOutline(U'a', GGO_NATIVE, &gm, 0, nullptr, nullptr), 0u); // alpha
}
