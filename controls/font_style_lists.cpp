/*
 * Turns the facts about a font family into a list of selectable styles, and picks white or grey as
 * the backdrop for a text colour. The backdrop functions share one brightness formula that expects
 * red in the low byte, so each first brings its colour into that order.
 */
#include "controls/font_style_lists.h"

#include "base/gp_font_info.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

void ListFontFamilyStyles(const QString& familyName, TFontStyleList& list)
{
    list.clear();
    const TFontFamilyFacts facts = FontFamilyFacts(familyName);
    for (int style = 0; style < 4; ++style)
        if (facts.Styles[size_t(style)])
            list.append({ GetFontStyleName(style), style });
    if (list.isEmpty())
        list.append({ GetFontStyleName(0), -1 });
}

int ContrastBrightness(uint32_t color)
{
    const double red = double(color & 0xFF);
    const double green = double((color >> 8) & 0xFF);
    const double blue = double((color >> 16) & 0xFF);
    return int(std::lround(0.3 * red + 0.6 * green + 0.1 * blue));
}

ARGB ContrastBackgroundArgb(ARGB color)
{
    // An ARGB value keeps blue in its low byte; the brightness weighs the window colour order.
    const uint32_t windowColor = ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
    // Pure green weighs 0.6 * 255 = 153 and gets white; white text weighs 255 and gets grey.
    return ContrastBrightness(windowColor) < 192 ? ARGB(0xFFFFFFFF) : ARGB(0xFF808080);
}

void SetPanelContrastColor(QWidget* panel)
{
    if (!panel)
        return;
    QPalette palette = panel->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const uint32_t windowColor
        = uint32_t(text.red()) | uint32_t(text.green()) << 8 | uint32_t(text.blue()) << 16;
    const QColor background
        = ContrastBrightness(windowColor) < 192 ? QColor(255, 255, 255) : QColor(128, 128, 128);
    palette.setColor(QPalette::Window, background);
    // By default Qt leaves a child widget's Window colour unpainted; auto fill makes it show.
    panel->setAutoFillBackground(true);
    panel->setPalette(palette);
}
