#pragma once
// The rules of the graphic-text dialog that need no widgets: the character count the lists of
// the dancing characters follow, the single-line rule of the stacked and curved directions,
// which page shows under the directions, and the pictures of the two font buttons.

#include <QImage>
#include <QString>

#include <cstdint>

// The characters above a blank in the text trimmed of spaces, but at least 4: how many values
// "Werteanzahl = Zeichenanzahl" makes.
int CountTextCharacters(const QString& text);

// "Senkrecht" and "Geschwungen" need a text without line breaks.
bool GrafikTextSingleLine(const QString& fieldText);

// The page under the directions: nothing, the (hidden) circle settings, or the curve settings.
enum TGrafikTextRichtungPage : uint8_t { grLeer, grKreisfoermig, grGeschwungen };
TGrafikTextRichtungPage GrafikTextRichtungPage(uint8_t orientation);
// The vertical alignment means nothing for circular and curved text.
bool GrafikTextVertAlignEnabled(uint8_t orientation);

// The pictures of "Neue Grafik-Schrift ..." (0) and "Grafik-Schrift bearbeiten ..." (1),
// 20 by 20: a picture tile holding a letter, with a spark or a pencil.
enum TFontButtonGlyph : uint8_t { fbNeu, fbBearbeiten };
QImage GraphicFontButtonGlyph(TFontButtonGlyph kind);
