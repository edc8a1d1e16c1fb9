#pragma once
// Font helpers the font choosers share: the styles a family offers as a list to choose from,
// and a background on which a text colour stays readable.

#include "platform/gdiplus/gp_types.h" // ARGB

#include <QList>
#include <QString>

class QWidget;

// One entry of a style list: the display name and the style number (0 regular, 1 bold,
// 2 italic, 3 bold italic); -1 stands for an entry without a number.
struct TFontStyleEntry {
    QString Name;
    int Style = -1;
    bool operator==(const TFontStyleEntry&) const = default;
};
using TFontStyleList = QList<TFontStyleEntry>;

// The styles the family offers, in the order regular, bold, italic, bold italic; a family
// that offers none (or is not installed) gives the single entry "Standard" without number.
void ListFontFamilyStyles(const QString& familyName, TFontStyleList& list);

// 0.3 red + 0.6 green + 0.1 blue of the three low bytes, to the nearest whole number.
int ContrastBrightness(uint32_t color);
// Opaque white behind a dark colour (brightness below 192), else opaque grey.
ARGB ContrastBackgroundArgb(ARGB color);
// Colours the panel's background so that its font colour stays readable.
void SetPanelContrastColor(QWidget* panel);
