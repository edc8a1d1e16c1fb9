#include "base/colour_names.h"
#include "base/random.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(ColourNames, TableHoldsEveryColourOnce)
{
    const auto table = NamedColorTable();
    ASSERT_EQ(table.size(), 144u);
    QSet<uint32_t> values;
    QSet<QString> german;
    for (const TNamedColor& c : table) {
        values.insert(c.Rgb);
        german.insert(QString::fromUtf8(c.German));
    }
    EXPECT_EQ(values.size(), 144);
    EXPECT_EQ(german.size(), 144);

    struct Row {
        int Number;
        const char* German;
        const char* English;
        uint32_t Rgb;
    };
    const Row rows[] = {
        { 1, "Schwarz", "Black", 0x000000 },
        { 12, "Weiß", "White", 0xFFFFFF },
        { 16, "Gespenster-Weiß", "GhostWhite", 0xF8F8FF },
        { 18, "Dreckiges Weiß", "DirtyWhite", 0xEEEEEE },
        { 51, "Orange", "Orange", 0xFF8000 },
        { 67, "Burlywood", "Burlywood", 0xDED887 },
        { 81, "Mittleres Frühlingsgrün", "MediumSpringGreen", 0x00FA9A },
        { 128, "Indigo", "Inidigo", 0x4B0082 },
        { 131, "Orchidee (dunkel)", "DarkOrchid", 0x9932CC },
        { 144, "Mittleres Violettrot", "MediumVioletRed", 0xC71585 },
    };
    for (const Row& r : rows) {
        const TNamedColor& c = table[r.Number - 1];
        EXPECT_EQ(QString::fromUtf8(c.German), QString::fromUtf8(r.German)) << r.Number;
        EXPECT_STREQ(c.English, r.English);
        EXPECT_EQ(c.Rgb, r.Rgb) << r.Number;
    }
}

TEST(ColourNames, ListsAreBuiltInTheirOrder)
{
    const QList<TColorName>& german = BuildColorDisplayNameList();
    ASSERT_EQ(german.size(), 144);
    EXPECT_EQ(german[0].Name, "Schwarz");
    EXPECT_EQ(german[20].Name, "Rot");
    EXPECT_EQ(german[20].Color, 0x0000FFu); // red in the low byte
    EXPECT_EQ(&BuildColorDisplayNameList(), &german); // built once

    const QList<TColorName>& english = BuildColorNameList();
    ASSERT_EQ(english.size(), 144);
    EXPECT_EQ(english.first().Name, "AliceBlue");
    EXPECT_EQ(english.last().Name, "YellowGreen");
    for (qsizetype i = 1; i < english.size(); ++i)
        EXPECT_LT(english[i - 1].Name.compare(english[i].Name, Qt::CaseInsensitive), 0) << i;
}

TEST(ColourNames, DisplayNames)
{
    EXPECT_EQ(ColorToDisplayName(0xFFFFFF, false), QString::fromUtf8("Weiß"));
    EXPECT_EQ(ColorToDisplayName(0x32CD9A, false), QString::fromUtf8("Gelbgrün")); // 9ACD32 as TColor
    EXPECT_EQ(ColorToDisplayName(clNone, true), "(keine)");
    EXPECT_EQ(ColorToDisplayName(clDefault, true), "Automatisch");
    EXPECT_EQ(ColorToDisplayName(0x0F0A01, false), "<Ohne Namen>");
    EXPECT_EQ(ColorToDisplayName(0x0F0A01, true), "#010a0f");
    EXPECT_EQ(ColorToDisplayName(clWindowText, false), "Schwarz"); // system colours resolved
}

TEST(ColourNames, ConversionsAndLuminance)
{
    uint8_t r, g, b;
    ColorToRGBBytes(clWindowText, r, g, b);
    const TColor plain = ColorToRGB(clWindowText);
    EXPECT_EQ(RGBBytesToColor(r, g, b), plain);
    ColorToRGBBytes(RGBBytesToColor(1, 2, 3), r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);

    uint8_t h, s, v;
    RGBToHSV(255, 0, 0, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    RGBToHSV(0x80, 0x80, 0x80, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 128);
    RGBToHSV(0, 0, 255, h, s, v);
    EXPECT_EQ(h, 170); // 240 degrees
    RGBToHSV(255, 0, 128, h, s, v);
    EXPECT_EQ(h, 234); // 329.9 degrees

    const std::array<uint8_t, 3> colours[] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 },
        { 10, 200, 120 }, { 77, 77, 77 }, { 200, 30, 220 } };
    for (const auto& c : colours) {
        RGBToHSV(c[0], c[1], c[2], h, s, v);
        HSVToRGB(h, s, v, r, g, b);
        EXPECT_NEAR(r, c[0], 3);
        EXPECT_NEAR(g, c[1], 3);
        EXPECT_NEAR(b, c[2], 3);
    }
    EXPECT_EQ(HSVToColor(255, 255, 255), 0x0000FFu); // hue 360 counts as 0: red
    EXPECT_EQ(HSVToColor(0, 0, 99), 0x636363u);

    EXPECT_EQ(GetColorLuminance(0xFFFFFF), 255);
    EXPECT_EQ(GetColorLuminance(0x0000FF), 76);
    EXPECT_EQ(ColorLuminance(0xFF00FF00), 150);
    EXPECT_EQ(GetColorMaxChannel(0x203040), 0x40);
    EXPECT_EQ(BlendColorsPercent(0x000000, 0xFFFFFF, 50), 0x7F7F7Fu);
    EXPECT_EQ(BlendColorsPercent(0x102030, 0xFFFFFF, 0), 0x102030u);
    EXPECT_EQ(BlendColorsPercent(0x102030, 0xA0B0C0, 100), 0xA0B0C0u);
}

TEST(ColourNames, RandomColoursKeepTheirBrightnessClass)
{
    const uint32_t saved = RandomSeed();
    SetRandomSeed(99);
    struct Bounds {
        int Class, Low, High;
    };
    const Bounds table[] = { { 0, 0, 255 }, { 1, 192, 255 }, { 2, 128, 255 }, { 3, 64, 192 }, { 4, 0, 128 },
        { 5, 0, 64 }, { 0x85, 0, 64 }, { 9, 0, 255 } };
    for (const Bounds& t : table) {
        int low, high;
        BrightnessClassBounds(t.Class, low, high);
        EXPECT_EQ(low, t.Low) << t.Class;
        EXPECT_EQ(high, t.High) << t.Class;
        for (int i = 0; i < 50; ++i) {
            const TColor c = RandomColorOfBrightness(t.Class, false);
            const int lum = GetColorLuminance(c);
            ASSERT_GE(lum, low);
            ASSERT_LE(lum, high);
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            ASSERT_GT(std::abs(r - g), 32);
            ASSERT_GT(std::abs(r - b), 32);
            ASSERT_GT(std::abs(g - b), 32);
        }
    }
    SetRandomSeed(saved);

    QList<QPair<QString, int>> list { { "alt", 9 } };
    FillBrightnessFilterList(list);
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[0], qMakePair(QString::fromUtf8("Alle möglichen Farben"), 0));
    EXPECT_EQ(list[3], qMakePair(QString("nur Farben mit mittlerer Helligkeit"), 3));
    EXPECT_EQ(list[5], qMakePair(QString("nur sehr dunkle Farben"), 5));
}
