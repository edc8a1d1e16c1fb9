// The style list of a family and the contrast background of a text colour.

#include "base/gp_font_info.h"
#include "controls/font_style_lists.h"

#include <gtest/gtest.h>

namespace {

class FontStyleLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFontFactsReader([](const QString& name) {
            TFontFamilyFacts facts;
            if (name == QLatin1String("Voll"))
                facts.Styles = { true, true, true, true };
            else if (name == QLatin1String("Nur Kursiv"))
                facts.Styles = { false, false, true, false };
            return facts;
        });
    }
    void TearDown() override { SetFontFactsReader({}); }
};

TEST_F(FontStyleLists, OfferedStylesInTheirOrderAndStandardForNone)
{
    TFontStyleList list;
    ListFontFamilyStyles(QStringLiteral("Voll"), list);
    EXPECT_EQ(
        list, TFontStyleList({ { "Standard", 0 }, { "Fett", 1 }, { "Kursiv", 2 }, { "Fett Kursiv", 3 } }));
    ListFontFamilyStyles(QStringLiteral("Nur Kursiv"), list);
    EXPECT_EQ(list, TFontStyleList({ { "Kursiv", 2 } }));
    ListFontFamilyStyles(QStringLiteral("Nicht installiert"), list);
    EXPECT_EQ(list, TFontStyleList({ { "Standard", -1 } }));
}

TEST_F(FontStyleLists, ContrastBackgroundByBrightness)
{
    struct TCase {
        ARGB Color;
        ARGB Background;
    } const cases[] = {
        { 0xFF000000, 0xFFFFFFFF }, { 0xFFFFFFFF, 0xFF808080 },
        { 0xFFFFFF00, 0xFF808080 }, // yellow: 0.3 * 255 + 0.6 * 255
        { 0xFF0000FF, 0xFFFFFFFF }, // blue counts little
        { 0xFF00FFFF, 0xFFFFFFFF }, // cyan: 0.6 * 255 + 0.1 * 255 = 178.5
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QString::number(c.Color, 16).toStdString());
        EXPECT_EQ(ContrastBackgroundArgb(c.Color), c.Background);
    }
    // The threshold: 192 is light, 191 dark (grey 191 and 192 in all three channels).
    EXPECT_EQ(ContrastBackgroundArgb(0xFFC0C0C0), 0xFF808080u);
    EXPECT_EQ(ContrastBackgroundArgb(0xFFBFBFBF), 0xFFFFFFFFu);
    EXPECT_EQ(ContrastBrightness(0x00FFFF), 230); // window colour order: red in the low byte
}

} // namespace
