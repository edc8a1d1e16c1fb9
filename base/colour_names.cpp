#include "base/colour_names.h"

#include "base/random.h"
#include "base/rounding.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr TNamedColor ColorTable[] = {
    { "Schwarz", "Black", 0x000000 },
    { "Dunkles Schiefergrau", "DarkSlateGray", 0x2F4F4F },
    { "Mattes Grau", "DimGray", 0x696969 },
    { "Grau", "Gray", 0x808080 },
    { "Schiefergrau", "SlateGray", 0x708090 },
    { "Helles Schiefergrau", "LightSlateGray", 0x778899 },
    { "Dunkelgrau", "DarkGray", 0x555555 },
    { "Silbern", "Silver", 0xC0C0C0 },
    { "Gainsboro", "Gainsboro", 0xDCDCDC },
    { "Hellgrau", "LightGrey", 0xD3D3D3 },
    { "Weißer Rauch", "WhiteSmoke", 0xF5F5F5 },
    { "Weiß", "White", 0xFFFFFF },
    { "Blütenweiß", "FloralWhite", 0xFFFAF0 },
    { "Elfenbein", "Ivory", 0xFFFFF0 },
    { "Schneeweiß", "Snow", 0xFFFAFA },
    { "Gespenster-Weiß", "GhostWhite", 0xF8F8FF },
    { "Mittleres Grau", "MediumGray", 0xA9A9A9 },
    { "Dreckiges Weiß", "DirtyWhite", 0xEEEEEE },
    { "Kastanienbraun", "Maroon", 0x800000 },
    { "Dunkelrot", "DarkRed", 0x8B0000 },
    { "Rot", "Red", 0xFF0000 },
    { "Orangerot", "OrangeRed", 0xFF4500 },
    { "Schamotte", "Firebrick", 0xB22222 },
    { "Karmesinrot", "Crimson", 0xDC143C },
    { "Tomatenrot", "Tomato", 0xFF6347 },
    { "Korallenrot", "Coral", 0xFF7F50 },
    { "Indian-Red", "IndianRed", 0xCD5C5C },
    { "Salmrot", "Salmon", 0xFA8072 },
    { "Dunkles Salmrot", "DarkSalmon", 0xE9967A },
    { "Helles Salmrot", "LightSalmon", 0xFFA07A },
    { "Helles Korallenrot", "LightCoral", 0xF08080 },
    { "Rostbraun", "RosyBrown", 0xBC8F8F },
    { "Leichtrosa", "MistyRose", 0xFFE4E1 },
    { "Blassrosa", "LavenderBlush", 0xFFF0F5 },
    { "Sattelbraun", "SaddleBrown", 0x8B4513 },
    { "Sienna", "Sienna", 0xA0522D },
    { "Braun", "Brown", 0xA52A2A },
    { "Schokoladenbraun", "Chocolate", 0xD2691E },
    { "Dunkles Goldgelb", "DarkGoldenrod", 0xB8860B },
    { "Peru", "Peru", 0xCD853F },
    { "Goldgelb", "Goldenrod", 0xDAA520 },
    { "Gelbbraun", "Tan", 0xD2B48C },
    { "Navajo-Weiß", "NavajoWhite", 0xFFDEAD },
    { "Weizen-Gelb", "Wheat", 0xF5DEB3 },
    { "Mokassin-Braun", "Moccasin", 0xFFE4B5 },
    { "Bisque", "Bisque", 0xFFE4C4 },
    { "Mandelfarben", "BlancedAlmond", 0xFFEBCD },
    { "Altweiß", "AntiqueWhite", 0xFAEBD7 },
    { "Beige", "Beige", 0xF5F5DC },
    { "Leinen", "Linen", 0xFAF0E6 },
    { "Orange", "Orange", 0xFF8000 },
    { "Dunkelorange", "DarkOrange", 0xFF8C00 },
    { "Hellorange", "LightOrange", 0xFFA500 },
    { "Sandbraun", "SandyBrown", 0xF4A460 },
    { "Gold", "Gold", 0xFFD700 },
    { "Khaki", "Khaki", 0xF0E68C },
    { "Gelb", "Yellow", 0xFFFF00 },
    { "Blasses Goldgelb", "PaleGoldenrod", 0xEEE8AA },
    { "Zitronen-Chiffon", "LemonChiffon", 0xFFFACD },
    { "Helles Goldgelb", "LightGoldenrodYellow", 0xFAFAD2 },
    { "Papaya", "PapayaWhip", 0xFFEFD5 },
    { "Zartpfirsich", "Peachpuff", 0xFFDAB9 },
    { "Maisgelb", "Cornsilk", 0xFFF8DC },
    { "Hellgelb", "LightYellow", 0xFFFFE0 },
    { "Altrosa", "Seashell", 0xFFF5EE },
    { "Hellbeige", "Oldlace", 0xFDF5E6 },
    { "Burlywood", "Burlywood", 0xDED887 },
    { "Dunkelkhaki", "DarkKhaki", 0xBDB76B },
    { "Dunkelgelb", "DarkYellow", 0xBFBF00 },
    { "Olive", "Olive", 0x808000 },
    { "Dunkelgrün", "DarkGreen", 0x006400 },
    { "Olivgrün", "OliveDrab", 0x6B8E23 },
    { "Dunkles Olivgrün", "DarkOliveGreen", 0x556B2F },
    { "Grün", "Green", 0x008000 },
    { "Waldgrün", "ForestGreen", 0x228B22 },
    { "Meeresgrün", "SeaGreen", 0x2E8B57 },
    { "Mittleres Meeresgrün", "MediumSeaGreen", 0x3CB371 },
    { "Dunkles Lindgrün", "LimeGreen", 0x32CD32 },
    { "Gelbgrün", "YellowGreen", 0x9ACD32 },
    { "Hellgrün", "LightGreen", 0x90EE90 },
    { "Mittleres Frühlingsgrün", "MediumSpringGreen", 0x00FA9A },
    { "Blassgrün", "PaleGreen", 0x98FB98 },
    { "Rasengrün", "LawnGreen", 0x7CFC00 },
    { "Lindgrün", "Lime", 0x00FF00 },
    { "Grüngelb", "GreenYellow", 0xADFF2F },
    { "Chartreuse", "Chartreuse", 0x7FFF00 },
    { "Frühlingsgrün", "SpringGreen", 0x00FF7F },
    { "Helles Lindgrün", "LightLime", 0x7FFF7F },
    { "Dunkles Meeresgrün", "DarkSeaGreen", 0x8FBC8B },
    { "Honigtau", "Honeydew", 0xF0FFF0 },
    { "Blasslila", "Lavender", 0xE6E6FA },
    { "Helles Minzgrün", "MintCream", 0xF5FFFA },
    { "Blassblau", "AliceBlue", 0xF0F8FF },
    { "Blaugrün", "Teal", 0x008080 },
    { "Dunkles Cyan", "DarkCyan", 0x008B8B },
    { "Kadetten Blau", "CadetBlue", 0x5F9EA0 },
    { "Helles Meeresgrün", "LightSeaGreen", 0x20B2AA },
    { "Mittleres Aquamarin", "MediumAquamarin", 0x66CDAA },
    { "Mittleres Türkis", "MediumTurquoise", 0x48D1CC },
    { "Türkis", "Turquoise", 0x40E0D0 },
    { "Dunkles Türkis", "DarkTurquoise", 0x00CED1 },
    { "Helles Himmelblau", "LightSkyBlue", 0x87CEFA },
    { "Himmelblau", "SkyBlue", 0x87CEEB },
    { "Aquamarin", "Aquamarine", 0x7FFFD4 },
    { "Cyan", "Cyan", 0x00FFFF },
    { "Mittleres Cyan", "MediumCyan", 0x00F0F0 },
    { "Blasstürkis", "PaleTurquoise", 0xAFEEEE },
    { "Helles Cyan", "LightCyan", 0xE0FFFF },
    { "Azurblau", "Azure", 0xF0FFFF },
    { "Mitternachtsblau", "MidnightBlue", 0x191970 },
    { "Marineblau", "Navy", 0x000080 },
    { "Dunkelblau", "DarkBlue", 0x00008B },
    { "Dunkles Schieferblau", "DarkSlateBlue", 0x483D8B },
    { "Mittleres Blau", "MediumBlue", 0x0000CD },
    { "Schieferblau", "SlateBlue", 0x6A5ACD },
    { "Stahlblau", "SteelBlue", 0x4682B4 },
    { "Blau", "Blue", 0x0000FF },
    { "Königsblau", "RoyalBlue", 0x4169E1 },
    { "Mittleres Schieferblau", "MediumSlateBlue", 0x7B68EE },
    { "Kornblumenblau", "CornflowerBlue", 0x6495ED },
    { "Hellblau", "LightBlue", 0xADD8E6 },
    { "Dodger Blau", "DodgerBlue", 0x1E90FF },
    { "Dunkles Himmelblau", "DeepSkyBlue", 0x00BFFF },
    { "Helles Stahlblau", "LightSteelBlue", 0xB0C4DE },
    { "Puderblau", "PowderBlue", 0xB0E0E6 },
    { "Mittleres Purpurrot", "MediumPurple", 0x9370DB },
    { "Blauviolett", "BlueViolet", 0x8A2BE2 },
    { "Indigo", "Inidigo", 0x4B0082 },
    { "Purpurrot", "Purple", 0x800080 },
    { "Dunkles Magenta", "DarkMagenta", 0x8B008B },
    { "Orchidee (dunkel)", "DarkOrchid", 0x9932CC },
    { "Dunkles Violett", "DarkViolet", 0x9400D3 },
    { "Orchidee (mittel)", "MediumOrchid", 0xBA55D3 },
    { "Fuchsie", "Fuchsia", 0xFF00FF },
    { "Orchidee", "Orchid", 0xDA70D6 },
    { "Violett", "Violet", 0xEE82EE },
    { "Pflaume", "Plum", 0xDDA0DD },
    { "Hellviolett", "Thistle", 0xD8BFD8 },
    { "Hellrosa", "LightPink", 0xFFB6C1 },
    { "Rosa", "Pink", 0xFFC0CB },
    { "Intensivrosa", "HotPink", 0xFF69B4 },
    { "Blasses Violettrot", "PaleVioletRed", 0xDB7093 },
    { "Dunkelrosa", "DeepPink", 0xFF1493 },
    { "Mittleres Violettrot", "MediumVioletRed", 0xC71585 },
};

struct TColorLists {
    QList<TColorName> English;
    QList<TColorName> German;
    QHash<TColor, qsizetype> GermanByColor;
};

std::unique_ptr<TColorLists> EnglishList;
std::unique_ptr<TColorLists> GermanList;

TColor TableColor(const TNamedColor& entry)
{
    return RGBBytesToColor((entry.Rgb >> 16) & 0xFF, (entry.Rgb >> 8) & 0xFF, entry.Rgb & 0xFF);
}

uint8_t Red(TColor c) { return c & 0xFF; }
uint8_t Green(TColor c) { return (c >> 8) & 0xFF; }
uint8_t Blue(TColor c) { return (c >> 16) & 0xFF; }

uint8_t ToByte(double value) { return static_cast<uint8_t>(std::clamp(RoundHalfEven(value), 0, 255)); }

int Luminance(int r, int g, int b) { return (77 * r + 151 * g + 28 * b) >> 8; }

} // namespace

std::span<const TNamedColor> NamedColorTable() { return ColorTable; }

const QList<TColorName>& BuildColorNameList()
{
    if (!EnglishList) {
        EnglishList = std::make_unique<TColorLists>();
        for (const TNamedColor& entry : ColorTable)
            EnglishList->English.append(TColorName { QString::fromLatin1(entry.English), TableColor(entry) });
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(EnglishList->English.begin(), EnglishList->English.end(),
            [&collator](const TColorName& a, const TColorName& b) { return collator.compare(a.Name, b.Name) < 0; });
    }
    return EnglishList->English;
}

const QList<TColorName>& BuildColorDisplayNameList()
{
    if (!GermanList) {
        GermanList = std::make_unique<TColorLists>();
        for (const TNamedColor& entry : ColorTable) {
            GermanList->GermanByColor.insert(TableColor(entry), GermanList->German.size());
            GermanList->German.append(TColorName { QString::fromUtf8(entry.German), TableColor(entry) });
        }
    }
    return GermanList->German;
}

void FreeColorNameLists()
{
    EnglishList.reset();
    GermanList.reset();
}

QString ColorToDisplayName(TColor color, bool hexWhenUnnamed)
{
    if (color == clNone)
        return QStringLiteral("(keine)");
    if (color == clDefault)
        return QStringLiteral("Automatisch");
    const QList<TColorName>& names = BuildColorDisplayNameList();
    const TColor rgb = ColorToRGB(color);
    const auto it = GermanList->GermanByColor.constFind(rgb);
    if (it != GermanList->GermanByColor.constEnd())
        return names[*it].Name;
    if (!hexWhenUnnamed)
        return QStringLiteral("<Ohne Namen>");
    // Two digits per channel, so that the text reads as the usual colour notation.
    return QStringLiteral("#%1%2%3")
        .arg(Red(rgb), 2, 16, QChar(u'0'))
        .arg(Green(rgb), 2, 16, QChar(u'0'))
        .arg(Blue(rgb), 2, 16, QChar(u'0'));
}

int GetColorLuminance(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return Luminance(Red(rgb), Green(rgb), Blue(rgb));
}

int ColorLuminance(ARGB color) { return Luminance((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF); }

TColor BlendColorsPercent(TColor color1, TColor color2, int percent)
{
    auto channel = [percent](uint8_t c1, uint8_t c2) {
        const float d = (static_cast<float>(c2) - static_cast<float>(c1)) / 100.0f;
        return ToByte(c1 + percent * static_cast<double>(d));
    };
    return RGBBytesToColor(channel(Red(color1), Red(color2)), channel(Green(color1), Green(color2)),
        channel(Blue(color1), Blue(color2)));
}

void ColorToRGBBytes(TColor color, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const TColor rgb = ColorToRGB(color);
    r = Red(rgb);
    g = Green(rgb);
    b = Blue(rgb);
}

void RGBToHSV(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& s, uint8_t& v)
{
    const double rf = r / 255.0;
    const double gf = g / 255.0;
    const double bf = b / 255.0;
    const double max = std::max({ rf, gf, bf });
    const double min = std::min({ rf, gf, bf });
    const double delta = max - min;
    v = ToByte(max * 255);
    s = max == 0 ? 0 : ToByte(delta / max * 255);
    if (s == 0 || delta == 0) {
        h = 0;
        return;
    }
    double hue;
    if (rf == max)
        hue = (gf - bf) / delta;
    else if (gf == max)
        hue = (bf - rf) / delta + 2;
    else
        hue = (rf - gf) / delta + 4;
    hue *= 60;
    if (hue < 0)
        hue += 360;
    h = ToByte(hue * 255 / 360);
}

void HSVToRGB(uint8_t h, uint8_t s, uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    if (s == 0) {
        r = g = b = v;
        return;
    }
    double hue = h / 255.0 * 360;
    if (hue >= 360)
        hue = 0;
    const double sf = s / 255.0;
    const double vf = v / 255.0;
    const double sector = hue / 60;
    const int i = static_cast<int>(std::floor(sector));
    const double f = sector - i;
    const double p = vf * (1 - sf);
    const double q = vf * (1 - sf * f);
    const double t = vf * (1 - sf * (1 - f));
    double rf, gf, bf;
    switch (i) {
    case 0:
        rf = vf, gf = t, bf = p;
        break;
    case 1:
        rf = q, gf = vf, bf = p;
        break;
    case 2:
        rf = p, gf = vf, bf = t;
        break;
    case 3:
        rf = p, gf = q, bf = vf;
        break;
    case 4:
        rf = t, gf = p, bf = vf;
        break;
    default:
        rf = vf, gf = p, bf = q;
        break;
    }
    r = ToByte(rf * 255);
    g = ToByte(gf * 255);
    b = ToByte(bf * 255);
}

TColor HSVToColor(uint8_t h, uint8_t s, uint8_t v)
{
    uint8_t r, g, b;
    HSVToRGB(h, s, v, r, g, b);
    return RGBBytesToColor(r, g, b);
}

int GetColorMaxChannel(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return std::max({ Red(rgb), Green(rgb), Blue(rgb) });
}

void BrightnessClassBounds(int brightnessClass, int& low, int& high)
{
    switch (brightnessClass & 0x7F) {
    case 1:
        low = 192, high = 255;
        break;
    case 2:
        low = 128, high = 255;
        break;
    case 3:
        low = 64, high = 192;
        break;
    case 4:
        low = 0, high = 128;
        break;
    case 5:
        low = 0, high = 64;
        break;
    default:
        low = 0, high = 255;
        break;
    }
}

TColor RandomColorOfBrightness(int brightnessClass, bool allowGreyish)
{
    int low, high;
    BrightnessClassBounds(brightnessClass, low, high);
    // Every class has colours of either kind, so the loop ends after a few hundred draws at most
    // on average.
    for (;;) {
        const int b = Random(255);
        const int g = Random(255);
        const int r = Random(255);
        if (!allowGreyish && (std::abs(r - g) <= 32 || std::abs(r - b) <= 32 || std::abs(g - b) <= 32))
            continue;
        const int luminance = Luminance(r, g, b);
        if (luminance >= low && luminance <= high)
            return RGBBytesToColor(r, g, b);
    }
}

void FillBrightnessFilterList(QList<QPair<QString, int>>& list)
{
    list.clear();
    list.append({ QStringLiteral("Alle möglichen Farben"), 0 });
    list.append({ QStringLiteral("nur sehr helle Farben"), 1 });
    list.append({ QStringLiteral("nur helle Farben"), 2 });
    list.append({ QStringLiteral("nur Farben mit mittlerer Helligkeit"), 3 });
    list.append({ QStringLiteral("nur dunkle Farben"), 4 });
    list.append({ QStringLiteral("nur sehr dunkle Farben"), 5 });
}
